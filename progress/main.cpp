#include "appicon.h"
#include "duepanel.h"
#include "progressinput.h"
#include "progresswindow.h"
#include "wordfile.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setDesktopFileName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setWindowIcon(appIcon());

    // Only read: the window never changes the word file.
    progress::LoadedInput loaded = progress::loadProgressInput(QString::fromLatin1(WordFile::kFileName));
    const QDate today = QDate::currentDate();
    ProgressWindow window(std::move(loaded.input), today, loaded.problem);
    if (loaded.problem.isEmpty())
        DuePanel::addTo(window, QString::fromLatin1(WordFile::kFileName), today);
    window.show();
    return app.exec();
}
