#include "programwindows.h"

#include "backgroundwindow.h"
#include "correctionwindow.h"
#include "editorwindow.h"
#include "mainwindow.h"
#include "optionswindow.h"
#include "questionwindow.h"
#include "reviewwindow.h"
#include "statisticswindow.h"

namespace trainer {

ProgramWindows::ProgramWindows(AppState &state)
    : m_form1(std::make_unique<TForm1>(state, *this))
{
    if (m_form1->hasFileError())
        return;
    m_form2 = std::make_unique<TForm2>(state);
    m_form3 = std::make_unique<TForm3>(state, *this);
    m_form4 = std::make_unique<TForm4>(state, m_run, *this);
    m_hintergrund = std::make_unique<THintergrund>();
    m_hintergrund->show();
    m_form5 = std::make_unique<TForm5>(state, *this);
    m_form6 = std::make_unique<TForm6>(state);
    m_form7 = std::make_unique<TForm7>(state, m_run);
    m_form7->setOwnerWindow(m_form4.get());
}

// The windows go in the reverse order of their making.
ProgramWindows::~ProgramWindows()
{
    m_form7.reset();
    m_form6.reset();
    m_form5.reset();
    m_hintergrund.reset();
    m_form4.reset();
    m_form3.reset();
    m_form2.reset();
    m_form1.reset();
}

bool ProgramWindows::hasFileError() const
{
    return m_form1->hasFileError();
}

void ProgramWindows::showEditor()
{
    m_form2->showModal();
}

void ProgramWindows::showOptions()
{
    m_form3->showModal();
}

void ProgramWindows::showReview()
{
    m_form5->showModal();
}

void ProgramWindows::showCorrection()
{
    m_form7->showModal();
}

void ProgramWindows::showStatistics()
{
    m_form6->showModal();
}

void ProgramWindows::startPractice(quint8 mode)
{
    m_run.Uebungsart = mode;
    m_form4->showModal();
}

void ProgramWindows::hideMainWindow()
{
    m_form1->hide();
}

void ProgramWindows::returnToMainWindow()
{
    m_form1->show();
}

} // namespace trainer
