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

    QLineEdit *listPathEdit;
    QPushButton *chooseButton;
    QCheckBox *pageCheck;
    QSpinBox *pageSpin;
    QTableWidget *previewTable;
    QLabel *previewLabel;
    QPushButton *takeButton;
    QComboBox *pageCombo;
    QPushButton *exportButton;
    QPushButton *pdfButton;
    QPushButton *printButton;
    QProgressBar *progressBar;
    QLabel *resultLabel;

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
    void showPreview(const lists::JobResult &result);
    void showPages(const QList<qint32> &pages);
    void updateButtons();

    // Runs `job` on a worker thread, then `done` on the window's thread.
    void start(const QString &activity,
               const std::function<lists::JobResult(const lists::Progress &)> &job,
               const std::function<void(const lists::JobResult &)> &done);

    QString m_wordFile;
    QString m_listPath;
    bool m_busy = false;
    bool m_previewAccepted = false;
    bool m_previewPending = false;
    std::optional<qint32> m_previewPage;
    QFutureWatcher<lists::JobResult> *m_watcher;
    std::function<void(const lists::JobResult &)> m_done;
};
