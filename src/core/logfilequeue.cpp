#include "core/logfilequeue.h"

#include "core/entrylogfile.h"
#include "core/runonpool.h"

#include <QFileInfo>

#include <memory>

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
        if (before)
            before(path);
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
                                        Rearrangement done{EntryLog::rearrange(log, removed, added), {}};
                                        if (before)
                                            before(path);
                                        done.saved = WriteLog(path, done.log.log.lines, old);
                                        return done;
                                    });
}

void LogFileQueue::waitForDone()
{
    m_pool.waitForDone();
}
