#pragma once

#include "practicerun.h"
#include "trainerwindows.h"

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
    // Creates the windows in their fixed order: the main window first (it
    // opens the word file and reads the settings), the statistics after the
    // background. When the word file cannot be opened, only the main window
    // is made.
    explicit ProgramWindows(AppState &state);
    ~ProgramWindows() override;

    bool hasFileError() const;

    // The windows themselves, for the program's start and for tests that
    // drive the whole trainer.
    TForm1 &mainWindow() const { return *m_form1; }
    TForm2 &editor() const { return *m_form2; }
    TForm3 &options() const { return *m_form3; }
    TForm4 &question() const { return *m_form4; }
    THintergrund &background() const { return *m_hintergrund; }
    TForm5 &review() const { return *m_form5; }
    TForm6 &statistics() const { return *m_form6; }
    TForm7 &correction() const { return *m_form7; }

    void showEditor() override;
    void showOptions() override;
    void showReview() override;
    void showCorrection() override;
    void showStatistics() override;
    void startPractice(quint8 mode) override;
    void hideMainWindow() override;
    void returnToMainWindow() override;

private:
    PracticeRun m_run;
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
