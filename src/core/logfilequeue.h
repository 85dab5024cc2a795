#pragma once

#include "core/textfile.h"
#include "core/entrylog.h"

#include <QFuture>
#include <QThreadPool>

#include <functional>

// A large log's reads and writes, done off the user-interface thread one at
// a time in the order asked for: a read asked for after a write reads what
// that write wrote. Each write is the same atomic save as ever. Ending the
// queue waits for what is still running, so the program never ends in the
// middle of a save. Nothing run on it may match a regular expression (see
// databackup.cpp): on Windows the program could then hang at its exit.
class LogFileQueue {
public:
    struct Read {
        TextFileContents contents;  // its lines moved into log
        EntryLog::Prepared log;     // sorted, with the totals and the overdue count
        bool exists = true;         // false: no file at all
    };

    LogFileQueue();
    ~LogFileQueue();
    LogFileQueue(const LogFileQueue &) = delete;
    LogFileQueue &operator=(const LogFileQueue &) = delete;

    // The read itself, as the queue does it: for a small log, done at once.
    // The overdue entries are counted as of today.
    static Read readNow(const QString &path, QDate today = {});
    QFuture<Read> read(const QString &path, QDate today = {});
    // Runs on the queue's thread right before a write, given the path: a
    // reason it returns withholds the write, which fails with it and leaves
    // the file as it is.
    using BeforeWrite = std::function<QString(const QString &)>;
    // lines is a snapshot: the list may change while it is written.
    QFuture<SaveResult> write(const QString &path, const QStringList &lines, OldFile old = OldFile::Replace,
                              BeforeWrite before = {});
    // Lines taken out of a log and put in (EntryLog::rearrange) and the file
    // written with what that leaves, both on the queue's thread: the log
    // rearranged, and what became of its write (on failure the old file
    // stays as it was).
    struct Rearrangement {
        EntryLog::Rearranged log;
        SaveResult saved;
    };
    QFuture<Rearrangement> rearrange(const QString &path, EntryLog::Prepared log, QStringList removed,
                                     QStringList added, OldFile old = OldFile::Replace, BeforeWrite before = {});
    void waitForDone();

    // Logs from these sizes on go through the queue, smaller ones are read and
    // written at once: both take under a tenth of a second up to about there.
    static inline qint64 BackgroundFileBytes = 1 << 20;
    static inline qsizetype BackgroundLines = 25000;

private:
    QThreadPool m_pool;
};
