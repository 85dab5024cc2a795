#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One palette per data folder. The first copy to start takes a lock named
// after the folder (and the user) and listens on a local socket of the same
// name; a later copy finds it there, asks it to bring its palette to the
// front, and ends. A lock or a socket left by a copy that died never blocks
// a start: QLockFile knows its owner is gone, and a socket nobody answers on
// is replaced. Where Qt has no local sockets (a build without QtNetwork), a
// later copy still ends, but cannot raise the first.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this is the only copy over the folder and it now answers later
    // ones. False: another copy runs over it and has been asked to come to
    // the front (or, after some seconds, would neither answer nor end).
    bool claim();

    // The lock's and the socket's name for a data folder.
    static QString keyFor(const QString &dataFolder);

Q_SIGNALS:
    // A later copy asks for the palette.
    void raiseRequested();

private:
    bool askRunningCopy();
    bool listen();

    QString m_key;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
