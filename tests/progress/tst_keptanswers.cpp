// The answers kept in the cache folder for "Lernverlauf": after each change
// of the histories the input read through the kept copy equals the input
// read from the files, the copy grows with only the bytes the files gained,
// and a copy that cannot be trusted or written changes nothing shown.
#include "keptanswers.h"
#include "progressinput.h"

#include "historyfolder.h"
#include "wordentries.h"
#include "records.h"
#include "testfolder.h"
#include "wordkey.h"

#include <QTest>

using namespace progress;

namespace {

constexpr history::ComputerId kHome = 0x1111, kSchool = 0x2222, kFriend = 0x3333;
const QString kWordFile = QStringLiteral("vokabix2.dat");

history::Event answer(const TWort &word, double when, quint8 outcome)
{
    history::Event e;
    e.kind = history::Kind::Answer;
    e.key = wordkey::keyOf(word);
    e.time = when;
    e.outcome = outcome;
    e.direction = outcome == 2 ? history::Direction::GermanToLatin : history::Direction::LatinToGerman;
    return e;
}

struct Words
{
    TWort amicus = testWord(3, "amicus", "Freund", 46000.5);
    TWort bellum = testWord(3, "bellum", "Krieg", 46001.5);
    TWort civis = testWord(4, "civis", "B\xFCrger", 46002.5);
    QVector<TWort> all() const { return {amicus, bellum, civis}; }
};

// Two computers: at home far more than 4 KB of answers, at school a few.
void writeHistories(const Words &w)
{
    std::vector<history::Event> home, school;
    for (int i = 0; i < 200; ++i)
        home.push_back(answer(i % 2 ? w.amicus : w.bellum, 46010 + i * 0.25, quint8(1 + i % 4)));
    for (int i = 0; i < 10; ++i)
        school.push_back(answer(w.civis, 46010.1 + i, 1));
    history::appendAndSync(kWordFile, kHome, home, 46010);
    history::appendAndSync(kWordFile, kSchool, school, 46010);
}

QString historyFile(history::ComputerId computer)
{
    return history::fileFor(kWordFile, computer);
}

void overwrite(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(at));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every answer and every word's mark, in a line each: a difference shows
// where it is.
QStringList linesOf(const ProgressInput &input)
{
    QStringList lines;
    for (const AnswerRecord &a : input.answers)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(a.word)
                     .arg(a.when, 0, 'g', 17)
                     .arg(a.computer)
                     .arg(a.outcome)
                     .arg(a.latinToGerman)
                     .arg(a.given);
    for (const WordState &w : input.words)
        lines << QStringLiteral("%1 %2").arg(w.latin).arg(w.beforeHistory);
    return lines;
}

} // namespace

class TestKeptAnswers : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheFiles_data();
    void sameAsTheFiles();
    void onlyWhatTheFilesGainedIsRead();
    void noCacheFolder();
    void joinedWordHasItsAnswers_data();
    void joinedWordHasItsAnswers();
};

void TestKeptAnswers::sameAsTheFiles_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");  // a copy stands in the cache folder afterwards
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("answers_appended") << "answers_appended" << true;
    QTest::newRow("late_answers_of_the_other_computer") << "late_answers" << true;
    QTest::newRow("word_begun_with_counts") << "begun_with_counts" << true;
    QTest::newRow("words_joined") << "joined" << true;
    QTest::newRow("computer_added") << "computer_added" << true;
    QTest::newRow("file_shortened") << "file_shortened" << true;
    QTest::newRow("file_rewritten_at_its_end") << "file_rewritten" << true;
    QTest::newRow("cache_damaged") << "cache_damaged" << true;
    QTest::newRow("cache_cut_off") << "cache_cut_off" << true;
    QTest::newRow("conflict_copy_of_a_file") << "conflict_copy" << false;
    QTest::newRow("history_removed") << "history_removed" << false;
}

void TestKeptAnswers::sameAsTheFiles()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);
    TestFolder folder;
    Words w;
    w.amicus.Falsch = 500;  // counted beyond its history
    w.civis.Richtig1 = 11;  // one beyond its history, until one more is recorded
    folder.write(kWordFile, fileBytes(w.all()));
    writeHistories(w);
    const ProgressInput cold = readProgressInput(kWordFile, Answers::Kept);
    QCOMPARE(linesOf(cold), linesOf(readProgressInput(kWordFile)));
    const QString cache = keptAnswersPath(kWordFile);
    QVERIFY(QFile::exists(cache));
    QVERIFY(cache.startsWith(folder.cachePath()));

    const qint64 homeSize = QFileInfo(historyFile(kHome)).size();
    if (change == u"answers_appended") {
        history::appendAndSync(kWordFile, kHome, {answer(w.civis, 46100, 4), answer(w.amicus, 46100.1, 1)}, 46100);
        history::appendAndSync(kWordFile, kSchool, {answer(w.bellum, 46101, 2)}, 46101);
    } else if (change == u"late_answers") {
        // Times among those kept, and one equal to a kept one on the other computer.
        history::appendAndSync(kWordFile, kSchool, {answer(w.amicus, 46010.25, 3), answer(w.bellum, 46020.6, 1)}, 46050);
    } else if (change == u"begun_with_counts") {
        history::Event begun;
        begun.kind = history::Kind::Created;
        begun.key = wordkey::keyOf(w.civis);
        begun.time = 46060;
        begun.page = 4;
        begun.beforeHistory = true;
        begun.counters = {0, 30, 0, 0};
        history::appendAndSync(kWordFile, kSchool, {begun}, 46060);
    } else if (change == u"joined") {
        history::Event joined;
        joined.kind = history::Kind::Joined;
        joined.key = wordkey::keyOf(w.bellum);
        joined.otherKey = wordkey::keyOf(w.amicus);
        joined.time = 46070;
        history::appendAndSync(kWordFile, kSchool, {joined, answer(w.bellum, 46070.5, 1)}, 46070);
    } else if (change == u"computer_added") {
        history::appendAndSync(kWordFile, kFriend, {answer(w.amicus, 46010.5, 4)}, 46080);
    } else if (change == u"file_shortened") {
        QVERIFY(QFile::resize(historyFile(kHome), homeSize - 10 * 32));
    } else if (change == u"file_rewritten") {
        // The same size, another answer at its end: what the fingerprint tells.
        overwrite(historyFile(kHome), homeSize - 32, QByteArray(32, '\0'));
    } else if (change == u"cache_damaged") {
        overwrite(cache, QFileInfo(cache).size() / 2, "kaputt");
    } else if (change == u"cache_cut_off") {
        QVERIFY(QFile::resize(cache, QFileInfo(cache).size() - 100));
    } else if (change == u"conflict_copy") {
        QVERIFY(QFile::copy(historyFile(kSchool), history::folderFor(kWordFile) + QStringLiteral(
                                                      "/0000000000002222 (Konflikt).verlauf")));
        history::appendAndSync(kWordFile, kSchool, {answer(w.amicus, 46090, 1)}, 46090);
    } else if (change == u"history_removed") {
        QVERIFY(QDir(history::folderFor(kWordFile)).removeRecursively());
    }

    QCOMPARE(linesOf(readProgressInput(kWordFile, Answers::Kept)), linesOf(readProgressInput(kWordFile)));
    QCOMPARE(QFile::exists(cache), kept);
    // Then answers of every word, by their keys before any join, through the
    // copy as it was kept.
    history::appendAndSync(kWordFile, kHome, {answer(w.amicus, 46300, 1), answer(w.bellum, 46300.1, 4)}, 46300);
    history::appendAndSync(kWordFile, kSchool, {answer(w.civis, 46300, 2), answer(w.bellum, 46300.05, 1)}, 46300);
    QCOMPARE(linesOf(readProgressInput(kWordFile, Answers::Kept)), linesOf(readProgressInput(kWordFile)));
}

void TestKeptAnswers::onlyWhatTheFilesGainedIsRead()
{
    TestFolder folder;
    Words w;
    folder.write(kWordFile, fileBytes(w.all()));
    writeHistories(w);
    const ProgressInput before = readProgressInput(kWordFile, Answers::Kept);
    // An answer early in the home file damaged where an append never writes:
    // the files read whole lose it, the kept copy, which does not read there
    // again, keeps it; the answer appended since is in both.
    overwrite(historyFile(kHome), 32 * 5 + 12, "x");
    history::appendAndSync(kWordFile, kHome, {answer(w.civis, 46200, 1)}, 46200);
    const ProgressInput kept = readProgressInput(kWordFile, Answers::Kept);
    const ProgressInput fromFiles = readProgressInput(kWordFile);
    QCOMPARE(kept.answers.size(), before.answers.size() + 1);
    QCOMPARE(fromFiles.answers.size(), before.answers.size());
    QCOMPARE(kept.answers.last().when, 46200.0);
    QCOMPARE(fromFiles.answers.last().when, 46200.0);
}

void TestKeptAnswers::noCacheFolder()
{
    TestFolder folder;
    Words w;
    folder.write(kWordFile, fileBytes(w.all()));
    writeHistories(w);
    // The cache folder cannot be made: a file stands where it would be.
    folder.write(QStringLiteral("kein-ordner"), "x");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.file(QStringLiteral("kein-ordner"))));
    QCOMPARE(linesOf(readProgressInput(kWordFile, Answers::Kept)), linesOf(readProgressInput(kWordFile)));
    QVERIFY(!QFile::exists(keptAnswersPath(kWordFile)));
}

void TestKeptAnswers::joinedWordHasItsAnswers_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("from_the_files") << false;
    QTest::newRow("through_the_kept_copy") << true;
}

// A word entered on two computers, made one by a merge that kept the later
// form: the file holds that form, whose key is not the smaller of the two,
// and every answer of both forms is its own.
void TestKeptAnswers::joinedWordHasItsAnswers()
{
    QFETCH(bool, kept);
    TestFolder folder;
    const TWort atHome = testWord(3, "amicus", "Freund", 46000.5);
    const TWort begunAtSchool = testWord(3, "amicus", "Freund, Bekannter", 46005.5);
    TWort atSchool = begunAtSchool;
    atSchool.Richtig1 = 2;
    atSchool.Falsch = 1;
    QVERIFY(wordkey::keyOf(atSchool) > wordkey::keyOf(atHome));
    folder.write(kWordFile, fileBytes({atSchool}));
    history::Event joined;
    joined.kind = history::Kind::Joined;
    joined.key = wordkey::keyOf(atSchool);
    joined.otherKey = wordkey::keyOf(atHome);
    joined.time = 46020;
    history::appendAndSync(kWordFile, kHome,
                           {history::entryFor(history::Kind::Created, atHome, 46000.5), answer(atHome, 46010, 1),
                            answer(atHome, 46011, 1), joined},
                           46020);
    history::appendAndSync(kWordFile, kSchool,
                           {history::entryFor(history::Kind::Created, begunAtSchool, 46005.5), answer(atSchool, 46012, 4)},
                           46012);

    const ProgressInput input = readProgressInput(kWordFile, kept ? Answers::Kept : Answers::FromFiles);
    QCOMPARE(input.words.size(), 1);
    QCOMPARE(input.answers.size(), 3);
    for (const AnswerRecord &a : input.answers)
        QCOMPARE(a.word, input.words.first().word);
    QVERIFY(!input.words.first().beforeHistory);
}

QTEST_GUILESS_MAIN(TestKeptAnswers)
#include "tst_keptanswers.moc"
