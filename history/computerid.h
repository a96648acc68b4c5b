#pragma once

#include "wordkey.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

// Which computer wrote a history: a random number made once per user account
// and kept in the user's own settings, outside the synced vocabulary folder,
// so that two computers never share one.
namespace computerid {

using ComputerId = quint64;

// "<config>/vokabix2", with <config> the user's settings folder.
QString defaultFolder();

// The id kept in `folder` (file "rechner-id": 16 hexadecimal digits), made
// there the first time. Two programs starting at once agree on one id.
// Nothing when the folder cannot hold it; `problem` then says why, in German.
std::optional<ComputerId> thisComputer(const QString &folder = defaultFolder(), QString *problem = nullptr);

// The same, asked once a program run: every writer of one run uses one id.
std::optional<ComputerId> thisComputerOnce();

// 16 lowercase hexadecimal digits, and back; nothing for any other text or 0.
QString toText(ComputerId id);
std::optional<ComputerId> fromText(QStringView text);

// The computer's part of the word stamps it makes.
quint32 stampTag(ComputerId id);
// This computer's tag (0 where it has no id).
quint32 thisComputersTag();
// The stamp of a word entered now on this computer: this millisecond, tagged
// with this computer, never one of `taken`.
double newWordStamp(const QSet<wordkey::WordKey> &taken = {});

} // namespace computerid
