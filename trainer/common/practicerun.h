#pragma once

#include <QtGlobal>

namespace trainer {

// What one practice run shares between the question window and the
// correction window. AktuellesWort survives from run to run.
struct PracticeRun
{
    quint8 Uebungsart = 0;     // practice mode 1..4, set before the question window is shown
    qint32 AktuellesWort = 0;  // index in the working set of the word being asked
    qint32 Versuch = 0;        // wrong answers given to the word being asked
};

} // namespace trainer
