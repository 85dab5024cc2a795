#include "core/settingsfile.h"

#include "core/fileaccess.h"
#include "core/initext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <optional>

namespace {

// Far above what the program ever writes; a larger file is not ours.
constexpr qint64 LargestFile = 1 << 20;

// The file's text, read whole; empty where there is no file yet. Only a
// regular file of a sane size is read: a named pipe in its place would block
// the program, a folder or device is not ours to replace. why says what
// stood in the way, and failed which error of the file's it was.
std::optional<QByteArray> readWhole(const QString &path, QString *why, FileError *failed)
{
    // A link to nothing is no file yet, whose save refuses it.
    if (!QFileInfo::exists(path))
        return QByteArray();
    QFile file;
    FileError error = OpenRegularFile(file, path);
    QByteArray bytes;
    if (!error && file.size() <= LargestFile)
        error = ReadBlock(file, LargestFile + 1, &bytes, path);
    if (!error && (file.size() > LargestFile || bytes.size() > LargestFile)) {
        *why = QStringLiteral("「%1」は設定ファイルとしては大きすぎます（%2 KB まで）。")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(LargestFile >> 10);
        *failed = {FileError::Other, path, 0, *why};
        return std::nullopt;
    }
    if (error) {
        *why = error.message();
        *failed = error;
        return std::nullopt;
    }
    return bytes;
}

// A file written this recently may be written again within the same tick
// of its file system's clock (two seconds on FAT) and keep its stamp: its
// text is read again at every look until it is older.
constexpr qint64 RecentNs = 2'000'000'000;

// The texts of the settings files read whole, by path, with the stamp each
// had before it was read: every SettingsFile of the program asks here, from
// any thread, and a file is read again only where its stamp has changed (an
// edit by hand, another program's write, a save of our own) or is recent.
class ReadTexts {
public:
    static ReadTexts &shared()
    {
        // Never destroyed: a thread still at work while the program ends
        // finds it whole.
        static ReadTexts *const texts = new ReadTexts;
        return *texts;
    }

    std::optional<IniText> find(const QString &path, const FileStamp &stamp)
    {
        const QMutexLocker lock(&m_mutex);
        const auto kept = m_texts.constFind(path);
        if (kept == m_texts.cend() || kept->stamp != stamp)
            return std::nullopt;
        return kept->text;
    }

    void keep(const QString &path, const FileStamp &stamp, const IniText &text)
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
        const QMutexLocker lock(&m_mutex);
        if (now - stamp.written > RecentNs)
            m_texts.insert(path, {stamp, text});
        else
            m_texts.remove(path);
    }

    void forget(const QString &path)
    {
        const QMutexLocker lock(&m_mutex);
        m_texts.remove(path);
    }

private:
    struct Kept {
        FileStamp stamp;
        IniText text;
    };
    QMutex m_mutex;
    QHash<QString, Kept> m_texts;
};

// The file's text as readWhole reads it, from the copy kept where the file
// has not changed since; nothing where it could not be read.
std::optional<IniText> currentText(const QString &path, QString *why, FileError *failed)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    if (stamp)
        if (std::optional<IniText> kept = ReadTexts::shared().find(path, *stamp))
            return kept;
    const std::optional<QByteArray> bytes = readWhole(path, why, failed);
    if (!bytes)
        return std::nullopt;
    IniText text(*bytes);
    // Stamped before the read: a change made meanwhile is seen at the next look.
    if (stamp)
        ReadTexts::shared().keep(path, *stamp, text);
    return text;
}

}  // namespace

SettingsFile::SettingsFile(const QString &dataFolder) : m_path(QDir(dataFolder).filePath(FileName)) {}

QVariant SettingsFile::value(const QString &key, const QVariant &fallback) const
{
    QString why;
    FileError failed;
    const std::optional<IniText> text = currentText(m_path, &why, &failed);
    if (!text)
        return fallback;
    const QVariant stored = text->value(key);
    return stored.isValid() ? stored : fallback;
}

bool SettingsFile::setValue(const QString &key, const QVariant &value)
{
    return setValues({{key, value}});
}

// The file's text to change, where it was read whole.
std::optional<IniText> SettingsFile::readForChange()
{
    m_failure.clear();
    m_error = {};
    const std::optional<QByteArray> bytes = readWhole(m_path, &m_failure, &m_error);
    if (!bytes)
        return std::nullopt;
    IniText text(*bytes);
    if (!text.wellFormed()) {
        m_failure = QStringLiteral("「%1」に設定として読めない行があるため、書き換えません。")
                        .arg(QDir::toNativeSeparators(m_path));
        m_error = {FileError::Other, m_path, 0, m_failure};
        return std::nullopt;
    }
    return text;
}

bool SettingsFile::setValues(const QVariantMap &values)
{
    std::optional<IniText> text = readForChange();
    if (!text)
        return false;
    bool changed = false;
    for (auto value = values.begin(); value != values.end(); ++value) {
        // The file holds text: compare as the type given, so "5" equals 5.
        QVariant stored = text->value(value.key());
        if (stored.isValid() && stored.convert(value->metaType()) && stored == *value)
            continue;
        if (!text->setValue(value.key(), *value)) {
            m_failure = QStringLiteral("「%1」の値は設定ファイルに書けない種類です。").arg(value.key());
            m_error = {FileError::Other, m_path, 0, m_failure};
            return false;
        }
        changed = true;
    }
    return !changed || write(text->text());
}

bool SettingsFile::remove(const QString &key)
{
    std::optional<IniText> text = readForChange();
    if (!text)
        return false;
    if (!text->value(key).isValid())
        return true;
    text->remove(key);
    return write(text->text());
}

bool SettingsFile::write(const QByteArray &bytes)
{
    // Whatever comes of it, the file is read again at the next look.
    ReadTexts::shared().forget(m_path);
    FileError error = MakeOwnFolder(QFileInfo(m_path).absolutePath());
    FileReplacement file(m_path);
    if (!error)
        error = file.open();
    if (!error)
        error = file.write(bytes);
    if (!error)
        error = file.commit();
    if (error)
        m_failure = error.message();
    m_error = error;
    return !error;
}

QString SettingsFile::writeFailedMessage() const
{
    const QString what
        = QStringLiteral("設定ファイル「%1」を保存できませんでした。").arg(QDir::toNativeSeparators(m_path));
    return m_failure.isEmpty() ? what : what + u'\n' + m_failure;
}
