// The windows of both programs as a user sees them at the dialog font: every
// control inside its window, none covering another, every caption readable
// in full; the trainer's fixed windows cannot be resized.
#include "backgroundwindow.h"
#include "correctionwindow.h"
#include "editorwindow.h"
#include "form.h"
#include "importwindow.h"
#include "layoutchecks.h"
#include "mainwindow.h"
#include "optionswindow.h"
#include "questionwindow.h"
#include "records.h"
#include "reviewwindow.h"
#include "statisticswindow.h"
#include "trainerfixture.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace trainer;

namespace {

// A word file with words on the highest chart page, so that the statistics
// show their longest page label.
QByteArray wordFile()
{
    QVector<TWort> words;
    for (int page : {0, 8, 30, 65})
        words.append(testWord(page, "verbum", "Wort"));
    return fileBytes(words);
}

// A window as the program makes it, over the fixture's word file.
std::unique_ptr<QWidget> makeWindow(const QString &name, TrainerFixture &t)
{
    if (name == u"main window")
        return std::make_unique<TForm1>(t.state, t.windows);
    if (name == u"editor")
        return std::make_unique<TForm2>(t.state);
    if (name == u"options")
        return std::make_unique<TForm3>(t.state, t.windows);
    if (name == u"question")
        return std::make_unique<TForm4>(t.state, t.run, t.windows);
    if (name == u"review")
        return std::make_unique<TForm5>(t.state, t.windows);
    if (name == u"statistics")
        return std::make_unique<TForm6>(gatherStartFigures(t.state.store.Wortdatei, TForm6::kChartWidth));
    if (name == u"correction")
        return std::make_unique<TForm7>(t.state, t.run);
    if (name == u"importer")
        return std::make_unique<seitenimport::TForm1>();
    return nullptr;
}

// The main window and the importer open their files themselves; the other
// windows are made after the main window has opened the word file.
std::unique_ptr<QWidget> makeWindowOverWords(const QString &name, TrainerFixture &t)
{
    if (name == u"main window" || name == u"importer")
        t.folder.write(QStringLiteral("vokabix2.dat"), wordFile());
    else if (!t.openWordFile(wordFile()))
        return nullptr;
    return makeWindow(name, t);
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As both programs do at their start.
        forms::useDialogFont();
    }

    // The checker itself, on a small window with one fault of each kind.
    void checkerFindsEachFault()
    {
        QWidget window;
        window.resize(200, 100);
        auto *fits = new QPushButton(QStringLiteral("&OK"), &window);
        fits->setGeometry(0, 0, 75, 25);
        auto *tooNarrow = new QPushButton(QStringLiteral("Eine viel zu lange Aufschrift"), &window);
        tooNarrow->setGeometry(0, 30, 60, 25);
        auto *overhanging = new QLabel(QStringLiteral("Rand"), &window);
        overhanging->setGeometry(150, 70, 60, 20);
        auto *panel = new QFrame(&window);
        panel->setGeometry(100, 0, 100, 50);
        auto *inPanel = new QCheckBox(QStringLiteral("Kasten"), panel);
        inPanel->setGeometry(0, 0, 90, 20);
        auto *covering = new QCheckBox(QStringLiteral("Decke"), panel);
        covering->setGeometry(0, 10, 90, 20);

        QCOMPARE(layout::controlsOf(&window).size(), 6);
        QCOMPARE(layout::outsideFaults(&window).size(), 1);
        QVERIFY(layout::outsideFaults(&window).first().startsWith(QStringLiteral("QLabel \"Rand\"")));
        const QStringList overlaps = layout::overlapFaults(&window);
        QCOMPARE(overlaps.size(), 1);
        QVERIFY(overlaps.first().contains(QStringLiteral("\"Kasten\"")));
        QVERIFY(overlaps.first().contains(QStringLiteral("\"Decke\"")));
        QVERIFY(layout::overlapFaults(&window, {{QStringLiteral("QCheckBox \"Kasten\""),
                                                 QStringLiteral("QCheckBox \"Decke\""), QStringLiteral("test")}})
                    .isEmpty());
        const QStringList captions = layout::captionFaults(&window);
        QCOMPARE(captions.size(), 1);
        QVERIFY(captions.first().startsWith(QStringLiteral("QPushButton \"Eine viel zu lange Aufschrift\"")));

        // A caption that fits only without its access-key mark: the '&' is not drawn.
        const QString word = QStringLiteral("Wortwortwort");
        const QRect room = layout::captionRect(fits);
        fits->resize(fits->width() - room.width() + QFontMetrics(fits->font()).horizontalAdvance(word), 25);
        fits->setText(QStringLiteral("&") + word);
        QCOMPARE(layout::captionFaults(&window).size(), 1);
        fits->setText(word + QStringLiteral("W"));
        QCOMPARE(layout::captionFaults(&window).size(), 2);
    }

    void windowsHoldTheirControls_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"main window", "editor", "options", "question", "review", "statistics",
                                   "correction", "importer"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    // Hidden controls (the question window's OK and "Abändern") are checked
    // too: they appear in their place during a practice run. The importer's
    // window is checked once shown, when it has given its frame its share of
    // the outer size.
    void windowsHoldTheirControls()
    {
        QFETCH(QString, window);
        TrainerFixture t;
        const std::unique_ptr<QWidget> form = makeWindowOverWords(window, t);
        QVERIFY(form);
        if (window == u"importer") {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        }

        QVERIFY(!layout::controlsOf(form.get()).isEmpty());
        const QStringList faults = layout::layoutFaults(form.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The statistics name the page under the mouse in a label that grows with
    // its text; at every point of the chart it stays readable and in the window.
    void statisticsPageLabelFitsEverywhere()
    {
        TrainerFixture t;
        QVERIFY(t.openWordFile(wordFile()));
        TForm6 form(gatherStartFigures(t.state.store.Wortdatei, TForm6::kChartWidth));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QWidget *chart = nullptr;
        for (QWidget *control : layout::controlsOf(&form))
            if (control->inherits("PaintBox"))
                chart = control;
        QVERIFY(chart);
        QSet<QString> shown;
        for (int x = 0; x < chart->width(); ++x) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, chart->height() / 2), chart->mapToGlobal(QPointF(x, 10)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(chart, &move);
            for (QWidget *control : layout::controlsOf(&form))
                if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty())
                    shown.insert(label->text());
            const QStringList faults = layout::layoutFaults(&form);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at x=%1:\n").arg(x) + faults.join(u'\n')));
        }
        // The sweep met the first and the last page of the chart.
        QVERIFY2(shown.contains(QStringLiteral("Lektion: 8")), qPrintable(QStringList(shown.values()).join(u',')));
        QVERIFY(shown.contains(QStringLiteral("Lektion: 65")));
    }

    void fixedWindowsCannotBeResized_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"main window", "editor", "options", "question", "review", "statistics"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void fixedWindowsCannotBeResized()
    {
        QFETCH(QString, window);
        TrainerFixture t;
        const std::unique_ptr<QWidget> form = makeWindowOverWords(window, t);
        const QSize size = form->size();
        QCOMPARE(form->minimumSize(), size);
        QCOMPARE(form->maximumSize(), size);
        form->resize(size + QSize(40, 30));
        QCOMPARE(form->size(), size);
        form->resize(size - QSize(40, 30));
        QCOMPARE(form->size(), size);
    }

    // The background holds no controls and covers the whole screen.
    void backgroundCoversTheScreen()
    {
        THintergrund background;
        QVERIFY(layout::controlsOf(&background).isEmpty());
        QCOMPARE(background.geometry(), QGuiApplication::primaryScreen()->geometry());
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
