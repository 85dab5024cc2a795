#pragma once

#include "core/entrylogmodel.h"
#include "core/logfilequeue.h"

#include <QFutureWatcher>
#include <QMetaType>
#include <QObject>
#include <QStringList>

#include <memory>

// What became of a load or a save of the log file.
struct LogTransfer {
    enum Status {
        Done,
        Missing,     // load: no file yet, the list stays empty
        Unreadable,  // load: the file exists but could not be read whole; the first save sets it aside
        Failed,      // save: the file could not be written; the old one stays
        Busy,        // asked for while another read or write of the same log was being handled
        Queued,      // import: taken up on the file queue, its outcome told when it is in
        Cancelled,   // no backup could be made, and the user chose to change nothing
    };
    Status status = Done;
    QString error;
};
Q_DECLARE_METATYPE(LogTransfer)

// One change of the log: the lines that go and the lines that come. Lines
// are whole records and equal lines are identical, so a change names its
// lines by their text; applying its inverse undoes it.
struct EntryLogChange {
    QStringList removed;
    QStringList added;

    EntryLogChange inverted() const { return {added, removed}; }
    bool isEmpty() const { return removed.isEmpty() && added.isEmpty(); }
};
Q_DECLARE_METATYPE(EntryLogChange)

// The entry log as a document: its lines, the file they are read from and
// written to, and the reads and writes under way. Every change is saved as
// it is made, a large log's through the file queue while the program stays
// live. Windows drive it and follow its signals; it shows nothing itself.
class EntryLogDocument final : public QObject {
    Q_OBJECT
public:
    enum class State {
        Empty,        // nothing read yet
        Loading,      // the file is being read: the list is not in yet
        Saved,        // the file holds the list as it stands
        Unsaved,      // the list differs from the file: not written yet, or a save failed
        Saving,       // a write of the list is under way
        Rearranging,  // many lines come or go on the file queue (an import, its undo or redo): the list
                      // takes them once the file is written
    };
    Q_ENUM(State)

    explicit EntryLogDocument(QString path, QObject *parent = nullptr);
    ~EntryLogDocument() override;

    // The queue a large log's reads and writes go through, shared by every
    // log of the program so that they run in the order asked for; given
    // before load. Without one the document keeps its own.
    void useFileQueue(LogFileQueue &queue);

    State state() const { return m_state; }
    const QString &path() const { return m_path; }
    EntryLogModel &model() { return m_model; }
    const EntryLogModel &model() const { return m_model; }
    const EntryLog &log() const { return m_model.log(); }

    // Reads the file: a small one at once, with its outcome returned; a large
    // one on the file queue (state Loading), its outcome told by loaded().
    // The overdue entries are counted as of today as the file is read.
    LogTransfer load(QDate today = {});
    // What needs the list waits for a read or a rearrangement under way: an
    // entry stored into a list not yet read would be saved over the entries
    // still being read, and one stored during an import would be left out.
    void ensureLoaded();
    // Waits for a write under way (and any it begins), telling a failure as
    // a change's save does: what reads the file then reads it whole and in
    // place.
    void finishWrites();
    // A read under way is let go; nothing has changed.
    void abandonLoad();

    // Applies change to the list, then saves it; a failed save keeps the
    // change in the list and is told by saveFailed(). Lines to remove that
    // the list does not hold are passed over. Many lines at once in a large
    // log (an import's undo or redo) are taken out and in on the file queue
    // with their save (state Rearranging), and told by changed() when in.
    void apply(const EntryLogChange &change);
    // Adds lines all at once with one save, the file first: when the file
    // cannot take them, nothing is added. Into a small log at once, with the
    // outcome returned; into a large one on the file queue (state Rearranging,
    // status Queued), merged and written there while the program stays live,
    // with the outcome told by imported(). Its own write goes after any
    // write under way.
    LogTransfer import(const QStringList &lines);

    // Writes the list unless the file holds it, after any write under way,
    // and returns what became of it without telling it. Busy when asked from
    // within another of this document's reads or writes.
    LogTransfer saveNow();

    // Runs right before each write of the file, on the file queue's thread,
    // while the old file is still whole.
    using BeforeEachWrite = std::function<void(const QString &path)>;
    void setBeforeWrite(BeforeEachWrite hook) { m_beforeWrite = std::move(hook); }
    // Runs once, on the file queue's thread, right before the next write
    // this document begins (after the hook above): where a copy of the old
    // file is kept. A reason it returns withholds that write, which fails
    // with it and leaves the file as it is.
    using BeforeNextWrite = std::function<QString()>;
    void setBeforeNextWrite(BeforeNextWrite step) { m_beforeNextWrite = std::move(step); }
    // Whether a change now is written on the file queue while the program
    // stays live, rather than at once.
    bool writesInBackground() const { return m_model.log().size() >= LogFileQueue::BackgroundLines; }

Q_SIGNALS:
    void stateChanged(EntryLogDocument::State state);
    // A read on the file queue is in (Done, Missing or Unreadable).
    void loaded(const LogTransfer &outcome);
    // The list changed by change (also an import's).
    void changed(const EntryLogChange &change);
    // An import is in (Done: the change it made) or failed (Failed: nothing
    // was added), whether done at once or on the file queue.
    void imported(const LogTransfer &outcome, const EntryLogChange &change);
    // A save made for a change failed; the change stays in the list.
    void saveFailed(const QString &error);
    // The file could not be read whole, and the first save kept it as keptAs.
    void setAside(const QString &keptAs);

private:
    // Held while a read or write is taken in: what it tells may run the
    // event loop, and a save asked for then would cross it.
    class Transfer;
    enum class Telling { Tell, Keep };

    void setState(State state);
    LogFileQueue &fileQueue();
    LogTransfer takeRead(LogFileQueue::Read read);
    void loadFinished();
    void finishRearranging();
    void rearrangingFinished();
    void startRearranging(const EntryLogChange &change, bool importing);
    void tookImport(const QStringList &lines, EntryLog::Rearranged all, const SaveResult &written);
    void tookChange(const EntryLogChange &change, EntryLog::Rearranged all, const SaveResult &written);
    void saveChange();
    void startWrite();
    void writeFinished(Telling telling);
    void waitForWrite(Telling telling);
    SaveResult writeAndWait(const QStringList &lines);
    LogFileQueue::BeforeWrite takeBeforeWrite();
    void tookWrite(const SaveResult &saved);

    QString m_path;
    EntryLogModel m_model;
    State m_state = State::Empty;
    bool m_inTransfer = false;
    bool m_changedMeanwhile = false;  // a change made while m_inTransfer, to be saved at its end
    bool m_fileUnread = false;        // the file exists but was not read whole
    quint64 m_generation = 0;         // counts the changes of the list
    quint64 m_writing = 0;            // the generation a write under way writes
    BeforeEachWrite m_beforeWrite;
    BeforeNextWrite m_beforeNextWrite;
    QFutureWatcher<LogFileQueue::Read> m_loadWatcher;
    QFutureWatcher<SaveResult> m_saveWatcher;
    QFutureWatcher<LogFileQueue::Rearrangement> m_rearrangeWatcher;
    EntryLogChange m_rearranging;      // the change under way on the file queue
    bool m_rearrangingImport = false;  // which is an import: nothing is added when its write fails
    State m_beforeRearranging = State::Saved;
    LogFileQueue *m_queue = nullptr;
    std::unique_ptr<LogFileQueue> m_ownQueue;  // where no queue was given
};
