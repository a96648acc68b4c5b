/*
 * Drives the main trainer window TForm1 against a fresh TrainerFixture folder in each test. It
 * covers what construction and first activation create, the fixed dialog frame, and which typed
 * keys lead to which window call. It also covers how quitting, a modal window's return, and
 * unopenable or unwritable files end. The fixture's windows object records each window call by
 * name, and the base class records message boxes so that none blocks.
 */
#include "boxes.h"
#include "controls.h"
#include "keys.h"
#include "mainwindow.h"
#include "modal.h"
#include "trainerfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using trainer::TForm1;

namespace {

// The bytes the first activation writes when nothing has changed; the quit test expects the same
// 16-byte length after its own write.
const QByteArray kDefaultSettings("\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00", 16);

} // namespace

// BoxRecordingTest's init clears the recorded boxes before each test function, so a count such as
// boxes().size() == 1 covers only that test's boxes.
class TestMainWindow : public BoxRecordingTest
{
    Q_OBJECT

private slots:
    void firstStartInEmptyFolder()
    {
        TrainerFixture t;
        TForm1 form(t.state, t.windows);
        QVERIFY(!form.hasFileError());
        QVERIFY(QFile::exists(t.folder.file("vokabix2.dat")));
        QCOMPARE(t.folder.read("vokabix2.dat").size(), 0);
        QVERIFY(QFile::exists(t.folder.file("Vokabix2.ini")));

        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vokabix 2"));
        // The keyTable Return row relies on Button3 holding the focus after activation: Return
        // there clicks Button3 and yields the options call.
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(form, "Button3"));
        // The first activation writes the defaults.
        QCOMPARE(t.folder.read("Vokabix2.ini"), kDefaultSettings);
        QVERIFY(boxes().isEmpty());
    }

    // A dialog frame like the other windows: a close box, no way to
    // maximise or resize it.
    void dialogFrame()
    {
        TrainerFixture t;
        TForm1 form(t.state, t.windows);
        const Qt::WindowFlags flags = form.windowFlags();
        QCOMPARE(form.windowType(), Qt::Dialog);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
        QCOMPARE(form.minimumSize(), QSize(317, 139));
        QCOMPARE(form.maximumSize(), QSize(317, 139));
    }

    // The event text, not just the key code, decides the outcome: lower and upper b, r and ü each
    // open their window, but E and U in upper case open nothing. An empty opens column means no
    // window call at all.
    void keyTable_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opens");

        QTest::newRow("b") << int(Qt::Key_B) << "b" << "editor";
        QTest::newRow("B") << int(Qt::Key_B) << "B" << "editor";
        QTest::newRow("e") << int(Qt::Key_E) << "e" << "editor";
        QTest::newRow("E does nothing") << int(Qt::Key_E) << "E" << "";
        QTest::newRow("u") << int(Qt::Key_U) << "u" << "options";
        QTest::newRow("U does nothing") << int(Qt::Key_U) << "U" << "";
        QTest::newRow("ü") << int(Qt::Key_Udiaeresis) << QStringLiteral("ü") << "options";
        QTest::newRow("Ü") << int(Qt::Key_Udiaeresis) << QStringLiteral("Ü") << "options";
        QTest::newRow("r") << int(Qt::Key_R) << "r" << "review";
        QTest::newRow("R") << int(Qt::Key_R) << "R" << "review";
        QTest::newRow("x does nothing") << int(Qt::Key_X) << "x" << "";
        QTest::newRow("Enter clicks the focused button") << int(Qt::Key_Return) << "\r" << "options";
    }
    void keyTable()
    {
        QFETCH(int, qtKey);
        QFETCH(QString, text);
        QFETCH(QString, opens);

        TrainerFixture t;
        TForm1 form(t.state, t.windows);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // The press and release go straight to whichever widget holds the focus after activation
        // (Button3, as firstStartInEmptyFolder checks) by a direct event send.
        typeCharacter(QApplication::focusWidget(), qtKey, text);
        QCOMPARE(t.windows.calls, opens.isEmpty() ? QStringList() : QStringList{opens});
        QVERIFY(form.isVisible());
    }

    void quitClosesFileThenWritesSettings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Beenden") << "button";
        QTest::newRow("close box") << "close";
    }
    void quitClosesFileThenWritesSettings()
    {
        QFETCH(QString, how);
        TrainerFixture t;
        TForm1 form(t.state, t.windows);
        QSignalSpy closed(&form, &TForm1::closed);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // This is set after activation has already written the defaults, so only the quit's own
        // settings write can put 42 into the file.
        t.state.settings.Einstellungen.Seite = 42;

        if (how == "esc")
            typeCharacter(QApplication::focusWidget(), Qt::Key_Escape, QStringLiteral("\x1b"));
        else if (how == "button")
            QTest::mouseClick(control<QPushButton>(form, "Button4"), Qt::LeftButton);
        else
            form.close();

        // Each way must emit closed exactly once, close the word file and write the settings.
        // Since 42 is 0x2a, the first four bytes read 2a 00 00 00, and the length stays 16.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form.isVisible());
        QVERIFY(!t.state.store.Wortdatei.isOpen());
        QCOMPARE(t.folder.read("Vokabix2.ini").left(4), QByteArray("\x2a\x00\x00\x00", 4));
        QCOMPARE(t.folder.read("Vokabix2.ini").size(), 16);
    }

    void returningFromModalWindowWritesSettingsAgain()
    {
        TrainerFixture t;
        TForm1 form(t.state, t.windows);
        // The editor's place is taken by a plain modal window that changes the page.
        t.windows.onEditor = [&] {
            Form editor;
            runModal(editor, [&] {
                t.state.settings.Einstellungen.Seite = 12;
                editor.close();
            });
        };
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(t.folder.read("Vokabix2.ini").left(1), QByteArray(1, '\0'));

        form.clickButton(control<QPushButton>(form, "Button1"));
        QCOMPARE(t.windows.calls, QStringList{"editor"});
        QCOMPARE(t.folder.read("Vokabix2.ini").left(1), QByteArray(1, '\x0c'));
    }

    void unopenableWordFileEndsWithMessage()
    {
        TrainerFixture t;
        // A folder of that name can be neither opened nor created as a file.
        QVERIFY(QDir(t.folder.path()).mkdir("vokabix2.dat"));
        // Construction alone reports the failure: hasFileError is true, there is one Message box
        // with the fixed text, and no settings file is created.
        TForm1 form(t.state, t.windows);
        QVERIFY(form.hasFileError());
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].kind, forms::BoxKind::Message);
        QCOMPARE(boxes()[0].text, QStringLiteral("Die Wörterdatei kann nicht geöffnet werden."));
        QVERIFY(!QFile::exists(t.folder.file("Vokabix2.ini")));
    }

    void startRepairThatCannotRunSaysWhatHappened()
    {
        TrainerFixture t;
        // An incomplete end, and a folder where its rest file would go.
        const QByteArray damaged = QByteArray(332, 'w') + QByteArray("half");
        t.folder.write("vokabix2.dat", damaged);
        QVERIFY(QDir(t.folder.path()).mkdir("vokabix2.dat.rest"));
        // The repair's rest file cannot be created, so construction shows exactly
        // store.startProblem(), which names the rest file and says nothing was changed. The word
        // file keeps its damaged bytes, and no settings file appears.
        TForm1 form(t.state, t.windows);
        QVERIFY(form.hasFileError());
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, t.state.store.startProblem());
        QVERIFY2(boxes()[0].text.contains(QStringLiteral("„vokabix2.dat.rest“"))
                     && boxes()[0].text.contains(QStringLiteral("Es wurde nichts verändert.")),
                 qPrintable(boxes()[0].text));
        QCOMPARE(t.folder.read("vokabix2.dat"), damaged);
        QVERIFY(!QFile::exists(t.folder.file("Vokabix2.ini")));
    }

    void unwritableSettingsStillLetTheProgramEnd()
    {
        TrainerFixture t;
        QVERIFY(QDir(t.folder.path()).mkdir("Vokabix2.ini"));
        TForm1 form(t.state, t.windows);
        QSignalSpy closed(&form, &TForm1::closed);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(boxes().size(), 1);               // the activation's failed write
        QCOMPARE(boxes()[0].kind, forms::BoxKind::Error);
        // Closing still emits closed once, even though the quit's settings write fails as well and
        // adds a second recorded box.
        form.close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(boxes().size(), 2);
    }
};

// QTEST_MAIN creates the QApplication the windows need and runs each private slot, calling init
// before every test function.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
