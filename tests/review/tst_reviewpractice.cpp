#include "questionwindow.h"
#include "reviewfixture.h"
#include "spinedit.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

// A review portion practised in the real question window.
class TestReviewPractice : public QObject
{
    Q_OBJECT

private:
    QVector<forms::ShownBox> m_boxes;

private slots:
    void init()
    {
        m_boxes.clear();
        forms::setBoxHook([this](const forms::ShownBox &box) { m_boxes.append(box); });
        forms::setBeepHook([](int) {});
    }

    // Esc at once in the question window: nothing was answered, so the
    // write-back leaves every byte of the word file as it was.
    void escAtOnceLeavesFileUnchanged()
    {
        QVector<TWort> records;
        QByteArrayList latins;
        for (int i = 0; i < 20; ++i) {
            records.append(dueWord("verbum" + QByteArray::number(i), i * 7));
            latins.append(records.last().Latein.text());
        }
        TWort other = dueWord("nihil");
        other.Art = 0;
        records.insert(5, other);
        const QByteArray before = fileBytes(records);

        ReviewTrainer trainer(before);
        TForm4 question(*trainer.state);
        trainer.state->windows.form4 = &question;
        TForm5 &form = *trainer.review;
        form.SpinEdit1->setValue(8);
        for (QSlider *bar : {form.TrackBar1, form.TrackBar2, form.TrackBar3, form.TrackBar4})
            bar->setValue(5);

        QByteArray asked;
        qint32 held = 0;
        bool othersHidden = false;
        trainer.runReview([&] {
            QTimer::singleShot(0, &question, [&] {
                asked = question.FrageLabel->text().toLatin1();
                held = trainer.state->store.Anzahl;
                othersHidden = !trainer.mainWindow.isVisible() && !form.isVisible();
                ReviewTrainer::pressEsc(&question);
            });
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QVERIFY(!question.isVisible());
            QVERIFY(form.isVisible());
            QVERIFY(trainer.mainWindow.isVisible());
        });

        QCOMPARE(held, 8);
        QVERIFY2(latins.contains(asked), asked.constData());
        QVERIFY(othersHidden);
        QCOMPARE(trainer.state->Uebungsart, quint8(1));
        QCOMPARE(trainer.state->store.Anzahl, 0);
        QCOMPARE(trainer.state->store.AlteAnzahl, 0);
        QCOMPARE(trainer.fileBytes(), before);
        QVERIFY(m_boxes.isEmpty());
    }

    // A file without words: the question window says so and closes by itself.
    void noWordsNothingToAsk()
    {
        TWort other = dueWord("nihil");
        other.Art = 0;
        const QByteArray before = fileBytes({other});
        ReviewTrainer trainer(before);
        TForm4 question(*trainer.state);
        trainer.state->windows.form4 = &question;

        trainer.runReview([&] {
            QTest::mouseClick(trainer.review->Button1, Qt::LeftButton);
            QVERIFY(trainer.review->isVisible());
        });
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.at(0).text, QStringLiteral("Keine weiteren Wörter"));
        QCOMPARE(trainer.fileBytes(), before);
    }
};

QTEST_MAIN(TestReviewPractice)
#include "tst_reviewpractice.moc"
