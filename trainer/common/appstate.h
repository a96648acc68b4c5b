#pragma once

#include "settings.h"
#include "wordstore.h"

#include <QRandomGenerator>

class Form;
class QWidget;

// The trainer's process-wide objects in one place. The program makes one in
// main(); tests make their own and hand it to the windows they create.
struct AppState
{
    explicit AppState(const QString &folder = QString());

    WordStore store;            // Wortdatei, Woerter/Anzahl, AlteWoerter/AlteAnzahl
    Settings settings;          // Einstellungen, LadeOptionen, SpeichereOptionen
    quint8 Uebungsart = 0;      // practice mode 1..4, set before the question window is shown
    QRandomGenerator random;    // seeded once by the question window's creation

    // The windows, set as they are created; windows reach each other here.
    struct Windows
    {
        Form *form1 = nullptr;  // main window
        Form *form2 = nullptr;  // word editor
        Form *form3 = nullptr;  // practice options
        Form *form4 = nullptr;  // question window
        QWidget *hintergrund = nullptr;
        Form *form5 = nullptr;  // review
        Form *form6 = nullptr;  // statistics
        Form *form7 = nullptr;  // correction window
    } windows;
};
