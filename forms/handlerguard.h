#pragma once

#include <functional>

// Every handler of a window runs inside this guard: a failure escaping it is
// shown in the error box and abandons the handler, and nothing unwinds into
// Qt's event dispatch.
namespace forms {

// Runs `handler` as an entry point from Qt. False when it failed; the error
// box has then been shown.
bool runGuarded(const std::function<void()> &handler);

// Whether a guarded handler is running in the current event loop. A handler
// that starts another window's handler directly from here lets a file error
// abandon both.
bool insideHandler();

// Handlers entered from an event loop that runs inside another handler (a
// modal showing, a message box) are entry points of their own: a file error
// in them must stop at their own guard, never unwind into the loop.
class NestedLoopScope
{
public:
    NestedLoopScope();
    ~NestedLoopScope();
    NestedLoopScope(const NestedLoopScope &) = delete;
    NestedLoopScope &operator=(const NestedLoopScope &) = delete;

private:
    int m_savedDepth;
};

} // namespace forms
