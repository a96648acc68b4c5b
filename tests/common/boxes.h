#pragma once

#include "messages.h"

#include <QList>
#include <QStringList>

// Collects the boxes and beeps of the window layer while it lives, so that
// none blocks a test and each can be checked.
// A test class keeps one as a member for all its test functions and clears
// it in init().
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
