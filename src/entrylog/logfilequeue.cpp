/*
 * Runs the log's reads and writes on a pool of one thread, so that a read queued after a write
 * starts only once that write has ended; callers get futures.
 */
#include "entrylog/logfilequeue.h"

#include "entrylog/entrylogfile.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

LogFileQueue::LogFileQueue()
{
    m_pool.setMaxThreadCount(1);  // one at a time, in order
}

LogFileQueue::~LogFileQueue()
{
    waitForDone();
}

QFuture<LogFileQueue::Read> LogFileQueue::read(const QString &path)
{
    return QtConcurrent::run(&m_pool, [path] {
        Read read;
        read.contents = ReadLog(path);
        // A file that is there but could not be opened still counts as existing.
        read.exists = read.contents.opened || QFileInfo::exists(path);
        read.log = EntryLog::prepare(std::move(read.contents.lines));
        read.contents.lines.clear();
        return read;
    });
}

QFuture<SaveResult> LogFileQueue::write(const QString &path, const QStringList &lines)
{
    return QtConcurrent::run(&m_pool, [path, lines] { return WriteLog(path, lines); });
}

void LogFileQueue::waitForDone()
{
    m_pool.waitForDone();
}
