// A learning history of two computers for the words of a word file, written
// into the "Verlauf" folder beside it: every word's beginning on the first
// computer, then ANSWERS answers spread over eight years, each computer half.
//
//   generate_history WORDFILE [ANSWERS]      (ANSWERS defaults to 160000)
#include "historyfolder.h"
#include "historyrecord.h"
#include "wordentries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: generate_history WORDFILE [ANSWERS]\n");
        return 2;
    }
    // toInt gives 0 for text that is not a number, so the loop below writes no answers and only
    // the beginnings remain.
    const int answers = args.size() == 3 ? args[2].toInt() : 160000;
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(file.errorString()));
        return 2;
    }
    const QByteArray words = file.readAll();
    std::vector<history::WordKey> keys;
    std::vector<history::Event> entries[2];
    // Only whole records are read; a tail shorter than kRecordSize is ignored, and records that
    // are not words give no key.
    for (qsizetype at = 0; at + kRecordSize <= words.size(); at += kRecordSize) {
        const TWort &w = *reinterpret_cast<const TWort *>(words.constData() + at);
        if (!w.isWord())
            continue;
        // Every beginning goes to the first computer, dated 43000.0, the same time the headers
        // give as the start.
        history::Event begun = history::entryFor(history::Kind::Created, w, 43000.0);
        begun.beforeHistory = true;
        entries[0].push_back(begun);
        keys.push_back(begun.key);
    }
    for (int i = 0; i < answers && !keys.empty(); ++i) {
        history::Event answer;
        answer.kind = history::Kind::Answer;
        // Keys are picked by i*7919 mod the key count: with 10 keys, i=1 takes key 9 and i=2 takes
        // key 8 (15838 mod 10).
        answer.key = keys[size_t(i) * 7919 % keys.size()];
        // Answers are spread evenly over 2922 days: with 160000 answers, each one comes about
        // 0.018 days after the one before.
        answer.time = 43000.0 + i * (8 * 365.25 / answers);
        answer.outcome = quint8(1 + i % 4);
        // Even answers go to the first computer and odd ones to the second, so the first gets the
        // extra answer when the count is odd.
        entries[i % 2].push_back(answer);
    }
    const QString folder = history::folderFor(args[1]);
    QDir().mkpath(folder);
    // The ids are fixed, so a rerun truncates and rewrites the same two files.
    const history::ComputerId computers[] = {0x1111aaaa2222bbbbULL, 0x3333cccc4444ddddULL};
    for (int c = 0; c < 2; ++c) {
        QFile out(folder + u'/' + computerid::toText(computers[c]) + QStringLiteral(".verlauf"));
        const QByteArray bytes = history::encodeHeader(computers[c], 43000.0) + history::encode(entries[c], 1);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(out.fileName()), qPrintable(out.errorString()));
            return 1;
        }
    }
    return 0;
}
