// "Lernverlauf" on a generated lifetime (160,000 answers on two computers
// over eight years), two measurements:
// - the start of the window with its figures against a bare Qt dialog of four
//   buttons, each a program of its own started in turns (this executable in a
//   child role), from the start of the process to its first painted window;
//   the lifetime is generated in the child where the history would be read;
// - the teacher's report (word file read, figures, PDF, synced save) against
//   a plain read of the word file plus a synced write of the same PDF bytes.
//
//   bench_progress [FOLDER]
#include "benchtiming.h"
#include "lifetime.h"
#include "listwords.h"
#include "progressinput.h"
#include "progressreport.h"
#include "progresswindow.h"
#include "reportpdf.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <bit>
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

int child(const QString &role, int argc, char **argv)
{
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
    const QDate today = QDate::currentDate();
    progress::ProgressInput input = progress::generatedLifetime(today);
    std::printf("generated %.1f\n", since.nsecsElapsed() / 1e6);
    ProgressWindow window(std::move(input), today);
    window.installEventFilter(&first);
    window.show();
    return app.exec();
}

struct Start
{
    double ms = -1;         // from the process start to the first paint
    double generated = 0;   // of it, the lifetime's generation
};

Start startOnce(const QString &role)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), role});
    Start start;
    while (process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            const QList<QByteArray> words = process.readLine().trimmed().split(' ');
            if (words.value(0) == "generated")
                start.generated = words.value(1).toDouble();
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

void writeWordFile(const QString &path, const progress::ProgressInput &input)
{
    QByteArray bytes;
    for (const progress::WordState &w : input.words) {
        TWort record = newWord(w.page, w.latin.toLatin1(), w.german.toLatin1(), {}, w.eingegeben);
        record.Richtig1 = w.richtig1;
        record.Richtig2 = w.richtig2;
        record.Richtig3 = w.richtig3;
        record.Falsch = w.falsch;
        record.Ergebnis = w.ergebnis;
        bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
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

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLatin1(argv[2]), argc, argv);
    // The children and the PDF draw without a screen unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::vector<double> windows, bares, ratios, generated;
    startOnce(QStringLiteral("window"));
    startOnce(QStringLiteral("bare"));
    for (int i = 0; i < kStarts; ++i) {
        const Start window = startOnce(QStringLiteral("window"));
        const Start bare = startOnce(QStringLiteral("bare"));
        if (window.ms < 0 || bare.ms < 0) {
            std::printf("a start did not show its window\n");
            return 1;
        }
        windows.push_back(window.ms);
        bares.push_back(bare.ms);
        generated.push_back(window.generated);
        ratios.push_back(window.ms / bare.ms);
    }
    std::printf("start to the first paint, %d starts each (median, platform %s):\n", kStarts,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  Lernverlauf on 160000 answers %.1f ms (of it generating the lifetime %.1f ms), bare dialog %.1f ms\n",
                median(windows), median(generated), median(bares));
    std::printf("  ratio %.2f (target <= 1.5)\n", median(ratios));

    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    const QDate today = QDate::currentDate();
    const progress::ProgressInput lifetime = progress::generatedLifetime(today);
    const QString wordFile = dir.filePath(QStringLiteral("vokabix2.dat")), pdf = dir.filePath(QStringLiteral("bericht.pdf")),
                  copy = dir.filePath(QStringLiteral("kopie.pdf"));
    writeWordFile(wordFile, lifetime);
    const auto report = [&] {
        progress::ProgressInput input = progress::readProgressInput(wordFile);
        input.answers = lifetime.answers;  // where the history would be read
        lists::saveFile(pdf, lists::pdfOfReport(progress::makeReport(input, QStringLiteral("Anna Muster"),
                                                                     today.addDays(-27), today)));
    };
    report();
    QFile made(pdf);
    made.open(QIODevice::ReadOnly);
    const QByteArray pdfBytes = made.readAll();
    long long sink = 0;
    const Paired r = pairedMedians(kRuns, report, [&] {
        sink += plainRead(wordFile);
        syncedWrite(copy, pdfBytes);
    });
    std::printf("teacher's report (%lld PDF bytes): %.1f ms, plain read + synced write %.1f ms, ratio %.2f (target <= 2)\n",
                qint64(pdfBytes.size()), r.work, r.base, r.ratio);
    return sink == -1;
}
