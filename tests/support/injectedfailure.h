#pragma once

#include <QString>
#include <QStringList>

// Makes file system calls fail for its lifetime, through the shim the tests
// are started with (LD_PRELOAD): calls ("write", "fsync,rename"...) on paths
// containing pathPart fail with error, after the first `after` of them have
// succeeded; "shortwrite" makes each write write half of what it is given.
// available() is false where the shim is not loaded.
class InjectedFailure {
public:
    InjectedFailure(const QString &calls, int error, const QString &pathPart, int after = 0);
    ~InjectedFailure();
    InjectedFailure(const InjectedFailure &) = delete;
    InjectedFailure &operator=(const InjectedFailure &) = delete;

    static bool available();
};

// Test data for a save that fails part-way: for each of moments (column
// "moment", its index), rows of a failing step ("calls", "error") and what
// the user is told went wrong ("told").
void AddSaveFailureRows(const QStringList &moments);
