// Whole practice runs through the real windows: options, question and
// correction window over small word files, checked in the file afterwards.
#include "boxes.h"
#include "controls.h"
#include "correctionwindow.h"
#include "datetime.h"
#include "historyfolder.h"
#include "ellipse.h"
#include "keys.h"
#include "modal.h"
#include "optionswindow.h"
#include "questionwindow.h"
#include "records.h"
#include "wordkey.h"
#include "spinedit.h"
#include "trainerfixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using namespace trainer;

namespace {

constexpr double kEntered = 45000.0; // every time stamp of a fixture word
// The ellipse is black while a question waits; after the answer the checks below expect green for
// Status 1, yellow for 2 and red for 3.
const QColor kBlack(Qt::black);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

TWort word(qint32 page, const char *latin, const char *german)
{
    return testWord(page, latin, german, kEntered);
}

// The span of time in which a run's readings of "now" fall.
struct Span
{
    // from is read when the Span is built, so each test builds it just before the run and calls
    // end() right after; a stamp outside [from, to] was not read during the run.
    double from = datetime::now();
    double to = 0;
    void end() { to = datetime::now(); }
    bool holds(double t) const { return from <= t && t <= to; }
};

// Every field, so a stray write anywhere in a record shows.
void compareWords(const TWort &a, const TWort &e)
{
    compareRecords(a, e, TextBytes::Shown);
}

// A time stamp the run wrote, after checking that it was read during the run.
double stamp(double actual, const Span &span)
{
    // QVERIFY2 can only return from a void function, hence the lambda; on failure the test is
    // marked failed and the value is still returned to the caller.
    [&] { QVERIFY2(span.holds(actual), qPrintable(QString::number(actual, 'f', 8))); }();
    return actual;
}

// The windows of a practice run over one word file, in a folder of its own,
// meeting through the recording seam.
struct Trainer : TrainerFixture
{
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm4> form4;
    std::unique_ptr<TForm7> form7;
    BoxRecorder recorder;
    // Shorter names for the recorder's lists of shown boxes and beeps, which tests check after a
    // run.
    QList<forms::ShownBox> &boxes = recorder.boxes;
    QList<int> &beeps = recorder.beeps;
    Form &main = windows.mainWindow;
    QByteArray before;  // the word file as the test wrote it

    explicit Trainer(const QVector<TWort> &words)
    {
        // The exact bytes written, so a test that expects no write can compare the file with them.
        before = fileBytes(words);
        // QVERIFY needs a void function, so it runs in a lambda inside the constructor.
        [this] { QVERIFY(openWordFile(before)); }();
        state.settings.Einstellungen = Settings::defaults();

        form3 = std::make_unique<TForm3>(state, windows);
        form4 = std::make_unique<TForm4>(state, run, windows);
        form7 = std::make_unique<TForm7>(state, run);
        form7->setOwnerWindow(form4.get());
        // A fixed seed makes the order of draws the same on every run; tests still sort the asked
        // words before comparing.
        state.random.seed(20240611);
        // Starting practice sets the run's mode and shows the question window modally, as the
        // options window does.
        windows.onPractice = [this](quint8 mode) {
            run.Uebungsart = mode;
            form4->showModal();
        };
        windows.onCorrection = [this] { form7->showModal(); };
        // The main window is shown so tests can see it hidden during a run and shown again after.
        main.show();
    }
    ~Trainer()
    {
        // Let a pending close tick pass before the windows go away.
        QTest::qWait(5);
    }

    QVector<TWort> fileRecords() const { return recordsOf(folder.read(QStringLiteral("vokabix2.dat"))); }

    // A practice run as the options window starts it, driven by `script`.
    void practise(qint32 page, quint8 mode, const std::function<void()> &script)
    {
        // The script is registered before showModal, which returns only when the window closes;
        // the script then drives the open window.
        run.Uebungsart = mode;
        state.store.LadeLektion(page);
        whenShown(*form4, script);
        form4->showModal();
    }

    QString question() const { return control<QLabel>(*form4, "FrageLabel")->text(); }
    void answer(const QString &text)
    {
        typeText(control<QLineEdit>(*form4, "AntwortEdit"), text);
        QTest::keyClick(control<QLineEdit>(*form4, "AntwortEdit"), Qt::Key_Return);
    }
    void pressOk() { QTest::keyClick(control<QPushButton>(*form4, "OK"), Qt::Key_Return); }
    void pressEsc(QWidget *control) { QTest::keyClick(control, Qt::Key_Escape); }

    bool asking() const
    {
        // The waiting state: answer field enabled, empty and focused, OK and Button1 hidden,
        // ellipse black.
        return control<QLineEdit>(*form4, "AntwortEdit")->isEnabled() && control<QLineEdit>(*form4, "AntwortEdit")->text().isEmpty()
            && !control<QPushButton>(*form4, "OK")->isVisible() && !control<QPushButton>(*form4, "Button1")->isVisible()
            && form4->lastFocused() == control<QLineEdit>(*form4, "AntwortEdit") && control<Ellipse>(*form4, "Shape1")->brushColor() == kBlack;
    }
    bool answered(const QString &solution) const
    {
        // The state after a question ends: field disabled and showing the solution, OK and Button1
        // visible, focus on OK.
        return !control<QLineEdit>(*form4, "AntwortEdit")->isEnabled() && control<QLineEdit>(*form4, "AntwortEdit")->text() == solution
            && control<QPushButton>(*form4, "OK")->isVisible() && control<QPushButton>(*form4, "Button1")->isVisible() && form4->lastFocused() == control<QPushButton>(*form4, "OK");
    }
    bool saidNothingLeft() const
    {
        // Exactly one box was shown, and it is that message.
        return boxes.size() == 1 && boxes[0].kind == forms::BoxKind::Message
            && boxes[0].text == QStringLiteral("Keine weiteren Wörter");
    }
};

QByteArray settingsBytes(qint32 page, bool latinGerman, qint32 meanings, bool showEllipse)
{
    TOptionen o;
    // Every byte, padding included, is zeroed first, so two calls with the same values give equal
    // arrays to compare with the settings file.
    std::memset(&o, 0, sizeof o);
    o.Seite = page;
    o.LateinDeutsch = latinGerman;
    o.Bedeutungen = meanings;
    o.KoennenAnzeigen = showEllipse;
    o.Reserve = true;
    return QByteArray(reinterpret_cast<const char *>(&o), sizeof o);
}

} // namespace

class TestPractice : public QObject
{
    Q_OBJECT

private slots:
    void modeOneAllRightAtFirstTry();
    void wordFailedThreeTimes();
    void twoWrongThenRight_escWithSolutionShown();
    void escAfterOneWrongAnswer();
    void modeSelection_data();
    void modeSelection();
    void nothingToAsk_data();
    void nothingToAsk();
    void correction_data();
    void correction();
    void correctedMeaningCountsForTheRestOfTheRun();
    void correctionWorksOnTheRunsWord_data();
    void correctionWorksOnTheRunsWord();
    void optionsStartKeys_data();
    void optionsStartKeys();
    void optionsShowAndStoreSettings_data();
    void optionsShowAndStoreSettings();
    void optionsLoadFailureReturnsToMainWindow();
    void sharedGeneratorDrawnFrom();
    void latinShownAsStored_data();
    void latinShownAsStored();
};

void TestPractice::modeOneAllRightAtFirstTry()
{
    const QVector<TWort> words{word(5, "amicus", "Freund"), word(6, "domus", "Haus"),
                               word(5, "bellum", "Krieg"), word(5, "cena", "Mahlzeit")};
    Trainer t(words);
    const QHash<QString, QString> meaning{{"amicus", "Freund"}, {"bellum", "Krieg"}, {"cena", "Mahlzeit"}};
    QStringList asked;
    Span span;
    // Mode 1 on page 5 asks amicus, bellum and cena once each; domus on page 6 never comes up.
    t.practise(5, 1, [&] {
        for (int i = 0; i < 3; ++i) {
            QVERIFY(t.asking());
            asked << t.question();
            t.answer(meaning.value(t.question()));
            QVERIFY(t.answered(meaning.value(t.question())));
            // Green: a right first-try answer on a word at Status 2 leaves it at 1.
            QCOMPARE(control<Ellipse>(*t.form4, "Shape1")->brushColor(), kGreen);
            t.pressOk();
        }
        // After the third OK nothing is open and the window closes by itself.
        QVERIFY(!t.form4->isVisible());
    });
    span.end();

    std::sort(asked.begin(), asked.end());
    QCOMPARE(asked, QStringList({"amicus", "bellum", "cena"}));
    QVERIFY(t.saidNothingLeft());
    // One beep for each right first-try answer.
    QCOMPARE(t.beeps, QList<int>({1, 1, 1}));
    // No words remain in the working set after the run.
    QCOMPARE(t.state.store.Anzahl, 0);

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 4);
    // The page 6 word is compared byte for byte: the run must not write it at all.
    QCOMPARE(recordBytes(file[1]), recordBytes(words[1])); // the other page is untouched
    for (int i : {0, 2, 3}) {
        TWort expected = words[i];
        expected.Status = 1;
        expected.Richtig1 = 1;
        expected.Ergebnis = 1;
        // Durchgaenge 1: each word's question was completed once with OK.
        expected.Durchgaenge = 1;
        expected.RichtigAm = stamp(file[i].RichtigAm, span);
        QCOMPARE(double(file[i].Geuebt), double(file[i].RichtigAm)); // one reading of now per Enter
        expected.Geuebt = expected.Gefragt = expected.TagMarke = expected.WocheMarke =
            expected.MonatMarke = expected.RichtigAm;
        compareWords(file[i], expected);
    }

    // The close tick a moment later writes back empty lists: nothing changes.
    const QByteArray after = t.folder.read(QStringLiteral("vokabix2.dat"));
    QTRY_VERIFY(!control<QTimer>(*t.form4, "Timer1")->isActive());
    QCOMPARE(t.folder.read(QStringLiteral("vokabix2.dat")), after);
}

void TestPractice::wordFailedThreeTimes()
{
    const QVector<TWort> words{word(5, "amo", "lieben"), word(7, "video", "sehen")};
    Trainer t(words);
    Span span;
    double failedAt = 0;
    t.practise(5, 1, [&] {
        // The first two wrong answers keep the question open, with the field cleared and enabled
        // again.
        for (int i = 0; i < 2; ++i) {
            t.answer(QStringLiteral("hassen"));
            QVERIFY(t.asking());
        }
        t.answer(QStringLiteral("hassen"));
        // failedAt, read right after the failing Enter, bounds FehlerAm from above and Geuebt from
        // below.
        failedAt = datetime::now();
        QVERIFY(t.answered(QStringLiteral("lieben")));
        QCOMPARE(control<Ellipse>(*t.form4, "Shape1")->brushColor(), kRed); // Status 3
        // A failure gives no beep.
        QVERIFY(t.beeps.isEmpty());

        // Status 3 needs two right answers at the first try.
        for (const QColor &colour : {kYellow, kGreen}) {
            // Status 3 keeps amo open, and it is the only page 5 word, so it comes again: yellow
            // after the first right answer (3 to 2), green after the second (2 to 1).
            t.pressOk();
            QCOMPARE(t.question(), QStringLiteral("amo"));
            QVERIFY(t.asking());
            t.answer(QStringLiteral("lieben"));
            QVERIFY(t.answered(QStringLiteral("lieben")));
            QCOMPARE(control<Ellipse>(*t.form4, "Shape1")->brushColor(), colour);
        }
        t.pressOk();
    });
    span.end();

    QVERIFY(t.saidNothingLeft());
    // Two beeps, one for each right first-try answer.
    QCOMPARE(t.beeps, QList<int>({1, 1}));
    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 2);
    QCOMPARE(recordBytes(file[1]), recordBytes(words[1]));

    TWort expected = words[0];
    expected.Status = 1;
    expected.Falsch = 1;
    expected.Richtig1 = 2;
    expected.Ergebnis = 4;      // the first question of the run failed
    expected.Durchgaenge = 3;
    // RichtigAm and the marks stay: the right answers came on later questions.
    expected.FehlerAm = stamp(file[0].FehlerAm, span);
    // FehlerAm comes from the failing Enter; Geuebt and Gefragt come from a later question, so
    // they are not earlier than failedAt.
    QVERIFY(file[0].FehlerAm <= failedAt);
    expected.Geuebt = stamp(file[0].Geuebt, span);
    expected.Gefragt = expected.Geuebt;
    QVERIFY(file[0].Geuebt >= failedAt);
    compareWords(file[0], expected);

    // The same write-back put the three questions into this computer's history.
    const history::Reading reading = history::read(t.folder.file(QStringLiteral("Verlauf")));
    QCOMPARE(reading.damaged, 0);
    QList<int> outcomes;
    for (const history::Event &e : reading.events) {
        QCOMPARE(e.kind, history::Kind::Answer);
        QCOMPARE(e.key, wordkey::keyOf(words[0]));
        QCOMPARE(e.page, 5);
        QVERIFY(span.holds(e.time));
        outcomes << e.outcome;
    }
    // One event per question in order: the failure, then two right answers at the first try.
    QCOMPARE(outcomes, (QList<int>{history::kFailed, 1, 1}));
}

void TestPractice::twoWrongThenRight_escWithSolutionShown()
{
    const QVector<TWort> words{word(5, "amo", "lieben"), word(5, "video", "sehen")};
    Trainer t(words);
    Span span;
    QString asked;
    t.practise(5, 1, [&] {
        // Which word comes first depends on the draw, so the solution is chosen from the question
        // shown.
        asked = t.question();
        t.answer(QStringLiteral("falsch"));
        t.answer(QStringLiteral("auch falsch"));
        const QString solution = asked == "amo" ? QStringLiteral("lieben") : QStringLiteral("sehen");
        t.answer(solution);
        QVERIFY(t.answered(solution));
        // A right answer at the third try keeps Status 2: yellow.
        QCOMPARE(control<Ellipse>(*t.form4, "Shape1")->brushColor(), kYellow); // Status unchanged at 2
        // Esc on OK closes the run without completing the question.
        t.pressEsc(control<QPushButton>(*t.form4, "OK"));
    });
    span.end();
    QVERIFY(!t.form4->isVisible());
    // No beep, since the right answer was not at the first try, and no box, since Esc ended the
    // run before any word ran out.
    QVERIFY(t.beeps.isEmpty());
    QVERIFY(t.boxes.isEmpty());

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 2);
    const int i = asked == "amo" ? 0 : 1;
    TWort expected = words[i];
    expected.Status = 2;
    // Richtig3 and Ergebnis 3 for a right third-try answer to the first question.
    expected.Richtig3 = 1;
    expected.Ergebnis = 3;
    expected.Durchgaenge = 0; // Esc, not OK: not completed
    // A right answer after wrong tries stamps FehlerAm, and Geuebt and Gefragt come from the same
    // reading.
    expected.FehlerAm = stamp(file[i].FehlerAm, span);
    expected.Geuebt = expected.Gefragt = expected.FehlerAm; // all from the one reading
    compareWords(file[i], expected);
    TWort other = words[1 - i];
    // The word never asked still carries Status 2, written by mode 1's rule at the start.
    other.Status = 2;
    compareWords(file[1 - i], other);

    // The next run starts clean, with the field enabled, empty and focused.
    bool clean = false;
    // A second run in mode 2 straight after; nothing left from the Esc may show in its first
    // question.
    t.practise(5, 2, [&] {
        clean = t.asking() && !t.question().isEmpty();
        t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit"));
    });
    QVERIFY(clean);
}

void TestPractice::escAfterOneWrongAnswer()
{
    const QVector<TWort> words{word(5, "amo", "lieben")};
    Trainer t(words);
    t.practise(5, 1, [&] {
        t.answer(QStringLiteral("hassen"));
        QVERIFY(t.asking());
        // Esc from the answer field after one wrong try ends the run with nothing recorded for the
        // answer.
        t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit"));
    });
    QVERIFY(!t.form4->isVisible());

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 1);
    TWort expected = words[0];
    expected.Status = 2; // only the mode rule touched the word
    compareWords(file[0], expected);
}

void TestPractice::modeSelection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("asked");        // sorted, once per question
    QTest::addColumn<QList<int>>("statuses");      // in the file afterwards
    QTest::addColumn<QList<int>>("passes");

    // Mode 1 asks every word once: each ends at Status 1 with one completed pass.
    QTest::newRow("1 new: every word") << 1 << QStringList{"amare", "bellum", "cena", "dolor"}
                                       << QList<int>{1, 1, 1, 1} << QList<int>{1, 1, 1, 1};
    // Mode 2 keeps stored Status: bellum at 3 is asked twice (3 to 2 to 1), cena at 2 once, dolor
    // at 0 and amare at 1 never.
    QTest::newRow("2 continue: stored Status") << 2 << QStringList{"bellum", "bellum", "cena"}
                                               << QList<int>{1, 1, 1, 0} << QList<int>{0, 2, 1, 0};
    // Mode 3 asks bellum (Ergebnis 4) and dolor (2); amare (1) and cena (0) are marked done, so
    // every word ends at Status 1.
    QTest::newRow("3 problems: Ergebnis above 1") << 3 << QStringList{"bellum", "dolor"}
                                                  << QList<int>{1, 1, 1, 1} << QList<int>{0, 1, 0, 1};
    // Mode 4 asks bellum and cena by the counters in the row comments; dolor gives 5+1 minus 0 = 6
    // and is done.
    QTest::newRow("4 long-term problems") << 4 << QStringList{"bellum", "cena"}
                                          << QList<int>{1, 1, 1, 1} << QList<int>{0, 1, 1, 0};
}

void TestPractice::modeSelection()
{
    QFETCH(int, mode);
    QFETCH(QStringList, asked);
    QFETCH(QList<int>, statuses);
    QFETCH(QList<int>, passes);

    // Status, Ergebnis, Richtig1, Richtig2, Richtig3, Falsch; every word with Durchgaenge 7.
    struct Row { const char *latin; const char *german; int s, e, r1, r2, r3, f; };
    const Row rows[] = {
        {"amare", "lieben", 1, 1, 3, 0, 1, 1},   // mode 4: 3 - 2 > 0, done
        {"bellum", "Krieg", 3, 4, 1, 0, 0, 1},   // mode 4: difference 0, asked
        {"cena", "Mahlzeit", 2, 0, 0, 0, 1, 0},  // mode 4: one answer only, asked
        {"dolor", "Schmerz", 0, 2, 5, 1, 0, 0},
    };
    QVector<TWort> words;
    QHash<QString, QString> meaning;
    for (const Row &r : rows) {
        TWort w = word(9, r.latin, r.german);
        w.Status = quint8(r.s);
        w.Ergebnis = quint8(r.e);
        w.Richtig1 = quint16(r.r1);
        w.Richtig2 = quint16(r.r2);
        w.Richtig3 = quint16(r.r3);
        w.Falsch = quint16(r.f);
        w.Durchgaenge = 7;
        words << w;
        meaning.insert(QString::fromLatin1(r.latin), QString::fromLatin1(r.german));
    }
    Trainer t(words);
    QStringList seen;
    t.practise(9, quint8(mode), [&] {
        // The loop ends when the window closes after the last OK; the bound of 10 keeps a run that
        // never closes from looping forever.
        while (t.form4->isVisible() && seen.size() < 10) {
            seen << t.question();
            t.answer(meaning.value(t.question()));
            t.pressOk();
        }
    });
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, asked);
    QVERIFY(t.saidNothingLeft());

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(file[i].Latein.text(), words[i].Latein.text());
        QCOMPARE(int(file[i].Status), statuses[i]);
        // Every word started at Durchgaenge 7, so passes counts only this run's completed
        // questions after the reset.
        QCOMPARE(file[i].Durchgaenge, passes[i]);
        const bool wasAsked = asked.contains(QString::fromLatin1(rows[i].latin));
        // Every answer is right at the first try, so Richtig1 grows by exactly the number of
        // passes.
        QCOMPARE(file[i].Richtig1, quint16(words[i].Richtig1 + passes[i]));
        if (!wasAsked) // only the mode rule and the reset touched it
            QCOMPARE(double(file[i].Geuebt), kEntered);
    }
}

void TestPractice::nothingToAsk_data()
{
    QTest::addColumn<qint32>("page");
    QTest::addColumn<int>("mode");

    // Page 42 has no words at all.
    QTest::newRow("page without words") << 42 << 1;
    // On page 5 the words have Ergebnis 1 and 0, so mode 3 asks neither.
    QTest::newRow("mode 3, every Ergebnis 0 or 1") << 5 << 3;
}

void TestPractice::nothingToAsk()
{
    QFETCH(qint32, page);
    QFETCH(int, mode);

    QVector<TWort> words{word(5, "amo", "lieben"), word(6, "video", "sehen"), word(5, "cena", "Mahlzeit")};
    words[0].Ergebnis = 1;
    words[2].Ergebnis = 0;
    words[2].Durchgaenge = 3;
    Trainer t(words);
    // Only a watchdog closes the window if it fails to close by itself.
    bool closedByWatchdog = false;
    // If the window is still modal after two seconds it is closed, so the test fails instead of
    // hanging.
    QTimer::singleShot(2000, t.form4.get(), [&] {
        if (t.form4->isShowingModally()) {
            closedByWatchdog = true;
            t.form4->close();
        }
    });
    t.run.Uebungsart = quint8(mode);
    t.state.store.LadeLektion(page);
    // No script is registered: the window has to close by itself.
    t.form4->showModal();
    QVERIFY(!closedByWatchdog);
    QVERIFY(!t.form4->isVisible());
    QVERIFY(t.saidNothingLeft());
    QTRY_VERIFY(!control<QTimer>(*t.form4, "Timer1")->isActive());
    // Still exactly one box after Timer1 has stopped.
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.state.store.Anzahl, 0);

    QVector<TWort> expected = words;
    // On page 5 the mode rule wrote Status 1 and reset Durchgaenge of both words, cena's from 3;
    // the page 6 word stays as written.
    if (page == 5) {
        for (int i : {0, 2}) {
            expected[i].Status = 1;
            expected[i].Durchgaenge = 0;
        }
    }
    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), expected.size());
    for (int i = 0; i < file.size(); ++i)
        compareWords(file[i], expected[i]);
    // With an empty page the word file must be byte for byte as the test wrote it.
    if (page != 5)
        QCOMPARE(t.folder.read(QStringLiteral("vokabix2.dat")), t.before);
}

void TestPractice::correction_data()
{
    QTest::addColumn<QString>("latin");    // typed over Edit1; null: left alone
    QTest::addColumn<QString>("german");   // typed over Edit2; null: left alone
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QByteArray>("storedLatin");   // null: the word's own
    QTest::addColumn<QByteArray>("storedGerman");
    QTest::addColumn<bool>("movesToEnd");

    // A changed Latin moves the record to the end of the file; the typed characters are stored as
    // the row's bytes.
    QTest::newRow("rename, Enter Enter Enter: moves to the end")
        << QStringLiteral("amicus\u20ac\u0142") << QString() << "enter"
        << QByteArray("amicus\x80") << QByteArray() << true;
    // 85 typed characters are stored as 80.
    QTest::newRow("rename, 85 characters cut to 80")
        << QString(85, QLatin1Char('x')) << QString() << "ok" << QByteArray(80, 'x') << QByteArray() << true;
    // Esc still keeps the edited meaning, and the record stays in place.
    QTest::newRow("meaning, Esc: stays in place")
        << QString() << QStringLiteral("Kämpfer") << "esc" << QByteArray() << QByteArray("K\xe4mpfer") << false;
    QTest::newRow("nothing changed, Esc at once")
        << QString() << QString() << "esc" << QByteArray() << QByteArray() << false;
    // An empty Latin is not stored: the word keeps its own Latin while the new German is taken.
    QTest::newRow("empty Latin refused, close box")
        << QStringLiteral("") << QStringLiteral("Genosse") << "closebox"
        << QByteArray() << QByteArray("Genosse") << false;
}

void TestPractice::correction()
{
    QFETCH(QString, latin);
    QFETCH(QString, german);
    QFETCH(QString, closeBy);
    QFETCH(QByteArray, storedLatin);
    QFETCH(QByteArray, storedGerman);
    QFETCH(bool, movesToEnd);

    const QVector<TWort> words{word(5, "socius", "Gef\xe4hrte"), word(6, "domus", "Haus"),
                               word(5, "bellum", "Krieg")};
    const QHash<QString, QString> meaning{{"socius", QStringLiteral("Gefährte")}, {"bellum", "Krieg"}};
    Trainer t(words);
    QString first;
    QString second;
    t.practise(5, 1, [&] {
        first = t.question();
        t.answer(meaning.value(first));
        // Registered before Button1 is clicked below, which opens the correction window.
        whenShown(*t.form7, [&] {
            TForm7 &f = *t.form7;
            // The correction window opens with the asked word's two texts and the focus in Edit1.
            QCOMPARE(control<QLineEdit>(f, "Edit1")->text(), first);
            QCOMPARE(control<QLineEdit>(f, "Edit2")->text(), meaning.value(first));
            QCOMPARE(f.lastFocused(), control<QLineEdit>(f, "Edit1"));
            if (!latin.isNull()) {
                control<QLineEdit>(f, "Edit1")->clear();
                typeText(control<QLineEdit>(f, "Edit1"), latin);
            }
            if (!german.isNull()) {
                control<QLineEdit>(f, "Edit2")->clear();
                typeText(control<QLineEdit>(f, "Edit2"), german);
            }
            // Each Enter moves on: Edit1 to Edit2, Edit2 to Button1, and the third Enter confirms.
            if (closeBy == "enter") {
                QTest::keyClick(control<QLineEdit>(f, "Edit1"), Qt::Key_Return);
                QCOMPARE(f.lastFocused(), control<QLineEdit>(f, "Edit2"));
                QTest::keyClick(control<QLineEdit>(f, "Edit2"), Qt::Key_Return);
                QCOMPARE(f.lastFocused(), control<QPushButton>(f, "Button1"));
                QTest::keyClick(control<QPushButton>(f, "Button1"), Qt::Key_Return);
            } else if (closeBy == "ok") {
                QTest::mouseClick(control<QPushButton>(f, "Button1"), Qt::LeftButton);
            } else if (closeBy == "esc") {
                t.pressEsc(control<QLineEdit>(f, "Edit1"));
            } else {
                f.close();
            }
            QVERIFY(!f.isVisible());
        });
        // Button1 of the answered question window opens the correction window, where the script
        // above runs.
        QTest::mouseClick(control<QPushButton>(*t.form4, "Button1"), Qt::LeftButton);
        // Back from the correction: completed as with OK, the next word asked.
        second = t.question();
        QVERIFY(t.asking());
        t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit"));
    });
    QVERIFY(!t.form4->isVisible());
    QCOMPARE(QSet<QString>({first, second}), QSet<QString>({"socius", "bellum"}));

    // socius is words[0] and bellum words[2]; the other page 5 word is the one not corrected.
    const int corrected = first == "socius" ? 0 : 2;
    const int other = 2 - corrected;
    TWort expected = words[corrected];
    if (!storedLatin.isNull())
        expected.Latein.setText(storedLatin);
    if (!storedGerman.isNull())
        expected.Deutsch.setText(storedGerman);

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 3);
    // When record 0 moves to the end the page 6 word slides to index 0; otherwise it stays at 1.
    QCOMPARE(recordBytes(file[movesToEnd && corrected == 0 ? 0 : 1]), recordBytes(words[1]));
    const TWort &got = file[movesToEnd ? 2 : corrected];
    // The learning record comes from the answer alone; Durchgaenge from the OK.
    expected.Status = 1;
    expected.Richtig1 = 1;
    expected.Ergebnis = 1;
    expected.Durchgaenge = 1;
    // All stamps come from the one reading at the Enter, so RichtigAm serves for each.
    expected.RichtigAm = expected.TagMarke = expected.WocheMarke = expected.MonatMarke =
        expected.Geuebt = expected.Gefragt = got.RichtigAm;
    compareWords(got, expected);

    TWort untouched = words[other];
    untouched.Status = 2;
    // A moved record 0 shifts bellum from index 2 to 1; otherwise the uncorrected word stays at
    // its own index.
    compareWords(file[movesToEnd ? (other == 0 ? 0 : 1) : other], untouched);
}

void TestPractice::correctedMeaningCountsForTheRestOfTheRun()
{
    const QVector<TWort> words{word(5, "amo", "lieben")};
    Trainer t(words);
    // With the ellipse switched off in the settings, the colour checks below expect black
    // throughout.
    t.state.settings.Einstellungen.KoennenAnzeigen = false;
    t.practise(5, 1, [&] {
        for (int i = 0; i < 3; ++i)
            t.answer(QStringLiteral("mögen"));
        QVERIFY(t.answered(QStringLiteral("lieben")));
        // With the ellipse switched off it stays hidden and black.
        QVERIFY(!control<Ellipse>(*t.form4, "Shape1")->isVisible());
        QCOMPARE(control<Ellipse>(*t.form4, "Shape1")->brushColor(), kBlack);

        whenShown(*t.form7, [&] {
            TForm7 &f = *t.form7;
            typeText(control<QLineEdit>(f, "Edit1"), QStringLiteral("xyz"));
            control<QLineEdit>(f, "Edit2")->clear();
            // Button2 restores both fields to the word's stored texts, undoing the typing and the
            // clearing.
            QTest::mouseClick(control<QPushButton>(f, "Button2"), Qt::LeftButton); // "Rückgängig"
            QCOMPARE(control<QLineEdit>(f, "Edit1")->text(), QStringLiteral("amo"));
            QCOMPARE(control<QLineEdit>(f, "Edit2")->text(), QStringLiteral("lieben"));
            control<QLineEdit>(f, "Edit2")->clear();
            typeText(control<QLineEdit>(f, "Edit2"), QStringLiteral("gern haben"));
            // Esc closes the window and still keeps the new meaning.
            t.pressEsc(control<QLineEdit>(f, "Edit2"));
        });
        QTest::mouseClick(control<QPushButton>(*t.form4, "Button1"), Qt::LeftButton);

        // Status 3 after the failure: the same word again, judged by the new meaning.
        QCOMPARE(t.question(), QStringLiteral("amo"));
        // The old meaning is now wrong, so the question stays open.
        t.answer(QStringLiteral("lieben"));
        QVERIFY(t.asking());
        // The capital and the double space are accepted; the field shows the stored "gern haben".
        t.answer(QStringLiteral("Gern  haben"));
        QVERIFY(t.answered(QStringLiteral("gern haben")));
        t.pressEsc(control<QPushButton>(*t.form4, "OK"));
    });

    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(file.size(), 1);
    const TWort &w = file[0];
    QCOMPARE(w.Latein.text(), QByteArray("amo"));
    QCOMPARE(w.Deutsch.text(), QByteArray("gern haben"));
    QCOMPARE(w.Falsch, quint16(1));
    // Right at the second try: Richtig2, and Status stays 3.
    QCOMPARE(w.Richtig2, quint16(1));
    QCOMPARE(w.Richtig1, quint16(0));
    QCOMPARE(w.Ergebnis, quint8(4)); // the first question's grade stays
    QCOMPARE(w.Status, quint8(3));
    // Only the question completed through the correction counts; the second one ended with Esc.
    QCOMPARE(w.Durchgaenge, 1);
    // No right first-try answer, so RichtigAm keeps its fixture value.
    QCOMPARE(double(w.RichtigAm), kEntered);
}

void TestPractice::correctionWorksOnTheRunsWord_data()
{
    QTest::addColumn<int>("index");   // the run's AktuellesWort
    QTest::addColumn<bool>("aWord");  // whether it names a word of the working set
    QTest::newRow("first") << 0 << true;
    QTest::newRow("last") << 1 << true;
    QTest::newRow("none before the first") << -1 << false;
    QTest::newRow("none behind the last") << 2 << false;
}

// The correction window reads and writes the word the shared run names,
// with no question window about; an index naming no word changes nothing.
void TestPractice::correctionWorksOnTheRunsWord()
{
    QFETCH(int, index);
    QFETCH(bool, aWord);

    Trainer t({word(5, "socius", "Gef\xe4hrte"), word(5, "bellum", "Krieg")});
    // The page is loaded directly, with no question window shown.
    t.state.store.LadeLektion(5);
    // One slot behind the working set too: a write there would be lost with the next load.
    const QVector<TWort> before(t.state.store.Woerter, t.state.store.Woerter + 3);
    t.run.AktuellesWort = index;

    QString shownLatin;
    runModal(*t.form7, [&] {
        QLineEdit *german = control<QLineEdit>(*t.form7, "Edit2");
        shownLatin = control<QLineEdit>(*t.form7, "Edit1")->text();
        german->clear();
        typeText(german, QStringLiteral("Genosse"));
        QTest::mouseClick(control<QPushButton>(*t.form7, "Button1"), Qt::LeftButton);
    });

    // The working set still holds two words.
    QCOMPARE(t.state.store.Anzahl, 2);
    for (int i = 0; i < 3; ++i) {
        TWort expected = before[i];
        if (aWord && i == index)
            expected.Deutsch.setText("Genosse");
        QCOMPARE(recordBytes(t.state.store.Woerter[i]), recordBytes(expected));
    }
    if (aWord)
        QCOMPARE(shownLatin, QString::fromLatin1(before[index].Latein.text()));
    // No box is shown, even for an index outside the working set.
    QVERIFY(t.boxes.isEmpty());
}

void TestPractice::optionsStartKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status"); // of the one word while it is asked

    // The letters n, f, p and o start modes 1 to 4; two Enters start mode 1.
    QTest::newRow("n") << "n" << 1 << 2;
    QTest::newRow("f") << "f" << 2 << 3;
    QTest::newRow("p") << "p" << 3 << 2;
    QTest::newRow("o") << "o" << 4 << 2;
    QTest::newRow("Enter, Enter") << "\r\r" << 1 << 2;
}

void TestPractice::optionsStartKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, mode);
    QFETCH(int, status);

    QVector<TWort> words{word(3, "amo", "lieben"), word(7, "video", "sehen")};
    words[1].Status = 3; // asked in every mode
    Trainer t(words);
    // Stored settings name page 3, two meanings and the ellipse off, which the run below must
    // respect.
    t.folder.write(QStringLiteral("Vokabix2.ini"), settingsBytes(3, true, 2, false));

    bool duringRun = false;
    whenShown(*t.form3, [&] {
        TForm3 &f = *t.form3;
        QCOMPARE(control<SpinEdit>(f, "SpinEdit1")->value(), 3);
        // The focus is in the spin edit or in a child of it, such as its line edit.
        QVERIFY(control<SpinEdit>(f, "SpinEdit1")->isAncestorOf(f.lastFocused()) || f.lastFocused() == control<SpinEdit>(f, "SpinEdit1"));
        QLineEdit *page = control<SpinEdit>(f, "SpinEdit1")->lineEdit();
        page->clear();
        typeText(page, QStringLiteral("7"));

        whenShown(*t.form4, [&] {
            // During the run main and options are hidden, and Woerter[0] is video, the only page 7
            // word.
            duringRun = !t.main.isVisible() && !t.form3->isVisible()
                && t.run.Uebungsart == mode && t.question() == QStringLiteral("video")
                && t.state.store.Woerter[0].Status == status && !control<Ellipse>(*t.form4, "Shape1")->isVisible();
            t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit"));
        });
        if (keys == "\r\r") {
            QTest::keyClick(page, Qt::Key_Return);
            QCOMPARE(f.lastFocused(), control<QPushButton>(f, "Button1"));
            QTest::keyClick(control<QPushButton>(f, "Button1"), Qt::Key_Return);
        } else {
            // The letter is sent to the page field, which must not take it as text.
            QTest::keyClick(page, keys.at(0).toLatin1());
        }
    });
    t.form3->showModal();

    QVERIFY(duringRun);
    QCOMPARE(control<SpinEdit>(*t.form3, "SpinEdit1")->text(), QStringLiteral("7")); // the letter never reached the field
    QVERIFY(t.main.isVisible());
    // The window calls are logged in order: main hidden, practice started in the mode, main shown
    // again.
    QCOMPARE(t.windows.calls, (QStringList{"hide main", QStringLiteral("practice %1").arg(mode), "main"}));
    QVERIFY(!t.form3->isVisible());
    // The settings file is rewritten with page 7, everything else as stored.
    QCOMPARE(t.folder.read(QStringLiteral("Vokabix2.ini")), settingsBytes(7, true, 2, false));
    const QVector<TWort> file = t.fileRecords();
    QCOMPARE(int(file[1].Status), status);
    // The page 3 word is left byte for byte as it was.
    QCOMPARE(recordBytes(file[0]), recordBytes(words[0]));
}

void TestPractice::optionsShowAndStoreSettings_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shownPage");
    QTest::addColumn<bool>("shownLD");
    QTest::addColumn<int>("shownMeanings"); // 1, 2, or 0 for "&Alle Bedeutungen"
    QTest::addColumn<bool>("shownTick");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("defaults") << settingsBytes(12, true, 1, true) << "12" << true << 1 << true
                              << settingsBytes(12, true, 1, true);
    QTest::newRow("two meanings, German-Latin") << settingsBytes(-3, false, 2, false) << "-3" << false << 2
                                                << false << settingsBytes(-3, false, 2, false);
    // A meanings value other than 1 or 2 is shown as all and written back as 0.
    QTest::newRow("meanings 7 shown as all, written as 0")
        << settingsBytes(4, true, 7, true) << "4" << true << 0 << true << settingsBytes(4, true, 0, true);
    QByteArray empty;
    QByteArray zero(16, '\0');
    // An empty settings file shows every option at zero and is written back as 16 zero bytes.
    QTest::newRow("empty settings file: all zero") << empty << "0" << false << 0 << false << zero;
}

void TestPractice::optionsShowAndStoreSettings()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shownPage);
    QFETCH(bool, shownLD);
    QFETCH(int, shownMeanings);
    QFETCH(bool, shownTick);
    QFETCH(QByteArray, written);

    Trainer t({word(3, "amo", "lieben")});
    std::memset(&t.state.settings.Einstellungen, 0, sizeof(TOptionen)); // as at program start
    t.folder.write(QStringLiteral("Vokabix2.ini"), stored);

    whenShown(*t.form3, [&] {
        TForm3 &f = *t.form3;
        QCOMPARE(control<SpinEdit>(f, "SpinEdit1")->text(), shownPage);
        QCOMPARE(control<QRadioButton>(f, "LD")->isChecked(), shownLD);
        QCOMPARE(control<QRadioButton>(f, "DL")->isChecked(), !shownLD);
        QCOMPARE(control<QRadioButton>(f, "Min1Bed")->isChecked(), shownMeanings == 1);
        QCOMPARE(control<QRadioButton>(f, "Min2Bed")->isChecked(), shownMeanings == 2);
        QCOMPARE(control<QRadioButton>(f, "AlleBed")->isChecked(), shownMeanings == 0);
        QCOMPARE(control<QCheckBox>(f, "CheckBox1")->isChecked(), shownTick);
        // The checkbox and both panels are shown but disabled.
        QVERIFY(!control<QCheckBox>(f, "CheckBox1")->isEnabled() && !control<QFrame>(f, "Panel1")->isEnabled() && !control<QFrame>(f, "Panel2")->isEnabled());
        // Esc closes the options window; the settings are still written.
        t.pressEsc(control<SpinEdit>(f, "SpinEdit1")->lineEdit());
    });
    t.form3->showModal();

    QVERIFY(!t.form3->isVisible());
    QCOMPARE(t.folder.read(QStringLiteral("Vokabix2.ini")), written);
    QCOMPARE(t.folder.read(QStringLiteral("vokabix2.dat")), t.before); // no run, no write
}

void TestPractice::optionsLoadFailureReturnsToMainWindow()
{
    Trainer t({word(3, "amo", "lieben")});
    // A folder where the word file was: loading the page fails.
    QVERIFY(QFile::remove(t.folder.file(QStringLiteral("vokabix2.dat"))));
    QVERIFY(QDir(t.folder.path()).mkdir(QStringLiteral("vokabix2.dat")));

    bool runStarted = false;
    whenShown(*t.form3, [&] {
        QLineEdit *page = control<SpinEdit>(*t.form3, "SpinEdit1")->lineEdit();
        page->clear();
        typeText(page, QStringLiteral("3"));
        // A run must not start here; if it does, the script closes it so the test can go on.
        whenShown(*t.form4, [&] {
            runStarted = t.form4->isVisible();
            if (runStarted)
                t.form4->close();
        });
        QTest::keyClick(page, 'n');
    });
    bool stuck = false;
    // If the options window is still modal after two seconds it is closed, so the test fails
    // instead of hanging.
    QTimer::singleShot(2000, t.form3.get(), [&] {
        stuck = t.form3->isShowingModally();
        if (stuck)
            t.form3->close();
    });
    t.form3->showModal();
    QVERIFY(!stuck);

    // Not left with two hidden windows: back in the main window, error shown.
    QVERIFY(!runStarted);
    QVERIFY(t.main.isVisible());
    // The main window was hidden and shown again, with no practice call between.
    QCOMPARE(t.windows.calls, (QStringList{"hide main", "main"}));
    QVERIFY(!t.form3->isVisible());
    QVERIFY(!t.form3->isShowingModally());
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].kind, forms::BoxKind::Error);
    // The settings file was still written with the typed page.
    QCOMPARE(t.folder.read(QStringLiteral("Vokabix2.ini")).left(4), QByteArray("\x03\0\0\0", 4));
}

void TestPractice::sharedGeneratorDrawnFrom()
{
    // The program seeds it at its start (tst_programwindows).
    Trainer t({word(5, "amo", "lieben"), word(5, "video", "sehen")});

    // A copy of the generator's state before the run.
    const QRandomGenerator beforeRun = t.state.random;
    t.practise(5, 1, [&] { t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit")); });
    // The states differ only if the run drew from the shared generator rather than one of its own.
    QVERIFY(t.state.random != beforeRun); // the word asked was drawn from it
}

void TestPractice::latinShownAsStored_data()
{
    QTest::addColumn<QByteArray>("latin");

    // Each text would be read as markup by a label that interprets rich text.
    QTest::newRow("bold_tag") << QByteArray("<b>amo</b>");
    QTest::newRow("entity_after_tag") << QByteArray("<i>a</i> &lt; b");
    QTest::newRow("line_break") << QByteArray("amo<br>amas");
}

void TestPractice::latinShownAsStored()
{
    QFETCH(QByteArray, latin);
    Trainer t({word(5, latin.constData(), "lieben")});
    t.practise(5, 1, [&] {
        // The question shows the stored bytes as they are.
        QCOMPARE(t.question(), QString::fromLatin1(latin));
        // Markup would change the room the text takes: compare with the
        // text laid out as plain text in the same font.
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(control<QLabel>(*t.form4, "FrageLabel")->font());
        plain.setText(QString::fromLatin1(latin));
        // Equal size hints show the label lays the text out as plain text in that font.
        QCOMPARE(control<QLabel>(*t.form4, "FrageLabel")->sizeHint(), plain.sizeHint());
        t.pressEsc(control<QLineEdit>(*t.form4, "AntwortEdit"));
    });
}

QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
