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
    return QRegularExpression(QStringLiteral("^%1(?:%2)\\.%3$").arg(stem, tools, suffix));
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

} // namespace conflictcopies
