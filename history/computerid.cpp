/*
 * Gives each user account a random nonzero 64-bit id, kept as 16 lowercase hexadecimal digits in a
 * file "rechner-id", and derives word-stamp tags from it. thisComputer reads the file, or creates
 * it by writing a temporary file and renaming it, then reads back whichever id stands.
 * thisComputerOnce keeps the answer for the run, and thisComputersTag and newWordStamp build on
 * it.
 */
#include "computerid.h"

#include "datetime.h"
#include "wordkey.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace computerid {
namespace {

const QString kFileName = QStringLiteral("rechner-id");

std::optional<ComputerId> readFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 64 bytes are read and trimmed, so the 16 digits followed by a newline read back,
    // while longer or other text gives nothing.
    return fromText(QString::fromLatin1(file.read(64)).trimmed());
}

} // namespace

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vokabix2");
}

QString toText(ComputerId id)
{
    // Width 16, base 16, padded with '0': id 255 gives "00000000000000ff".
    return QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0'));
}

std::optional<ComputerId> fromText(QStringView text)
{
    if (text.size() != 16)
        return std::nullopt;
    for (QChar c : text) {
        // Only lowercase hexadecimal digits pass, so uppercase text or a sign is refused before
        // toULongLong could take it.
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    bool ok = false;
    const ComputerId id = text.toULongLong(&ok, 16);
    // 0 is refused, so no valid id is 0 and 0 can mean none.
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

quint32 stampTag(ComputerId id)
{
    // Id 0 gives tag 0.
    return quint32(id % wordkey::kTags);
}

std::optional<ComputerId> thisComputer(const QString &folder, QString *problem)
{
    const QString path = folder + u'/' + kFileName;
    if (const auto id = readFrom(path))
        return id;
    const auto fail = [&](const QString &why) -> std::optional<ComputerId> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // A file that exists but does not read as an id is reported, not replaced with a new id.
    if (QFile::exists(path))
        return fail(QStringLiteral("Die Kennung dieses Rechners in „%1“ ist unlesbar oder beschädigt.").arg(path));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Der Ordner „%1“ für die Kennung dieses Rechners lässt sich nicht anlegen.").arg(folder));

    ComputerId id = 0;
    // Drawn again until nonzero, since fromText would refuse 0 when it is read back.
    while (id == 0)
        id = QRandomGenerator::system()->generate64();
    // Written whole beside, then given its name only if no other program
    // gave it one meanwhile; the id that stands is the one used.
    QTemporaryFile fresh(path + QStringLiteral(".XXXXXX"));
    // 17 bytes: the 16 digits and a newline.
    if (!fresh.open() || fresh.write(toText(id).toLatin1() + '\n') != 17 || !fresh.flush())
        return fail(QStringLiteral("Die Kennung dieses Rechners lässt sich in „%1“ nicht speichern.").arg(folder));
    // The rename fails when the name already exists, so an id another program stored first stays.
    // The temporary file is then removed when fresh is destroyed, and it is kept only after a
    // rename that succeeds.
    if (fresh.rename(path))
        fresh.setAutoRemove(false);
    // The id that now stands is read back and used, so programs that raced all end up with one id.
    if (const auto stands = readFrom(path))
        return stands;
    return fail(QStringLiteral("Die Kennung dieses Rechners lässt sich in „%1“ nicht speichern.").arg(folder));
}

std::optional<ComputerId> thisComputerOnce()
{
    // Asked once, on the first call; a failure is kept as well, so the run never asks again.
    static const std::optional<ComputerId> id = thisComputer();
    return id;
}

quint32 thisComputersTag()
{
    return stampTag(thisComputerOnce().value_or(0));
}

double newWordStamp(const QSet<wordkey::WordKey> &taken)
{
    return wordkey::ownStamp(datetime::now(), thisComputersTag(), taken);
}

} // namespace computerid
