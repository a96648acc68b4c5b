/*
 * Shows a pupil's progress: a summary line, a year calendar, weekly bars for a page range, and the
 * most-missed words of a date period, with saving and printing of the teacher's report. The
 * constructor builds the widgets and connects them. showOpening then installs the input and the
 * figures already worked out. After that, a change to the page range recomputes the bars through
 * showWeeks, and a change to the dates recomputes the table through showMissed, both from m_input.
 * report() reads the current name and dates, so a saved or printed report follows the period the
 * window shows.
 */
#include "progresswindow.h"

#include "calendarview.h"
#include "fileerror.h"
#include "listwords.h"
#include "reportpdf.h"
#include "weekbarsview.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
QString days(int n)
{
    return n == 1 ? QStringLiteral("1 Tag") : QStringLiteral("%1 Tage").arg(n);
}
} // namespace

ProgressWindow::ProgressWindow(progress::ProgressInput input, QDate today, const QString &problem, QWidget *parent)
    : ProgressWindow(today, parent)
{
    // The delegating constructor builds all the controls first. The opening figures are then
    // worked out here, in place, from the moved input.
    showOpening(progress::openingFigures({std::move(input), problem}, today));
}

ProgressWindow::ProgressWindow(QDate today, QWidget *parent) : QWidget(parent), m_today(today)
{
    setWindowTitle(QStringLiteral("Lernverlauf"));
    buildLayout();
    // The red problem line stays hidden until showOpening gives it a non-empty text.
    m_problem->hide();
    m_from->setDate(progress::periodStart(today));
    // Both dates are set before the dateChanged connections below are made, so they do not run
    // showMissed on the input, which is still empty.
    m_to->setDate(today);

    connect(m_calendar, &ChartView::currentChanged, m_dayLabel, &QLabel::setText);
    connect(m_weeks, &ChartView::currentChanged, m_weekLabel, &QLabel::setText);
    // Choosing "Seiten von" unchecks m_allPages, since the two radio buttons exclude each other.
    // So this one handler runs for both choices and redraws the bars in each case.
    connect(m_allPages, &QRadioButton::toggled, this, [this](bool all) {
        m_fromPage->setEnabled(!all);
        m_toPage->setEnabled(!all);
        showWeeks();
    });
    // In all-pages mode the spin boxes are disabled, and showWeeks ignores their values anyway.
    connect(m_fromPage, &QSpinBox::valueChanged, this, &ProgressWindow::showWeeks);
    connect(m_toPage, &QSpinBox::valueChanged, this, &ProgressWindow::showWeeks);
    connect(m_from, &QDateEdit::dateChanged, this, &ProgressWindow::showMissed);
    connect(m_to, &QDateEdit::dateChanged, this, &ProgressWindow::showMissed);
    connect(m_saveButton, &QPushButton::clicked, this, &ProgressWindow::saveReport);
    connect(m_printButton, &QPushButton::clicked, this, &ProgressWindow::printReport);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void ProgressWindow::showOpening(progress::OpeningFigures opening)
{
    // m_input becomes the source for every later recomputation of bars, table and report.
    m_input = std::move(opening.loaded.input);
    m_problem->setText(opening.loaded.problem);
    m_problem->setVisible(!opening.loaded.problem.isEmpty());

    // These are the lowest and highest page over all words. With no words both stay 0.
    qint32 lowest = 0, highest = 0;
    for (int i = 0; i < m_input.words.size(); ++i) {
        const qint32 page = m_input.words[i].page;
        // The first word seeds both values: pages 12, 5 and 30 give 5 and 30.
        lowest = i == 0 ? page : qMin(lowest, page);
        highest = i == 0 ? page : qMax(highest, page);
    }
    {
        // The figures of all pages are at hand: nothing to work out again.
        const QSignalBlocker fromBlocked(m_fromPage), toBlocked(m_toPage);
        // The blockers restore the signals at the end of the block, so later edits recompute the
        // bars again.
        m_fromPage->setValue(lowest);
        m_toPage->setValue(highest);
    }
    showCalendar(opening.calendar);
    m_weeks->setBars(opening.weeks);
    showMissedRows(opening.missed);
    // The window is at least 48 line heights wide. Its height comes from the size hint.
    resize(sizeHint().expandedTo(QSize(fontMetrics().height() * 48, 0)));
}

void ProgressWindow::addSection(QWidget *section)
{
    // This relies on the top layout being the QVBoxLayout made in buildLayout. Each section goes
    // directly below m_summary, so a later call puts its section above the earlier ones.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(m_summary) + 1, section);
}

void ProgressWindow::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    m_problem = new QLabel;
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_problem);
    m_summary = new QLabel;
    layout->addWidget(m_summary);

    auto *calendarBox = new QGroupBox(QStringLiteral("&Kalender der letzten 365 Tage"));
    auto *calendarLayout = new QVBoxLayout(calendarBox);
    m_calendar = new CalendarView;
    m_dayLabel = new QLabel;
    calendarLayout->addWidget(m_calendar);
    calendarLayout->addWidget(m_dayLabel);
    layout->addWidget(calendarBox);

    auto *weeksBox = new QGroupBox(QStringLiteral("Seiten &Woche für Woche"));
    auto *weeksLayout = new QVBoxLayout(weeksBox);
    auto *pagesRow = new QHBoxLayout;
    m_allPages = new QRadioButton(QStringLiteral("&alle Seiten"));
    m_allPages->setChecked(true);
    m_allPages->setAccessibleName(QStringLiteral("alle Seiten"));
    m_somePages = new QRadioButton(QStringLiteral("Seiten &von"));
    m_somePages->setAccessibleName(QStringLiteral("Seiten von"));
    m_fromPage = new QSpinBox;
    m_toPage = new QSpinBox;
    for (QSpinBox *spin : {m_fromPage, m_toPage}) {
        // The full qint32 range lets any page number from the input fit. A narrower range would
        // clamp the values set in showOpening.
        spin->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        // The spin boxes start disabled to match the default choice of all pages.
        spin->setEnabled(false);
    }
    m_fromPage->setAccessibleName(QStringLiteral("erste Seite"));
    m_toPage->setAccessibleName(QStringLiteral("letzte Seite"));
    auto *toLabel = new QLabel(QStringLiteral("&bis"));
    toLabel->setBuddy(m_toPage);
    pagesRow->addWidget(m_allPages);
    pagesRow->addWidget(m_somePages);
    pagesRow->addWidget(m_fromPage);
    pagesRow->addWidget(toLabel);
    pagesRow->addWidget(m_toPage);
    pagesRow->addStretch();
    weeksLayout->addLayout(pagesRow);
    m_weeks = new WeekBarsView;
    m_weekLabel = new QLabel;
    weeksLayout->addWidget(m_weeks);
    weeksLayout->addWidget(m_weekLabel);
    // The weeks box and the missed box both get stretch factor 1, so they share any extra height
    // while the other rows keep their size.
    layout->addWidget(weeksBox, 1);

    auto *missedBox = new QGroupBox(QStringLiteral("Am &häufigsten falsch"));
    auto *missedLayout = new QVBoxLayout(missedBox);
    auto *periodRow = new QHBoxLayout;
    m_from = new QDateEdit;
    m_to = new QDateEdit;
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    auto *fromLabel = new QLabel(QStringLiteral("&Zeitraum vom"));
    fromLabel->setBuddy(m_from);
    auto *untilLabel = new QLabel(QStringLiteral("bi&s zum"));
    untilLabel->setBuddy(m_to);
    m_from->setAccessibleName(QStringLiteral("Zeitraum vom"));
    m_to->setAccessibleName(QStringLiteral("Zeitraum bis zum"));
    periodRow->addWidget(fromLabel);
    periodRow->addWidget(m_from);
    periodRow->addWidget(untilLabel);
    periodRow->addWidget(m_to);
    periodRow->addStretch();
    missedLayout->addLayout(periodRow);
    // The column count and captions come from missedColumns, the same list the CSV uses, so the
    // table and the report keep one column order.
    m_missed = new QTableWidget(0, int(progress::missedColumns().size()));
    m_missed->setHorizontalHeaderLabels(progress::missedColumns());
    m_missed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_missed->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_missed->verticalHeader()->hide();
    m_missed->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table instead of moving between its cells, and follows the tab chain set
    // below.
    m_missed->setTabKeyNavigation(false);
    m_missed->setAccessibleName(QStringLiteral("Am häufigsten falsch"));
    m_missed->setMinimumHeight(fontMetrics().height() * 12);
    missedLayout->addWidget(m_missed);
    layout->addWidget(missedBox, 1);

    m_help = new QLabel(progress::knownDefinition()
                        + QStringLiteral(" „Vor dem Verlauf“: Wörter, deren Zähler aus der Zeit vor dem Verlauf stammen; "
                                         "wann sie geübt wurden, ist nicht bekannt."));
    m_help->setWordWrap(true);
    m_help->setAccessibleName(QStringLiteral("Erklärung"));
    layout->addWidget(m_help);

    auto *buttons = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("&Name:"));
    m_name = new QLineEdit;
    m_name->setPlaceholderText(QStringLiteral("für den Bericht"));
    nameLabel->setBuddy(m_name);
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_saveButton = new QPushButton(QStringLiteral("Bericht s&peichern …"));
    m_saveButton->setAccessibleName(QStringLiteral("Bericht speichern"));
    m_printButton = new QPushButton(QStringLiteral("&Drucken …"));
    m_printButton->setAccessibleName(QStringLiteral("Drucken"));
    m_closeButton = new QPushButton(QStringLiteral("S&chließen"));
    m_closeButton->setAccessibleName(QStringLiteral("Schließen"));
    buttons->addWidget(nameLabel);
    buttons->addWidget(m_name);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);

    // The tab order runs calendar, page choice, week bars, dates, table, name, then the buttons.
    setTabOrder(m_calendar, m_allPages);
    setTabOrder(m_allPages, m_somePages);
    setTabOrder(m_somePages, m_fromPage);
    setTabOrder(m_fromPage, m_toPage);
    setTabOrder(m_toPage, m_weeks);
    setTabOrder(m_weeks, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_missed);
    setTabOrder(m_missed, m_name);
    setTabOrder(m_name, m_saveButton);
    setTabOrder(m_saveButton, m_printButton);
    setTabOrder(m_printButton, m_closeButton);

    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_weeks->setObjectName(QStringLiteral("weeks"));
    m_allPages->setObjectName(QStringLiteral("allPages"));
    m_somePages->setObjectName(QStringLiteral("somePages"));
    m_fromPage->setObjectName(QStringLiteral("fromPage"));
    m_toPage->setObjectName(QStringLiteral("toPage"));
    m_from->setObjectName(QStringLiteral("from"));
    m_to->setObjectName(QStringLiteral("to"));
    m_missed->setObjectName(QStringLiteral("missed"));
    m_name->setObjectName(QStringLiteral("name"));
    m_summary->setObjectName(QStringLiteral("summary"));
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
}

void ProgressWindow::showCalendar(const progress::CalendarFigures &figures)
{
    m_calendar->setFigures(figures);
    // figures.days must not be empty: its last entry is taken as today.
    const progress::DayFigures &today = figures.days.last();
    // For example: "Heute 1 Antwort · Serie: 3 Tage (längste: 5 Tage) · Diesen Monat an 1 Tag
    // geübt".
    m_summary->setText(QStringLiteral("Heute %1 · Serie: %2 (längste: %3) · Diesen Monat an %4 geübt")
                           .arg(today.answers == 1 ? QStringLiteral("1 Antwort") : QStringLiteral("%1 Antworten").arg(today.answers),
                                days(figures.currentStreak), days(figures.longestStreak), days(figures.daysThisMonth)));
}

void ProgressWindow::showWeeks()
{
    // When all pages are chosen, the range is left default-constructed.
    progress::PageRange pages;
    if (m_somePages->isChecked())
        pages = {qMin(m_fromPage->value(), m_toPage->value()), qMax(m_fromPage->value(), m_toPage->value())};
    // The bars cover kWeeks weeks, counted up to m_today.
    m_weeks->setBars(progress::pagesOverTime(m_input, pages, m_today, kWeeks));
}

void ProgressWindow::showMissed()
{
    // Dates given the wrong way round still name one period.
    showMissedRows(progress::mostMissed(m_input, qMin(m_from->date(), m_to->date()),
                                        qMax(m_from->date(), m_to->date()), progress::kMissedShown));
}

void ProgressWindow::showMissedRows(const QVector<progress::MissedWord> &missed)
{
    // setRowCount trims or adds rows. Every cell of every row is then replaced with a new item,
    // which the table takes over.
    m_missed->setRowCount(int(missed.size()));
    for (int row = 0; row < missed.size(); ++row) {
        const QStringList cells = progress::missedRow(missed[row]);
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // The page, "Fehler im Zeitraum" and "vor dem Verlauf" columns hold numbers and are
            // right-aligned. The given answers stay left-aligned as text.
            if (column == 0 || column == 3 || column == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_missed->setItem(row, column, item);
        }
    }
    m_missed->resizeColumnsToContents();
}

progress::Report ProgressWindow::report() const
{
    // The dates are put in order just as showMissed does, so the report covers the period the
    // table shows.
    return progress::makeReport(m_input, m_name->text().trimmed(), qMin(m_from->date(), m_to->date()),
                                qMax(m_from->date(), m_to->date()));
}

void ProgressWindow::saveReport()
{
    const QString pdf = QStringLiteral("PDF (*.pdf)"), csv = QStringLiteral("Tabelle, CSV (*.csv)");
    QString chosen = pdf;
    // The PDF filter is offered first and preselected. `chosen` receives the filter the user
    // picked.
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Bericht speichern"),
                                                QStringLiteral("bericht.pdf"), pdf + QStringLiteral(";;") + csv, &chosen);
    if (path.isEmpty())
        return;
    // The extension wins: a name ending in .csv is written as CSV under either filter. Otherwise
    // the CSV filter gives CSV only when the name does not end in .pdf, so "bericht.pdf" with the
    // CSV filter is still a PDF.
    const bool asCsv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                    || (chosen == csv && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive));
    // An extension is added only when the path holds no dot at all: "bericht" with the CSV filter
    // becomes "bericht.csv".
    if (!path.contains(u'.'))
        path += asCsv ? QStringLiteral(".csv") : QStringLiteral(".pdf");
    try {
        // The path is checked before the report is built. A FileError from this check or from
        // saveFile leads only to the warning, and nothing is written.
        lists::refuseWordFileAsOutput(path);
        const progress::Report r = report();
        lists::saveFile(path, asCsv ? progress::reportCsv(r) : lists::pdfOfReport(r));
    } catch (const FileError &error) {
        QMessageBox::warning(this, QStringLiteral("Bericht speichern"),
                             QStringLiteral("Der Bericht wurde nicht gespeichert. %1").arg(error.description()));
    }
}

void ProgressWindow::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Bericht für die Lehrkraft"));
    QPrintDialog dialog(&printer, this);
    // If the dialog is cancelled, nothing is printed.
    if (dialog.exec() != QDialog::Accepted)
        return;
    lists::printReport(printer, report());
}
