// Today's due words practised as the review practises a portion: the working
// set holds them most urgent first, the question window asks them in mode 1,
// the answers are written back; with none due, one message.
#include "boxes.h"
#include "controls.h"
#include "datetime.h"
#include "duepractice.h"
#include "historyfolder.h"
#include "keys.h"
#include "modal.h"
#include "questionwindow.h"
#include "records.h"
#include "trainerfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace trainer;

namespace {

// A word answered `right` times right at the first try and `wrong` times
// failed, the last time a failure `daysAgo` days ago: due from the day after.
TWort failedWord(const char *latin, const char *german, double daysAgo, quint16 right = 1, quint16 wrong = 3)
{
    TWort w = testWord(20, latin, german, datetime::now() - 100);
    w.Richtig1 = right;
    w.Falsch = wrong;
    w.Gefragt = w.Geuebt = w.FehlerAm = datetime::now() - daysAgo;
    return w;
}

QByteArrayList heldLatin(const WordStore &store)
{
    QByteArrayList list;
    for (qint32 i = 0; i < store.Anzahl; ++i)
        list.append(store.Woerter[i].Latein.text());
    return list;
}

} // namespace

class TestDuePractice : public BoxRecordingTest
{
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }

    // The due words in the real question window; one answered right, then
    // Esc: that answer is written back with its history entry, the others
    // stay as they were.
    void dueWordsAskedAndWrittenBack()
    {
        TrainerFixture trainer;
        TWort known = failedWord("delta", "vier", 0.1, 1, 0);
        known.FehlerAm = 0;
        const QVector<TWort> words{failedWord("alpha", "eins", 1), testWord(20, "gamma", "drei"),
                                   failedWord("beta", "zwei", 3), known};
        QVERIFY(trainer.openWordFile(fileBytes(words)));
        trainer.windows.mainWindow.show();
        TForm4 question(trainer.state, trainer.run, trainer.windows);
        QByteArrayList held;
        qint32 snapshot = 0;
        QString asked;
        bool mainHidden = false;
        trainer.windows.onPractice = [&](quint8 mode) {
            held = heldLatin(trainer.state.store);
            snapshot = trainer.state.store.AlteAnzahl;
            mainHidden = !trainer.windows.mainWindow.isVisible();
            trainer.run.Uebungsart = mode;
            whenShown(question, [&] {
                asked = control<QLabel>(question, "FrageLabel")->text();
                auto *edit = control<QLineEdit>(question, "AntwortEdit");
                typeText(edit, asked == u"alpha" ? QStringLiteral("eins") : QStringLiteral("zwei"));
                QTest::keyClick(edit, Qt::Key_Return);
                pressEsc(&question);
            });
            question.showModal();
        };

        practiseDueWords(trainer.state, trainer.windows, QDate::currentDate());

        QCOMPARE(held, (QByteArrayList{"beta", "alpha"}));
        QCOMPARE(snapshot, 2);
        QVERIFY(mainHidden);
        QCOMPARE(trainer.windows.calls, (QStringList{"hide main", "practice 1", "main"}));
        QVERIFY(trainer.windows.mainWindow.isVisible());
        QVERIFY2(asked == u"alpha" || asked == u"beta", qPrintable(asked));
        QVERIFY(boxes().isEmpty());

        const QVector<TWort> file = recordsOf(trainer.wordFile());
        QCOMPARE(file.size(), words.size());
        for (qsizetype i = 0; i < file.size(); ++i) {
            const bool answered = QString::fromLatin1(file[i].Latein.text()) == asked;
            QCOMPARE(int(file[i].Richtig1), words[i].Richtig1 + (answered ? 1 : 0));
        }
        const history::Reading reading = history::read(history::folderFor(trainer.state.store.Wortdatei.path()));
        QCOMPARE(reading.events.size(), size_t(1));
        QCOMPARE(reading.events.front().kind, history::Kind::Answer);
    }

    void nothingDueSaysSo()
    {
        TrainerFixture trainer;
        TWort known = failedWord("delta", "vier", 0.1, 1, 0);
        known.FehlerAm = 0;
        const QByteArray before = fileBytes({testWord(20, "gamma", "drei"), known});
        QVERIFY(trainer.openWordFile(before));
        practiseDueWords(trainer.state, trainer.windows, QDate::currentDate());
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, QStringLiteral("Heute ist nichts fällig."));
        QCOMPARE(trainer.windows.calls, QStringList{});
        QCOMPARE(trainer.state.store.Anzahl, 0);
        QCOMPARE(trainer.wordFile(), before);
    }

    // More due than a review takes: the 99 most urgent, the longest
    // forgotten first; a run that ends without answers changes nothing.
    void takesAsManyAsAReview()
    {
        TrainerFixture trainer;
        QVector<TWort> words;
        for (int i = 0; i < 120; ++i)
            words.append(failedWord(qPrintable(QStringLiteral("verbum%1").arg(i)), "Wort", 1 + i));
        const QByteArray before = fileBytes(words);
        QVERIFY(trainer.openWordFile(before));
        QByteArrayList held;
        trainer.windows.onPractice = [&](quint8) { held = heldLatin(trainer.state.store); };
        practiseDueWords(trainer.state, trainer.windows, QDate::currentDate());
        QCOMPARE(held.size(), 99);
        QCOMPARE(held.first(), QByteArray("verbum119"));
        QVERIFY(!held.contains("verbum0"));
        QCOMPARE(trainer.wordFile(), before);
    }
};

QTEST_MAIN(TestDuePractice)
#include "tst_duepractice.moc"
