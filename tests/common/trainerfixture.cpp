/*
 * Implements the recording seam: every request first appends its name to calls and then runs
 * whatever handler the test plugged in. A test can therefore check the order of requests and also
 * react to them. The fixture writes the word file into the test folder before opening it.
 */
#include "trainerfixture.h"

RecordingWindows::RecordingWindows()
{
    mainWindow.setWindowTitle(QStringLiteral("Hauptfenster"));
}

void RecordingWindows::request(const QString &what, const std::function<void()> &action)
{
    calls.append(what);
    if (action)
        action();
}

void RecordingWindows::showEditor() { request(QStringLiteral("editor"), onEditor); }
void RecordingWindows::showOptions() { request(QStringLiteral("options"), onOptions); }
void RecordingWindows::showReview() { request(QStringLiteral("review"), onReview); }
void RecordingWindows::showCorrection() { request(QStringLiteral("correction"), onCorrection); }
void RecordingWindows::showStatistics() { request(QStringLiteral("statistics"), onStatistics); }

void RecordingWindows::startPractice(quint8 mode)
{
    calls.append(QStringLiteral("practice %1").arg(mode));
    if (onPractice)
        onPractice(mode);
}

void RecordingWindows::hideMainWindow()
{
    calls.append(QStringLiteral("hide main"));
    mainWindow.hide();
}

void RecordingWindows::returnToMainWindow()
{
    calls.append(QStringLiteral("main"));
    mainWindow.show();
}

bool TrainerFixture::openWordFile(const QByteArray &bytes)
{
    folder.write(QStringLiteral("vokabix2.dat"), bytes);
    // openAtStart reads the file that was just written, so the write has to come first.
    return state.store.openAtStart();
}

QByteArray TrainerFixture::wordFile() const
{
    return folder.read(QStringLiteral("vokabix2.dat"));
}
