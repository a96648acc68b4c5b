#include "appicon.h"
#include "duepanel.h"
#include "openingfigures.h"
#include "progressinput.h"
#include "progresswindow.h"
#include "wordfile.h"

#include <QApplication>
#include <QtConcurrent>

int main(int argc, char *argv[])
{
    const QString wordFile = QString::fromLatin1(WordFile::kFileName);
    const QDate today = QDate::currentDate();
    // The word file and its answers are read, and the first figures worked
    // out, while Qt starts and the window is built: on two cores the two
    // overlap. Only read: the window never changes the word file.
    QFuture<progress::OpeningFigures> opening = QtConcurrent::run([wordFile, today] {
        return progress::openingFigures(progress::loadProgressInput(wordFile, progress::Answers::Kept), today);
    });

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setDesktopFileName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setWindowIcon(appIcon());

    ProgressWindow window(today);
    // Shown with its figures at the first paint, never empty first.
    progress::OpeningFigures figures = opening.takeResult();
    const bool readable = figures.loaded.problem.isEmpty();
    window.showOpening(std::move(figures));
    if (readable)
        DuePanel::addTo(window, wordFile, today);
    window.show();
    return app.exec();
}
