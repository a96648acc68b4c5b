/*
 * Builds the shared state with the word file and settings file inside `folder`, or under their
 * bare names when `folder` is empty.
 */
#include "appstate.h"

#include <QDir>

namespace {
QString inFolder(const QString &folder, const char *name)
{
    const QString file = QString::fromLatin1(name);
    return folder.isEmpty() ? file : QDir(folder).filePath(file);
}
} // namespace

AppState::AppState(const QString &folder)
    : store(inFolder(folder, WordFile::kFileName)),
      settings(inFolder(folder, Settings::kFileName))
{
}
