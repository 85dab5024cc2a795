#include "core/databackup.h"

#include "core/datafolder.h"
#include "core/fileaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

const QString DataBackup::LogFileName = QStringLiteral("talvex.db");
const QString DataBackup::DetailsFileName = QStringLiteral("talvex.dat");

namespace {

constexpr qint64 BlockBytes = qint64(1) << 18;

const QRegularExpression &copyName()
{
    static const QRegularExpression name(QStringLiteral("^talvex-((\\d{8})-(\\d{6})(?:-(\\d+))?)\\.(db|dat)$"));
    return name;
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
        const QRegularExpressionMatch match = copyName().match(name);
        if (!match.hasMatch())
            continue;
        Copy &copy = byStamp[match.captured(1)];
        copy.stamp = match.captured(1);
        copy.made = QDateTime::fromString(match.captured(2) + match.captured(3), QStringLiteral("yyyyMMddHHmmss"));
        (match.captured(5) == u"db" ? copy.logPath : copy.detailsPath) = DataFilePath(folder, name);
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
