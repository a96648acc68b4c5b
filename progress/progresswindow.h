#pragma once

#include "openingfigures.h"
#include "progressfigures.h"
#include "progressreport.h"

#include <QWidget>

class CalendarView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class WeekBarsView;

// "Lernverlauf": the calendar of the last year, the chosen pages week by
// week and the most-missed words of a period, with the teacher's report to
// save or print. Plain Qt, as Wortlisten: it keeps no behaviour of the
// trainer's windows. All figures come from the input given; the window
// never writes the word file.
class ProgressWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWeeks = progress::kWeeksShown;

    // `problem` is shown above the figures when the input could not be read.
    ProgressWindow(progress::ProgressInput input, QDate today, const QString &problem = {},
                   QWidget *parent = nullptr);
    // The window without figures yet: its controls are made while the
    // figures are worked out elsewhere; `showOpening` shows them, once.
    explicit ProgressWindow(QDate today, QWidget *parent = nullptr);
    void showOpening(progress::OpeningFigures opening);

    progress::Report report() const;

    // A part of its own (the due words), shown below the summary.
    void addSection(QWidget *section);

private:
    void buildLayout();
    void showCalendar(const progress::CalendarFigures &figures);
    void showWeeks();
    void showMissed();
    void showMissedRows(const QVector<progress::MissedWord> &missed);
    void saveReport();
    void printReport();

    progress::ProgressInput m_input;
    QDate m_today;

    QLabel *m_problem;
    QLabel *m_summary;
    CalendarView *m_calendar;
    QLabel *m_dayLabel;
    QRadioButton *m_allPages;
    QRadioButton *m_somePages;
    QSpinBox *m_fromPage;
    QSpinBox *m_toPage;
    WeekBarsView *m_weeks;
    QLabel *m_weekLabel;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_missed;
    QLabel *m_help;
    QLineEdit *m_name;
    QPushButton *m_saveButton;
    QPushButton *m_printButton;
    QPushButton *m_closeButton;
};
