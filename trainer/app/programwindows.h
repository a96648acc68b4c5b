#pragma once

#include "practicerun.h"
#include "statisticsfigures.h"
#include "trainerwindows.h"

#include <QFuture>
#include <QFutureWatcher>

#include <memory>

struct AppState;

namespace trainer {

class THintergrund;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;

// The trainer's windows, each created once, and the one place where they
// meet: every request of one window for another is answered here.
class ProgramWindows final : public TrainerWindows
{
public:
    // Makes what the first screen needs: the main window (it opens the word
    // file and reads the settings) and the background, and seeds the random
    // generator. The statistics
    // figures are read meanwhile on a thread of their own, from the file as
    // it is at the start; their window is made as soon as they are in, so
    // that a read error is told at once. Every other window is made when it
    // is first asked for. When the word file cannot be opened, only the main
    // window is made. Conflict copies of the word file are merged right after
    // it is opened, before anything reads it.
    explicit ProgramWindows(AppState &state);
    ~ProgramWindows() override;

    bool hasFileError() const;

    // The windows themselves, for the program's start and for tests that
    // drive the whole trainer.
    TForm1 &mainWindow() const { return *m_form1; }
    TForm2 &editor();
    TForm3 &options();
    TForm4 &question();
    THintergrund &background() const { return *m_hintergrund; }
    TForm5 &review();
    // Waits for the figures when they are not in yet.
    TForm6 &statistics();
    TForm7 &correction();

    void showEditor() override;
    void showOptions() override;
    void showReview() override;
    void showCorrection() override;
    void showStatistics() override;
    void startPractice(quint8 mode) override;
    void hideMainWindow() override;
    void returnToMainWindow() override;

private:
    AppState &m_state;
    PracticeRun m_run;
    QFuture<StartFigures> m_startFigures;
    QFutureWatcher<StartFigures> m_startFiguresIn;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm4> m_form4;
    std::unique_ptr<THintergrund> m_hintergrund;
    std::unique_ptr<TForm5> m_form5;
    std::unique_ptr<TForm6> m_form6;
    std::unique_ptr<TForm7> m_form7;
};

} // namespace trainer
