#pragma once

#include "appstate.h"
#include "form.h"
#include "practicerun.h"
#include "testfolder.h"
#include "trainerwindows.h"

#include <QStringList>

#include <functional>

// The seam as tests implement it: every request is written into `calls`
// ("editor", "options", "review", "correction", "statistics", "practice 2",
// "hide main", "main") and then does what the test plugged in, if anything.
// A plain window plays the main window: hidden and shown again on request.
class RecordingWindows : public trainer::TrainerWindows
{
public:
    RecordingWindows();

    void showEditor() override;
    void showOptions() override;
    void showReview() override;
    void showCorrection() override;
    void showStatistics() override;
    void startPractice(quint8 mode) override;
    void hideMainWindow() override;
    void returnToMainWindow() override;

    QStringList calls;
    std::function<void()> onEditor;
    std::function<void()> onOptions;
    std::function<void()> onReview;
    std::function<void()> onCorrection;
    std::function<void()> onStatistics;
    std::function<void(quint8 mode)> onPractice;

    Form mainWindow;

private:
    void request(const QString &what, const std::function<void()> &action);
};

// A trainer in a fresh working folder: its shared state, one practice run
// and the recording seam. The word file is opened only where a test asks.
struct TrainerFixture
{
    TestFolder folder;
    AppState state;
    trainer::PracticeRun run;
    RecordingWindows windows;

    // Writes the word file and opens it as the main window does.
    bool openWordFile(const QByteArray &bytes);
    QByteArray wordFile() const;
};
