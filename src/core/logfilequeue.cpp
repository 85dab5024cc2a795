/*
 * Reads, writes and rearrangements are handed as jobs to a pool with a single thread, and each
 * gives its result through a future. The jobs capture their arguments by value and use nothing of
 * the queue itself, so a caller may change its own copies meanwhile. Before saving, both kinds of
 * write ask the caller's hook, and a non-empty reason ends the job without WriteLog being called.
 */
#include "core/logfilequeue.h"

#include "core/entrylogfile.h"
#include "core/runonpool.h"

#include <QFileInfo>

#include <memory>

namespace {

// What a write's hook says before it: a failed save with its reason when
// the write is withheld.
SaveResult withholding(const LogFileQueue::BeforeWrite &before, const QString &path)
{
    SaveResult result;
    // Without a hook the error stays empty, which both callers take as leave to write.
    if (before)
        result.error = before(path);
    return result;
}

}  // namespace

LogFileQueue::LogFileQueue()
{
    m_pool.setMaxThreadCount(1);  // one at a time, in order
}

LogFileQueue::~LogFileQueue()
{
    waitForDone();
}

LogFileQueue::Read LogFileQueue::readNow(const QString &path, QDate today)
{
    Read read;
    read.contents = ReadLog(path);
    // A file that is there but could not be opened still counts as existing, so a caller can tell
    // it from one that is absent.
    read.exists = read.contents.opened || QFileInfo::exists(path);
    read.log = EntryLog::prepare(std::move(read.contents.lines), today);
    return read;
}

QFuture<LogFileQueue::Read> LogFileQueue::read(const QString &path, QDate today)
{
    return RunOnPool<Read>(m_pool, [path, today] { return readNow(path, today); });
}

QFuture<SaveResult> LogFileQueue::write(const QString &path, const QStringList &lines, OldFile old, BeforeWrite before)
{
    return RunOnPool<SaveResult>(m_pool, [path, lines, old, before = std::move(before)] {
        if (const SaveResult withheld = withholding(before, path); !withheld.error.isEmpty())
            return withheld;
        return WriteLog(path, lines, old);
    });
}

QFuture<LogFileQueue::Rearrangement> LogFileQueue::rearrange(const QString &path, EntryLog::Prepared log,
                                                             QStringList removed, QStringList added, OldFile old,
                                                             BeforeWrite before)
{
    return RunOnPool<Rearrangement>(m_pool,
                                    [path, log = std::move(log), removed = std::move(removed), added = std::move(added),
                                     old, before = std::move(before)] {
                                        // Rearranged before the hook is asked, so the log is
                                        // filled in even when the write is withheld or fails; only
                                        // saved tells whether the file holds it.
                                        Rearrangement done{EntryLog::rearrange(log, removed, added), {}};
                                        done.saved = withholding(before, path);
                                        if (done.saved.error.isEmpty())
                                            done.saved = WriteLog(path, done.log.log.lines, old);
                                        return done;
                                    });
}

void LogFileQueue::waitForDone()
{
    m_pool.waitForDone();
}
