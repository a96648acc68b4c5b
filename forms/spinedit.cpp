#include "spinedit.h"

#include "messages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

QToolButton *makeArrow(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(16);
    return button;
}

// A whole number with an optional sign that fits in 32 bits; nothing else.
bool parseWholeNumber(const QString &text, int &value)
{
    if (text.isEmpty())
        return false;
    qsizetype at = 0;
    bool negative = false;
    if (text.at(0) == u'+' || text.at(0) == u'-') {
        negative = text.at(0) == u'-';
        at = 1;
    }
    if (at == text.size())
        return false;
    qint64 magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = int(signedValue);
    return true;
}

// Whether typing `typed` into the field is taken: digits anywhere, a sign
// only in front of a text that has none. Control characters (editing keys,
// shortcuts such as paste) are not typing.
bool takesTyped(const QLineEdit *edit, const QString &typed)
{
    const qsizetype at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    QString rest = edit->text();
    if (edit->hasSelectedText())
        rest.remove(edit->selectionStart(), edit->selectedText().size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
        if (c.isDigit() && c.unicode() < 0x80)
            continue;
        const bool sign = c == u'+' || c == u'-';
        const bool signAlready = !rest.isEmpty() && (rest.at(0) == u'+' || rest.at(0) == u'-');
        if (sign && at + i == 0 && !signAlready)
            continue;
        return false;
    }
    return true;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(makeArrow(Qt::UpArrow, this))
    , m_down(makeArrow(Qt::DownArrow, this))
{
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addLayout(arrows);

    m_edit->setText(QStringLiteral("0"));
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::textChanged, this, &SpinEdit::changed);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void SpinEdit::setRange(int minValue, int maxValue)
{
    m_min = minValue;
    m_max = maxValue;
}

int SpinEdit::value() const
{
    int number = 0;
    return parseWholeNumber(m_edit->text(), number) ? number : m_min;
}

void SpinEdit::setValue(int value)
{
    if (hasLimits())
        value = std::clamp(value, m_min, m_max);
    setText(QString::number(value));
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

// Only a value outside the limits is rewritten; a text that is no number
// stays as typed and keeps reading as the lower limit.
void SpinEdit::clampToRange()
{
    if (!hasLimits())
        return;
    const int current = value();
    if (std::clamp(current, m_min, m_max) != current)
        setValue(current);
}

void SpinEdit::step(int delta)
{
    const qint64 next = qint64(value()) + delta;
    if (hasLimits())
        setValue(int(std::clamp<qint64>(next, m_min, m_max)));
    else
        setValue(int(std::clamp<qint64>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            const int key = keyEvent->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                step(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
            // Only a whole number can be typed; anything else is refused
            // with the standard beep (pasted text still reads as the lower
            // limit).
            const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
            // Ctrl or Alt with a key is a shortcut (select all, paste); Ctrl
            // with Alt is AltGr, which types characters.
            const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
            const bool shortcut = !altGr && (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (!shortcut && !keyEvent->text().isEmpty() && !takesTyped(m_edit, keyEvent->text())) {
                forms::beep(0);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the field for another control counts; the window being
            // hidden or another program taking over does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                clampToRange();
        }
    }
    return QWidget::eventFilter(watched, event);
}
