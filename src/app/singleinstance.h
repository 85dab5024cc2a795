#pragma once

#include "core/folderlock.h"
#include "core/handover.h"

#include <QObject>
#include <QString>

// One palette per data folder. The first copy to start over a folder takes
// the folder's lock and answers later starts; a later copy finds the lock
// held, asks the holder to bring its palette to the front, and ends. The
// system lets go of the lock when its holder ends, so a copy that died never
// blocks a start, and nothing another user owns can stop one.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this copy runs over the folder (it holds the lock, or no lock
    // can be had there at all) and answers later starts. False: another copy
    // holds the folder and has been asked to come to the front.
    bool claim();
    // Whether this copy holds the folder's lock.
    bool holdsFolder() const { return m_holds; }

    // The hand-over's name for a data folder: one per folder.
    static QString keyFor(const QString &dataFolder);

Q_SIGNALS:
    // A later copy asks for the palette.
    void raiseRequested();
    // Another program asks the palette to end (the installer, on Windows).
    void endRequested();

private:
    bool handOver();
    void answer();

    QString m_key;
    // Declared first, ended last: the listener's socket goes before the lock.
    FolderLock m_lock;
    HandOverListener m_listener;
    bool m_holds = false;
};
