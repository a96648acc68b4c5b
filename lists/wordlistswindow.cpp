/*
 * Runs every action of the window as one background job at a time. start() hands a job to
 * QtConcurrent and keeps its completion callback in m_done; the watcher's finished signal then
 * takes the result on the window's thread, clears m_busy, runs the callback, re-enables the
 * buttons and starts any preview that was deferred meanwhile. While m_busy is set, start() drops
 * new jobs and refreshPreview() only marks itself pending. m_previewAccepted gates "Übernehmen":
 * showPreview sets it from the job result, and changing the list or the page setting clears it.
 * The constructor begins by reading the pages of the word file into the page combo.
 */
#include "wordlistswindow.h"

#include "wordfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace lists {

namespace {

// Background of every cell in a preview row that has problems.
const QColor kRefusedBackground(255, 222, 222);

// The button has no parent until a layout takes it in buildLayout.
QPushButton *button(const QString &text, const QString &accessibleName)
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(accessibleName);
    return b;
}

} // namespace

// m_wordFile is the bare file name, so it is resolved against the working folder. The watcher is a
// child of the window and is deleted with it.
WordListsWindow::WordListsWindow(QWidget *parent)
    : QWidget(parent), m_wordFile(QString::fromLatin1(WordFile::kFileName)),
      m_watcher(new QFutureWatcher<JobResult>(this))
{
    setWindowTitle(QStringLiteral("Wortlisten"));
    buildLayout();
    // The promise in start() reports its range and value, and these two connections pass them to
    // the bar.
    connect(m_watcher, &QFutureWatcher<JobResult>::progressRangeChanged, m_progressBar, &QProgressBar::setRange);
    connect(m_watcher, &QFutureWatcher<JobResult>::progressValueChanged, m_progressBar, &QProgressBar::setValue);
    // The steps run in a fixed order: done() sees m_busy already false, the buttons are updated
    // after done() has changed the preview state or the pages, and idle is emitted only if the
    // deferred preview did not start a new job.
    connect(m_watcher, &QFutureWatcher<JobResult>::finished, this, [this] {
        // The worker is done with the result: it moves here, nothing stays shared.
        const JobResult result = m_watcher->future().takeResult();
        m_busy = false;
        m_progressBar->hide();
        m_resultLabel->clear();
        // m_done is moved out before it runs, so a callback that starts another job does not lose
        // that job's callback.
        const auto done = std::exchange(m_done, nullptr);
        done(result);
        updateButtons();
        if (std::exchange(m_previewPending, false))
            refreshPreview();
        if (!m_busy)
            emit idle();
    });
    connect(m_chooseButton, &QPushButton::clicked, this, &WordListsWindow::chooseList);
    // A different page setting makes the current preview invalid, so "Übernehmen" is refused until
    // the new preview's result arrives.
    connect(m_pageCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_pageSpin->setEnabled(on);
        m_previewAccepted = false;
        m_takeButton->setEnabled(false);
        refreshPreview();
    });
    // Leaving the field also ends the editing; only a new page needs a new preview.
    connect(m_pageSpin, &QSpinBox::editingFinished, this, [this] {
        // The spin is enabled only while the box is checked, so givenPage() then holds the spin's
        // value.
        if (givenPage() != m_previewPage)
            refreshPreview();
    });
    connect(m_takeButton, &QPushButton::clicked, this, &WordListsWindow::take);
    connect(m_exportButton, &QPushButton::clicked, this, &WordListsWindow::chooseExport);
    connect(m_pdfButton, &QPushButton::clicked, this, &WordListsWindow::choosePdf);
    connect(m_printButton, &QPushButton::clicked, this, &WordListsWindow::print);

    // The first job fills the page combo. A read error still shows any pages returned and puts the
    // job's message under the bar.
    start(QStringLiteral("Die Wörterdatei wird gelesen …"),
          [file = m_wordFile](const lists::Progress &) { return lists::readPages(file); },
          [this](const JobResult &r) {
              showPages(r.pages);
              if (!r.ok)
                  m_resultLabel->setText(r.message);
          });
}

// After the disconnect, the finished handler can no longer run on a window that is being
// destroyed.
WordListsWindow::~WordListsWindow()
{
    m_watcher->disconnect(this);
    // Only a running job is waited for; a finished one's future is spent.
    if (m_busy)
        m_watcher->waitForFinished();
}

// The widgets are created without parents and become children of the window through the layouts.
void WordListsWindow::buildLayout()
{
    m_listPathEdit = new QLineEdit;
    m_listPathEdit->setReadOnly(true);
    m_listPathEdit->setPlaceholderText(QStringLiteral("Noch keine Liste gewählt"));
    m_listPathEdit->setAccessibleName(QStringLiteral("Gewählte Liste"));
    m_chooseButton = button(QStringLiteral("Liste ö&ffnen …"), QStringLiteral("Liste öffnen"));
    m_pageCheck = new QCheckBox(QStringLiteral("&Seite für alle Zeilen:"));
    m_pageCheck->setAccessibleName(QStringLiteral("Seite für alle Zeilen"));
    m_pageSpin = new QSpinBox;
    // Any page from -999999 to 999999 can be given, negative values included.
    m_pageSpin->setRange(-999999, 999999);
    m_pageSpin->setValue(1);
    m_pageSpin->setEnabled(false);
    m_pageSpin->setAccessibleName(QStringLiteral("Seite aller Zeilen"));

    // Four columns, matching the four cells that showPreview builds for each row.
    m_previewTable = new QTableWidget(0, 4);
    m_previewTable->setHorizontalHeaderLabels({QStringLiteral("Seite"), QStringLiteral("Latein"),
                                             QStringLiteral("Deutsch"), QStringLiteral("Hinweis")});
    m_previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_previewTable->setWordWrap(false);  // long texts end in "…"
    m_previewTable->setAccessibleName(QStringLiteral("Vorschau der Liste"));
    m_previewTable->horizontalHeader()->setStretchLastSection(true);
    // Rows are one font line high plus 6 pixels.
    m_previewTable->verticalHeader()->setDefaultSectionSize(m_previewTable->fontMetrics().height() + 6);
    m_previewTable->setMinimumHeight(220);
    m_previewLabel = new QLabel(QStringLiteral("Wählen Sie eine Liste (CSV oder Text) aus einer Tabellenkalkulation."));
    m_previewLabel->setWordWrap(true);
    m_previewLabel->setAccessibleName(QStringLiteral("Ergebnis der Prüfung"));
    m_takeButton = button(QStringLiteral("&Übernehmen"), QStringLiteral("Wörter übernehmen"));

    auto *listBox = new QGroupBox(QStringLiteral("Liste in die Wörterdatei übernehmen"));
    auto *listLayout = new QGridLayout(listBox);
    auto *listLabel = new QLabel(QStringLiteral("Liste:"));
    listLabel->setBuddy(m_chooseButton);
    listLayout->addWidget(listLabel, 0, 0);
    listLayout->addWidget(m_listPathEdit, 0, 1);
    listLayout->addWidget(m_chooseButton, 0, 2);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(m_pageCheck);
    pageRow->addWidget(m_pageSpin);
    pageRow->addStretch();
    listLayout->addLayout(pageRow, 1, 1, 1, 2);
    listLayout->addWidget(m_previewTable, 2, 0, 1, 3);
    listLayout->addWidget(m_previewLabel, 3, 0, 1, 2);
    listLayout->addWidget(m_takeButton, 3, 2, Qt::AlignTop);
    listLayout->setColumnStretch(1, 1);

    m_pageCombo = new QComboBox;
    m_pageCombo->setAccessibleName(QStringLiteral("Auszugebende Seite"));
    m_exportButton = button(QStringLiteral("Als &Liste speichern …"), QStringLiteral("Als Liste speichern"));
    m_pdfButton = button(QStringLiteral("Als &PDF speichern …"), QStringLiteral("Als PDF speichern"));
    m_printButton = button(QStringLiteral("&Drucken …"), QStringLiteral("Drucken"));
    auto *outBox = new QGroupBox(QStringLiteral("Wörter ausgeben"));
    auto *outLayout = new QHBoxLayout(outBox);
    auto *comboLabel = new QLabel(QStringLiteral("S&eiten:"));
    comboLabel->setBuddy(m_pageCombo);
    outLayout->addWidget(comboLabel);
    outLayout->addWidget(m_pageCombo, 1);
    outLayout->addWidget(m_exportButton);
    outLayout->addWidget(m_pdfButton);
    outLayout->addWidget(m_printButton);

    m_progressBar = new QProgressBar;
    m_progressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    m_progressBar->hide();
    m_resultLabel = new QLabel;
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setAccessibleName(QStringLiteral("Meldung"));
    m_resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addWidget(outBox);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_resultLabel);
    // The tab order follows the work: choose, set the page, check, take, then output.
    const QList<QWidget *> order = {m_chooseButton, m_pageCheck, m_pageSpin, m_previewTable, m_takeButton,
                                    m_pageCombo, m_exportButton, m_pdfButton, m_printButton};
    // Each widget is chained to the one before it, so the nine widgets give eight links.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(760, 560);
    // Object names let the widgets be found by name, for example with findChild.
    m_listPathEdit->setObjectName(QStringLiteral("listPathEdit"));
    m_chooseButton->setObjectName(QStringLiteral("chooseButton"));
    m_pageCheck->setObjectName(QStringLiteral("pageCheck"));
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    m_previewTable->setObjectName(QStringLiteral("previewTable"));
    m_previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_takeButton->setObjectName(QStringLiteral("takeButton"));
    m_pageCombo->setObjectName(QStringLiteral("pageCombo"));
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_pdfButton->setObjectName(QStringLiteral("pdfButton"));
    m_printButton->setObjectName(QStringLiteral("printButton"));
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
}

// Empty when "Seite für alle Zeilen" is off. Otherwise it holds the page from the spin box.
std::optional<qint32> WordListsWindow::givenPage() const
{
    return m_pageCheck->isChecked() ? std::optional<qint32>(m_pageSpin->value()) : std::nullopt;
}

// The first item, "Alle Seiten", has no data, so it yields an empty list. "Seite 12" yields {12}.
QList<qint32> WordListsWindow::chosenPages() const
{
    const QVariant page = m_pageCombo->currentData();
    return page.isValid() ? QList<qint32>{page.toInt()} : QList<qint32>{};
}

// A cancelled dialog returns an empty path, and nothing changes.
void WordListsWindow::chooseList()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Liste öffnen"), QString(),
        QStringLiteral("Listen (*.csv *.txt *.tsv);;Alle Dateien (*)"));
    if (!path.isEmpty())
        openList(path);
}

// The path is not checked here. Reading it is left to the preview job, which may be deferred while
// another job runs.
void WordListsWindow::openList(const QString &path)
{
    m_listPath = path;
    m_listPathEdit->setText(QDir::toNativeSeparators(path));
    refreshPreview();
}

// Acceptance is cleared before the busy check, so a deferred preview cannot leave an old
// acceptance in force. m_previewPage records the page this preview uses, so the spin's
// editingFinished can skip an unchanged page. The job captures only values and never touches the
// widgets.
void WordListsWindow::refreshPreview()
{
    if (m_listPath.isEmpty())
        return;
    m_previewAccepted = false;
    // A page changed during other work is read when that work is done.
    if (m_busy) {
        m_previewPending = true;
        return;
    }
    m_previewPage = givenPage();
    start(QStringLiteral("Die Liste wird geprüft …"),
          [list = m_listPath, page = givenPage(), file = m_wordFile](const lists::Progress &) {
              return lists::previewList(list, page, file);
          },
          [this](const JobResult &r) { showPreview(r); });
}

// The page cell shows the parsed number when the page is known and the raw text otherwise. The
// vertical header shows each row's line in the list file.
void WordListsWindow::showPreview(const JobResult &result)
{
    m_previewAccepted = result.ok;
    const ListReading &reading = result.reading;
    const QVector<ListRow> &rows = reading.rows;
    // Repainting is held off while the table is rebuilt and resumes once the columns are sized.
    m_previewTable->setUpdatesEnabled(false);
    m_previewTable->clearContents();
    m_previewTable->setRowCount(int(rows.size()));
    QStringList lines;
    for (int i = 0; i < rows.size(); ++i) {
        const ListRow &row = rows[i];
        lines << QString::number(row.line);
        const QStringList cells = {row.pageKnown ? QString::number(row.page) : reading.text(row.pageText).toString(),
                                   reading.text(row.latin).toString(), reading.text(row.german).toString(),
                                   row.problems.join(QStringLiteral(" "))};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // A long text is cut short in its cell; the tip shows it whole.
            item->setToolTip(row.problems.isEmpty() || c == 3 ? cells[c] : cells[c] + u'\n' + cells[3]);
            if (!row.problems.isEmpty())
                item->setBackground(kRefusedBackground);
            m_previewTable->setItem(i, c, item);
        }
    }
    m_previewTable->setVerticalHeaderLabels(lines);
    m_previewTable->resizeColumnsToContents();
    // The reasons stay in view: no text column takes more than a quarter.
    const int widest = width() / 4;
    // Only the Latin and German columns are capped. With the window at 760 pixels, each may take
    // up to 190.
    for (int c : {1, 2}) {
        if (m_previewTable->columnWidth(c) > widest)
            m_previewTable->setColumnWidth(c, widest);
    }
    m_previewTable->setUpdatesEnabled(true);
    m_previewLabel->setText(result.message);
}

// The guard also covers a call that arrives after acceptance has been cleared. After a successful
// take, acceptance is cleared, so the same list cannot be taken twice without a new preview.
void WordListsWindow::take()
{
    if (!m_previewAccepted || m_busy)
        return;
    start(QStringLiteral("Die Wörter werden übernommen …"),
          [list = m_listPath, page = givenPage(), file = m_wordFile](const lists::Progress &) {
              return lists::takeList(list, page, file);
          },
          [this](const JobResult &r) {
              m_resultLabel->setText(r.message);
              if (r.ok) {
                  m_previewAccepted = false;
                  showPages(r.pages);
              } else if (!r.reading.rows.isEmpty()) {
                  showPreview(r);  // the rows refused against the words now in the file
              }
              // Otherwise the file could not be written: the preview stays, and so may a retry.
          });
}

// The previous selection is kept if its page is still listed. If "Seite 12" was chosen and page 12
// remains, it stays selected; otherwise index 0, "Alle Seiten", is chosen. The finished handler
// updates the buttons afterwards.
void WordListsWindow::showPages(const QList<qint32> &pages)
{
    const QVariant previous = m_pageCombo->currentData();
    m_pageCombo->clear();
    m_pageCombo->addItem(QStringLiteral("Alle Seiten"));
    for (qint32 page : pages)
        m_pageCombo->addItem(QStringLiteral("Seite %1").arg(page), page);
    const int index = m_pageCombo->findData(previous);
    m_pageCombo->setCurrentIndex(index >= 0 ? index : 0);
}

// "wortliste.csv" is the suggested name. A cancelled dialog does nothing.
void WordListsWindow::chooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als Liste speichern"),
        QStringLiteral("wortliste.csv"), QStringLiteral("Listen (*.csv)"));
    if (!path.isEmpty())
        exportTo(path);
}

// The pages are taken from the combo when the call is made. While another job runs, start() drops
// the call without a message.
void WordListsWindow::exportTo(const QString &path)
{
    start(QStringLiteral("Die Liste wird gespeichert …"),
          [file = m_wordFile, pages = chosenPages(), path](const lists::Progress &) {
              return lists::exportWords(file, pages, path);
          },
          [this](const JobResult &r) { m_resultLabel->setText(r.message); });
}

void WordListsWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
        QStringLiteral("wortliste.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        savePdfTo(path);
}

// Unlike export, this job is given the progress callback, so the bar can show its steps.
void WordListsWindow::savePdfTo(const QString &path)
{
    start(QStringLiteral("Das PDF wird erstellt …"),
          [file = m_wordFile, pages = chosenPages(), path](const lists::Progress &progress) {
              return lists::saveWordsAsPdf(file, pages, path, progress);
          },
          [this](const JobResult &r) { m_resultLabel->setText(r.message); });
}

// The printer is set up in the modal dialog before the job starts. The shared pointer is copied
// into the job, which keeps the printer alive on the worker after print() returns.
void WordListsWindow::print()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Wortliste"));
    QPrintDialog dialog(printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    start(QStringLiteral("Die Wörter werden gedruckt …"),
          [file = m_wordFile, pages = chosenPages(), printer](const lists::Progress &progress) {
              return lists::printWords(file, pages, *printer, progress);
          },
          [this](const JobResult &r) { m_resultLabel->setText(r.message); });
}

// A call made while busy is dropped, not queued; only the preview has the pending flag. A range of
// 0 to 0 shows a busy bar until the job reports its first step. The job's result is added to the
// promise and taken back in the finished handler.
void WordListsWindow::start(const QString &activity,
                            const std::function<JobResult(const lists::Progress &)> &job,
                            const std::function<void(const JobResult &)> &done)
{
    if (m_busy)
        return;
    m_busy = true;
    m_done = done;
    m_resultLabel->setText(activity);
    m_progressBar->setRange(0, 0);
    m_progressBar->show();
    updateButtons();
    m_watcher->setFuture(QtConcurrent::run([job](QPromise<JobResult> &promise) {
        // The range is set when the first step is reported. With total 40, the first call sets 0
        // to 40 and then the value 1. A job that never reports step 1 keeps the bar indeterminate.
        promise.addResult(job([&promise](int done, int total) {
            if (done == 1)
                promise.setProgressRange(0, total);
            promise.setProgressValue(done);
        }));
    }));
}

// The combo always holds "Alle Seiten", so words exist only when there is more than one item. A
// word file with no pages leaves all four output controls disabled.
void WordListsWindow::updateButtons()
{
    m_pageSpin->setEnabled(m_pageCheck->isChecked());
    m_takeButton->setEnabled(!m_busy && m_previewAccepted);
    const bool haveWords = m_pageCombo->count() > 1;
    for (QWidget *w : {static_cast<QWidget *>(m_pageCombo), static_cast<QWidget *>(m_exportButton),
                       static_cast<QWidget *>(m_pdfButton), static_cast<QWidget *>(m_printButton)})
        w->setEnabled(!m_busy && haveWords);
}

} // namespace lists
