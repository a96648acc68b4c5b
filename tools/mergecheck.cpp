// Checks that a word file holds every word of the given word files with at
// least their practice, and every other record, as a merge must keep both
// sides (a word by its page and Latin text, as the editor finds it; see
// pagefit). For the sync trial.
//
//   merge_check MERGED SIDE...   exit 0: all there; 1: something missing;
//                                2: usage or a file that cannot be read
#include "pagefit.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: merge_check MERGED SIDE...\n");
        return 2;
    }
    QList<QByteArray> files;
    for (const QString &path : args.mid(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 2;
        }
        files << file.readAll();
    }
    int missing = 0;
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (!pagefit::keepsEveryWord(files.first(), files.at(i))) {
            std::fprintf(stderr, "%s lacks a word or a practice of %s\n", qPrintable(args.at(1)),
                         qPrintable(args.at(i + 1)));
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
