#pragma once

#include <functional>

class Form;
class QWidget;

// What happens when a script leaves its modal window open: the test fails
// (the script was meant to close it), or the window is simply closed.
enum class LeftOpen { Fails, Closes };

// Runs `script` inside the next modal showing of `window`, once its modal
// loop is up. A window the script left open is closed, so no test hangs.
void whenShown(Form &window, std::function<void()> script, LeftOpen leftOpen = LeftOpen::Fails);

// Shows `window` modally with `script` run inside that showing.
void runModal(Form &window, std::function<void()> script, LeftOpen leftOpen = LeftOpen::Fails);

// Asks for `window` to become active and waits until it is.
bool activate(QWidget &window);
