#pragma once

#include <QObject>

#include <initializer_list>
#include <utility>

namespace trainer {

// Gives a window's controls their names as objects, so that the window's
// accessors stay private and tests still find each control by its name.
inline void nameControls(std::initializer_list<std::pair<QObject *, const char *>> controls)
{
    for (const auto &[control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

} // namespace trainer
