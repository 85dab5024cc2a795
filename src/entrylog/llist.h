#pragma once

#include "core/entrylogdocument.h"
#include "core/entryloghistory.h"
#include "core/databackup.h"
#include "core/twips.h"

#include <QDialog>
#include <QMargins>
#include <QPersistentModelIndex>

#include <array>
#include <memory>
#include <optional>

class DesktopServices;
class EntryLineDelegate;
class EntryViewModel;
class LogViewControls;
class EntryListView;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// The entry log window (form lList): the sorted list of entries with the
// totals over it. Its document reads the log file when the window is created
// and writes it at every change of the list, so a close writes only what an
// earlier save could not; closing destroys it.
class lList final : public QDialog {
    Q_OBJECT
public:
    explicit lList(DesktopServices &desktop, QWidget *parent = nullptr);
    ~lList() override;

    // The queue a large log's reads and writes go through, shared by every
    // log window of the program so that they run in the order asked for;
    // given before Form_Load. Without one the window keeps its own.
    void useFileQueue(LogFileQueue &queue);

    // Centres the window and loads the file; says so when the file exists
    // but cannot be read.
    void Form_Load();

    // Mode LoadLog reads the file into the list, any other mode (SaveLog)
    // writes the list to the file.
    static constexpr int LoadLog = 1;
    static constexpr int SaveLog = 2;
    LogTransfer TransferEntryLog(int mode);
    void RefreshTotals();

    // The list as the editor sees it.
    int ListIndex() const;
    void setListIndex(int index);
    int ListCount() const;
    QString List(int index) const;
    // Follows the line at index through every later change of the list; it
    // is lost when that line is removed or the window ends.
    QPersistentModelIndex lineAt(int index) const;
    const EntryLog &log() const { return m_document->log(); }
    EntryLogDocument &document() { return *m_document; }
    // The log file the window reads and writes.
    const QString &path() const { return m_document->path(); }
    // The list as shown: searched and sorted.
    const EntryViewModel &view() const { return *m_view; }
    EntryViewModel &view() { return *m_view; }
    // The lines the list shows, top to bottom.
    QStringList ShownLines() const;

    // Adds lines read from elsewhere all at once, with one save: when the
    // file cannot take them, nothing is added and the user is told why. A
    // large log takes them on the file queue (Queued) while the window
    // answers; they are one step to undo either way.
    LogTransfer ImportEntries(const QStringList &lines);

    // Puts the backup copy back in place of the log file and shows it (see
    // RestoreBackup). True when it was put back.
    bool RestoreLog(const QString &copy);

    // Takes the last addition, update, deletion or import back, or makes
    // the last one undone again; each saved as any change is.
    void Undo();
    void Redo();
    const EntryLogHistory &history() const { return m_history; }

    // The editor's store: replaces the line replacing follows, or adds line
    // as new when it follows none of this list's; then the totals, then the save.
    void StoreEntry(const QString &line, const QPersistentModelIndex &replacing);

    // Saves the list unless the file already holds it; a failure is reported.
    void SavePending();
    // SavePending as the program ends; the program ends all the same.
    void SaveBeforeExit();

    const TwipsScale &twips() const { return m_twips; }
    // The outer size in twips; the standard frame is assumed until the
    // window system tells the real one.
    QSizeF outerSizeTwips() const;

Q_SIGNALS:
    // The window closed and is about to be destroyed.
    void closed();
    // 追加: a new entry is to be typed.
    void newEntryRequested();
    // 更新 or a double click: the selected line is to be changed.
    void editEntryRequested();

public Q_SLOTS:
    // Escape does not close the window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void Form_Activate();
    void Form_Resize();
    bool Form_Unload();
    void List1_MouseDown();
    void List1_DblClick();
    void Command1_Click();  // 追加 (Add)
    void Command2_Click();  // 更新 (Update)
    void Command3_Click();  // 削除 (Delete)

private:
    void buildControls();
    void setTabOrder();
    QMargins frame() const;
    int findBarHeight() const;
    void updateMinimumSize();
    void updateColumnStops();
    void setEditButtonsEnabled(bool enabled);
    void connectDocument();
    void tellUnread(const LogTransfer &loaded);
    void reportSave(const LogTransfer &saved);
    int tell(const QString &text, int style);
    bool backUpFirst(DataBackup::When when);
    // The first change of a day in a large log is backed up on the file
    // queue, right before its write; a copy that fails there withholds the
    // write and is asked about once it is told.
    void backUpBeforeNextWrite();
    bool tookBackupFailure(const QString &error);
    void askAboutBackup(const QString &reason);
    // Applies change to the document as a step of kind the history keeps.
    void applyStep(EntryLogHistory::Kind kind, const EntryLogChange &change);
    void showHistory();
    // Undo or redo: the step take gives, when can says there is one.
    void replay(bool (EntryLogHistory::*can)() const, EntryLogChange (EntryLogHistory::*take)());
    // A large log is read and written on the file queue while the window
    // stays live; a bar over the list says so.
    void showWorking();
    void placeFindBar();

    DesktopServices &m_desktop;
    TwipsScale m_twips;
    EntryLogDocument *m_document = nullptr;
    bool m_savedForExit = false;
    EntryLogHistory m_history;
    // While set, what the document reports changed is a step of this kind.
    std::optional<EntryLogHistory::Kind> m_recording;
    // A message is up: a save asked for meanwhile (the session's) would only
    // repeat what it says.
    bool m_telling = false;
    struct QueuedBackup;
    std::shared_ptr<QueuedBackup> m_queuedBackup;
    QProgressBar *m_working = nullptr;

    LogViewControls *m_controls = nullptr;
    EntryViewModel *m_view = nullptr;  // the list's model: the log searched and sorted
    QWidget *m_surface = nullptr;      // the designed window, below the find bar
    EntryListView *m_list = nullptr;
    EntryLineDelegate *m_delegate = nullptr;
    QFrame *m_shape = nullptr;
    std::array<QLabel *, 4> m_columnHeadings{};
    QLabel *m_total = nullptr;    // Label9
    QLabel *m_won = nullptr;      // Label10
    QLabel *m_lost = nullptr;     // Label11
    QLabel *m_pending = nullptr;  // Label12
    QLabel *m_rate = nullptr;     // Label13
    // Command1 ... Command3, by the indexes below.
    enum { AddButton, UpdateButton, DeleteButton };
    std::array<QPushButton *, 3> m_buttons{};
};
