#pragma once

#include "core/fileerror.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Copies of the data files, talvex.db and talvex.dat, in a "backup" folder
// beside them: "talvex-YYYYMMDD-HHMMSS.db" and ".dat", the files' own bytes,
// so any of them can be put back by hand. Each copy is written the way every
// save is (synced, renamed into place, owner-only); the files themselves are
// only read.
class DataBackup {
public:
    using Clock = std::function<QDateTime()>;
    // How many days of copies to keep, asked only when a copy is made.
    using KeepDays = std::function<int()>;

    // When a copy is made.
    enum class When {
        FirstChangeOfDay,  // unless a copy was made today already
        Always,            // before an import or a restore
    };

    // One copy: the files it holds, by the time it was made.
    struct Copy {
        QString stamp;  // "YYYYMMDD-HHMMSS", with "-2", "-3"... for a second copy in one second
        QDateTime made;
        QString logPath;      // empty when the copy holds no log
        QString detailsPath;  // empty when the copy holds no details
    };

    struct Result {
        enum Status {
            Made,
            NotNeeded,  // today's copy exists, or there is nothing to copy
            Failed,     // nothing was kept; the data files are as they were
        };
        Status status = NotNeeded;
        FileError error;
        Copy copy;
    };

    static const QString LogFileName;
    static const QString DetailsFileName;

    DataBackup(const QString &dataFolder, int keepDays, Clock clock);
    DataBackup(const QString &dataFolder, KeepDays keepDays, Clock clock);

    QString folder() const { return folderOf(m_dataFolder); }

    // Copies the data files that exist; then only the copies of the last
    // keepDays days on which copies were made are kept.
    Result backUp(When when) const;
    // Whether backUp(when) would copy the files now. The day of the last
    // copy is remembered for the run, once made or seen: the first change of
    // the day is backed up, and every later one costs no look at the folder.
    bool isDue(When when) const { return when == When::Always || !madeToday(); }

    // Every copy, newest first.
    QList<Copy> copies() const { return copiesIn(m_dataFolder); }
    static QList<Copy> copiesIn(const QString &dataFolder);
    static QString folderOf(const QString &dataFolder);

private:
    bool madeToday() const;
    void removeOldCopies() const;

    QString m_dataFolder;
    KeepDays m_keepDays;
    Clock m_clock;
};

// Copies source's bytes into target through a checked, synced replacement:
// target ends as source's bytes or as it was.
FileError CopyFileWhole(const QString &source, const QString &target);
// The same from a regular file already open for reading.
FileError CopyFileWhole(QFile &in, const QString &target);
