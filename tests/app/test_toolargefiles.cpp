#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "desktop/fonts.h"
#include "support/recordingdesktopservices.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Data files larger than the program takes (256 MiB), in the running
// program: refused at once with the reason, and never written over, not by
// the details dialog's Set, not at the end.
class TestTooLargeFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refusedAtStartAndNeverWritten();

private:
    QTemporaryDir m_perUser;
};

namespace {

constexpr qint64 OverTheLimit = qint64(256) * 1024 * 1024 + 1;

// A sparse file: the size without the disk space or the time to write it.
bool makeSparse(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(OverTheLimit);
}

QWidget *topLevel(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    return nullptr;
}

int messagesAbout(RecordingDesktopServices &desktop, const QString &path)
{
    int count = 0;
    for (const auto &call : desktop.callsOf(QStringLiteral("ShowMessage")))
        count += call.text.contains(QDir::toNativeSeparators(path)) && call.text.contains(u"256 MB");
    return count;
}

}  // namespace

void TestTooLargeFiles::initTestCase()
{
    Fonts::installSubstitutes();
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
}

void TestTooLargeFiles::refusedAtStartAndNeverWritten()
{
    QTemporaryDir folder;
    const QString details = folder.filePath(QStringLiteral("talvex.dat"));
    const QString log = folder.filePath(QStringLiteral("talvex.db"));
    QVERIFY(makeSparse(details));
    QVERIFY(makeSparse(log));
    const QDateTime detailsModified = QFileInfo(details).lastModified();
    const QDateTime logModified = QFileInfo(log).lastModified();

    RecordingDesktopServices desktop;
    desktop.programFolder = folder.path();
    {
        TalvexProgram program(desktop);
        program.start();
        QCOMPARE(messagesAbout(desktop, details), 1);

        program.palette()->findChild<QAction *>(QStringLiteral("dbset"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(messagesAbout(desktop, log), 1, 20000);

        // Set writes at once where it can; here it tells why it cannot.
        program.palette()->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
        QWidget *dialog = topLevel("TALVE2");
        QVERIFY(dialog);
        dialog->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(9)->setText(QStringLiteral("03-1234-5678"));
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(messagesAbout(desktop, details), 2);

        bool finished = false;
        connect(&program, &TalvexProgram::finished, this, [&] { finished = true; });
        program.palette()->close();
        QVERIFY(finished);
    }
    // The end tried no save of either.
    QCOMPARE(messagesAbout(desktop, details), 2);
    QCOMPARE(messagesAbout(desktop, log), 1);

    for (const auto &[path, modified] : {std::pair{details, detailsModified}, std::pair{log, logModified}}) {
        QCOMPARE(QFileInfo(path).size(), OverTheLimit);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }
    // Nothing set aside, no copy beside them.
    const QStringList beside = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(beside.filter(QStringLiteral("talvex.d")), (QStringList{u"talvex.dat"_qs, u"talvex.db"_qs}));
}

QTEST_MAIN(TestTooLargeFiles)

#include "test_toolargefiles.moc"
