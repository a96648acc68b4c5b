// "Lernverlauf" on a generated lifetime (about 150,000 answers on two
// computers over eight years; the count is printed), written as the programs
// find it: a word file and a history folder. Two measurements:
// - the start of the window with its figures against a bare Qt dialog of four
//   buttons, each a program of its own started in turns (this executable in a
//   child role), from the start of the process to its first painted window;
//   the window's child reads the word file and the answers (through the copy
//   kept in the cache folder, as the program does from its second start on;
//   the first start, which makes the copy, apart);
// - the teacher's report (word file and history read, figures, PDF, synced
//   save) against a plain read of the same files plus a synced write of the
//   same PDF bytes; and, apart, the least PDF of one line of text against the
//   same baseline, the fixed cost of the printing path.
//
//   bench_progress [FOLDER]
#include "benchtiming.h"
#include "duepanel.h"
#include "historyfold.h"
#include "historyfolder.h"
#include "keptanswers.h"
#include "lifetime.h"
#include "listpdf.h"
#include "listwords.h"
#include "openingfigures.h"
#include "progressinput.h"
#include "progressreport.h"
#include "progresswindow.h"
#include "reportpdf.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int kStarts = 9;
constexpr int kRuns = 9;

// Ends the program at the first paint of `window`: it is on the screen.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QElapsedTimer since) : m_since(since) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("shown %.1f\n", m_since.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QElapsedTimer m_since;
    bool m_done = false;
};

int child(const QString &role, const QString &wordFile, int argc, char **argv)
{
    const QDate today = QDate::currentDate();
    QFuture<progress::OpeningFigures> opening;
    if (role != u"bare") {
        // As the program does: the input read and the first figures worked out beside Qt's start.
        opening = QtConcurrent::run([wordFile, today] {
            return progress::openingFigures(progress::loadProgressInput(wordFile, progress::Answers::Kept), today);
        });
    }
    QApplication app(argc, argv);
    QElapsedTimer since;
    since.start();
    FirstPaint first(since);
    if (role == u"bare") {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Bare dialog"));
        auto *layout = new QVBoxLayout(&dialog);
        for (const char *caption : {"&One", "&Two", "T&hree", "&Four"})
            layout->addWidget(new QPushButton(QString::fromLatin1(caption), &dialog));
        dialog.installEventFilter(&first);
        dialog.show();
        return app.exec();
    }
    ProgressWindow window(today);
    window.showOpening(opening.takeResult());
    std::printf("loaded %.1f\n", since.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    // The due words are worked out beside the start too.
    DuePanel::addTo(window, wordFile, today);
    window.installEventFilter(&first);
    window.show();
    return app.exec();
}

struct Start
{
    double ms = -1;         // from the process start to the first paint
    double loaded = 0;      // of it, from QApplication until the window holds its figures
};

Start startOnce(const QString &role, const QString &wordFile)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), role, wordFile});
    Start start;
    while (process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.value(0) == "loaded")
                start.loaded = words.value(1).toDouble();
            if (words.value(0) == "shown")
                start.ms = timer.nsecsElapsed() / 1e6;
        }
        if (start.ms >= 0)
            break;
    }
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    return start;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void syncedWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        file.flush();
        ::fsync(file.handle());
    }
}

// Every file of the history folder, read plainly.
long long plainReadOfFolder(const QString &folder)
{
    long long sink = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        sink += plainRead(dir.filePath(name));
    return sink;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 3 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]), argc, argv);
    // The children and the PDF draw without a screen unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    const QDate today = QDate::currentDate();
    const QString wordFile = dir.filePath(QStringLiteral("vokabix2.dat")), pdf = dir.filePath(QStringLiteral("bericht.pdf")),
                  copy = dir.filePath(QStringLiteral("kopie.pdf"));
    const progress::ProgressInput lifetime = progress::generatedLifetime(today);
    progress::writeLifetime(lifetime, wordFile);

    // The window with its answers kept in the cache folder, as from its
    // second start on; and apart, the first start, which reads every history
    // file whole and keeps the copy.
    std::vector<double> windows, bares, firsts, ratios, firstRatios, loaded;
    startOnce(QStringLiteral("window"), wordFile);
    startOnce(QStringLiteral("bare"), wordFile);
    for (int i = 0; i < kStarts; ++i) {
        const Start window = startOnce(QStringLiteral("window"), wordFile);
        const Start bare = startOnce(QStringLiteral("bare"), wordFile);
        QFile::remove(progress::keptAnswersPath(wordFile));
        const Start first = startOnce(QStringLiteral("window"), wordFile);
        if (window.ms < 0 || bare.ms < 0 || first.ms < 0) {
            std::printf("a start did not show its window\n");
            return 1;
        }
        windows.push_back(window.ms);
        bares.push_back(bare.ms);
        firsts.push_back(first.ms);
        loaded.push_back(window.loaded);
        ratios.push_back(window.ms / bare.ms);
        firstRatios.push_back(first.ms / bare.ms);
    }
    std::printf("start to the first paint, %d starts each (median, platform %s):\n", kStarts,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  Lernverlauf on %d answers %.1f ms (of it from QApplication to the window with its figures %.1f ms), "
                "bare dialog %.1f ms\n",
                int(lifetime.answers.size()), median(windows), median(loaded), median(bares));
    std::printf("  ratio %.2f (target <= 1.5)\n", median(ratios));
    std::printf("  the first start, the answers read whole and kept: %.1f ms, ratio %.2f\n", median(firsts),
                median(firstRatios));

    const auto report = [&] {
        const progress::ProgressInput input = progress::readProgressInput(wordFile, progress::Answers::Kept);
        lists::saveFile(pdf, lists::pdfOfReport(progress::makeReport(input, QStringLiteral("Anna Muster"),
                                                                     today.addDays(-27), today)));
    };
    report();
    QFile made(pdf);
    made.open(QIODevice::ReadOnly);
    const QByteArray pdfBytes = made.readAll();
    long long sink = 0;
    const auto baseline = [&] {
        sink += plainRead(wordFile) + plainReadOfFolder(history::folderFor(wordFile));
        syncedWrite(copy, pdfBytes);
    };
    const Paired r = pairedMedians(kRuns, report, baseline);
    std::printf("teacher's report (%lld PDF bytes): %.1f ms, plain read of the word file and the history + synced "
                "write %.1f ms, ratio %.2f (target <= 2)\n",
                qint64(pdfBytes.size()), r.work, r.base, r.ratio);

    // The fixed cost of the printing path: a PDF of one line, saved as the report is.
    const Paired least = pairedMedians(kRuns, [&] {
        lists::saveFile(pdf, lists::a4Pdf(QStringLiteral("Bericht für die Lehrkraft"), [](QPagedPaintDevice &device) {
            QPainter painter(&device);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
            painter.drawText(QPointF(0, 100), QStringLiteral("Bericht für die Lehrkraft"));
        }));
    }, baseline);
    std::printf("  of it fixed: a PDF of one line of text %.1f ms against the same baseline, ratio %.2f\n", least.work,
                least.ratio);
    // The copies kept in the cache folder for this temporary word file go with it.
    QFile::remove(progress::keptAnswersPath(wordFile));
    QFile::remove(schedule::cachePathFor(wordFile));
    return sink == -1;
}
