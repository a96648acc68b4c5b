#pragma once

#include "datetime.h"
#include "keys.h"
#include "modal.h"
#include "records.h"
#include "reviewwindow.h"
#include "trainerfixture.h"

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

// A trainer in a test folder with the review window over the word file; the
// main window is the recording seam's. What a practice run does is up to the test.
struct ReviewTrainer : TrainerFixture
{
    explicit ReviewTrainer(const QByteArray &fileBytes)
    {
        if (!openWordFile(fileBytes))
            qFatal("word file not opened");
        windows.mainWindow.show();
        review = std::make_unique<trainer::TForm5>(state, windows);
    }

    QByteArray fileBytes() const { return wordFile(); }

    // Practice runs started through the seam run in `question`.
    void practiseIn(Form &question)
    {
        windows.onPractice = [this, &question](quint8 mode) {
            run.Uebungsart = mode;
            question.showModal();
        };
    }

    // Shows the review window modally, runs `whileShown` in it, then presses Esc.
    void runReview(const std::function<void()> &whileShown)
    {
        runModal(*review, [this, whileShown] {
            if (!activate(*review))
                qWarning("review window not active");
            whileShown();
            pressEsc(review.get());
        });
    }

    std::unique_ptr<trainer::TForm5> review;
};
