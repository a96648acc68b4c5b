#pragma once

#include <QtGlobal>

namespace trainer {

// How the trainer's windows meet: a window asks this seam for another window
// and never holds or casts one. The program implements it once over its real
// windows; tests implement it to record the requests or to script them.
class TrainerWindows
{
public:
    virtual ~TrainerWindows() = default;

    // Each shows its window modally and returns when it has closed.
    virtual void showEditor() = 0;
    virtual void showOptions() = 0;
    virtual void showReview() = 0;
    virtual void showCorrection() = 0;
    virtual void showStatistics() = 0;

    // One practice run in the question window in `mode` (Uebungsart 1..4);
    // returns when the run is over.
    virtual void startPractice(quint8 mode) = 0;

    // The main window steps aside during a practice run and comes back after it.
    virtual void hideMainWindow() = 0;
    virtual void returnToMainWindow() = 0;
};

} // namespace trainer
