#pragma once

// Checks of a window's fixed layout that catch what a user would see: a
// control cut off by the window's edge, two controls on top of each other, a
// caption that does not fit its control at the font the control draws with.

#include "accessibility.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace layout {

// Two controls a window places on each other on purpose, found by a short
// description (see describe()), with the reason.
struct AllowedOverlap
{
    QString first;
    QString second;
    QString reason;
};

// Plain containers whose children are the window's controls; every other
// widget is one control (the edit and arrows of a spin field, a list's
// scroll bars are parts of their control).
inline bool isContainer(const QWidget *widget)
{
    const QByteArray name = widget->metaObject()->className();
    return name == "QWidget" || name == "QFrame" || name == "QGroupBox";
}

inline void collectControls(QWidget *parent, QList<QWidget *> &controls)
{
    const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        controls.append(child);
        if (isContainer(child))
            collectControls(child, controls);
    }
}

// Every control of the window, hidden ones included: the windows hide
// controls only to show them later in the same place.
inline QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls;
    collectControls(window, controls);
    return controls;
}

inline QString captionOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

inline QRect rectInWindow(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// "QPushButton "&Neues Wort"" or "SpinEdit at 184,8": enough to find it.
inline QString describe(const QWidget *control)
{
    const QString className = QString::fromLatin1(control->metaObject()->className());
    const QString caption = captionOf(control);
    if (!caption.isEmpty())
        return QStringLiteral("%1 \"%2\"").arg(className, caption);
    const QPoint at = rectInWindow(control).topLeft();
    return QStringLiteral("%1 at %2,%3").arg(className).arg(at.x()).arg(at.y());
}

// Controls reaching beyond their window's client area, or beyond the panel
// they sit in (which cuts them off just the same).
inline QStringList outsideFaults(QWidget *window)
{
    QStringList faults;
    for (QWidget *control : controlsOf(window)) {
        const QWidget *parent = control->parentWidget();
        if (!parent->rect().contains(control->geometry())) {
            const QRect r = control->geometry();
            faults << QStringLiteral("%1 (%2,%3 %4x%5) reaches beyond %6 (%7x%8)")
                          .arg(describe(control))
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(parent == window ? QStringLiteral("the window") : describe(parent))
                          .arg(parent->width())
                          .arg(parent->height());
        }
    }
    return faults;
}

inline bool allowed(const QList<AllowedOverlap> &exceptions, const QString &a, const QString &b)
{
    return std::any_of(exceptions.begin(), exceptions.end(), [&](const AllowedOverlap &e) {
        return (e.first == a && e.second == b) || (e.first == b && e.second == a);
    });
}

// Pairs of controls that cover each other, a panel and its own controls
// aside.
inline QStringList overlapFaults(QWidget *window, const QList<AllowedOverlap> &exceptions = {})
{
    QStringList faults;
    const QList<QWidget *> controls = controlsOf(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls.at(i);
            QWidget *b = controls.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect common = rectInWindow(a).intersected(rectInWindow(b));
            if (common.isEmpty() || allowed(exceptions, describe(a), describe(b)))
                continue;
            faults << QStringLiteral("%1 and %2 overlap in %3x%4 at %5,%6")
                          .arg(describe(a), describe(b))
                          .arg(common.width())
                          .arg(common.height())
                          .arg(common.x())
                          .arg(common.y());
        }
    }
    return faults;
}

// Where the style draws a button's caption.
inline QRect captionRect(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (auto *push = qobject_cast<QPushButton *>(button); push && (push->autoDefault() || push->isDefault()))
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(element, &option, button);
}

// Where a label draws its text.
inline QRect captionRect(QLabel *label)
{
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    if (label->indent() > 0)
        room.setLeft(room.left() + label->indent());
    return room;
}

// Captions of buttons, check boxes, radio buttons and labels that do not fit
// the room their control draws them in, measured at the control's own font
// (the dialog font unless the window chose another). An access key's '&' is
// not drawn; a label without a buddy shows its '&'.
inline QStringList captionFaults(QWidget *window)
{
    QStringList faults;
    for (QWidget *control : controlsOf(window)) {
        QString shown;
        QRect room;
        bool wraps = false;
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            shown = forms::withoutAccessKey(button->text());
            room = captionRect(button);
        } else if (auto *label = qobject_cast<QLabel *>(control)) {
            shown = label->buddy() ? forms::withoutAccessKey(label->text()) : label->text();
            room = captionRect(label);
            wraps = label->wordWrap();
        } else {
            continue;
        }
        if (shown.isEmpty())
            continue;
        const QFontMetrics metrics(control->font());
        QSize needed;
        if (wraps) {
            needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown).size();
        } else {
            needed = QSize(metrics.horizontalAdvance(shown), metrics.height());
        }
        if (needed.width() > room.width() || needed.height() > room.height())
            faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                          .arg(describe(control))
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height());
    }
    return faults;
}

// Every fault of the window, one line each.
inline QStringList layoutFaults(QWidget *window, const QList<AllowedOverlap> &exceptions = {})
{
    return outsideFaults(window) + overlapFaults(window, exceptions) + captionFaults(window);
}

} // namespace layout
