#pragma once

#include "core/entryeditor.h"
#include "core/twips.h"

#include <QDialog>
#include <QPersistentModelIndex>

#include <array>

class DesktopServices;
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
    explicit Setcont(DesktopServices &desktop, QWidget *parent = nullptr);
    ~Setcont() override;

    void Form_Load();

    // A new entry: today's date, not yet drawn, the focus in the content.
    void NewEntry();
    // line, to be changed; target follows it in the log window's list.
    void EditEntry(const QString &line, const QPersistentModelIndex &target);
    // Which list line Set replaces: target's row while it follows one, -1 for
    // a new entry or one whose line is gone.
    int EditIndex() const { return m_target.isValid() ? m_target.row() : -1; }

    EntryEditor::Boxes boxes() const;
    void setBoxes(const EntryEditor::Boxes &boxes);

Q_SIGNALS:
    // The editor closed and is about to be destroyed.
    void closed();
    // Set: line is to replace the line replacing follows, or to be added as
    // new where it follows none.
    void entrySet(const QString &line, const QPersistentModelIndex &replacing);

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
    TwipsScale m_twips;
    // The line being changed, followed through every change of the list.
    QPersistentModelIndex m_target;
    bool m_closing = false;

    QLineEdit *m_entryDate = nullptr;     // Text1, 応募日
    QLineEdit *m_drawDate = nullptr;      // Text2, 抽選日
    QPlainTextEdit *m_content = nullptr;  // Text3, 内容
    std::array<QRadioButton *, 3> m_options{};
    QButtonGroup *m_optionGroup = nullptr;
    QPushButton *m_cancel = nullptr;  // Command1, 中止 (Cancel)
    QPushButton *m_set = nullptr;     // Command2, 設定 (Set)
};
