/*
 * Runs child programs that change a word file during test campaigns, and gives the rounds around
 * them their helpers. ChangeChild starts a program with separate output channels. It waits for a
 * "ready" line, then writes "go" and notes the steady-clock time. After that it reads a "done
 * <start> <end>" line carrying the child's change times. Its destructor kills a child that is
 * still running. CampaignOptions reads flag and value pairs and builds each child's argument list.
 * The free functions reset a round folder, list leftover files, count records that went missing,
 * and time and summarize runs.
 */
#include "campaignkit.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

ChangeChild::ChangeChild(const QString &program, const QStringList &arguments)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, arguments);
}

ChangeChild::~ChangeChild()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ChangeChild::waitReady(int timeoutMs)
{
    // True only if the process started and its first trimmed line is exactly "ready"; any other
    // line or a timeout gives false.
    return m_process.waitForStarted(timeoutMs) && nextLine(timeoutMs) == "ready";
}

bool ChangeChild::waitDone(int timeoutMs)
{
    const QList<QByteArray> words = nextLine(timeoutMs).split(' ');
    // The line must split into exactly three words; for example, "done 120 450" sets start 120 and
    // end 450, and a non-number word becomes 0.
    if (words.size() != 3 || words.at(0) != "done")
        return false;
    m_changeStart = words.at(1).toLongLong();
    m_changeEnd = words.at(2).toLongLong();
    return true;
}

QByteArray ChangeChild::nextLine(int timeoutMs)
{
    // A process that has ended keeps its last output readable.
    while (!m_process.canReadLine()) {
        // Returns an empty line when the child has ended or no data arrives in time; each wait
        // restarts, so the total wait can exceed timeoutMs.
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(timeoutMs))
            return {};
    }
    return m_process.readLine().trimmed();
}

qint64 ChangeChild::go()
{
    // The time is taken before the write, so it lies at or before the moment the child can read
    // "go"; it uses the same clock as millisecondsSince.
    const qint64 at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    m_process.write("go\n");
    // The result of the wait is not checked, so the time is returned even if the write stalls.
    m_process.waitForBytesWritten(1000);
    return at;
}

void ChangeChild::kill()
{
    m_process.kill();  // SIGKILL
}

bool ChangeChild::waitEnd(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

bool ChangeChild::finishedNormally() const
{
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool ChangeChild::wasKilled() const
{
    // CrashExit covers a kill and any other abnormal end.
    return m_process.exitStatus() == QProcess::CrashExit;
}

QString ChangeChild::errorText()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
}

CampaignOptions CampaignOptions::parse(const QStringList &arguments, int defaultCount)
{
    CampaignOptions options;
    options.count = defaultCount;
    // Index 0 is skipped and names are read in pairs, so an unknown name drops its value, a lone
    // trailing name is ignored, and a repeated flag takes its last value.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == QLatin1String("--child"))
            options.child = value;
        else if (name == QLatin1String("--fixture"))
            options.fixture = value;
        else if (name == QLatin1String("--work"))
            options.work = value;
        else if (name == QLatin1String("--count"))
            options.count = value.toInt();
        else if (name == QLatin1String("--seed"))
            options.seed = value.toUInt();
        else if (name == QLatin1String("--import-page"))
            options.importPage = value.toInt();
        else if (name == QLatin1String("--folder-kind"))
            options.folderKind = value;
    }
    // A seed of 0 counts as unset, so even an explicit "--seed 0" is replaced by a clock value.
    if (options.seed == 0)
        options.seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    return options;
}

namespace {
QStringList inFolderKind(QStringList arguments, bool inPlace)
{
    if (inPlace)
        arguments << QStringLiteral("--no-new-files");
    return arguments;
}
} // namespace

QStringList CampaignOptions::writeBackArguments(const QString &folder, bool inPlace) const
{
    return inFolderKind({QStringLiteral("writeback"), folder}, inPlace);
}

QStringList CampaignOptions::importArguments(const QString &folder, bool inPlace) const
{
    return inFolderKind({QStringLiteral("import"), folder, QString::number(importPage)}, inPlace);
}

QStringList CampaignOptions::listImportArguments(const QString &folder, bool inPlace) const
{
    return inFolderKind({QStringLiteral("listimport"), folder}, inPlace);
}

QStringList CampaignOptions::startArguments(const QString &folder) const
{
    // Start arguments always take the in-place form.
    return inFolderKind({QStringLiteral("start"), folder}, true);
}

QString useJournalFolderIn(const QString &work)
{
    const QString cache = QDir(work).filePath(QStringLiteral("cache"));
    QDir().mkpath(cache);
    // Points the cache at the work folder, so child processes started afterwards, which inherit
    // this environment, keep their journal folder inside the campaign's work folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    return QDir(cache).filePath(QStringLiteral("vokabix2"));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool prepareRound(const QString &folder, const QByteArray &words, const QString &fixture, bool inPlace)
{
    QDir dir(folder);
    // Each round starts from an empty folder; a failed removal aborts the round.
    if (dir.exists() && !dir.removeRecursively())
        return false;
    // In-place rounds also need an empty "Sicherungen" subfolder.
    if (!QDir().mkpath(folder) || (inPlace && !dir.mkdir(QStringLiteral("Sicherungen"))))
        return false;
    // QFile::copy refuses an existing target, which cannot occur here because the folder was just
    // emptied.
    return writeFile(dir.filePath(QLatin1String(kWordFileName)), words)
        && QFile::copy(QDir(fixture).filePath(QLatin1String(kImportFileName)),
                       dir.filePath(QLatin1String(kImportFileName)));
}

QStringList strayFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QLatin1String(kWordFileName));
    names.removeAll(QLatin1String(kImportFileName));
    // The word file's lock file counts as expected, so only other names are reported.
    names.removeAll(QLatin1String(kWordFileName) + QLatin1String(".lock"));
    return names;
}

int missingRecords(const QByteArray &expected, const QByteArray &actual)
{
    std::map<QByteArray, int> present;
    // Only whole records are compared, and a trailing partial record is ignored.
    for (qsizetype at = 0; at + kRecordBytes <= actual.size(); at += kRecordBytes)
        ++present[actual.mid(at, kRecordBytes)];
    int missing = 0;
    for (qsizetype at = 0; at + kRecordBytes <= expected.size(); at += kRecordBytes) {
        // Missing records are counted as a multiset: if a record appears twice in expected and
        // once in actual, it adds 1 to the count.
        int &left = present[expected.mid(at, kRecordBytes)];
        if (left > 0)
            --left;
        else
            ++missing;
    }
    return missing;
}

double millisecondsSince(qint64 steadyNs)
{
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return double(now - steadyNs) / 1e6;
}

void sleepMicroseconds(qint64 us)
{
    // Zero or negative durations return at once.
    if (us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For an even count this returns the upper middle value, so {1,2,3,4} gives 3.
    return values[values.size() / 2];
}
