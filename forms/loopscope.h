#pragma once

namespace forms {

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
