/*
 * Shows the due overview's lines, or its problem, beside a button that starts the trainer with
 * --faellig. addTo first shows a placeholder line and computes the real overview on a worker
 * thread through QtConcurrent. A watcher then passes the result to setOverview. The starter can be
 * replaced; by default it starts the program detached in the word file's folder.
 */
#include "duepanel.h"

#include "progresswindow.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

DuePanel::DuePanel(const progress::DueOverview &overview, const QString &wordFilePath, Starter start,
                   QWidget *parent)
    : QGroupBox(QStringLiteral("Fällige Wörter"), parent),
      m_folder(QFileInfo(wordFilePath).absolutePath()),
      m_start(start ? std::move(start) : [](const QString &program, const QStringList &arguments,
                                            const QString &folder) {
          return QProcess::startDetached(program, arguments, folder);
      })
{
    auto *layout = new QHBoxLayout(this);
    m_lines = new QLabel;
    m_lines->setWordWrap(true);
    m_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_lines, 1);
    m_practise = new QPushButton(QStringLiteral("&Heute üben"));
    m_practise->setToolTip(QStringLiteral("Startet Vokabix2 mit den heute fälligen Wörtern."));
    layout->addWidget(m_practise, 0, Qt::AlignTop);
    connect(m_practise, &QPushButton::clicked, this, &DuePanel::practiseToday);
    setOverview(overview);
}

void DuePanel::setOverview(const progress::DueOverview &overview)
{
    // A non-empty problem replaces all the lines.
    m_lines->setText(overview.problem.isEmpty() ? overview.lines.join(u'\n') : overview.problem);
    // The placeholder has dueToday 0, so the button stays disabled until the result arrives and
    // something is due.
    m_practise->setEnabled(overview.dueToday > 0);
}

DuePanel *DuePanel::addTo(ProgressWindow &window, const QString &wordFilePath, QDate today)
{
    progress::DueOverview pending;
    pending.lines << QStringLiteral("Die fälligen Wörter werden berechnet …");
    auto *panel = new DuePanel(pending, wordFilePath);
    window.addSection(panel);
    // The watcher is a child of the panel and dies with it, and the panel as the connection's
    // context keeps the lambda from running after it is gone.
    auto *watcher = new QFutureWatcher<progress::DueOverview>(panel);
    connect(watcher, &QFutureWatcher<progress::DueOverview>::finished, panel,
            [panel, watcher] { panel->setOverview(watcher->result()); });
    // The path and date are captured by value, because the worker runs after addTo has returned.
    watcher->setFuture(QtConcurrent::run([wordFilePath, today] { return progress::loadDueOverview(wordFilePath, today); }));
    return panel;
}

QString DuePanel::trainerProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("vokabix2.exe");
#else
    const QString name = QStringLiteral("vokabix2");
#endif
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    // The executable next to this program wins; otherwise the bare name is left for the search
    // path.
    return QFileInfo(beside).isExecutable() ? beside : name;
}

void DuePanel::practiseToday()
{
    // Only a failure to start is reported; what the trainer does afterwards is not checked.
    if (!m_start(trainerProgram(), {QStringLiteral("--faellig")}, m_folder))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Vokabix2 ließ sich nicht starten. Bitte Vokabix2 selbst öffnen."));
}
