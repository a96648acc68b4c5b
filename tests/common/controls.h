#pragma once

#include <QObject>
#include <QtGlobal>

// A window's control by its object name. The windows keep their controls
// private; a test reaches them the way a user's tool would, by name.
template <class T>
T *control(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no control %s of the asked type", qPrintable(window.objectName().isEmpty()
                   ? QString::fromLatin1(window.metaObject()->className()) : window.objectName()), name);
    return found;
}
