#include "answerfold.h"

#include "historyrecord.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <set>
#include <tuple>

namespace history {

void AnswerFold::take(const Event &answer)
{
    ++answered[answer.outcome - 1];
    if (timeOrder(answer.time) > timeOrder(lastAnswer))
        lastAnswer = answer.time;
    if (answer.outcome != 1 && timeOrder(answer.time) > timeOrder(lastMiss))
        lastMiss = answer.time;
    const Latest mine{answer.computer, timeOrder(answer.time), answer.sequence};
    const auto of = std::find_if(latest.begin(), latest.end(),
                                 [&](const Latest &l) { return l.computer == answer.computer; });
    if (of == latest.end())
        latest.push_back(mine);
    else if (std::tie(mine.time, mine.sequence) > std::tie(of->time, of->sequence))
        *of = mine;
}

bool readApart(const std::vector<NamedBytes> &files, const std::function<void(const Event &)> &answer,
               Reading &others)
{
    std::set<ComputerId> seen;
    for (const NamedBytes &file : files) {
        const std::optional<ComputerId> named = computerid::fromText(QStringView(file.name).left(16));
        FileReading one;
        quint32 previous = 0;
        bool inOrder = true;
        decodeInto(file.bytes, one, [&](const Event &e) {
            inOrder = inOrder && e.sequence > previous;
            previous = e.sequence;
            if (e.kind != Kind::Answer)
                return true;
            if (const std::optional<ComputerId> computer = one.computer ? one.computer : named) {
                Event mine = e;
                mine.computer = *computer;
                answer(mine);
            }
            return false;
        });
        const std::optional<ComputerId> computer = one.computer ? one.computer : named;
        if (!computer)
            continue;  // `read` names it; nothing in it can be told apart
        // A file of one computer read twice, or an id two files share, and
        // a file whose numbers do not grow: only the whole reading tells.
        if (!inOrder || !seen.insert(*computer).second)
            return false;
        others.damaged += one.damaged;
        others.unknown += one.unknown;
        for (Event &e : one.events) {
            e.computer = *computer;
            others.events.push_back(std::move(e));
        }
    }
    putInReplayOrder(others);
    return true;
}

std::optional<FoldedReading> readFolded(const std::vector<NamedBytes> &files)
{
    FoldedReading folded;
    Reading others;
    if (!readApart(files, [&](const Event &answer) { folded.answers[answer.key].take(answer); }, others))
        return std::nullopt;
    folded.entries = std::move(others.events);
    folded.damaged = others.damaged;
    folded.unknown = others.unknown;
    return folded;
}

std::optional<std::vector<NamedBytes>> filesIn(const QString &folder)
{
    std::vector<NamedBytes> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.verlauf")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;  // read() says why
        files.push_back({name, file.readAll()});
    }
    return files;
}

std::optional<FoldedReading> readFolded(const QString &folder)
{
    const std::optional<std::vector<NamedBytes>> files = filesIn(folder);
    return files ? readFolded(*files) : std::nullopt;
}

} // namespace history
