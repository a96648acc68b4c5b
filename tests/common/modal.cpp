/*
 * A zero-delay timer queues each script to run inside the modal loop that showModal starts, and a
 * window the script left open is closed afterwards so that loop ends.
 */
#include "modal.h"

#include "form.h"

#include <QTest>
#include <QTimer>

void whenShown(Form &window, std::function<void()> script, LeftOpen leftOpen)
{
    QTimer::singleShot(0, &window, [&window, script = std::move(script), leftOpen] {
        script();
        // A hidden window that is still in its modal loop is closed only once the test has failed.
        if (window.isVisible() || (QTest::currentTestFailed() && window.isShowingModally())) {
            if (leftOpen == LeftOpen::Fails && !QTest::currentTestFailed())
                QTest::qFail("the window was left open", __FILE__, __LINE__);
            window.close();
        }
    });
}

void runModal(Form &window, std::function<void()> script, LeftOpen leftOpen)
{
    whenShown(window, std::move(script), leftOpen);
    window.showModal();
}

bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
