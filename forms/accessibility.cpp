/*
 * Gives controls names a screen reader can speak. withoutAccessKey strips the access-key marks
 * from a caption. nameButtons applies it to every captioned button of a window. nameField names a
 * field, its inner edit and its arrows, either from a given name or from a label's text.
 */
#include "accessibility.h"

#include "spinedit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace forms {

QString withoutAccessKey(const QString &caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' is skipped and the character after it is kept: "&&x" gives "&x", and a lone '&'
        // at the end is dropped.
        if (caption.at(i) == u'&') {
            if (i + 1 == caption.size())
                break;
            ++i;
        }
        spoken.append(caption.at(i));
    }
    return spoken;
}

void nameButtons(QWidget *window)
{
    // findChildren searches recursively, so buttons inside nested containers are named too.
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->text().isEmpty())
            button->setAccessibleName(withoutAccessKey(button->text()));
    }
}

void nameField(QWidget *field, const QString &name)
{
    field->setAccessibleName(name);
    // For any field that is not a SpinEdit, only the field itself is named.
    auto *spin = qobject_cast<SpinEdit *>(field);
    if (!spin)
        return;
    spin->lineEdit()->setAccessibleName(name);
    const QList<QToolButton *> arrows = spin->findChildren<QToolButton *>();
    for (QToolButton *arrow : arrows) {
        // Any arrow that is not an up arrow gets the decreasing name.
        const bool up = arrow->arrowType() == Qt::UpArrow;
        arrow->setAccessibleName(name + (up ? QStringLiteral(" erhöhen") : QStringLiteral(" verringern")));
    }
}

void nameField(QWidget *field, QLabel *label)
{
    QString name = withoutAccessKey(label->text()).trimmed();
    // "Seite:" becomes "Seite".
    if (name.endsWith(u':'))
        name.chop(1);
    nameField(field, name);
    label->setBuddy(field);
}

} // namespace forms
