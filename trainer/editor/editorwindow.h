#pragma once

#include "form.h"

#include <QByteArray>

struct AppState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpinEdit;

namespace trainer {

// The word editor "Wörter eingeben": the user types, changes and deletes the
// words of one page. Every edit goes to the working set at once; the word
// file follows at each change of the page and when the window closes.
class TForm2 : public Form
{
    Q_OBJECT

public:
    explicit TForm2(AppState &state, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    void FormClose() override;
    void FormDeactivate() override;
    void FormKeyPress(int &key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectHandlers();

    void LektionEditChange();
    void ListBox1Click();
    void ListBox1KeyPress(int &key);
    void ListBox1KeyDown(int qtKey);
    void LateinEditKeyPress(int &key);
    void LateinEditExit();
    void DeutschEditKeyPress(int &key);
    void DeutschEditExit();
    void NeueswortbuttonClick();
    void Button1Click();
    void Button2Click();

    bool TrageWortEin(const QByteArray &latin, const QByteArray &german);
    void FuelleListe();

    // The list: entry k shows the Latin text of word k of the working set.
    int selectedIndex() const;
    int findListEntry(const QString &text) const;
    QByteArray entryLatin(int row) const;
    void selectByProgram(int row);
    void onListSelectionChanged();
    void onListItemPressed(int row);
    bool pageFieldHasFocus() const;

    QListWidget *ListBox1;
    QLabel *Label1;
    SpinEdit *LektionEdit;
    QPushButton *Neueswortbutton;
    QPushButton *Button2;
    QPushButton *Button1;
    QLabel *Label2;
    QLineEdit *LateinEdit;
    QLabel *Label3;
    QLineEdit *DeutschEdit;

    AppState &m_state;
    // Set while the program fills the list or moves its selection, which is
    // no click of the user.
    bool m_selectingByProgram = false;
    // The Latin text whose word was just refused: leaving the German field
    // for the same word says so no second time.
    QByteArray m_refusedLatin;
    int m_selectedBeforePress = -1;
};

} // namespace trainer
