/*
 * Turns termination signals into a Qt signal through a socket pair, because a handler may
 * interrupt code at any point and so cannot call Qt itself. The constructor makes the pair,
 * watches its reading end and only then installs the handler, which writes one byte; readPending
 * takes it from the event loop and emits quitRequested. The pair is process-wide because a handler
 * gets no object pointer.
 */
#include "app/quitsignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Caught[] = {SIGTERM, SIGINT, SIGHUP};
// [0] is written by the handler, [1] read by the event loop.
int pipeEnds[2] = {-1, -1};

// Only async-signal-safe calls here: one write, errno kept as it was.
void onSignal(int signalNumber)
{
    const int saved = errno;
    const char byte = char(signalNumber);
    // Signal numbers fit in one byte: SIGTERM goes in as 15 and comes out of readPending as 15.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

void handle(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restartable system calls resume instead of failing with EINTR in unrelated code.
    action.sa_flags = SA_RESTART;
    for (int signalNumber : Caught)
        sigaction(signalNumber, &action, nullptr);
}

}  // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pipeEnds[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        qWarning("QuitSignals: no socket pair (%s); signals end the program unsaved", strerror(errno));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    // A handler never blocks: a full buffer already holds a request.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);
    handle(onSignal);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // Default handling first, so no handler can write to a descriptor closed below; the notifier
    // goes before the descriptor it watches.
    handle(SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::readPending()
{
    char bytes[16];
    ssize_t count;
    // Reads until the non-blocking socket is empty; a blocking read would freeze the event loop
    // here.
    while ((count = ::read(pipeEnds[1], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT quitRequested(bytes[i]);
}

#else

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::readPending() {}

#endif
