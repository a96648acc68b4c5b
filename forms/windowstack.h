#pragma once

class Form;

// Which of the program's windows is active, and the stack of modal showings
// above the window shown without one (the main window). Only the layer's
// showing and activation code changes it.
namespace forms::windowstack {

Form *active();
void setActive(Form *form);

// The window shown without a modal showing: the bottom of the stack.
Form *base();
void setBase(Form *form);

bool isEmpty();
Form *top();
void push(Form *form);
// Removes the topmost entry of `form`.
void pop(Form *form);

// The window that takes over when `leaving` goes: the nearest visible one
// down the stack of modal showings, else the base window if it is visible;
// null when there is none.
Form *nextToActivate(const Form *leaving);

// Drops every trace of a window that is being destroyed.
void forget(Form *form);

} // namespace forms::windowstack
