#include "fileerror.h"
#include "progressinput.h"
#include "progresswindow.h"
#include "wordfile.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setDesktopFileName(QStringLiteral("vokabix2-verlauf"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vokabix2")));

    // Only read: the window never changes the word file.
    const QString wordFile = QString::fromLatin1(WordFile::kFileName);
    progress::ProgressInput input;
    QString problem;
    if (!QFileInfo(wordFile).isFile()) {
        problem = QStringLiteral("In diesem Ordner gibt es keine Wörterdatei „%1“; es gibt nichts zu zeigen.").arg(wordFile);
    } else {
        try {
            input = progress::readProgressInput(wordFile);
        } catch (const FileError &error) {
            problem = error.description();
        }
    }
    ProgressWindow window(std::move(input), QDate::currentDate(), problem);
    window.show();
    return app.exec();
}
