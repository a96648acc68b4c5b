/*
 * Fills the working set with today's due words and runs them as one practice in mode 1. The main
 * window is hidden for the run and returns even if it ends with an error.
 */
#include "duepractice.h"

#include "appstate.h"
#include "duetoday.h"
#include "form.h"
#include "messages.h"
#include "reviewselection.h"
#include "trainerwindows.h"

#include <algorithm>

namespace trainer {

static_assert(schedule::kDueCap == kMaxPortion, "a run of due words takes as many words as a review");
// Keeps a full portion of due records within the word store's array, so the std::copy below cannot
// overrun it.
static_assert(kMaxPortion < WordStore::kCapacity);

QString nothingDueMessage()
{
    return QStringLiteral("Heute ist nichts fällig.");
}

void practiseDueWords(AppState &state, TrainerWindows &windows, const QDate &today)
{
    Form::guard([&] {
        WordStore &store = state.store;
        store.useCurrentFile();
        const schedule::DueToday due = schedule::readDueToday(store.Wortdatei.path(), today, kMaxPortion);
        if (due.records.isEmpty()) {
            forms::showMessage(nothingDueMessage());
            return;
        }
        std::copy(due.records.cbegin(), due.records.cend(), store.Woerter);
        store.Anzahl = qint32(due.records.size());
        store.takeSnapshot();

        windows.hideMainWindow();
        // The main window comes back also when the run ends with an error.
        struct ShowMainAgain
        {
            TrainerWindows &windows;
            ~ShowMainAgain() { windows.returnToMainWindow(); }
        } showMainAgain{windows};
        windows.startPractice(1);
    });
}

} // namespace trainer
