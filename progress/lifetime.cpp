#include "lifetime.h"

#include "progressfigures.h"

#include "fileerror.h"
#include "historyfolder.h"
#include "twort.h"

#include <QFile>
#include <QHash>

#include <bit>
#include <cerrno>
#include <cmath>
#include <random>

namespace progress {

namespace {
// A local date and hour as a date/time value, without a clock's time zone:
// the values are local time already.
double at(QDate date, double hours)
{
    return double(dayNumber(date)) + hours / 24;
}

constexpr history::ComputerId kFirstComputer = 0x11ed5eed00000001ULL;
constexpr double kMade = 40000;  // when the history files were made: before every answer
} // namespace

ProgressInput generatedLifetime(QDate today, int answers, int years)
{
    constexpr int kPages = 60, kWordsPerPage = 20, kPagesBeforeHistory = 3;
    std::mt19937 random(20261217);
    const QDate start = today.addYears(-years);
    const int totalDays = int(start.daysTo(today)) + 1;
    const QStringList computers = {QStringLiteral("Zuhause"), QStringLiteral("Schule")};
    const QStringList wrong = {QStringLiteral("Freund"), QStringLiteral("Weg"), QStringLiteral("lieben"),
                               QStringLiteral("Haus"), QStringLiteral("gehen")};

    ProgressInput input;
    QVector<int> practised;  // answers per word so far, for how well it goes
    for (int page = 1; page <= kPages; ++page) {
        // A new page about every seven weeks, the first ones before the history.
        const QDate entered = start.addDays(qint64(page - 1) * (totalDays - 30) / kPages);
        for (int i = 0; i < kWordsPerPage; ++i) {
            WordState w;
            w.eingegeben = at(entered, 16 + i / 3600.0);
            w.word = std::bit_cast<quint64>(w.eingegeben);
            w.page = page;
            w.latin = QStringLiteral("verbum%1_%2").arg(page).arg(i);
            w.german = QStringLiteral("Wort %1.%2").arg(page).arg(i);
            w.beforeHistory = page <= kPagesBeforeHistory;
            if (w.beforeHistory) {
                w.richtig1 = quint16(5 + random() % 20);
                w.richtig2 = quint16(random() % 4);
                w.falsch = quint16(random() % 5);
                w.ergebnis = quint8(random() % 3 == 0 ? 4 : 1);
            }
            input.words.append(w);
            practised.append(0);
        }
    }

    const int perDay = qMax(1, int(answers / (totalDays * 0.6)));
    std::uniform_real_distribution<double> unit(0, 1);
    input.answers.reserve(answers);
    for (int day = 0; day < totalDays && input.answers.size() < answers; ++day) {
        if (unit(random) > 0.6)
            continue;
        const QDate date = start.addDays(day);
        // Pages entered up to this day; the newest are practised most.
        int known = 0;
        while (known < input.words.size() && input.words[known].eingegeben < at(date, 24))
            ++known;
        if (known <= kPagesBeforeHistory * kWordsPerPage)
            continue;
        // Half of the school days begin at school and go on at home.
        const bool atSchool = date.dayOfWeek() <= 5 && unit(random) < 0.5;
        const int count = qMin(perDay / 2 + int(random() % uint(perDay)), answers - int(input.answers.size()));
        double when = at(date, 15 + int(random() % 4));
        for (int n = 0; n < count; ++n) {
            const int recent = qMin(known, 3 * kWordsPerPage);
            const int index = known - 1 - int(random() % uint(recent));
            WordState &w = input.words[index];
            const double skill = qMin(0.9, 0.35 + 0.08 * practised[index]);
            const double r = unit(random);
            const quint8 outcome = r < skill ? 1 : r < skill + 0.08 ? 2 : r < skill + 0.12 ? 3 : 4;
            when += 20.0 / 86400;
            const QString &computer = computers[atSchool && n < count / 2 ? 1 : 0];
            input.answers.append({w.word, when, computer, outcome, true,
                                  outcome == 1 ? QString() : wrong[int(random() % uint(wrong.size()))]});
            ++practised[index];
            // The first answer of a day stands for the run's first question.
            if (std::floor(w.geuebt) != double(dayNumber(date)))
                w.ergebnis = outcome;
            quint16 &counter = outcome == 1 ? w.richtig1 : outcome == 2 ? w.richtig2 : outcome == 3 ? w.richtig3 : w.falsch;
            ++counter;
            w.geuebt = when;
        }
    }
    return input;
}

void writeLifetime(const ProgressInput &input, const QString &wordFilePath)
{
    QByteArray words;
    std::vector<history::Event> entries;
    for (const WordState &w : input.words) {
        TWort record = newWord(w.page, w.latin.toLatin1(), w.german.toLatin1(), {}, w.eingegeben);
        record.Richtig1 = w.richtig1;
        record.Richtig2 = w.richtig2;
        record.Richtig3 = w.richtig3;
        record.Falsch = w.falsch;
        record.Ergebnis = w.ergebnis;
        record.Geuebt = w.geuebt;
        words.append(reinterpret_cast<const char *>(&record), sizeof record);
        history::Event made;
        made.kind = history::Kind::Created;
        made.key = w.word;
        made.time = w.eingegeben;
        made.page = w.page;
        made.latin = record.Latein.text();
        made.german = record.Deutsch.text();
        // A word from before the history brings the counters it has now: it
        // has no answers in the history.
        made.beforeHistory = w.beforeHistory;
        if (w.beforeHistory)
            made.counters = {w.richtig1, w.richtig2, w.richtig3, w.falsch};
        entries.push_back(made);
    }
    QFile file(wordFilePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(words) != words.size() || !file.flush())
        throw FileError::forFile(wordFilePath, errno);
    file.close();

    // Each computer's answers in its own file, the words made on the first.
    QHash<QString, size_t> computers;
    std::vector<std::vector<history::Event>> byComputer(1, std::move(entries));
    for (const AnswerRecord &a : input.answers) {
        const size_t which = computers.value(a.computer, computers.size());
        computers.insert(a.computer, which);
        byComputer.resize(std::max(byComputer.size(), which + 1));
        history::Event answer;
        answer.key = a.word;
        answer.time = a.when;
        answer.outcome = a.outcome;
        answer.direction = a.latinToGerman ? history::Direction::LatinToGerman : history::Direction::GermanToLatin;
        byComputer[which].push_back(answer);
    }
    for (size_t c = 0; c < byComputer.size(); ++c)
        history::appendAndSync(wordFilePath, kFirstComputer + c, byComputer[c], kMade);
}

} // namespace progress
