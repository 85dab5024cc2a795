#include "core/databackup.h"

#include "core/datafolder.h"
#include "core/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>

#include <algorithm>
#include <optional>
#include <tuple>

const QString DataBackup::LogFileName = QStringLiteral("talvex.db");
const QString DataBackup::DetailsFileName = QStringLiteral("talvex.dat");

namespace {

constexpr qint64 BlockBytes = qint64(1) << 18;

// What a copy's name says: "talvex-YYYYMMDD-HHMMSS[-N].db" or ".dat".
struct CopyName {
    QStringView stamp;  // "YYYYMMDD-HHMMSS[-N]"
    QStringView dateAndTime;
    bool log = false;  // .db, else .dat
};

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Taken apart by hand rather than with a regular expression: the copies are
// also listed on the log's file queue, and a regular expression matched on
// any thread but the main one keeps a matching stack for that thread, which
// the MinGW runtime releases, as the thread ends, from memory it has already
// freed; the fault is swallowed with one of the runtime's locks held, and the
// program then never ends.
std::optional<CopyName> parseCopyName(QStringView name)
{
    static constexpr QStringView Prefix = u"talvex-";
    if (!name.startsWith(Prefix))
        return std::nullopt;
    CopyName parsed;
    QStringView rest = name.sliced(Prefix.size());
    if (rest.endsWith(u".db"))
        parsed.log = true;
    else if (!rest.endsWith(u".dat"))
        return std::nullopt;
    parsed.stamp = rest.chopped(parsed.log ? 3 : 4);
    // YYYYMMDD-HHMMSS, then -N for a later copy in the same second.
    const QStringView stamp = parsed.stamp;
    if (stamp.size() < 15 || !allDigits(stamp.first(8)) || stamp.at(8) != u'-' || !allDigits(stamp.sliced(9, 6)))
        return std::nullopt;
    if (stamp.size() > 15 && (stamp.at(15) != u'-' || !allDigits(stamp.sliced(16))))
        return std::nullopt;
    parsed.dateAndTime = stamp.first(15);
    return parsed;
}

QString stampOf(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

}  // namespace

FileError CopyFileWhole(const QString &source, const QString &target)
{
    QFile in;
    if (const FileError error = OpenRegularFile(in, source))
        return error;
    return CopyFileWhole(in, target);
}

FileError CopyFileWhole(QFile &in, const QString &target)
{
    const QString source = in.fileName();
    FileReplacement out(target);
    if (const FileError error = out.open())
        return error;
    qint64 total = 0;
    for (;;) {
        const QByteArray block = in.read(BlockBytes);
        if (in.error() != QFileDevice::NoError)
            return {FileError::IoError, source, 0};
        if (block.isEmpty())
            break;
        total += block.size();
        if (const FileError error = out.write(block))
            return error;
    }
    if (total < in.size())
        return {FileError::IoError, source, 0};
    return out.commit();
}

DataBackup::DataBackup(const QString &dataFolder, int keepDays, Clock clock)
    : DataBackup(dataFolder, KeepDays([keepDays] { return keepDays; }), std::move(clock))
{
}

DataBackup::DataBackup(const QString &dataFolder, KeepDays keepDays, Clock clock)
    : m_dataFolder(dataFolder), m_keepDays(std::move(keepDays)), m_clock(std::move(clock))
{
}

namespace {

// The day of the last copy in each backup folder, as this run made or saw it.
QMutex lastCopyMutex;
QHash<QString, QDate> lastCopyDays;

QDate lastCopyDay(const QString &folder)
{
    const QMutexLocker locker(&lastCopyMutex);
    return lastCopyDays.value(folder);
}

void rememberCopyDay(const QString &folder, const QDate &day)
{
    const QMutexLocker locker(&lastCopyMutex);
    QDate &last = lastCopyDays[folder];
    last = std::max(last, day);
}

}  // namespace

QString DataBackup::folderOf(const QString &dataFolder)
{
    return DataFilePath(dataFolder, QStringLiteral("backup"));
}

QList<DataBackup::Copy> DataBackup::copiesIn(const QString &dataFolder)
{
    QMap<QString, Copy> byStamp;
    const QString folder = folderOf(dataFolder);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        const std::optional<CopyName> parsed = parseCopyName(name);
        if (!parsed)
            continue;
        const QString stamp = parsed->stamp.toString();
        Copy &copy = byStamp[stamp];
        copy.stamp = stamp;
        copy.made = QDateTime::fromString(parsed->dateAndTime.toString(), QStringLiteral("yyyyMMdd-HHmmss"));
        (parsed->log ? copy.logPath : copy.detailsPath) = DataFilePath(folder, name);
    }
    QList<Copy> out = byStamp.values();
    // Newest first; a second copy in one second is newer than the first.
    std::sort(out.begin(), out.end(), [](const Copy &a, const Copy &b) {
        if (a.made != b.made)
            return a.made > b.made;
        return a.stamp.size() != b.stamp.size() ? a.stamp.size() > b.stamp.size() : a.stamp > b.stamp;
    });
    return out;
}

bool DataBackup::madeToday() const
{
    const QDate today = m_clock().date();
    const QString dir = folder();
    if (lastCopyDay(dir) == today)
        return true;
    const QList<Copy> all = copies();
    const bool made = std::any_of(all.begin(), all.end(), [&](const Copy &copy) { return copy.made.date() == today; });
    if (made)
        rememberCopyDay(dir, today);
    return made;
}

DataBackup::Result DataBackup::backUp(When when) const
{
    Result result;
    if (when == When::FirstChangeOfDay && madeToday())
        return result;
    const QString log = DataFilePath(m_dataFolder, LogFileName);
    const QString details = DataFilePath(m_dataFolder, DetailsFileName);
    // Only a regular file (or a link to one) is a save's to replace, so only
    // such a file is copied.
    auto present = [](const QString &path) { return QFileInfo(path).isFile(); };
    if (!present(log) && !present(details))
        return result;

    const QString dir = folder();
    if (const FileError error = MakeOwnFolder(dir)) {
        result.status = Result::Failed;
        result.error = error;
        return result;
    }

    // A name no copy has yet.
    const QString base = stampOf(m_clock());
    QString stamp = base;
    for (int n = 2; QFileInfo::exists(DataFilePath(dir, QStringLiteral("talvex-%1.db").arg(stamp)))
         || QFileInfo::exists(DataFilePath(dir, QStringLiteral("talvex-%1.dat").arg(stamp)));
         ++n)
        stamp = base + u'-' + QString::number(n);

    Copy copy;
    copy.stamp = stamp;
    copy.made = QDateTime::fromString(base, QStringLiteral("yyyyMMdd-HHmmss"));
    QStringList written;
    for (const auto &[source, ext, kept] : {std::tuple{log, QStringLiteral("db"), &copy.logPath},
                                            std::tuple{details, QStringLiteral("dat"), &copy.detailsPath}}) {
        if (!present(source))
            continue;
        const QString target = DataFilePath(dir, QStringLiteral("talvex-%1.%2").arg(stamp, ext));
        if (const FileError error = CopyFileWhole(source, target)) {
            // Half a copy is no copy: the other file's goes too.
            for (const QString &path : written)
                QFile::remove(path);
            result.status = Result::Failed;
            result.error = error;
            return result;
        }
        written << target;
        *kept = target;
    }
    result.status = Result::Made;
    result.copy = copy;
    rememberCopyDay(dir, copy.made.date());
    removeOldCopies();
    return result;
}

void DataBackup::removeOldCopies() const
{
    QList<QDate> days;
    const QList<Copy> all = copies();
    for (const Copy &copy : all)
        if (days.isEmpty() || days.last() != copy.made.date())
            days << copy.made.date();
    const int keepDays = std::max(1, m_keepDays());
    if (days.size() <= keepDays)
        return;
    const QDate oldestKept = days.at(keepDays - 1);
    for (const Copy &copy : all) {
        if (copy.made.date() >= oldestKept)
            continue;
        for (const QString &path : {copy.logPath, copy.detailsPath})
            if (!path.isEmpty())
                QFile::remove(path);
    }
}
