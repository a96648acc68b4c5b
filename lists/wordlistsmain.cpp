#include "wordlistswindow.h"

#include <QApplication>
#include <QFileInfo>

// "Wortlisten" works on the word file of the working folder, which its
// launcher sets to the vocabulary folder.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wortlisten"));
    lists::WordListsWindow window;
    window.show();
    // A list handed over by the file manager is opened at once.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        window.openList(QFileInfo(arguments.at(1)).absoluteFilePath());
    return app.exec();
}
