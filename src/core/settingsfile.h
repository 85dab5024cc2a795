#pragma once

#include "core/fileerror.h"
#include "core/initext.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// talvex.ini beside the data files: what the program remembers between runs
// that is not the user's data (where windows were, choices made), so each
// data folder keeps its own. An INI file in UTF-8 in the form QSettings
// reads and writes, saved as the data files are (a hidden new file renamed
// into place, each step checked), only when a value changed, and changed
// line by line, so the user's own comments and lines stay.
class SettingsFile final {
public:
    static constexpr QLatin1StringView FileName{"talvex.ini"};

    explicit SettingsFile(const QString &dataFolder);

    const QString &path() const { return m_path; }

    // The value under key ("group/name"), or fallback when there is none.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;

    // Stores value under key and writes the file at once when it changed.
    // False when the file could not be written; the old file stays whole.
    bool setValue(const QString &key, const QVariant &value);
    // The same for several keys at once, with one write.
    bool setValues(const QVariantMap &values);
    bool remove(const QString &key);

    // What the user is told when a write failed: a Japanese sentence naming
    // the file, and why.
    QString writeFailedMessage() const;
    // The file's error that made the last write fail, where one did (a
    // folder missing, a full disk, a link to another's file); Other for a
    // file that is not written over as it stands.
    const FileError &error() const { return m_error; }

private:
    std::optional<IniText> readForChange();
    bool write(const QByteArray &bytes);

    QString m_path;
    QString m_failure;  // why the last write failed
    FileError m_error;
};
