#pragma once

#include "core/personaldetails.h"
#include "core/twips.h"

#include <QDialog>

#include <array>

class DesktopServices;
class PaletteView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The details dialog (form TALVE2): the 19 detail fields and the hot-corner
// boxes, editing PersonalDetails in place. Built hidden when first asked for, shown
// modally by OpenDetailsDialog, hidden again by Cancel or a Set that saved.
class TALVE2 final : public QDialog {
    Q_OBJECT
public:
    TALVE2(DesktopServices &desktop, PersonalDetails &details, PaletteView &palette, QWidget *parent = nullptr);
    ~TALVE2() override;

    // Fills the fields from the palette's captions and shows the dialog
    // modally; returns at once, the dialog stays open until Set or Cancel.
    void OpenDetailsDialog();

Q_SIGNALS:
    // Set saved the details and the palette now shows the new fields.
    void detailsSet();

protected:
    // It closes only through its two buttons: Esc and the window manager's
    // close do nothing.
    void reject() override;

private Q_SLOTS:
    void Text1_Change(int index);
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Command1_Click();  // 設定 (Set): keeps the details and saves them
    void Command2_Click();  // 中止 (Cancel): puts back the texts the dialog opened with

private:
    void Form_Load();
    void buildControls();
    void setTabOrder();
    void showDetails();
    void takeCornerState(QCheckBox *box, int &flag);

    DesktopServices &m_desktop;
    PersonalDetails &m_details;
    PaletteView &m_palette;
    TwipsScale m_twips;
    // What the details were when the dialog opened, for Cancel.
    PersonalDetails m_opened;
    std::array<QLineEdit *, PersonalDetails::FieldCount> m_text1{};
    std::array<QCheckBox *, HotCorners::Count> m_corners{};  // Check1 ... Check4
    QPushButton *m_set = nullptr;                            // Command1, 設定 (Set), the default button
    QPushButton *m_cancel = nullptr;                         // Command2, 中止 (Cancel)
};
