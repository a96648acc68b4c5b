#include "listcommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[])
{
    // Only the PDF needs fonts; it must work without a screen, in a terminal
    // (Windows' own platform needs none).
    std::unique_ptr<QCoreApplication> app;
    if (lists::wantsPdf(argc, argv)) {
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("vokabix2-liste"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOKABIX_VERSION));
#ifdef Q_OS_WIN
    // A list carries its own line ends: the runtime must add no "\r" of its own.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QFile out, err;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return lists::runListCommand(QCoreApplication::arguments(), out, err);
}
