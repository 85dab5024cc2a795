#include "core/entrylogdocument.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

class EntryLogDocument::Transfer {
public:
    explicit Transfer(EntryLogDocument &document) : m_document(document) { m_document.m_inTransfer = true; }
    // A change made from what the transfer told is saved now that it ends.
    ~Transfer()
    {
        m_document.m_inTransfer = false;
        if (std::exchange(m_document.m_changedMeanwhile, false) && m_document.m_state == State::Unsaved)
            m_document.saveChange();
    }
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

private:
    EntryLogDocument &m_document;
};

EntryLogDocument::EntryLogDocument(QString path, QObject *parent) : QObject(parent), m_path(std::move(path))
{
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, &EntryLogDocument::loadFinished);
    connect(&m_saveWatcher, &QFutureWatcherBase::finished, this, [this] { writeFinished(Telling::Tell); });
    connect(&m_rearrangeWatcher, &QFutureWatcherBase::finished, this, &EntryLogDocument::rearrangingFinished);
}

EntryLogDocument::~EntryLogDocument() = default;

void EntryLogDocument::useFileQueue(LogFileQueue &queue)
{
    m_queue = &queue;
}

LogFileQueue &EntryLogDocument::fileQueue()
{
    if (!m_queue) {
        m_ownQueue = std::make_unique<LogFileQueue>();
        m_queue = m_ownQueue.get();
    }
    return *m_queue;
}

void EntryLogDocument::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// --- Reading ---------------------------------------------------------------

LogTransfer EntryLogDocument::load(QDate today)
{
    if (QFileInfo(m_path).size() >= LogFileQueue::BackgroundFileBytes) {
        setState(State::Loading);
        m_loadWatcher.setFuture(fileQueue().read(m_path, today));
        return {};
    }
    const Transfer transfer(*this);
    return takeRead(LogFileQueue::readNow(m_path, today));
}

LogTransfer EntryLogDocument::takeRead(LogFileQueue::Read read)
{
    // The file as read holds the list: nothing is written until the list
    // changes. No file at all holds the empty list as well.
    if (!read.exists) {
        setState(State::Saved);
        return {LogTransfer::Missing, read.contents.error};
    }
    // Whatever was read is shown; the file itself is left alone.
    m_model.assign(std::move(read.log));
    m_fileUnread = !read.contents.complete;
    setState(State::Saved);
    if (m_fileUnread)
        return {LogTransfer::Unreadable, UnreadFileNotice(read.contents.fileError)};
    return {};
}

void EntryLogDocument::loadFinished()
{
    if (m_state != State::Loading || !m_loadWatcher.isFinished())
        return;  // taken in already, or let go
    LogFileQueue::Read read = m_loadWatcher.result();
    m_loadWatcher.setFuture({});  // the list's only copy is the model's
    const Transfer transfer(*this);
    Q_EMIT loaded(takeRead(std::move(read)));
}

void EntryLogDocument::ensureLoaded()
{
    if (m_state == State::Loading) {
        m_loadWatcher.waitForFinished();
        loadFinished();
    }
    finishRearranging();
}

void EntryLogDocument::finishWrites()
{
    if (m_inTransfer)
        return;
    finishRearranging();
    waitForWrite(Telling::Tell);
}

void EntryLogDocument::abandonLoad()
{
    if (m_state != State::Loading)
        return;
    m_loadWatcher.setFuture({});
    setState(State::Empty);
}

// --- Changing --------------------------------------------------------------

void EntryLogDocument::apply(const EntryLogChange &change)
{
    ensureLoaded();
    const bool single = change.removed.size() <= 1 && change.added.size() <= 1;
    // Asked from what a transfer tells, it is done here: a wait for the
    // write under way would cross the transfer.
    if (!single && !m_inTransfer && m_model.log().size() + change.added.size() >= LogFileQueue::BackgroundLines) {
        waitForWrite(Telling::Tell);
        startRearranging(change, false);
        return;
    }
    // A line at a time as the editor makes them, many at once in one pass.
    if (single) {
        const qsizetype row = change.removed.isEmpty() ? -1 : m_model.log().indexOf(change.removed.first());
        if (row >= 0)
            m_model.removeLine(row);
        if (!change.added.isEmpty())
            m_model.insertLine(change.added.first());
    } else {
        m_model.rearrange(change.removed, change.added);
    }
    ++m_generation;
    if (m_state != State::Saving)
        setState(State::Unsaved);
    Q_EMIT changed(change);
    saveChange();
}

LogTransfer EntryLogDocument::import(const QStringList &lines)
{
    if (m_inTransfer)
        return {LogTransfer::Busy, {}};
    // Its own write goes after the read, an import and any write under way.
    ensureLoaded();
    waitForWrite(Telling::Tell);
    if (m_model.log().size() + lines.size() >= LogFileQueue::BackgroundLines) {
        startRearranging({{}, lines}, true);
        return {LogTransfer::Queued, {}};
    }
    const Transfer transfer(*this);
    // What the file is to hold, in order, made once: the list takes it when
    // the file holds it.
    EntryLog::Rearranged all = m_model.log().rearranged({}, lines);
    const SaveResult written = writeAndWait(all.log.lines);
    tookImport(lines, std::move(all), written);
    return written ? LogTransfer{} : LogTransfer{LogTransfer::Failed, written.error};
}

void EntryLogDocument::finishRearranging()
{
    if (m_state != State::Rearranging)
        return;
    m_rearrangeWatcher.waitForFinished();
    rearrangingFinished();
}

void EntryLogDocument::rearrangingFinished()
{
    if (m_state != State::Rearranging || !m_rearrangeWatcher.isFinished())
        return;  // taken in already
    LogFileQueue::Rearrangement done = m_rearrangeWatcher.future().takeResult();
    m_rearrangeWatcher.setFuture({});
    const Transfer transfer(*this);
    setState(m_beforeRearranging);
    tookWrite(done.saved);
    const EntryLogChange change = std::exchange(m_rearranging, {});
    if (m_rearrangingImport)
        tookImport(change.added, std::move(done.log), done.saved);
    else
        tookChange(change, std::move(done.log), done.saved);
}

// Many lines of a large log out and in: made and written on the file queue
// from a snapshot of the list, which takes no other change meanwhile.
void EntryLogDocument::startRearranging(const EntryLogChange &change, bool importing)
{
    m_rearranging = change;
    m_rearrangingImport = importing;
    m_beforeRearranging = m_state;
    setState(State::Rearranging);
    m_rearrangeWatcher.setFuture(fileQueue().rearrange(m_path, m_model.log().snapshot(), change.removed, change.added,
                                                       m_fileUnread ? OldFile::SetAside : OldFile::Replace,
                                                       takeBeforeWrite()));
}

// A change's lines are kept in the list whether or not the file took them.
void EntryLogDocument::tookChange(const EntryLogChange &change, EntryLog::Rearranged all, const SaveResult &written)
{
    m_model.take(std::move(all));
    ++m_generation;
    if (written)
        m_writing = m_generation;
    setState(written ? State::Saved : State::Unsaved);
    Q_EMIT changed(change);
    if (!written)
        Q_EMIT saveFailed(written.error);
}

void EntryLogDocument::tookImport(const QStringList &lines, EntryLog::Rearranged all, const SaveResult &written)
{
    if (!written) {
        Q_EMIT imported({LogTransfer::Failed, written.error}, {});
        return;
    }
    m_model.take(std::move(all));
    m_writing = ++m_generation;
    setState(State::Saved);
    const EntryLogChange change{{}, lines};
    Q_EMIT changed(change);
    Q_EMIT imported({}, change);
}

// --- Writing ---------------------------------------------------------------

// Every change is saved as it is made, so that a signal, a logout or a crash
// loses nothing. A large log is written on the file queue; a change made
// meanwhile is written after it.
void EntryLogDocument::saveChange()
{
    // A transfer being taken in saves it as it ends; a save under way sees
    // the newer list at its end and writes again.
    if (m_inTransfer) {
        m_changedMeanwhile = true;
        return;
    }
    if (m_state == State::Saving)
        return;
    if (m_model.log().size() >= LogFileQueue::BackgroundLines) {
        startWrite();
        return;
    }
    const LogTransfer saved = saveNow();
    if (saved.status == LogTransfer::Failed)
        Q_EMIT saveFailed(saved.error);
}

void EntryLogDocument::startWrite()
{
    m_writing = m_generation;
    setState(State::Saving);
    m_saveWatcher.setFuture(fileQueue().write(m_path, m_model.log().lines(),
                                              m_fileUnread ? OldFile::SetAside : OldFile::Replace, takeBeforeWrite()));
}

void EntryLogDocument::writeFinished(Telling telling)
{
    if (m_state != State::Saving || !m_saveWatcher.isFinished())
        return;  // taken in already
    const SaveResult saved = m_saveWatcher.result();
    m_saveWatcher.setFuture({});
    const Transfer transfer(*this);
    tookWrite(saved);
    if (m_writing != m_generation) {
        startWrite();  // the list changed while it was written
        return;
    }
    setState(saved ? State::Saved : State::Unsaved);
    if (!saved && telling == Telling::Tell)
        Q_EMIT saveFailed(saved.error);
}

// Until the writes under way are done, blocking: no event is handled
// meanwhile, so nothing can change the list or ask for another save.
void EntryLogDocument::waitForWrite(Telling telling)
{
    while (m_state == State::Saving) {
        m_saveWatcher.waitForFinished();
        writeFinished(telling);  // which may begin the write of a newer list
    }
}

LogTransfer EntryLogDocument::saveNow()
{
    if (m_inTransfer)
        return {LogTransfer::Busy, {}};
    finishRearranging();
    if (m_state == State::Loading || m_state == State::Empty)
        return {};  // a list still being read has not changed
    waitForWrite(Telling::Keep);
    if (m_state == State::Saved)
        return {};
    const Transfer transfer(*this);
    do {  // again when what the write told changed the list meanwhile
        m_writing = m_generation;
        const SaveResult saved = writeAndWait(m_model.log().lines());
        if (!saved)
            return {LogTransfer::Failed, saved.error};
    } while (m_writing != m_generation);
    setState(State::Saved);
    return {};
}

SaveResult EntryLogDocument::writeAndWait(const QStringList &lines)
{
    const SaveResult saved
        = fileQueue()
              .write(m_path, lines, m_fileUnread ? OldFile::SetAside : OldFile::Replace, takeBeforeWrite())
              .result();
    tookWrite(saved);
    return saved;
}

LogFileQueue::BeforeWrite EntryLogDocument::takeBeforeWrite()
{
    return [each = m_beforeWrite, once = std::exchange(m_beforeNextWrite, {})](const QString &path) {
        if (each)
            each(path);
        return once ? once() : QString();
    };
}

// A file that could not be read whole is set aside at the first write, not
// lost, and the user is told where it went.
void EntryLogDocument::tookWrite(const SaveResult &saved)
{
    if (saved.keptAs.isEmpty())
        return;
    m_fileUnread = false;
    Q_EMIT setAside(saved.keptAs);
}
