#include "form.h"
#include "importwindow.h"

#include <QApplication>

// The page importer: one window, one import per click. No application title
// is set, so boxes carry the program's file name.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    forms::useDialogFont();
    seitenimport::TForm1 window;
    window.show();
    return app.exec();
}
