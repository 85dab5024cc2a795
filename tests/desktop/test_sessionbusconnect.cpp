/*
 * Starts a private D-Bus daemon, points the process at it and checks that one connection serves
 * both the early start and the application. An observer connection lists the names on the bus
 * before and after SessionBusConnect has lived; the one new name must be that of
 * QDBusConnection::sessionBus().
 */
#include "desktop/sessionbusconnect.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The start connects on its thread to the bus the test runs, and the
// application is then given that connection, not a second one.
class TestSessionBusConnect : public QObject {
    Q_OBJECT
public:
    explicit TestSessionBusConnect(QString address) : m_address(std::move(address)) {}

private Q_SLOTS:
    void theApplicationUsesTheConnectionMadeAtTheStart();

private:
    QString m_address;
};

void TestSessionBusConnect::theApplicationUsesTheConnectionMadeAtTheStart()
{
    // Connected by address under its own name, so looking at the bus does not create the
    // sessionBus() connection under test.
    const QDBusConnection observer = QDBusConnection::connectToBus(m_address, QStringLiteral("observer"));
    QVERIFY(observer.isConnected());
    const QStringList before = observer.interface()->registeredServiceNames().value();
    {
        // The connection must be on the bus by the end of this block and outlast the object.
        const SessionBusConnect connect;
    }
    QStringList added = observer.interface()->registeredServiceNames().value();
    for (const QString &name : before)
        added.removeAll(name);
    QCOMPARE(added.size(), 1);
    // The bus gives each connection a unique name that begins with a colon.
    QVERIFY(added.first().startsWith(u':'));
    const QDBusConnection application = QDBusConnection::sessionBus();
    QVERIFY(application.isConnected());
    QCOMPARE(application.baseService(), added.first());
}

int main(int argc, char *argv[])
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        std::fputs("SKIP: dbus-daemon is not installed\n", stdout);
        return 0;
    }
    // A bus of the test's own, never the session's.
    QTemporaryDir dir;
    QProcess bus;
    // The daemon prints its address to standard output, where it is read below.
    bus.start(daemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
               QStringLiteral("--address=unix:dir=") + dir.path()});
    if (!dir.isValid() || !bus.waitForStarted() || !bus.waitForReadyRead(30000)) {
        std::fputs("the test's own bus did not start\n", stderr);
        return 1;
    }
    const QString address = QString::fromLocal8Bit(bus.readLine()).trimmed();
    // Must be set before anything asks for sessionBus(), which takes its address from here.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
    QCoreApplication app(argc, argv);
    TestSessionBusConnect test(address);
    const int failures = QTest::qExec(&test, argc, argv);
    bus.terminate();
    bus.waitForFinished();
    // The number of failures is the exit code, so 0 means passed.
    return failures;
}

#include "test_sessionbusconnect.moc"
