/*
 * Plays several copies of the program with several FolderLock objects in one process. A claim
 * calls take(); the one that gets Held leaves its address with setAddress(), and one that gets
 * HeldByOther reads process id and address through holder() and passes them to SendHandOver, which
 * reaches a HandOverListener. The tests share only the runtime folder, which initTestCase must set
 * before a listener starts.
 */
#include "core/folderlock.h"
#include "core/handover.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// One copy holds a data folder; every other claim on it, by any path, meets
// the holder and reaches it through the address the holder left, until the
// holder lets go.
class TestFolderLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void laterClaimMeetsTheHolderUntilItLetsGo();
    void holderIsReachedThroughTheAddressItLeft();
    void noHolderAnswersAWrongAddress_data();
    void noHolderAnswersAWrongAddress();
#ifdef Q_OS_UNIX
    void linkedFolderMeetsTheSameLock();
    void aLinkByTheLockFilesNameIsReplaced();
#endif

private:
    QTemporaryDir m_runtime;  // the hand-over's folder, never the user's own
};

// Qt Test runs this slot before the others, and a failure here ends the run, so no test goes on
// with the user's own runtime folder.
void TestFolderLock::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestFolderLock::laterClaimMeetsTheHolderUntilItLetsGo()
{
    QTemporaryDir folder;
    // Held by pointer so that the holder can be ended in the middle of the test.
    auto first = std::make_unique<FolderLock>(folder.path());
    FolderLock later(folder.path());
    QCOMPARE(first->take(), FolderLock::Claim::Held);
    // Taking again what one already holds is no conflict with oneself.
    QCOMPARE(first->take(), FolderLock::Claim::Held);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral(".talvex.lock"))));
    // Both claims belong to this process, so the lock must tell objects apart. One that the system
    // grants to a process as a whole would let this second claim in.
    QCOMPARE(later.take(), FolderLock::Claim::HeldByOther);
    // Nothing to reach before the holder has written its address; a claim
    // that is not held writes none.
    QCOMPARE(later.holder().processId, qint64(0));
    QVERIFY(!later.setAddress("elsewhere"));
    QVERIFY(first->setAddress("first's address"));
    QCOMPARE(later.holder().processId, QCoreApplication::applicationPid());
    QCOMPARE(later.holder().address, QByteArray("first's address"));
    // A new address takes the old one's place, shorter or longer, and the
    // file holds nothing of the old one's.
    const auto lockFileText = [&folder] {
        QFile file(folder.filePath(QStringLiteral(".talvex.lock")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    QVERIFY(first->setAddress("a"));
    QCOMPARE(later.holder().address, QByteArray("a"));
    // The file is two lines, process id and address: "4242\na\n" for process 4242.
    QCOMPARE(lockFileText(), pid + "\na\n");
    QVERIFY(first->setAddress("a longer address"));
    QCOMPARE(lockFileText(), pid + "\na longer address\n");
    // From longer to shorter is the telling case: written over the old text without cutting the
    // file, "a\n" would leave "longer address\n" behind it.
    QVERIFY(first->setAddress("a"));
    QCOMPARE(lockFileText(), pid + "\na\n");
    // Rewriting the address three times must not have let go of the lock.
    QCOMPARE(later.take(), FolderLock::Claim::HeldByOther);
    first.reset();
    // The same object that was refused before may try again; it need not be made anew.
    QCOMPARE(later.take(), FolderLock::Claim::Held);
    QVERIFY(later.setAddress("later's"));
    FolderLock third(folder.path());
    QCOMPARE(third.take(), FolderLock::Claim::HeldByOther);
    QCOMPARE(third.holder().address, QByteArray("later's"));
}

void TestFolderLock::holderIsReachedThroughTheAddressItLeft()
{
    QTemporaryDir folder;
    FolderLock lock(folder.path());
    QCOMPARE(lock.take(), FolderLock::Claim::Held);
    HandOverListener listener;
    // An empty address means that listening failed, and problem() then says why.
    const QByteArray address = listener.listen(QStringLiteral("test-folderlock"));
    QVERIFY2(!address.isEmpty(), qPrintable(listener.problem()));
    QVERIFY(lock.setAddress(address));

    FolderLock later(folder.path());
    QCOMPARE(later.take(), FolderLock::Claim::HeldByOther);
    // The spy has to be there before the request is sent, and wait() runs the event loop in which
    // the listener, living in this same thread, takes it in.
    QSignalSpy raised(&listener, &HandOverListener::raiseRequested);
    QVERIFY(SendHandOver(later.holder()));
    QVERIFY(raised.wait(30000));
    QCOMPARE(raised.count(), 1);
}

void TestFolderLock::noHolderAnswersAWrongAddress_data()
{
    QTest::addColumn<qint64>("processId");
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("none written") << qint64(0) << QByteArray();
    // The process id is that of a live process, this one, so the refusal has to come from the
    // address.
    QTest::newRow("not a number nor a path") << QCoreApplication::applicationPid() << QByteArray("?");
#ifdef Q_OS_UNIX
    // The path lies in the test's runtime folder, where no socket of that name is ever made.
    QTest::newRow("a socket nobody listens on")
        << QCoreApplication::applicationPid() << QFile::encodeName(m_runtime.filePath(QStringLiteral("nobody.socket")));
#endif
}

void TestFolderLock::noHolderAnswersAWrongAddress()
{
    QFETCH(qint64, processId);
    QFETCH(QByteArray, address);
    QVERIFY(!SendHandOver(FolderLock::Holder{processId, address}));
}

#ifdef Q_OS_UNIX
void TestFolderLock::linkedFolderMeetsTheSameLock()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath(QStringLiteral("linked"));
    QVERIFY(QFile::link(folder.path(), linked));
    FolderLock first(folder.path());
    FolderLock throughLink(linked);
    QCOMPARE(first.take(), FolderLock::Claim::Held);
    // The two paths differ as text but lead to one folder, so comparing path strings would not be
    // enough to find the holder.
    QCOMPARE(throughLink.take(), FolderLock::Claim::HeldByOther);
}

// Were the link followed, process id and address would be written into the target, a file outside
// the data folder. The target must keep its bytes, and a real file must stand in the link's place.
void TestFolderLock::aLinkByTheLockFilesNameIsReplaced()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept\n") == 5);
    file.close();
    const QString lockPath = folder.filePath(QStringLiteral(".talvex.lock"));
    QVERIFY(QFile::link(target, lockPath));
    FolderLock lock(folder.path());
    QCOMPARE(lock.take(), FolderLock::Claim::Held);
    QVERIFY(lock.setAddress("address"));
    const QFileInfo info(lockPath);
    // Both checks are needed: isFile() follows links and would be true for the old link as well.
    QVERIFY(!info.isSymLink());
    QVERIFY(info.isFile());
    // None of the group's or others' read and write bits may be set; the owner's are not looked
    // at.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept\n"));
}
#endif

QTEST_GUILESS_MAIN(TestFolderLock)
#include "test_folderlock.moc"
