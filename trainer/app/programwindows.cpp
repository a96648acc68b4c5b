#include "programwindows.h"

#include "backgroundwindow.h"
#include "correctionwindow.h"
#include "editorwindow.h"
#include "mainwindow.h"
#include "optionswindow.h"
#include "questionwindow.h"
#include "reviewwindow.h"
#include "statisticswindow.h"

#include "appstate.h"
#include "conflictmerge.h"
#include "historymerge.h"
#include "wordfile.h"

#include <QTime>
#include <QtConcurrent>

#include <memory>

namespace trainer {

ProgramWindows::ProgramWindows(AppState &state)
    : m_state(state), m_form1(std::make_unique<TForm1>(state, *this))
{
    if (m_form1->hasFileError())
        return;
    // Before anything reads the words: the other computer's changes, which
    // a sync tool left beside the word file as a conflict copy.
    const QString path = state.store.Wortdatei.path();
    conflictmerge::mergeAtStart(path, state.store.lockTimeoutMs, state.store.notify, history::joinByHistory(path));
    // Opened here, so the figures are those of the file as it is now, even
    // if a change replaced it before the reading began.
    auto file = std::make_shared<WordFile>(state.store.Wortdatei.path());
    file->open();
    m_startFigures = QtConcurrent::run([file] { return gatherStartFigures(*file, TForm6::kChartWidth); });
    // One generator per program run, shared by practice and review.
    state.random.seed(quint32(QTime::currentTime().msecsSinceStartOfDay()));
    m_hintergrund = std::make_unique<THintergrund>();
    m_hintergrund->show();
    QObject::connect(&m_startFiguresIn, &QFutureWatcher<StartFigures>::finished,
                     [this] { statistics(); });
    m_startFiguresIn.setFuture(m_startFigures);
}

// The windows go in the reverse order of the start's making.
ProgramWindows::~ProgramWindows()
{
    m_startFiguresIn.disconnect();
    m_startFigures.waitForFinished();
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

TForm2 &ProgramWindows::editor()
{
    if (!m_form2)
        m_form2 = std::make_unique<TForm2>(m_state);
    return *m_form2;
}

TForm3 &ProgramWindows::options()
{
    if (!m_form3)
        m_form3 = std::make_unique<TForm3>(m_state, *this);
    return *m_form3;
}

TForm4 &ProgramWindows::question()
{
    if (!m_form4)
        m_form4 = std::make_unique<TForm4>(m_state, m_run, *this);
    return *m_form4;
}

TForm5 &ProgramWindows::review()
{
    if (!m_form5)
        m_form5 = std::make_unique<TForm5>(m_state, *this);
    return *m_form5;
}

TForm6 &ProgramWindows::statistics()
{
    if (!m_form6)
        m_form6 = std::make_unique<TForm6>(m_startFigures.result());
    return *m_form6;
}

TForm7 &ProgramWindows::correction()
{
    if (!m_form7) {
        m_form7 = std::make_unique<TForm7>(m_state, m_run);
        m_form7->setOwnerWindow(&question());
    }
    return *m_form7;
}

void ProgramWindows::showEditor()
{
    editor().showModal();
}

void ProgramWindows::showOptions()
{
    options().showModal();
}

void ProgramWindows::showReview()
{
    review().showModal();
}

void ProgramWindows::showCorrection()
{
    correction().showModal();
}

void ProgramWindows::showStatistics()
{
    statistics().showModal();
}

void ProgramWindows::startPractice(quint8 mode)
{
    m_run.Uebungsart = mode;
    question().showModal();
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
