#include "appicon.h"
#include "appstate.h"
#include "backgroundwindow.h"
#include "correctionwindow.h"
#include "editorwindow.h"
#include "form.h"
#include "mainwindow.h"
#include "messages.h"
#include "optionswindow.h"
#include "questionwindow.h"
#include "reviewwindow.h"
#include "statisticswindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vokabix2"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0.0"));
    QApplication::setWindowIcon(appIcon());
    forms::useDialogFont();

    AppState state;
    state.store.notify = forms::showMessage;

    // The windows are created once, in this order: the word file is open and
    // the settings are read before the statistics read the word file.
    TForm1 form1(state);
    if (form1.DateiFehler)
        return 1;
    state.windows.form1 = &form1;
    TForm2 form2(state);
    state.windows.form2 = &form2;
    TForm3 form3(state);
    state.windows.form3 = &form3;
    TForm4 form4(state);
    state.windows.form4 = &form4;
    THintergrund hintergrund;
    state.windows.hintergrund = &hintergrund;
    hintergrund.show();
    TForm5 form5(state);
    state.windows.form5 = &form5;
    TForm6 form6(state);
    state.windows.form6 = &form6;
    TForm7 form7(state);
    state.windows.form7 = &form7;

    QObject::connect(&form1, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form1.show();
    return app.exec();
}
