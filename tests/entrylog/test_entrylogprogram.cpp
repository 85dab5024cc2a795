/*
 * Runs the whole program against a fixture's folder and its recording desktop, and checks what the
 * log file holds after the user, a failing disk or a session manager has acted. Tests open the log
 * from the palette's menu item, change it through the editor's buttons or directly, then close the
 * window, end the program or ask it to save. Messages are counted on the recording desktop, which
 * tells whether a failure was reported and how often. The fixture must outlive the program built
 * on it.
 */
#include "entrylog/entrylogwindows.h"
#include "support/readonlyfolder.h"
#include "core/entryrecord.h"
#include "desktop/fonts.h"
#include "support/injectedfailure.h"
#include "entrylog/llist.h"
#include "logfixture.h"
#include "entrylog/setcont.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>

// The entry log inside the running program: the palette's menu item and the
// program's end.
class TestEntryLogProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuItemShowsOneLogWindow();
    void endingTheProgramSavesTheOpenLog();
    void endingWithoutALogWindowWritesNoLog();
    void diskFailureAtCloseOrExitKeepsTheLog_data();
    void diskFailureAtCloseOrExitKeepsTheLog();
    void sessionSaveWritesWhatAFailedSaveLeft();

private:
    static QList<lList *> logWindows()
    {
        // The application's top-level list also holds hidden windows, so a log window counts only
        // while it is visible.
        QList<lList *> found;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *log = qobject_cast<lList *>(window); log && log->isVisible())
                found << log;
        return found;
    }
    void chooseDatabase() { m_program->palette()->findChild<QAction *>(QStringLiteral("dbset"))->trigger(); }

    QTemporaryDir m_perUser;
    // Declared before the program, so that it is also destroyed after it if cleanup has not reset
    // them.
    std::unique_ptr<LogFixture> f;
    std::unique_ptr<TalvexProgram> m_program;
};

void TestEntryLogProgram::initTestCase()
{
    Fonts::installSubstitutes();
    // Set once before any program starts, so that per-user data goes to a temporary folder instead
    // of the real one.
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
}

void TestEntryLogProgram::init()
{
    f = std::make_unique<LogFixture>();
    m_program = std::make_unique<TalvexProgram>(f->desktop);
    m_program->start();
}

void TestEntryLogProgram::cleanup()
{
    // The program goes first because it was built on the fixture's desktop. Only then can the
    // check below tell that no log window outlived it.
    m_program.reset();
    f.reset();
    QCOMPARE(logWindows().size(), 0);
}

void TestEntryLogProgram::menuItemShowsOneLogWindow()
{
    f->writeLog({entry("97/01/01")});
    QCOMPARE(logWindows().size(), 0);  // not created before it is asked for
    chooseDatabase();
    QCOMPARE(logWindows().size(), 1);
    // A guarded pointer turns null when the window is deleted, which is how the test tells a
    // destroyed window from a hidden one.
    QPointer<lList> first = logWindows().first();
    QCOMPARE(first->ListCount(), 1);
    chooseDatabase();
    QCOMPARE(logWindows(), QList<lList *>{first.data()});

    first->close();
    LogFixture::destroyClosed();
    QVERIFY(first.isNull());
    chooseDatabase();
    QCOMPARE(logWindows().size(), 1);
}

void TestEntryLogProgram::endingTheProgramSavesTheOpenLog()
{
    f->writeLog({entry("97/01/01")});
    chooseDatabase();
    lList *log = logWindows().first();
    QTest::mouseClick(log->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    Setcont *editor = m_program->entryLog()->editorWindow();
    // The empty draw date must reach the file as --/--/-- and option 0 as Won, as the expected
    // record below shows.
    editor->setBoxes({QStringLiteral("97/02/02"), QString(), QStringLiteral("終了前"), 0});
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);

    QStringList atFinish;
    // Reads the file while the signal is being delivered, so the log must already be on disk when
    // the program says it has finished. Without the signal the list stays empty and the comparison
    // fails.
    connect(m_program.get(), &TalvexProgram::finished, this, [&] { atFinish = f->fileLines(); });
    m_program->palette()->close();
    QCOMPARE(atFinish,
             (QStringList{entry("97/01/01"), ComposeRecord(u"97/02/02", u"--/--/--", ResultCode::Won, u"終了前")}));
    // The window goes with the program, without its own close handling.
    const int messages = f->desktop.count("ShowMessage");
    m_program.reset();
    QCOMPARE(f->desktop.count("ShowMessage"), messages);
}

void TestEntryLogProgram::endingWithoutALogWindowWritesNoLog()
{
    m_program->palette()->close();
    // Ending must not leave an empty log behind for a user who never opened one.
    QVERIFY(!QFile::exists(f->logPath()));
}

void TestEntryLogProgram::diskFailureAtCloseOrExitKeepsTheLog_data()
{
    // The position of each name is the moment the test acts on: 0 stops after the Set, 1 also
    // closes the window, 2 also ends the program.
    AddSaveFailureRows({u"the editor's Set"_qs, u"then the window closed"_qs, u"then exit"_qs});
}

void TestEntryLogProgram::diskFailureAtCloseOrExitKeepsTheLog()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(int, moment);
    QFETCH(QString, calls);
    QFETCH(int, error);
    QFETCH(QString, told);

    f->writeLog({entry("97/01/01")});
    const QByteArray before = f->fileBytes();
    chooseDatabase();
    lList *log = logWindows().first();
    // One answer for the message at the Set and one for the second attempt.
    f->desktop.messageAnswers = {MessageButton::Ok, MessageButton::Ok};
    {
        // Lives to the end of the block, so the close or the exit inside it meets the same failure
        // as the Set.
        InjectedFailure failure(calls, error, QStringLiteral("talvex.db"));
        QTest::mouseClick(log->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        Setcont *editor = m_program->entryLog()->editorWindow();
        editor->setBoxes({QStringLiteral("97/02/02"), QString(), QStringLiteral("満杯"), 0});
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        if (moment == 1)
            log->close();
        else if (moment == 2)
            m_program->palette()->close();
    }
    // Told at the Set, and again at the close or the exit that tried once more.
    const auto messages = f->desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), moment == 0 ? 1 : 2);
    for (const auto &message : messages) {
        QVERIFY2(message.text.contains(told), qPrintable(message.text));
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(f->logPath())), qPrintable(message.text));
    }
    // Compared as bytes, so even a rewrite that reads back as the same lines would be noticed.
    QCOMPARE(f->fileBytes(), before);
    // No temporary file is left beside it (the details are saved at exit too).
    QCOMPARE(QDir(f->dir.path()).entryList({QStringLiteral("*talvex.db*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("talvex.db")});
}

void TestEntryLogProgram::sessionSaveWritesWhatAFailedSaveLeft()
{
    f->writeLog({entry("97/01/01")});
    chooseDatabase();
    lList *log = logWindows().first();
    {
        // The folder takes files again after this block, which lets the later save succeed.
        ReadOnlyFolder readOnly(f->dir.path());
        if (!readOnly.isReadOnly())
            QSKIP("cannot make a folder read-only here");
        log->StoreEntry(entry("97/02/02"), {});
        QCOMPARE(f->desktop.count("ShowMessage"), 1);
    }
    QCOMPARE(f->fileLines(), QStringList{entry("97/01/01")});

    // The session manager's request to save: the program saves and runs on.
    QSignalSpy finished(m_program.get(), &TalvexProgram::finished);
    // No entry has changed since the failed save, so this must write the line that is still only
    // in memory, and do it without another message.
    m_program->saveAll();
    QCOMPARE(f->fileLines(), (QStringList{entry("97/01/01"), entry("97/02/02")}));
    QVERIFY(QFile::exists(f->dir.filePath(QStringLiteral("talvex.dat"))));
    QCOMPARE(finished.count(), 0);
    QVERIFY(log->isVisible());
    QCOMPARE(f->desktop.count("ShowMessage"), 1);

    // A later change is saved as ever.
    log->StoreEntry(entry("97/03/03"), {});
    QCOMPARE(f->fileLines().size(), 3);
}

QTEST_MAIN(TestEntryLogProgram)
#include "test_entrylogprogram.moc"
