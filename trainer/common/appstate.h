#pragma once

#include "trainerhistory.h"
#include "settings.h"
#include "wordstore.h"

#include <QRandomGenerator>

// The trainer's process-wide objects in one place. The program makes one in
// main(); tests make their own and hand it to the windows they create.
struct AppState
{
    explicit AppState(const QString &folder = QString());

    WordStore store;            // Wortdatei, Woerter/Anzahl, AlteWoerter/AlteAnzahl
    Settings settings;          // Einstellungen, LadeOptionen, SpeichereOptionen
    QRandomGenerator random;    // seeded once at the program's start
    TrainerHistory history{store};  // answers waiting for the write-back
};
