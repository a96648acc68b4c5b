/*
 * Builds the importer's single window with fixed pixel positions: a page field, an import button
 * and a read-only notice. A click imports the chosen page and reports the store's notes and a
 * damaged import file in message boxes. On the first show the window is sized again with its
 * frame, because the frame margins are known only once the native window exists.
 */
#include "importwindow.h"

#include "accessibility.h"
#include "messages.h"
#include "pageimport.h"
#include "spinedit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWindow>

namespace seitenimport {

namespace {
// The window's size with its frame.
constexpr QSize kOuterSize(363, 314);
}

TForm1::TForm1(QWidget *parent) : Form(parent)
{
    setWindowTitle(QStringLiteral("Form1"));
    // This first sizes the inner area to the outer size; showEvent corrects it once on the first
    // show.
    resize(kOuterSize);

    Label1 = new QLabel(QStringLiteral("Seite"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 12, 40, 16);

    SpinEdit1 = new SpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 0);
    SpinEdit1->setValue(0);
    SpinEdit1->setGeometry(56, 8, 121, 22);

    Button1 = new QPushButton(QStringLiteral("obige Seitennummer von Ruvald importieren"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 40, 337, 25);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 72, 337, 193);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(notice());

    // Tab goes from the button to the page field and on to the notice; the button also gets the
    // first focus below.
    setTabOrder(Button1, SpinEdit1);
    setTabOrder(SpinEdit1, Memo1);

    forms::nameButtons(this);
    forms::nameField(SpinEdit1, Label1);
    forms::nameField(Memo1, QStringLiteral("Hinweis"));
    Button1->setFocus();

    onClick(Button1, [this] { Button1Click(); });
}

void TForm1::showEvent(QShowEvent *event)
{
    // The frame is known only once the window exists; where the platform
    // cannot tell it yet, the inner area gets the whole size.
    if (!m_sizedWithFrame && windowHandle()) {
        // The flag is set once, so later shows keep whatever size the window has by then.
        m_sizedWithFrame = true;
        // Example: with 8 pixels of frame left and right, 31 at the top and 8 at the bottom,
        // 363x314 becomes an inner area of 347x275.
        resize(kOuterSize.shrunkBy(windowHandle()->frameMargins()));
    }
    Form::showEvent(event);
}

QString TForm1::notice()
{
    // Several lines end with a blank; they are kept as the notice was written.
    const QStringList lines = {
        QStringLiteral("ACHTUNG: Wenn Du diese Seite schon selbst eingegeben hast, "),
        QStringLiteral("dann ist nacher alles doppelt vorhanden! Schau also vorher lieber "),
        QStringLiteral("nach."),
        QString(),
        QStringLiteral("Es gibt einen kleinen Fehler bei der Erkennung der deutschen "),
        QStringLiteral("Bedeutung, wenn sie einen deutschen Artikel enthält (z.B. "),
        QStringLiteral("\"entweder\") und danach etwas in Klammern steht. Es werden dann "),
        QStringLiteral("nicht alle richtigen Bedeutungen akzeptiert. Um diesen Fehler zu "),
        QStringLiteral("umgehen, musst du einfach die möglichen Bedeutungen mit Komata "),
        QStringLiteral("anstatt mit Klammern angeben (z.B. \"entweder (-) oder\" wird zu "),
        QStringLiteral("\"entweder oder, entweder - oder\")."),
        QString(),
        QStringLiteral("Gruss"),
        QStringLiteral("Ruvald"),
    };
    // With single newlines, the empty entries become the blank lines between paragraphs.
    return lines.join(QLatin1Char('\n'));
}

void TForm1::Button1Click()
{
    // importPage runs with its default paths, which are plain file names and so relative to the
    // working directory.
    const PageImport result = importPage(SpinEdit1->value());
    // The store's notes are shown first, then the damaged-end error, so one click can show both
    // boxes.
    if (!result.repairNote.isEmpty())
        forms::showMessage(result.repairNote);
    // Reported like any failed read, after the whole records were taken.
    if (result.damagedEnd)
        forms::showError(QStringLiteral(
            "Die Datei „import.dat“ endet mit einem unvollständigen Eintrag. "
            "Die vollständigen Einträge der Seite wurden übernommen."));
}

} // namespace seitenimport
