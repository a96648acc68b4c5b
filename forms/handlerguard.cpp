/*
 * Runs each window handler under a try block, turning any escaping exception into the error box,
 * and counts the guarded handlers running in the current event loop. NestedLoopScope zeroes that
 * count while a nested loop runs and puts it back afterwards.
 */
#include "handlerguard.h"

#include "fileerror.h"
#include "messages.h"

#include <QString>

#include <exception>

namespace forms {
namespace {

// Handler entries on the stack since the innermost event loop began.
int g_handlerDepth = 0;

} // namespace

bool runGuarded(const std::function<void()> &handler)
{
    QString failure;
    // Counted before the call, so insideHandler() is true inside the handler and in any guard it
    // reaches.
    ++g_handlerDepth;
    try {
        handler();
        --g_handlerDepth;
        return true;
    } catch (const FileError &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unbekannter Fehler");
    }
    --g_handlerDepth;
    showError(failure);
    return false;
}

bool insideHandler()
{
    return g_handlerDepth > 0;
}

NestedLoopScope::NestedLoopScope()
    : m_savedDepth(g_handlerDepth)
{
    g_handlerDepth = 0;
}

NestedLoopScope::~NestedLoopScope()
{
    g_handlerDepth = m_savedDepth;
}

} // namespace forms
