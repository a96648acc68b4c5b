#pragma once

#include "appstate.h"
#include "datetime.h"
#include "form.h"
#include "messages.h"
#include "records.h"
#include "reviewwindow.h"
#include "testfolder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

// Words that a question run in mode 1 leaves as they are (already due, no
// rounds counted), asked and entered `daysAgo` days before now.
inline TWort dueWord(const QByteArray &latin, double daysAgo = 0)
{
    TWort w = testWord(20, latin.constData(), "Wort", datetime::now() - daysAgo);
    w.Status = 2;
    w.Durchgaenge = 0;
    return w;
}

inline QByteArrayList latinTexts(const TWort *words, qint32 count)
{
    QByteArrayList list;
    for (qint32 i = 0; i < count; ++i)
        list.append(words[i].Latein.text());
    return list;
}

// A trainer in a test folder: the word file, the shared state, a plain main
// window and the review window. The question window is supplied by the test.
struct ReviewTrainer
{
    explicit ReviewTrainer(const QByteArray &fileBytes)
    {
        folder.write("vokabix2.dat", fileBytes);
        state = std::make_unique<AppState>();
        if (!state->store.openAtStart())
            qFatal("word file not opened");
        mainWindow.show();
        state->windows.form1 = &mainWindow;
        review = std::make_unique<TForm5>(*state);
        state->windows.form5 = review.get();
    }

    QByteArray fileBytes() const { return folder.read("vokabix2.dat"); }

    // Shows the review window modally, runs `whileShown` in it, then presses Esc.
    void runReview(const std::function<void()> &whileShown)
    {
        QTimer::singleShot(0, review.get(), [this, whileShown] {
            review->activateWindow();
            if (!QTest::qWaitForWindowActive(review.get()))
                qWarning("review window not active");
            whileShown();
            pressEsc(review.get());
        });
        review->showModal();
    }

    static void pressEsc(QWidget *window)
    {
        QWidget *target = window->focusWidget();
        QTest::keyClick(target ? target : window, Qt::Key_Escape);
    }

    TestFolder folder;
    std::unique_ptr<AppState> state;
    Form mainWindow;
    std::unique_ptr<TForm5> review;
};
