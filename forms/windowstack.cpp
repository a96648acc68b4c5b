/*
 * Keeps the active window, the base window and the stack of modal showings as file-level state
 * shared by every function here. The state is held in QPointer guards, so a Form that has been
 * destroyed reads as null. push adds to the top, pop removes only the topmost matching entry, and
 * forget removes every entry and clears the active window.
 */
#include "windowstack.h"

#include "form.h"

#include <QList>
#include <QPointer>

namespace forms::windowstack {
namespace {

QPointer<Form> g_active;
QPointer<Form> g_base;
QList<QPointer<Form>> g_modalStack;

} // namespace

Form *active()
{
    return g_active;
}

void setActive(Form *form)
{
    g_active = form;
}

Form *base()
{
    return g_base;
}

void setBase(Form *form)
{
    g_base = form;
}

bool isEmpty()
{
    return g_modalStack.isEmpty();
}

Form *top()
{
    return g_modalStack.isEmpty() ? nullptr : g_modalStack.last().data();
}

void push(Form *form)
{
    g_modalStack.append(form);
}

void pop(Form *form)
{
    // Searches from the top so that, when a form was pushed twice, only its latest showing goes.
    for (qsizetype i = g_modalStack.size() - 1; i >= 0; --i) {
        if (g_modalStack.at(i) == form) {
            g_modalStack.removeAt(i);
            return;
        }
    }
}

Form *nextToActivate(const Form *leaving)
{
    // The stack walk skips null and hidden entries but does not test `leaving`; only the base
    // fallback excludes it.
    for (qsizetype i = g_modalStack.size() - 1; i >= 0; --i) {
        Form *below = g_modalStack.at(i);
        if (below && below->isVisible())
            return below;
    }
    if (g_base && g_base != leaving && g_base->isVisible())
        return g_base;
    return nullptr;
}

void forget(Form *form)
{
    g_modalStack.removeAll(form);
    if (g_active == form)
        g_active = nullptr;
}

} // namespace forms::windowstack
