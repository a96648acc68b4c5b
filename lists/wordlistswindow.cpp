#include "wordlistswindow.h"

#include "fileerror.h"
#include "listwords.h"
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
#include <QPainter>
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

using lists::JobResult;

namespace {

const QColor kRefusedBackground(255, 222, 222);

QPushButton *button(const QString &text, const QString &accessibleName)
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(accessibleName);
    return b;
}

} // namespace

WordListsWindow::WordListsWindow(QWidget *parent)
    : QWidget(parent), m_wordFile(QString::fromLatin1(WordFile::kFileName)),
      m_watcher(new QFutureWatcher<JobResult>(this))
{
    setWindowTitle(QStringLiteral("Wortlisten"));
    buildLayout();
    connect(m_watcher, &QFutureWatcher<JobResult>::progressRangeChanged, progressBar, &QProgressBar::setRange);
    connect(m_watcher, &QFutureWatcher<JobResult>::progressValueChanged, progressBar, &QProgressBar::setValue);
    connect(m_watcher, &QFutureWatcher<JobResult>::finished, this, [this] {
        const JobResult result = m_watcher->future().result();
        m_busy = false;
        progressBar->hide();
        resultLabel->clear();
        const auto done = std::exchange(m_done, nullptr);
        done(result);
        updateButtons();
        if (std::exchange(m_previewPending, false))
            refreshPreview();
        if (!m_busy)
            emit idle();
    });
    connect(chooseButton, &QPushButton::clicked, this, &WordListsWindow::chooseList);
    connect(pageCheck, &QCheckBox::toggled, this, [this](bool on) {
        pageSpin->setEnabled(on);
        m_previewAccepted = false;
        takeButton->setEnabled(false);
        refreshPreview();
    });
    // Leaving the field also ends the editing; only a new page needs a new preview.
    connect(pageSpin, &QSpinBox::editingFinished, this, [this] {
        if (givenPage() != m_previewPage)
            refreshPreview();
    });
    connect(takeButton, &QPushButton::clicked, this, &WordListsWindow::take);
    connect(exportButton, &QPushButton::clicked, this, &WordListsWindow::chooseExport);
    connect(pdfButton, &QPushButton::clicked, this, &WordListsWindow::choosePdf);
    connect(printButton, &QPushButton::clicked, this, &WordListsWindow::print);

    start(QStringLiteral("Die Wörterdatei wird gelesen …"),
          [file = m_wordFile](const lists::Progress &) { return lists::readPages(file); },
          [this](const JobResult &r) {
              showPages(r.pages);
              if (!r.ok)
                  resultLabel->setText(r.message);
          });
}

WordListsWindow::~WordListsWindow()
{
    m_watcher->disconnect(this);
    m_watcher->waitForFinished();
}

void WordListsWindow::buildLayout()
{
    listPathEdit = new QLineEdit;
    listPathEdit->setReadOnly(true);
    listPathEdit->setPlaceholderText(QStringLiteral("Noch keine Liste gewählt"));
    listPathEdit->setAccessibleName(QStringLiteral("Gewählte Liste"));
    chooseButton = button(QStringLiteral("Liste ö&ffnen …"), QStringLiteral("Liste öffnen"));
    pageCheck = new QCheckBox(QStringLiteral("&Seite für alle Zeilen:"));
    pageCheck->setAccessibleName(QStringLiteral("Seite für alle Zeilen"));
    pageSpin = new QSpinBox;
    pageSpin->setRange(-999999, 999999);
    pageSpin->setValue(1);
    pageSpin->setEnabled(false);
    pageSpin->setAccessibleName(QStringLiteral("Seite aller Zeilen"));

    previewTable = new QTableWidget(0, 4);
    previewTable->setHorizontalHeaderLabels({QStringLiteral("Seite"), QStringLiteral("Latein"),
                                             QStringLiteral("Deutsch"), QStringLiteral("Hinweis")});
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    previewTable->setAccessibleName(QStringLiteral("Vorschau der Liste"));
    previewTable->horizontalHeader()->setStretchLastSection(true);
    previewTable->verticalHeader()->setDefaultSectionSize(previewTable->fontMetrics().height() + 6);
    previewTable->setMinimumHeight(220);
    previewLabel = new QLabel(QStringLiteral("Wählen Sie eine Liste (CSV oder Text) aus einer Tabellenkalkulation."));
    previewLabel->setWordWrap(true);
    previewLabel->setAccessibleName(QStringLiteral("Ergebnis der Prüfung"));
    takeButton = button(QStringLiteral("&Übernehmen"), QStringLiteral("Wörter übernehmen"));

    auto *listBox = new QGroupBox(QStringLiteral("Liste in die Wörterdatei übernehmen"));
    auto *listLayout = new QGridLayout(listBox);
    auto *listLabel = new QLabel(QStringLiteral("Liste:"));
    listLabel->setBuddy(chooseButton);
    listLayout->addWidget(listLabel, 0, 0);
    listLayout->addWidget(listPathEdit, 0, 1);
    listLayout->addWidget(chooseButton, 0, 2);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(pageCheck);
    pageRow->addWidget(pageSpin);
    pageRow->addStretch();
    listLayout->addLayout(pageRow, 1, 1, 1, 2);
    listLayout->addWidget(previewTable, 2, 0, 1, 3);
    listLayout->addWidget(previewLabel, 3, 0, 1, 2);
    listLayout->addWidget(takeButton, 3, 2, Qt::AlignTop);
    listLayout->setColumnStretch(1, 1);

    pageCombo = new QComboBox;
    pageCombo->setAccessibleName(QStringLiteral("Auszugebende Seite"));
    exportButton = button(QStringLiteral("Als &Liste speichern …"), QStringLiteral("Als Liste speichern"));
    pdfButton = button(QStringLiteral("Als &PDF speichern …"), QStringLiteral("Als PDF speichern"));
    printButton = button(QStringLiteral("&Drucken …"), QStringLiteral("Drucken"));
    auto *outBox = new QGroupBox(QStringLiteral("Wörter ausgeben"));
    auto *outLayout = new QHBoxLayout(outBox);
    auto *comboLabel = new QLabel(QStringLiteral("S&eiten:"));
    comboLabel->setBuddy(pageCombo);
    outLayout->addWidget(comboLabel);
    outLayout->addWidget(pageCombo, 1);
    outLayout->addWidget(exportButton);
    outLayout->addWidget(pdfButton);
    outLayout->addWidget(printButton);

    progressBar = new QProgressBar;
    progressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    progressBar->hide();
    resultLabel = new QLabel;
    resultLabel->setWordWrap(true);
    resultLabel->setAccessibleName(QStringLiteral("Meldung"));
    resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addWidget(outBox);
    layout->addWidget(progressBar);
    layout->addWidget(resultLabel);
    const QList<QWidget *> order = {chooseButton, pageCheck, pageSpin, previewTable, takeButton,
                                    pageCombo, exportButton, pdfButton, printButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(760, 560);
}

std::optional<qint32> WordListsWindow::givenPage() const
{
    return pageCheck->isChecked() ? std::optional<qint32>(pageSpin->value()) : std::nullopt;
}

QList<qint32> WordListsWindow::chosenPages() const
{
    const QVariant page = pageCombo->currentData();
    return page.isValid() ? QList<qint32>{page.toInt()} : QList<qint32>{};
}

void WordListsWindow::chooseList()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Liste öffnen"), QString(),
        QStringLiteral("Listen (*.csv *.txt *.tsv);;Alle Dateien (*)"));
    if (!path.isEmpty())
        openList(path);
}

void WordListsWindow::openList(const QString &path)
{
    m_listPath = path;
    listPathEdit->setText(QDir::toNativeSeparators(path));
    refreshPreview();
}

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

void WordListsWindow::showPreview(const JobResult &result)
{
    m_previewAccepted = result.ok;
    const QVector<ListRow> &rows = result.reading.rows;
    previewTable->setUpdatesEnabled(false);
    previewTable->clearContents();
    previewTable->setRowCount(int(rows.size()));
    QStringList lines;
    for (int i = 0; i < rows.size(); ++i) {
        const ListRow &row = rows[i];
        lines << QString::number(row.line);
        const QStringList cells = {QString::number(row.page), row.latin, row.german,
                                   row.problems.join(QStringLiteral(" "))};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (!row.problems.isEmpty()) {
                item->setBackground(kRefusedBackground);
                item->setToolTip(cells[3]);
            }
            previewTable->setItem(i, c, item);
        }
    }
    previewTable->setVerticalHeaderLabels(lines);
    previewTable->resizeColumnsToContents();
    previewTable->setUpdatesEnabled(true);
    previewLabel->setText(result.message);
}

void WordListsWindow::take()
{
    if (!m_previewAccepted || m_busy)
        return;
    start(QStringLiteral("Die Wörter werden übernommen …"),
          [list = m_listPath, page = givenPage(), file = m_wordFile](const lists::Progress &) {
              return lists::takeList(list, page, file);
          },
          [this](const JobResult &r) {
              resultLabel->setText(r.message);
              m_previewAccepted = false;
              if (r.ok)
                  showPages(r.pages);
              else
                  showPreview(r);
          });
}

void WordListsWindow::showPages(const QList<qint32> &pages)
{
    const QVariant previous = pageCombo->currentData();
    pageCombo->clear();
    pageCombo->addItem(QStringLiteral("Alle Seiten"));
    for (qint32 page : pages)
        pageCombo->addItem(QStringLiteral("Seite %1").arg(page), page);
    const int index = pageCombo->findData(previous);
    pageCombo->setCurrentIndex(index >= 0 ? index : 0);
}

void WordListsWindow::chooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als Liste speichern"),
        QStringLiteral("wortliste.csv"), QStringLiteral("Listen (*.csv)"));
    if (!path.isEmpty())
        exportTo(path);
}

void WordListsWindow::exportTo(const QString &path)
{
    start(QStringLiteral("Die Liste wird gespeichert …"),
          [file = m_wordFile, pages = chosenPages(), path](const lists::Progress &) {
              return lists::exportWords(file, pages, path);
          },
          [this](const JobResult &r) { resultLabel->setText(r.message); });
}

void WordListsWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
        QStringLiteral("wortliste.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        savePdfTo(path);
}

void WordListsWindow::savePdfTo(const QString &path)
{
    start(QStringLiteral("Das PDF wird erstellt …"),
          [file = m_wordFile, pages = chosenPages(), path](const lists::Progress &progress) {
              return lists::saveWordsAsPdf(file, pages, path, progress);
          },
          [this](const JobResult &r) { resultLabel->setText(r.message); });
}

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
              JobResult result;
              try {
                  const QVector<TWort> words = lists::wordsOfPages(file, pages);
                  if (words.isEmpty()) {
                      result.message = QStringLiteral("Es gibt keine Wörter zum Drucken.");
                      return result;
                  }
                  lists::paintWordList(*printer, lists::groupedByPage(words, pages), progress);
                  result.ok = true;
                  result.message = QStringLiteral("%1 Wörter an den Drucker gegeben.").arg(words.size());
              } catch (const FileError &error) {
                  result.message = error.description();
              }
              return result;
          },
          [this](const JobResult &r) { resultLabel->setText(r.message); });
}

void WordListsWindow::start(const QString &activity,
                            const std::function<JobResult(const lists::Progress &)> &job,
                            const std::function<void(const JobResult &)> &done)
{
    if (m_busy)
        return;
    m_busy = true;
    m_done = done;
    resultLabel->setText(activity);
    progressBar->setRange(0, 0);
    progressBar->show();
    updateButtons();
    m_watcher->setFuture(QtConcurrent::run([job](QPromise<JobResult> &promise) {
        promise.addResult(job([&promise](int done, int total) {
            if (done == 1)
                promise.setProgressRange(0, total);
            promise.setProgressValue(done);
        }));
    }));
}

void WordListsWindow::updateButtons()
{
    pageSpin->setEnabled(pageCheck->isChecked());
    takeButton->setEnabled(!m_busy && m_previewAccepted);
    const bool haveWords = pageCombo->count() > 1;
    for (QWidget *w : {static_cast<QWidget *>(pageCombo), static_cast<QWidget *>(exportButton),
                       static_cast<QWidget *>(pdfButton), static_cast<QWidget *>(printButton)})
        w->setEnabled(!m_busy && haveWords);
}
