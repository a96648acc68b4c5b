#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: a dark red book with white pages and a golden V. The
// pictures are PNG files under packaging/icons, compiled in as resources, so
// the windows and the installed desktop icon show the same picture.
QImage appIconImage();
QIcon appIcon();
