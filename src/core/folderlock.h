#pragma once

#include <QByteArray>
#include <QString>

// The claim of one running copy on a data folder: a lock file inside the
// folder itself, so that every path to the folder (a symbolic link, a bind
// mount, another home or temporary folder) meets the same lock. The system
// lets go of the lock when its holder ends, however it ends, so a lock is
// never stale. The file also tells later copies how to reach the holder:
// its process id and its hand-over address.
class FolderLock {
public:
    enum class Claim {
        Held,         // this copy holds the folder
        HeldByOther,  // another copy of this user's holds it
        Unavailable,  // no lock can be taken here (see problem())
    };

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Tries once, without waiting; may be called again while not Held.
    Claim take();

    // The holder's process id and hand-over address, as it left them; an
    // id of 0 until it has written them.
    struct Holder {
        qint64 processId = 0;
        QByteArray address;
    };
    Holder holder() const;
    // Written by the holder, once it listens (an empty address: none).
    bool setAddress(const QByteArray &address);

    QString path() const { return m_path; }
    // Why the lock is Unavailable, in a sentence for standard error.
    QString problem() const { return m_problem; }

private:
    // The platform's part: opens and locks the file, closes it.
    Claim openAndLock();
    void close();
    // The lock file's text: the holder's process id, then its address.
    static QByteArray holderText(const QByteArray &address);
    static Holder readHolder(const QByteArray &text);

    QString m_path;
    QString m_problem;
    qintptr m_file = -1;  // a descriptor, or a Windows handle
    bool m_held = false;
};
