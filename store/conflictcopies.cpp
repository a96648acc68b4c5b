#include "conflictcopies.h"

#include "osfile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace conflictcopies {
namespace {

QRegularExpression patternFor(const QString &wordFileName)
{
    const QFileInfo name(wordFileName);
    const QString stem = QRegularExpression::escape(name.completeBaseName());
    const QString suffix = QRegularExpression::escape(name.suffix());
    const QString date = QStringLiteral("\\d{4}-\\d{2}-\\d{2}");
    const QString tools =
        QStringLiteral("\\.sync-conflict-\\d{8}-\\d{6}-[A-Za-z0-9]{7}"  // Syncthing
                       "| \\(conflicted copy (?:.+ )?%1 \\d{6}\\)"         // Nextcloud
                       "| \\(.+'s conflicted copy %1\\)"                    // Dropbox
                       "| \\(Konfliktkopie von .+ %1\\)"                    // Dropbox, German
                       "|_conflict-\\d{8}-\\d{6}")                          // ownCloud
            .arg(date);
    // A tool on a system that ignores case may write the name in other case.
    return QRegularExpression(QStringLiteral("^%1(?:%2)\\.%3$").arg(stem, tools, suffix),
                              QRegularExpression::CaseInsensitiveOption);
}

// Names that look like a copy of the word file but are none of the tools':
// a browser's or a system's "(1)", a doubled suffix, a tool's name cut or
// changed, the word file's own name in other case.
QRegularExpression nearMissPatternFor(const QString &wordFileName)
{
    const QFileInfo name(wordFileName);
    const QString stem = QRegularExpression::escape(name.completeBaseName());
    const QString suffix = QRegularExpression::escape(name.suffix());
    return QRegularExpression(QStringLiteral("^%1(?:[ _-]?\\(\\d+\\)\\.%2|\\.%2 ?\\(\\d+\\)|.*\\.%2\\.%2"
                                             "|.*(?:conflict|konflikt).*\\.%2.*|\\.%2)$")
                                  .arg(stem, suffix),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool isCopyName(const QString &name, const QString &wordFileName)
{
    return patternFor(wordFileName).match(name).hasMatch();
}

QStringList find(const QString &wordFilePath)
{
    const QFileInfo wordFile(wordFilePath);
    const QString folder = wordFile.absolutePath();
    const QRegularExpression pattern = patternFor(wordFile.fileName());
    QStringList copies;
    for (const QString &name : osfile::namesIn(folder)) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QFileInfo copy(folder + u'/' + name);
        if (copy.isFile() && !copy.isSymLink())
            copies << copy.filePath();
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

QStringList nearMisses(const QString &wordFilePath)
{
    const QFileInfo wordFile(wordFilePath);
    const QRegularExpression copy = patternFor(wordFile.fileName());
    const QRegularExpression nearMiss = nearMissPatternFor(wordFile.fileName());
    QStringList names;
    for (const QString &name : osfile::namesIn(wordFile.absolutePath())) {
        if (name != wordFile.fileName() && nearMiss.match(name).hasMatch() && !copy.match(name).hasMatch()
            && QFileInfo(wordFile.absolutePath() + u'/' + name).isFile())
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace conflictcopies
