/*
 * Test helpers that read what Qt's accessibility layer tells a screen reader. The first two fetch
 * a widget's Name and Description text, labelledBy checks the widget's Label relations, and
 * unnamedControls walks a window's child controls and gathers one fault line for each that has no
 * spoken name or whose name differs from its caption.
 */
#pragma once

#include "ellipse.h"
#include "spinedit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStringList>

// What a screen reader is told about a widget.
inline QString spokenName(QWidget *widget)
{
    // When no interface exists, the result is an empty string, the same as an unnamed widget.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

inline QString spokenDescription(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

// Whether a reader learns that `label` labels `field`.
inline bool labelledBy(QWidget *field, QLabel *label)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field);
    if (!face)
        return false;
    const auto relations = face->relations(QAccessible::Label);
    for (const auto &relation : relations) {
        // Each relation pairs the other side's interface with the relation kind; its object is
        // compared with the label.
        if (relation.first->object() == label)
            return true;
    }
    return false;
}

// The controls of `window` a reader could not name, or whose name is not the
// caption as shown (without its '&'), one line each.
inline QStringList unnamedControls(QWidget *window, const char *windowName)
{
    QStringList faults;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Only these kinds count as controls; PaintBox is matched through its meta-object class
        // name.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<SpinEdit *>(w)
            || qobject_cast<QListWidget *>(w) || qobject_cast<QSlider *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<Ellipse *>(w)
            || w->inherits("PaintBox");
        if (!control)
            continue;
        // The position is mapped into window coordinates, giving for example "Main: QPushButton at
        // 10,20".
        const QString where = QStringLiteral("%1: %2 at %3,%4")
                                  .arg(QLatin1String(windowName), QLatin1String(w->metaObject()->className()))
                                  .arg(w->mapTo(window, QPoint()).x())
                                  .arg(w->mapTo(window, QPoint()).y());
        // The name must both be set as the property and be what the interface speaks.
        if (w->accessibleName().isEmpty() || spokenName(w) != w->accessibleName()) {
            faults << where + QStringLiteral(" has no name");
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()) {
            // All '&' characters are removed, so "&Save" is compared as "Save". A button without
            // text is checked only for having a name.
            const QString caption = QString(button->text()).remove(QLatin1Char('&'));
            if (button->accessibleName() != caption)
                faults << where + QStringLiteral(" is named \"%1\", shows \"%2\"").arg(button->accessibleName(), caption);
        }
    }
    return faults;
}
