/*
 * Starts the trainer: sets the program's name, version and icon, builds the shared state and all
 * windows, and ends with code 1 when the word file cannot be opened. Otherwise it shows the main
 * window and runs the event loop.
 */
#include "appicon.h"
#include "appstate.h"
#include "duepractice.h"
#include "form.h"
#include "mainwindow.h"
#include "messages.h"
#include "programwindows.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vokabix2"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.0"));
    QApplication::setWindowIcon(appIcon());
    forms::useDialogFont();

    AppState state;
    state.store.notify = forms::showMessage;

    trainer::ProgramWindows windows(state);
    if (windows.hasFileError())
        return 1;

    QObject::connect(&windows.mainWindow(), &trainer::TForm1::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    windows.mainWindow().show();
    // vokabix2 --faellig: today's due words practised at once.
    if (QApplication::arguments().contains(QStringLiteral("--faellig")))
        QTimer::singleShot(0, &app, [&] { trainer::practiseDueWords(state, windows, QDate::currentDate()); });
    return app.exec();
}
