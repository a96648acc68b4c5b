// Helper process for the import race test: imports one page again and again
// in its working folder while the test process runs the trainer's write-back.
// Arguments: page, number of imports. Prints "ready" once started.
#include "fileerror.h"
#include "pageimport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const qint32 page = args.at(1).toInt();
    const int rounds = args.at(2).toInt();
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < rounds; ++i) {
        try {
            if (importPage(page).appended == 0)
                return 3;
        } catch (const FileError &error) {
            std::fprintf(stderr, "import %d: %s\n", i, error.what());
            return 1;
        }
    }
    return 0;
}
