#pragma once

#include "entrylog/entryeditor.h"
#include "entrylog/entrylog.h"
#include "desktop/twips.h"

#include <QDialog>

#include <array>

class DesktopServices;
class EntryLogWindows;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The entry editor (form Setcont): one entry typed or changed, modeless. It
// closes only through its two buttons, and is destroyed when it does.
class Setcont final : public QDialog {
    Q_OBJECT
public:
    Setcont(DesktopServices &desktop, EntryLogWindows &windows, QWidget *parent = nullptr);
    ~Setcont() override;

    void Form_Load();

    // A new entry: today's date, not yet drawn, the focus in the content.
    void NewEntry();
    // The log window's selected line, to be changed; nothing without one.
    void EditSelectedEntry();

    EntryEditor::Boxes boxes() const;
    void setBoxes(const EntryEditor::Boxes &boxes);

Q_SIGNALS:
    // The editor closed and is about to be destroyed.
    void closed();

public Q_SLOTS:
    // Escape does what Cancel does.
    void reject() override { Command1_Click(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void Command1_Click();  // Cancel
    void Command2_Click();  // Set

private:
    void buildControls();
    void setTabOrder();
    void selectOption(int option);
    void showWithFocusInContent();
    bool refuseUnstorable();
    void closeAndDestroy();

    DesktopServices &m_desktop;
    EntryLogWindows &m_windows;
    TwipsScale m_twips;
    // The line being changed, followed through every change of the list.
    EntryLog::Anchor m_target;
    bool m_closing = false;

    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPlainTextEdit *m_text3 = nullptr;
    std::array<QRadioButton *, 3> m_options{};
    QButtonGroup *m_optionGroup = nullptr;
    QPushButton *m_cancel = nullptr;  // Command1
    QPushButton *m_set = nullptr;     // Command2
};
