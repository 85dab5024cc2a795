#include "core/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

// A QSettings of its own for every call: its status is that call's alone,
// and QSettings shares the file's contents between them.

namespace {

// Far above what the program ever writes; a larger file is not ours.
constexpr qint64 LargestFile = 1 << 20;

// Only a missing file or a regular one of a sane size is read or written:
// a named pipe in its place would block the program, a folder or device is
// not ours to replace.
bool usable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return info.isFile() && info.size() <= LargestFile;
}

}  // namespace

SettingsFile::SettingsFile(const QString &dataFolder) : m_path(QDir(dataFolder).filePath(FileName)) {}

QVariant SettingsFile::value(const QString &key, const QVariant &fallback) const
{
    if (!usable(m_path))
        return fallback;
    return QSettings(m_path, QSettings::IniFormat).value(key, fallback);
}

bool SettingsFile::setValue(const QString &key, const QVariant &value)
{
    return setValues({{key, value}});
}

bool SettingsFile::setValues(const QVariantMap &values)
{
    if (!usable(m_path))
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)  // a file not read whole is never written over
        return false;
    bool changed = false;
    for (auto value = values.begin(); value != values.end(); ++value) {
        // The file holds text: compare as the type given, so "5" equals 5.
        QVariant stored = settings.value(value.key());
        if (stored.isValid() && stored.convert(value->metaType()) && stored == *value)
            continue;
        settings.setValue(value.key(), *value);
        changed = true;
    }
    if (!changed)
        return true;
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool SettingsFile::remove(const QString &key)
{
    if (!usable(m_path))
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;
    if (!settings.contains(key))
        return true;
    settings.remove(key);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString SettingsFile::writeFailedMessage() const
{
    return QStringLiteral("設定ファイル「%1」を保存できませんでした。").arg(QDir::toNativeSeparators(m_path));
}
