#include "appicon.h"

// The resources sit in a static library; without this reference the linker
// would drop them from the program.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

QImage appIconImage()
{
    initResources();
    return QImage(QStringLiteral(":/icons/vokabix2-32.png"));
}

QIcon appIcon()
{
    initResources();
    QIcon icon;
    for (const int size : {32, 64, 128})
        icon.addFile(QStringLiteral(":/icons/vokabix2-%1.png").arg(size), QSize(size, size));
    return icon;
}
