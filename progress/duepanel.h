#pragma once

#include "dueoverview.h"

#include <QGroupBox>

#include <functional>

class ProgressWindow;
class QLabel;
class QPushButton;

// The part of "Lernverlauf" about due words: today's count per page, the plan
// toward each class test ahead, and "Heute üben", which starts the trainer's
// run of due words (vokabix2 --faellig) in the word file's folder.
class DuePanel : public QGroupBox
{
    Q_OBJECT

public:
    // Starts a program detached, without a shell; false when it did not start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)>;

    DuePanel(const progress::DueOverview &overview, const QString &wordFilePath, Starter start = {},
             QWidget *parent = nullptr);
    // Shows what is due once it is known.
    void setOverview(const progress::DueOverview &overview);

    // The panel added to `window`, its figures worked out beside the window's
    // start and shown when they are ready: a lifetime's answers take a moment.
    static DuePanel *addTo(ProgressWindow &window, const QString &wordFilePath, QDate today);

    // The trainer beside this program, else the one on the search path.
    static QString trainerProgram();

private:
    void practiseToday();

    QString m_folder;
    Starter m_start;
    QLabel *m_lines;
    QPushButton *m_practise;
};
