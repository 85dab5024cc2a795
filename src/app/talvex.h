#pragma once

#include "palette/paletteview.h"
#include "app/rowdrag.h"
#include "core/twips.h"

#include <QMainWindow>
#include <QMargins>

#include <array>

class AddressBox;
class DesktopServices;
class QAction;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QMenu;
class QShortcut;
class RowButton;
struct PersonalDetails;

// The palette (form TALVEX): the detail rows, the address parts and the
// menus. It exists from start to exit; closing it ends the program.
class TALVEX final : public QMainWindow, public PaletteView {
    Q_OBJECT
public:
    TALVEX(DesktopServices &desktop, const PersonalDetails &details, QWidget *parent = nullptr);
    ~TALVEX() override;

    // The start-up sequence: place the window, load the details, set the
    // address-part defaults, select the name row.
    void Form_Load();

    // PaletteView
    QString rowCaption(int row) const override;
    void setRowCaption(int row, const QString &caption) override;
    int selectedRow() const override;
    void selectRow(int row) override;
    QString addressPartCaption(int part) const override;
    void setAddressPartCaption(int part, const QString &caption) override;
    int addressPartState(int part) const override;
    void setAddressPartState(int part, int state) override;
    QSizeF outerSizeTwips() const override;
    QImage dragIcon() const override;
    void dragRowText(int row, const QString &text) override;
    void showArmedForm(int row, const QString &formName) override;
    void showDropNote(int row, const QString &note) override;

    // Whether drops take the form the field asks for (talvex.ini).
    bool choosesFormByField() const { return m_rowDrag.choosesByField(); }
    // Reads what talvex.ini of the data folder keeps for the palette: at
    // start, and when the data folder changes.
    void loadSettings();

    const TwipsScale &twips() const { return m_twips; }

    // Called from a closing() handler: the palette stays open and the
    // program runs on (the user chose 戻る after a failed save).
    void refuseClose() { m_closeRefused = true; }

    // The people under ファイル → 人物, current the one shown; with more than
    // one the caption names the current one (「Talvex - 花子」).
    void showPeople(const QStringList &names, int current);

Q_SIGNALS:
    // Start-up step 2: the details dialog is created and the details loaded.
    void detailsStartUp();
    // The palette is closing, by its close box or the menu: save, then end,
    // unless the handler refuses the close.
    void closing();
    void detailsDialogRequested();
    void entryLogRequested();
    // ファイル → 個人情報をバックアップから戻す…
    void restoreDetailsRequested();
    // ファイル → 人物: a person chosen, or one to add, rename or remove.
    void personChosen(int index);
    void addPersonRequested();
    void renamePersonRequested();
    void removePersonRequested();
    void helpRequested();
    void versionRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void Option1_MouseDown(int index);
    void Option1_MouseUp(int index, QPointF localPos);
    void Option1_KeyCopy(int index);
    // The row's menu: its text's forms, to copy or to drag, and the switch.
    void Option1_Menu(int index, QPoint globalPos);
    void setChoosesFormByField(bool on);
    void Check1_Click(int index);
    // The hot corners' tick. True while the pointer rests on a corner pixel,
    // enabled or not (a box may be ticked while it rests there): the tick
    // must then go on even though the pointer does not move.
    bool Timer1_Timer();
    void setconts_Click();
    void dbset_Click();
    void allQuit_Click();
    void help_Click();
    void Ver_Click();

private:
    void buildClientArea();
    void buildMenus();
    void setTabOrder();
    void placeAtRightEdge();
    void placeAgainIfFrameChanged();
    QMargins frameMargins() const;

    DesktopServices &m_desktop;
    const PersonalDetails &m_details;
    TwipsScale m_twips;
    RowDrag m_rowDrag;
    std::array<RowButton *, PaletteRow::Count> m_rows{};
    std::array<AddressBox *, AddressPart::Count> m_parts{};
    QButtonGroup *m_rowGroup = nullptr;
    QLabel *m_picture1 = nullptr;
    QShortcut *m_disarm = nullptr;  // Esc: the armed drag writes the stored text again
    QImage m_dragIcon;
    QMargins m_placedFrame;
    QMenu *m_people = nullptr;
    QActionGroup *m_personGroup = nullptr;
    QAction *m_renamePerson = nullptr;
    QAction *m_removePerson = nullptr;
    bool m_loaded = false;
    bool m_closeRefused = false;
};
