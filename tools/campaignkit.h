#pragma once

// What the crash and the race campaign share: the change_child processes,
// the folders each round works in, and comparing word files.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <random>
#include <vector>

constexpr const char *kWordFileName = "vokabix2.dat";
constexpr const char *kImportFileName = "import.dat";
constexpr int kRecordBytes = 332;

// A change_child process: started, ready, told to go, ended or killed.
class ChangeChild
{
public:
    ChangeChild(const QString &program, const QStringList &arguments);
    ~ChangeChild();

    // Waits for its "ready"; false when it ended or said nothing in time.
    bool waitReady(int timeoutMs = 10000);
    // Tells it to make its change; returns the moment, in ns of the steady clock
    // (CLOCK_MONOTONIC, as the child's).
    qint64 go();
    // Waits for its "done", printed right after the change; false when it ended
    // or said nothing in time.
    bool waitDone(int timeoutMs = 30000);
    // When the change began and ended, in ns of the steady clock, from its "done".
    qint64 changeStart() const { return m_changeStart; }
    qint64 changeEnd() const { return m_changeEnd; }
    void kill();
    // Waits for its end; false when it is still running after the timeout.
    bool waitEnd(int timeoutMs = 30000);

    bool finishedNormally() const;  // exit code 0
    bool wasKilled() const;         // ended by a signal
    QString errorText();

private:
    QByteArray nextLine(int timeoutMs);

    QProcess m_process;
    qint64 m_changeStart = 0;
    qint64 m_changeEnd = 0;
};

// The options of a campaign, from "--name value" pairs.
struct CampaignOptions
{
    QString child;         // the change_child executable
    QString fixture;       // folder with vokabix2.dat and import.dat
    QString work;          // folder for the rounds; a temporary one when empty
    int count = 0;         // kills or rounds
    unsigned seed = 0;     // 0: from the clock
    int importPage = 3;
    // "no-new-files": the children treat the folder as one that takes no new
    // file and change the word file in place.
    QString folderKind = QStringLiteral("normal");

    static CampaignOptions parse(const QStringList &arguments, int defaultCount);
    QStringList writeBackArguments(const QString &folder, bool inPlace = false) const;
    QStringList importArguments(const QString &folder, bool inPlace = false) const;
    QStringList listImportArguments(const QString &folder, bool inPlace = false) const;
    QStringList startArguments(const QString &folder) const;
    bool inPlace() const { return folderKind == QLatin1String("no-new-files"); }
};

// The folder where the children keep the journals of changes in place: set
// as their cache folder, so a campaign can see what they leave there.
QString useJournalFolderIn(const QString &work);

QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Empties `folder` and puts the word file `words` and the fixture's import
// file into it; with `inPlace` also the backup folder, made beforehand as a
// folder that takes no new file needs it.
bool prepareRound(const QString &folder, const QByteArray &words, const QString &fixture,
                  bool inPlace = false);

// Names in `folder` other than the word file, the import file and the lock file.
QStringList strayFiles(const QString &folder);

// Records of `expected` that `actual` lacks, each record counted as often as
// it is missing; an incomplete record at the end of `actual` counts for nothing.
int missingRecords(const QByteArray &expected, const QByteArray &actual);

double millisecondsSince(qint64 steadyNs);
void sleepMicroseconds(qint64 us);
double median(std::vector<double> values);
