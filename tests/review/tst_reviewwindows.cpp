/*
 * Checks the review window and the statistics chart through their controls. PracticeRecord takes
 * over the practice seam: a run started by Los! only records the working set, its snapshot count,
 * the mode and which windows were visible, then writes the set back. Each review test can then
 * compare the word file with its bytes from before. The chart tests gather the start figures from
 * files with known answers per page and read the drawn pixels column by column.
 */
#include "boxes.h"
#include "controls.h"
#include "reviewfixture.h"
#include "reviewselection.h"
#include "spinedit.h"
#include "statisticswindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "paintbox.h"

using namespace trainer;

namespace {

// What a practice run started from the review is handed. The run writes the
// working set back at once, as Esc in the question window would.
struct PracticeRecord
{
    // Installs onPractice on the trainer's windows; the lambda holds this and the trainer, so both
    // must outlive every run it serves.
    explicit PracticeRecord(ReviewTrainer &trainer)
    {
        trainer.windows.onPractice = [this, &trainer](quint8 practiceMode) {
            ++runs;
            // The texts in working-set order, the order in which the selection left them.
            asked = latinTexts(trainer.state.store.Woerter, trainer.state.store.Anzahl);
            snapshotCount = trainer.state.store.AlteAnzahl;
            mode = practiceMode;
            // Read inside the run: the checks expect both false, since the main window steps aside
            // before the practice call.
            mainWindowVisible = trainer.windows.mainWindow.isVisible();
            reviewVisible = trainer.review->isVisible();
            // With nothing answered, the tests expect this to leave the file unchanged and Anzahl
            // and AlteAnzahl at 0.
            trainer.state.store.SpeichereWoerter();
        };
    }

    int runs = 0;
    QByteArrayList asked;
    // -1 until a run records a count, so a run that never happened cannot look like one with an
    // empty set.
    qint32 snapshotCount = -1;
    quint8 mode = 0;
    // Both start true, so a test whose run never happened cannot pass the hidden-window checks.
    bool mainWindowVisible = true;
    bool reviewVisible = true;
};

// verbum0 up to verbum(count-1): the words wordsAndOthers puts first, which a run with all weights
// at 0 takes.
QByteArrayList firstTexts(int count)
{
    QByteArrayList list;
    for (int i = 0; i < count; ++i)
        list.append("verbum" + QByteArray::number(i));
    return list;
}

// 120 words with two records between them that are no words.
QByteArray wordsAndOthers()
{
    QVector<TWort> records;
    for (int i = 0; i < 120; ++i) {
        // verbum i is entered and asked i days ago, so the words differ in age and recency.
        records.append(dueWord("verbum" + QByteArray::number(i), i));
        // Non-words follow verbum3 and verbum60, so both the smallest portion of 5 and the largest
        // of 99 have one among the words they take; neither may use up a slot.
        if (i == 3 || i == 60) {
            TWort other = dueWord("nihil", 500);
            other.Art = 'X';
            records.append(other);
        }
    }
    return fileBytes(records);
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The rows of column x that have the colour.
QVector<int> rowsOf(const QImage &image, int x, const QColor &color)
{
    // Scans top to bottom, so the rows come out ascending and compare directly with range().
    QVector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == color)
            rows.append(y);
    return rows;
}

QVector<int> range(int first, int last)
{
    QVector<int> rows;
    for (int y = first; y <= last; ++y)
        rows.append(y);
    return rows;
}

} // namespace

class TestReviewWindows : public BoxRecordingTest
{
    Q_OBJECT

private slots:
    void layout()
    {
        // An empty file: ReviewTrainer stops the test unless openWordFile accepts it, and the
        // layout needs no words.
        ReviewTrainer trainer{QByteArray()};
        TForm5 &form = *trainer.review;
        QCOMPARE(form.windowTitle(), QStringLiteral("Wörter repetieren"));
        // Equal minimum and maximum sizes: the window cannot be resized.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        // The portion's field stands under its label (tst_layout checks that
        // nothing overlaps, leaves the window or cuts a caption off).
        QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->x(), control<QLabel>(form, "Label1")->x());
        QVERIFY(control<SpinEdit>(form, "SpinEdit1")->y() > control<QLabel>(form, "Label1")->geometry().bottom());
        // 5 to 99, starting at 12: the bounds into which reviewRun_data expects typed values to be
        // brought.
        QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->minimum(), 5);
        QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->maximum(), 99);
        QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->value(), 12);
        const QList<QSlider *> bars{control<QSlider>(form, "TrackBar1"), control<QSlider>(form, "TrackBar2"), control<QSlider>(form, "TrackBar3"), control<QSlider>(form, "TrackBar4")};
        // Label6 goes with TrackBar3 and Label5 with TrackBar4, so the label numbers do not follow
        // the bar order.
        const QList<QLabel *> criteria{control<QLabel>(form, "Label3"), control<QLabel>(form, "Label4"),
                                       control<QLabel>(form, "Label6"), control<QLabel>(form, "Label5")};
        for (int i = 0; i < bars.size(); ++i) {
            // The bars stand one under the other, each with its criterion
            // to its right on the same row.
            if (i > 0)
                QVERIFY(bars[i]->y() > bars[i - 1]->geometry().bottom());
            QCOMPARE(criteria[i]->buddy(), bars[i]);
            QVERIFY(criteria[i]->x() > bars[i]->geometry().right());
            // The label's vertical centre must lie within the bar's rows; that is what the same
            // row means here.
            QVERIFY(criteria[i]->geometry().center().y() >= bars[i]->y());
            QVERIFY(criteria[i]->geometry().center().y() <= bars[i]->geometry().bottom());
            QCOMPARE(bars[i]->orientation(), Qt::Horizontal);
            QCOMPARE(bars[i]->minimum(), 0);
            QCOMPARE(bars[i]->maximum(), 10);
            // Every bar starts at 0, so all weights are 0 until a test moves a bar; reviewRun
            // relies on that for file order.
            QCOMPARE(bars[i]->value(), 0);
            QCOMPARE(bars[i]->tickPosition(), QSlider::TicksBelow);
            QCOMPARE(bars[i]->tickInterval(), 1);
        }
        QCOMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Anzahl Wörter pro Portion:"));
        QCOMPARE(control<QLabel>(form, "Label3")->text(), QStringLiteral("Alter: wie lange wurde das Wort nicht mehr geübt?"));
        QCOMPARE(control<QLabel>(form, "Label4")->text(), QStringLiteral("Können: Anzahl Richtig - Anzahl Falsch"));
        QCOMPARE(control<QLabel>(form, "Label6")->text(), QStringLiteral("Aktuallität: bevorzugt erst kürzlich eingegebene Wörter"));
        QCOMPARE(control<QLabel>(form, "Label5")->text(), QStringLiteral("Zufall: erhöht die Chance für nicht ganz zutreffende Wörter"));
        QCOMPARE(control<QPushButton>(form, "Button1")->text(), QStringLiteral("Los!"));
        QCOMPARE(control<QPushButton>(form, "Button3")->text(), QStringLiteral("Statistik..."));
        QCOMPARE(control<QPushButton>(form, "Button2")->text(), QStringLiteral("Zurück (Esc)"));
        // One row of buttons at the bottom: Los! on the left, Zurück on the right.
        const QPushButton *go = control<QPushButton>(form, "Button1");
        const QPushButton *statistics = control<QPushButton>(form, "Button3");
        const QPushButton *back = control<QPushButton>(form, "Button2");
        QCOMPARE(back->y(), go->y());
        QCOMPARE(statistics->y(), go->y());
        QVERIFY(go->x() < statistics->x() && statistics->x() < back->x());
        QVERIFY(go->y() > bars.last()->geometry().bottom());

        // Tab walks the spin field, the four bars, then Los!, Zurück, Statistik.
        trainer.runReview([&] {
            // Focus starts in the spin field's line edit, so the first Tab should land on
            // TrackBar1.
            form.focusControl(control<SpinEdit>(form, "SpinEdit1")->lineEdit());
            // The Tab order differs from the screen order: Zurück comes before Statistik..., which
            // sits between Los! and Zurück.
            const QList<QWidget *> order{control<QSlider>(form, "TrackBar1"), control<QSlider>(form, "TrackBar2"), control<QSlider>(form, "TrackBar3"), control<QSlider>(form, "TrackBar4"),
                                         control<QPushButton>(form, "Button1"), control<QPushButton>(form, "Button2"), control<QPushButton>(form, "Button3")};
            for (QWidget *next : order) {
                QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
                QCOMPARE(form.focusWidget(), next);
            }
        });
        // runReview ends with Esc, which closes the review window.
        QVERIFY(!form.isVisible());
    }

    void reviewRun_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("portion");
        // A null string leaves the field as created; reviewRun types nothing then.
        QTest::newRow("initial_12") << QString() << 12;
        QTest::newRow("typed_6") << QStringLiteral("6") << 6;
        // Out-of-range values are brought to the nearer bound: 500 to 99, 2 to 5.
        QTest::newRow("above_range") << QStringLiteral("500") << 99;
        QTest::newRow("below_range") << QStringLiteral("2") << 5;
        // Letters cannot be typed; a lone sign is no number either.
        QTest::newRow("not_a_number") << QStringLiteral("-") << 5;
    }

    // "Los!" with all weights at 0 hands the first words in file order to a
    // practice run in mode 1; the run ends at once and leaves the file as it was.
    void reviewRun()
    {
        QFETCH(QString, typed);
        QFETCH(int, portion);

        const QByteArray before = wordsAndOthers();
        ReviewTrainer trainer(before);
        PracticeRecord question(trainer);
        TForm5 &form = *trainer.review;

        trainer.runReview([&] {
            if (!typed.isNull()) {
                QLineEdit *edit = control<SpinEdit>(form, "SpinEdit1")->lineEdit();
                form.focusControl(edit);
                // Select all so that the typed text replaces the 12 instead of being added to it.
                edit->selectAll();
                QTest::keyClicks(edit, typed);
            }
            // The click takes the focus first, which brings the field into range.
            QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
            // The value after the click is the portion the run received.
            QCOMPARE(control<SpinEdit>(form, "SpinEdit1")->value(), portion);
            QVERIFY(form.isVisible());
            QVERIFY(trainer.windows.mainWindow.isVisible());
        });

        QCOMPARE(question.runs, 1);
        // In order: the main window steps aside, the practice runs in mode 1, the main window
        // returns.
        QCOMPARE(trainer.windows.calls, (QStringList{"hide main", "practice 1", "main"}));
        // With all weights at 0 the first words in file order are taken, and the non-word records
        // between them use no slot.
        QCOMPARE(question.asked, firstTexts(portion));
        QCOMPARE(question.snapshotCount, portion);
        QCOMPARE(question.mode, quint8(1));
        QVERIFY(!question.mainWindowVisible);
        QVERIFY(!question.reviewVisible);
        QCOMPARE(trainer.state.store.Anzahl, 0);
        QCOMPARE(trainer.state.store.AlteAnzahl, 0);
        QCOMPARE(trainer.fileBytes(), before);
        QVERIFY(boxes().isEmpty());
    }

    void weightsChooseTheWords_data()
    {
        QTest::addColumn<int>("trackBar");
        QTest::addColumn<QByteArrayList>("expected");
        // "f" is best on every criterion and takes the slot of the word that
        // is weakest on the one weighed.
        QTest::newRow("age") << 1 << QByteArrayList{"f", "b", "c", "d", "e"};
        // Ability: b, right three times at the first try and never failed, scores 0 like the
        // only_right_early row in tst_reviewselection; a, c and f, never answered, score 1, so f
        // takes b's slot.
        QTest::newRow("ability") << 2 << QByteArrayList{"a", "f", "c", "d", "e"};
        // Recency: c, entered 200 days ago, is clamped at 0, below d and e at 0.5 (50 days) and a,
        // b and f at 1, so f takes c's slot.
        QTest::newRow("recency") << 3 << QByteArrayList{"a", "b", "f", "d", "e"};
    }

    void weightsChooseTheWords()
    {
        QFETCH(int, trackBar);
        QFETCH(QByteArrayList, expected);

        // One reading of now for all six words, so the ages come out exact in days.
        const double now = datetime::now();
        auto make = [&](const char *latin, double askedAgo, double enteredAgo, quint16 right, quint16 wrong) {
            TWort w = dueWord(latin);
            w.Gefragt = now - askedAgo;
            w.Eingegeben = now - enteredAgo;
            w.Richtig1 = right;
            w.Falsch = wrong;
            return w;
        };
        // Age: a, asked just now, scores 0; d and e at 50 days score 0.5; b, c and f at 200 days
        // are clamped at 1, so f takes a's slot.
        const QByteArray bytes = fileBytes({make("a", 0, 0, 0, 0), make("b", 200, 0, 3, 0),
                                            make("c", 200, 200, 0, 0), make("d", 50, 50, 1, 1),
                                            make("e", 50, 50, 1, 1), make("f", 200, 0, 0, 0)});
        ReviewTrainer trainer(bytes);
        PracticeRecord question(trainer);
        TForm5 &form = *trainer.review;
        const QList<QSlider *> bars{control<QSlider>(form, "TrackBar1"), control<QSlider>(form, "TrackBar2"), control<QSlider>(form, "TrackBar3"), control<QSlider>(form, "TrackBar4")};
        // trackBar is 1-based; the other three bars stay at 0.
        bars[trackBar - 1]->setValue(10);
        // A portion of 5 from six words: the first five are held, and only f can replace one.
        control<SpinEdit>(form, "SpinEdit1")->setValue(5);

        trainer.runReview([&] { QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton); });
        QCOMPARE(question.asked, expected);
        QCOMPARE(trainer.fileBytes(), bytes);
    }

    void chanceDrawsFromTheSharedGenerator()
    {
        QVector<TWort> words;
        for (int i = 0; i < 30; ++i)
            words.append(dueWord("verbum" + QByteArray::number(i)));
        ReviewTrainer trainer(fileBytes(words));
        PracticeRecord question(trainer);
        TForm5 &form = *trainer.review;
        control<QSlider>(form, "TrackBar4")->setValue(7);
        control<SpinEdit>(form, "SpinEdit1")->setValue(5);
        // The window's run and the selection below both start from seed 4711, so equal draws give
        // equal portions.
        trainer.state.random.seed(4711);

        // The same draws through the selection on its own.
        QRandomGenerator generator(4711);
        // The expected portion from ReviewSelection on its own, drawing from generator; only the
        // chance weight is set, so the fixed now of 0.0 enters both date terms with weight 0.
        TWort expected[101];
        qint32 count = 0;
        WordFile file;
        QVERIFY(file.open());
        ReviewSelection({0, 0, 0, 7}, [&] { return generator.generateDouble(); }, [] { return 0.0; })
            .selectPortion(file, expected, count, 5);

        trainer.runReview([&] { QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton); });
        QCOMPARE(question.asked, latinTexts(expected, count));
        // Shows that chance reordered something: the first five in file order would also come from
        // all weights at 0.
        QVERIFY(question.asked != firstTexts(5));
        // The next numbers match only if the window's run drew exactly as often as the selection
        // above.
        QCOMPARE(trainer.state.random.generate(), generator.generate());
    }

    void readErrorStartsNoPractice()
    {
        QVector<TWort> words;
        for (int i = 0; i < 8; ++i)
            words.append(dueWord("verbum" + QByteArray::number(i)));
        ReviewTrainer trainer(fileBytes(words));
        PracticeRecord question(trainer);
        // An incomplete record arrives after the start.
        QFile file(trainer.folder.file("vokabix2.dat"));
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(QByteArray(100, 'L')), 100);
        file.close();
        // Taken after the append, so the comparison covers the broken tail too.
        const QByteArray before = trainer.fileBytes();
        TForm5 &form = *trainer.review;
        control<SpinEdit>(form, "SpinEdit1")->setValue(5);

        trainer.runReview([&] {
            QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
            // One error box while the review is still open, and no practice follows.
            QCOMPARE(boxes().size(), 1);
            QCOMPARE(boxes().at(0).kind, forms::BoxKind::Error);
            QVERIFY(form.isVisible());
            QVERIFY(trainer.windows.mainWindow.isVisible());
        });
        QCOMPARE(question.runs, 0);
        QVERIFY(trainer.windows.calls.isEmpty()); // the read failed before the main window stepped aside
        // The working set stays empty and the file, tail included, is left alone.
        QCOMPARE(trainer.state.store.Anzahl, 0);
        QCOMPARE(trainer.state.store.AlteAnzahl, 0);
        QCOMPARE(trainer.fileBytes(), before);
    }

    void replacedFileIsReadAfresh()
    {
        ReviewTrainer trainer(fileBytes({dueWord("vetus1"), dueWord("vetus2")}));
        PracticeRecord question(trainer);
        // The importer puts a new file in place of the open one.
        QVector<TWort> words;
        for (int i = 0; i < 7; ++i)
            words.append(dueWord("novum" + QByteArray::number(i)));
        // Written beside the old file and renamed over it, so the path now names a different file
        // from the one the store opened.
        trainer.folder.write("new.dat", fileBytes(words));
        QVERIFY(QFile::remove(trainer.folder.file("vokabix2.dat")));
        QVERIFY(QFile::rename(trainer.folder.file("new.dat"), trainer.folder.file("vokabix2.dat")));
        TForm5 &form = *trainer.review;
        control<SpinEdit>(form, "SpinEdit1")->setValue(5);

        trainer.runReview([&] { QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton); });
        // Los! reads the new file: five of the seven novum words, none of the two old ones.
        QCOMPARE(question.asked, (QByteArrayList{"novum0", "novum1", "novum2", "novum3", "novum4"}));
        QCOMPARE(trainer.fileBytes(), fileBytes(words));
    }

    void chartOfTheFileAtCreation()
    {
        TestFolder folder;
        // Page 8 busiest (10 answers: 6 right first, 2 middle), page 9 half of
        // it all right first, page 65 only failures; page 7 does not count.
        const QVector<TWort> words{answeredWord(8, 4, 1, 1, 2), answeredWord(7, 0, 0, 0, 90), answeredWord(9, 5, 0, 0, 0),
                                   answeredWord(65, 0, 0, 0, 3), answeredWord(8, 2, 0, 0, 0)};
        folder.write("vokabix2.dat", fileBytes(words));
        AppState state;
        QVERIFY(state.store.openAtStart());
        // The figures are gathered here, once, with the chart's width passed in; the form draws
        // from them.
        TForm6 form(gatherStartFigures(state.store.Wortdatei, TForm6::kChartWidth));
        QVERIFY(boxes().isEmpty());
        // Answers given after the start show only after the next start.
        folder.write("vokabix2.dat", fileBytes({answeredWord(30, 500, 0, 0, 0)}));

        QCOMPARE(form.windowTitle(), QStringLiteral("Statistik"));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        // The chart spans the window's width from its top left corner.
        QCOMPARE(control<PaintBox>(form, "PaintBox1")->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(control<PaintBox>(form, "PaintBox1")->width(), form.width());
        // The chart opens with RadioButton1 checked, black bars and no page named in Label1.
        QVERIFY(control<QRadioButton>(form, "RadioButton1")->isChecked());
        QVERIFY(control<QLabel>(form, "Label1")->text().isEmpty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        const QColor black(0, 0, 0), green(0, 128, 0), yellow(255, 255, 0), red(255, 0, 0);
        QImage chart = control<PaintBox>(form, "PaintBox1")->grab().toImage();
        // A bar's height is its page's share of the busiest page's answers times 321, rounded:
        // page 9's 5 of 10 give 160.5.
        QCOMPARE(chart.size(), QSize(622, 321));
        // The start row (321) lies below the box, the end row is not drawn.
        QCOMPARE(rowsOf(chart, 4, black), range(1, 320));
        QCOMPARE(rowsOf(chart, 15, black), range(162, 320));  // 160.5 rounds to 160
        QCOMPARE(rowsOf(chart, 615, black), range(226, 320)); // 96.3 rounds to 96
        QVERIFY(rowsOf(chart, 25, black).isEmpty());
        // One column over from page 8's full bar is not black at row 200, so that bar ends at
        // column 4.
        QVERIFY(pixel(chart, 5, 200) != black);

        QTest::mouseClick(control<QRadioButton>(form, "RadioButton2"), Qt::LeftButton);
        QVERIFY(control<QRadioButton>(form, "RadioButton2")->isChecked());
        // QTRY_VERIFY keeps grabbing until the switch shows in the image.
        QTRY_VERIFY(control<PaintBox>(form, "PaintBox1")->grab().toImage() != chart);
        chart = control<PaintBox>(form, "PaintBox1")->grab().toImage();
        // Page 8: 192.6 -> 193 rows green, 256.8 -> 257 up to the yellow's end.
        QCOMPARE(rowsOf(chart, 4, green), range(129, 320));
        QCOMPARE(rowsOf(chart, 4, yellow), range(65, 128));
        // Page 8's 2 failures of 10 take the top 64 rows in red.
        QCOMPARE(rowsOf(chart, 4, red), range(1, 64));
        // Here every answered page fills the whole height, split by kind of answer: page 9, all
        // right at the first try, is green throughout, and page 65, only failures, red.
        QCOMPARE(rowsOf(chart, 15, green), range(1, 320));
        QCOMPARE(rowsOf(chart, 615, red), range(1, 320));
        QVERIFY(rowsOf(chart, 25, red).isEmpty());
        QVERIFY(rowsOf(chart, 4, black).isEmpty());

        // Hovering names the page under the cursor in Label1; x 0 names page 0.
        QTest::mouseMove(control<PaintBox>(form, "PaintBox1"), QPoint(0, 100));
        QTRY_COMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Lektion: 0"));
        QTest::mouseMove(control<PaintBox>(form, "PaintBox1"), QPoint(12, 300));
        QTRY_COMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Lektion: 9"));
        QTest::mouseMove(control<PaintBox>(form, "PaintBox1"), QPoint(620, 5));
        QTRY_COMPARE(control<QLabel>(form, "Label1")->text(), QStringLiteral("Lektion: 65"));
    }

    void readErrorAtCreationKeepsWhatWasRead()
    {
        TestFolder folder;
        folder.write("vokabix2.dat", fileBytes({answeredWord(8, 1, 0, 0, 0), answeredWord(9, 0, 0, 0, 2)}));
        AppState state;
        QVERIFY(state.store.openAtStart());
        QFile file(folder.file("vokabix2.dat"));
        QVERIFY(file.open(QIODevice::Append));
        // The first 40 bytes of a further record, for page 10, after the two whole ones.
        QCOMPARE(file.write(recordBytes(answeredWord(10, 7, 0, 0, 0)).left(40)), 40);
        file.close();

        // Gathering reads the two whole records, then meets the partial one and shows one error
        // box.
        TForm6 form(gatherStartFigures(state.store.Wortdatei, TForm6::kChartWidth));
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).kind, forms::BoxKind::Error);
        // What was read before the break is kept; page 10 gets nothing from its partial record.
        QCOMPARE(form.figures().bar(8).Gesamt, 1);
        QCOMPARE(form.figures().bar(9).Gesamt, 2);
        QCOMPARE(form.figures().bar(10).Gesamt, 0);
        QCOMPARE(form.figures().MaxGesamt, 2);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage chart = control<PaintBox>(form, "PaintBox1")->grab().toImage();
        // MaxGesamt 2 is page 9's total, so page 8 with 1 draws at half height: 160.5 rounds to
        // 160, rows 162 to 320.
        QCOMPARE(rowsOf(chart, 4, Qt::black), range(162, 320));
        QCOMPARE(rowsOf(chart, 15, Qt::black), range(1, 320));
    }

    // "Statistik..." opens the chart modally; Esc closes it, then the review window.
    void statisticsFromReview()
    {
        ReviewTrainer trainer(fileBytes({answeredWord(8, 1, 0, 0, 0)}));
        // Gathered before the run; the onStatistics seam shows it modally when Statistik... is
        // clicked.
        TForm6 statistics(gatherStartFigures(trainer.state.store.Wortdatei, TForm6::kChartWidth));
        trainer.windows.onStatistics = [&] { statistics.showModal(); };
        TForm5 &form = *trainer.review;
        bool shown = false;

        trainer.runReview([&] {
            whenShown(statistics, [&] {
                shown = statistics.isVisible();
                pressEsc(&statistics);
            });
            // The click returns only after Esc has closed the chart, so the checks right after it
            // see it closed.
            QTest::mouseClick(control<QPushButton>(form, "Button3"), Qt::LeftButton);
            QVERIFY(!statistics.isVisible());
            QVERIFY(form.isVisible());
        });
        QVERIFY(shown);
        // runReview's own Esc then closes the review window.
        QVERIFY(!form.isVisible());
        QVERIFY(boxes().isEmpty());
    }
};

QTEST_MAIN(TestReviewWindows)
#include "tst_reviewwindows.moc"
