#include "wordlistswindow.h"

#include <QApplication>

// "Wortlisten" works on the word file of the working folder, which its
// launcher sets to the vocabulary folder.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wortlisten"));
    WordListsWindow window;
    window.show();
    return app.exec();
}
