/*
 * Measures a program from inside its own event loop and writes the figures to standard output as a
 * name followed by values. An event filter catches the window's first paint, and single-shot
 * timers then lead through settling, the stay and the closing report. Usage read at the stay's
 * start is subtracted from usage at its end, so start-up costs stay out of the result. The event
 * loop must run for the timers to fire.
 */
#include "common/probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int envMs(const char *name, int fallback)
{
    bool ok = false;
    // An unset or non-numeric variable gives the fallback, while a set 0 is kept.
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

struct Usage {
    double cpuSeconds;
    long wakeups;  // voluntary context switches of the whole process
};

Usage usage()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // User and system time are added: 1.6 s and 0.7 s make 2.3.
    return {ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6, ru.ru_nvcsw};
}

class Probe final : public QObject {
public:
    explicit Probe(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Later paints must not start a second chain of timers.
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            std::printf("first-paint-ns %lld\n", monotonicNs());
            BenchStep("first paint event");
            // Once the frame is drawn and handed to the window system.
            QTimer::singleShot(0, this, [] { BenchStep("first frame drawn"); });
            QTimer::singleShot(envMs("BENCH_SETTLE_MS", 500), this, &Probe::startStay);
        }
        // The base class returns false, so the window still gets its paint event.
        return QObject::eventFilter(watched, event);
    }

private:
    void startStay()
    {
        std::printf("stay-start-ns %lld\n", monotonicNs());
        std::fflush(stdout);
        m_start = usage();
        m_clock.start();
        QTimer::singleShot(envMs("BENCH_STAY_MS", 1000), this, &Probe::finish);
    }

    void finish()
    {
        // Taken before the printing and the reads of /proc, whose cost would otherwise count
        // towards the stay.
        const Usage end = usage();
        const double seconds = m_clock.nsecsElapsed() / 1e9;
        std::printf("stay-end-ns %lld\n", monotonicNs());
        std::printf("rss-kib %ld\n", ProcStatusField("VmRSS"));
        std::printf("rss-anon-kib %ld\n", ProcStatusField("RssAnon"));
        std::printf("stay-seconds %.3f\n", seconds);
        std::printf("cpu-seconds %.6f\n", end.cpuSeconds - m_start.cpuSeconds);
        std::printf("wakeups %ld\n", end.wakeups - m_start.wakeups);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_painted = false;
    Usage m_start{};
    QElapsedTimer m_clock;
};

}  // namespace

void InstallBenchProbe(QWidget *window)
{
    // The window is the probe's parent and deletes it.
    new Probe(window);
}

void BenchStep(const char *name)
{
    const long long at = monotonicNs();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    // The second field of the thread's schedstat: time runnable but not running.
    long long waiting = 0;
    // If the file cannot be read, the waiting time is printed as 0.
    if (std::FILE *schedstat = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(schedstat, "%*lld %lld", &waiting) != 1)
            waiting = 0;
        std::fclose(schedstat);
    }
    std::printf("step-ns %lld %lld %lld %s\n", at, cpu.tv_sec * 1000000000LL + cpu.tv_nsec, waiting, name);
    std::fflush(stdout);
}

long ProcStatusField(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole name match; "VmRSS:  5120 kB" then gives 5120.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return -1;
}
