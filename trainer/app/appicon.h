#pragma once

#include <QIcon>
#include <QImage>

// The program's icon, drawn in code: 32 x 32 pixels in a handful of flat colours.
QImage appIconImage();
QIcon appIcon();
