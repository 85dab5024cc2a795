#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C, a closed
// terminal) as a Qt signal from the event loop, so that they end the program
// as its own close does. The handler only writes the signal's number into a
// socket pair; the event loop reads it there. One at a time per process; on
// Windows, which has none of these signals, it never fires.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    // The signals' default handling comes back.
    ~QuitSignals() override;

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
