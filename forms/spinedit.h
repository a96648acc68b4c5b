#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// An integer spin field as the windows expect it: only digits and a leading
// sign can be typed, anything else is refused with the beep; a text that is
// not a whole number (empty, a lone sign, pasted) reads as the lower limit; the
// value is brought into range when the field loses the focus; limits 0 and 0
// mean none. changed() is emitted on every change of the text.
class SpinEdit : public QWidget
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    void setRange(int minValue, int maxValue);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    int value() const;
    void setValue(int value);
    QString text() const;
    void setText(const QString &text);

    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasLimits() const { return m_min != 0 || m_max != 0; }
    void clampToRange();
    void step(int delta);

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 0;
};
