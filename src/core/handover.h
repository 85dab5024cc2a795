#pragma once

#include "core/folderlock.h"

#include <QObject>
#include <QString>

#include <memory>

// How a later start reaches the copy that holds the data folder, to bring
// its palette forward. On Linux a local socket in the user's own runtime
// folder, answered only for connections of the same user; on Windows a
// message window of the holder's.
class HandOverListener final : public QObject {
    Q_OBJECT
public:
    explicit HandOverListener(QObject *parent = nullptr);
    ~HandOverListener() override;

    // Starts listening under name (one per data folder); returns the address
    // a later start needs, empty where there can be none (see problem()).
    QByteArray listen(const QString &name);
    QString problem() const { return m_problem; }

Q_SIGNALS:
    void raiseRequested();
    // Another program asks the palette to end as its 終了 does: on Windows,
    // the installer, before it replaces the program's files.
    void endRequested();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_problem;
};

// Asks the holder to bring its palette forward; false where it cannot be
// reached, or what answers is not the user's own.
bool SendHandOver(const FolderLock::Holder &holder);

#ifdef Q_OS_UNIX
// The folder for the hand-over socket: $XDG_RUNTIME_DIR where it is a folder
// of the user's own that nobody else can enter, else a folder of the user's
// own in temporaryFolder, made for the purpose (empty if none can be).
QString PrivateRuntimeFolder(const QString &temporaryFolder);
#endif
