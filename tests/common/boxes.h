#pragma once

#include "messages.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Collects the boxes and beeps of the window layer while it lives, so that
// none blocks a test and each can be checked.
// A test class derives from BoxRecordingTest to have one for all its test
// functions, cleared before each.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    QStringList texts() const;
    void clear();

    QList<forms::ShownBox> boxes;
    QList<int> beeps;
};

// The base of a test class whose test functions each start with no box and
// no beep recorded.
class BoxRecordingTest : public QObject
{
    Q_OBJECT

protected:
    QList<forms::ShownBox> &boxes() { return m_recorder.boxes; }
    QList<int> &beeps() { return m_recorder.beeps; }

    BoxRecorder m_recorder;

private slots:
    void init() { m_recorder.clear(); }
};
