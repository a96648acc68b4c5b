/*
 * Runs a review portion through the real question window: Los! in the review window picks the
 * portion, and the seam set by practiseIn shows the question window in the mode it is handed.
 */
#include "boxes.h"
#include "controls.h"
#include "questionwindow.h"
#include "reviewfixture.h"
#include "spinedit.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace trainer;

// A review portion practised in the real question window.
class TestReviewPractice : public BoxRecordingTest
{
    Q_OBJECT

private slots:
    // Esc at once in the question window: nothing was answered, so the
    // write-back leaves every byte of the word file as it was.
    void escAtOnceLeavesFileUnchanged()
    {
        // Twenty due words, each entered seven days before the one before it, so the weights tell
        // them apart; only their texts may come up as the question.
        QVector<TWort> records;
        QByteArrayList latins;
        for (int i = 0; i < 20; ++i) {
            records.append(dueWord("verbum" + QByteArray::number(i), i * 7));
            latins.append(records.last().Latein.text());
        }
        // Art 0 makes this record no word; inserted at index 5, it lies among the words but must
        // be skipped and never asked.
        TWort other = dueWord("nihil");
        other.Art = 0;
        records.insert(5, other);
        const QByteArray before = fileBytes(records);

        ReviewTrainer trainer(before);
        TForm4 question(trainer.state, trainer.run, trainer.windows);
        trainer.practiseIn(question);
        TForm5 &form = *trainer.review;
        // A portion of 8 with every weight at 5, so all four criteria and the chance draw take
        // part.
        control<SpinEdit>(form, "SpinEdit1")->setValue(8);
        for (QSlider *bar : {control<QSlider>(form, "TrackBar1"), control<QSlider>(form, "TrackBar2"), control<QSlider>(form, "TrackBar3"), control<QSlider>(form, "TrackBar4")})
            bar->setValue(5);

        QByteArray asked;
        qint32 held = 0;
        bool othersHidden = false;
        trainer.runReview([&] {
            whenShown(question, [&] {
                asked = control<QLabel>(question, "FrageLabel")->text().toLatin1();
                held = trainer.state.store.Anzahl;
                // Read while the question window is up, before Esc ends the run.
                othersHidden = !trainer.windows.mainWindow.isVisible() && !form.isVisible();
                pressEsc(&question);
            });
            // Los! returns only once the practice run is over.
            QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
            QVERIFY(!question.isVisible());
            QVERIFY(form.isVisible());
            QVERIFY(trainer.windows.mainWindow.isVisible());
        });

        QCOMPARE(held, 8);
        QVERIFY2(latins.contains(asked), asked.constData());
        QVERIFY(othersHidden);
        QCOMPARE(trainer.run.Uebungsart, quint8(1));
        // Nothing was answered, so the working set and its snapshot count are empty again and the
        // file is byte for byte as before.
        QCOMPARE(trainer.state.store.Anzahl, 0);
        QCOMPARE(trainer.state.store.AlteAnzahl, 0);
        QCOMPARE(trainer.fileBytes(), before);
        QVERIFY(boxes().isEmpty());
    }

    // A file without words: the question window says so and closes by itself.
    void noWordsNothingToAsk()
    {
        TWort other = dueWord("nihil");
        other.Art = 0;
        const QByteArray before = fileBytes({other});
        ReviewTrainer trainer(before);
        TForm4 question(trainer.state, trainer.run, trainer.windows);
        trainer.practiseIn(question);

        trainer.runReview([&] {
            // The question window shows its notice as the one box and closes; the review window
            // stays open.
            QTest::mouseClick(control<QPushButton>(*trainer.review, "Button1"), Qt::LeftButton);
            QVERIFY(trainer.review->isVisible());
        });
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, QStringLiteral("Keine weiteren Wörter"));
        QCOMPARE(trainer.fileBytes(), before);
    }
};

QTEST_MAIN(TestReviewPractice)
#include "tst_reviewpractice.moc"
