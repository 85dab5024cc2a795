#pragma once

#include <QString>

// Makes a folder impossible to write into for the test's lifetime, also when
// the tests run as root (who ignores permission bits): then the folder is
// made immutable. isReadOnly() is false where neither works.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_readOnly = false;
};
