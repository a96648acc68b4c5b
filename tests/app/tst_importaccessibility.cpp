// What a screen reader learns about the importer's window.
#include "accessibilitychecks.h"
#include "importwindow.h"

#include <QPushButton>
#include <QTest>

class TestImportAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void controlsAreNamed()
    {
        TForm1 window;
        const QStringList faults = unnamedControls(&window, "importer");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        QCOMPARE(spokenName(window.Button1), QStringLiteral("obige Seitennummer von Ruvald importieren"));
        QCOMPARE(spokenName(window.Memo1), QStringLiteral("Hinweis"));
        // The page field is named after its label, also where the focus sits.
        QCOMPARE(spokenName(window.SpinEdit1), QStringLiteral("Seite"));
        QCOMPARE(spokenName(window.SpinEdit1->lineEdit()), QStringLiteral("Seite"));
        QVERIFY(labelledBy(window.SpinEdit1, window.Label1));
    }
};

QTEST_MAIN(TestImportAccessibility)
#include "tst_importaccessibility.moc"
