#pragma once

#include <QDate>
#include <QString>

struct AppState;

namespace trainer {

class TrainerWindows;

// What is said when no word is due on the day.
QString nothingDueMessage();

// Today's due words practised as one run, started as the review's "Los!"
// starts a portion: the working set filled with them, most urgent first (as
// many as a review takes), snapshotted, the main window aside while the
// question window asks them in mode 1, the write-back at its end. With no
// word due the message box says so and nothing starts. Runs inside the
// window layer's guard: a file error is shown in the error box.
void practiseDueWords(AppState &state, TrainerWindows &windows, const QDate &today);

} // namespace trainer
