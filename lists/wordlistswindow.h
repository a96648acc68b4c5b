#pragma once

#include "listjobs.h"

#include <QFutureWatcher>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace lists {

// The window of "Wortlisten": a list file into words of the word file in the
// working folder, and words out as a list, a PDF or on paper. Every job runs
// on a worker thread; the window shows its progress and stays responsive.
class WordListsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WordListsWindow(QWidget *parent = nullptr);
    ~WordListsWindow() override;

    // What the buttons do after their file dialogs; tests call them directly.
    void openList(const QString &path);
    void exportTo(const QString &path);
    void savePdfTo(const QString &path);

    bool isBusy() const { return m_busy; }


signals:
    // A job has finished and the window takes input again.
    void idle();

private:
    void buildLayout();
    void chooseList();
    void chooseExport();
    void choosePdf();
    void print();
    void take();
    void refreshPreview();

    std::optional<qint32> givenPage() const;
    QList<qint32> chosenPages() const;
    void showPreview(const JobResult &result);
    void showPages(const QList<qint32> &pages);
    void updateButtons();

    // Runs `job` on a worker thread, then `done` on the window's thread.
    void start(const QString &activity,
               const std::function<lists::JobResult(const lists::Progress &)> &job,
               const std::function<void(const lists::JobResult &)> &done);

    QLineEdit *m_listPathEdit;
    QPushButton *m_chooseButton;
    QCheckBox *m_pageCheck;
    QSpinBox *m_pageSpin;
    QTableWidget *m_previewTable;
    QLabel *m_previewLabel;
    QPushButton *m_takeButton;
    QComboBox *m_pageCombo;
    QPushButton *m_exportButton;
    QPushButton *m_pdfButton;
    QPushButton *m_printButton;
    QProgressBar *m_progressBar;
    QLabel *m_resultLabel;

    QString m_wordFile;
    QString m_listPath;
    bool m_busy = false;
    bool m_previewAccepted = false;
    bool m_previewPending = false;
    std::optional<qint32> m_previewPage;
    QFutureWatcher<lists::JobResult> *m_watcher;
    std::function<void(const lists::JobResult &)> m_done;
};

} // namespace lists
