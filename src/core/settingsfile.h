#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// talvex.ini beside the data files: what the program remembers between runs
// that is not the user's data (where windows were, choices made), so each
// data folder keeps its own. An INI file in UTF-8, as QSettings writes it:
// through a new file renamed into place, and only when a value changed.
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

    // What the user is told when a write failed: one Japanese sentence
    // naming the file.
    QString writeFailedMessage() const;

private:
    QString m_path;
};
