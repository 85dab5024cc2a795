#include "app/talvex.h"
#include "app/talvexmain.h"
#include "app/talvexprogram.h"
#include "desktop/fonts.h"
#include "entrylog/entrylogwindows.h"
#include "entrylog/llist.h"
#include "entrylog/setcont.h"
#include "support/filebytes.h"
#include "support/injectedfailure.h"
#include "support/programdriving.h"
#include "support/recordingdesktopservices.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

// A save at exit that fails: the user chooses 再試行, 保存せずに終了 or 戻る,
// and where nobody can answer (a signal) the old files stay whole and
// standard error says what could not be saved.
//
// Started with TALVEX_DRIVE_CHILD set, this program is the real program
// instead: it changes the details and the log, says "ready" and waits for a
// signal.

namespace {

constexpr char DriveChild[] = "TALVEX_DRIVE_CHILD";

// Answers every message box with its default button, as a user would the
// message that the entry's own save failed.
class PressDefault final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(box->defaultButton(), &QAbstractButton::click, Qt::QueuedConnection);
        return false;
    }
};

void driveTheWindows(QWidget *palette)
{
    qApp->installEventFilter(new PressDefault);
    addEntryThroughTheEditor(palette, u"exit entry"_qs);
    typeTelephoneWithoutSet(palette);
    fputs("ready\n", stdout);
    fflush(stdout);
}

constexpr char Details[] = "talvex.dat";
constexpr char Log[] = "talvex.db";
// 97/01/01 --/--/-- －－ old, in code page 932.
const QByteArray OldLog("97/01/01\t--/--/--\t\x81\x7c\x81\x7c\told\r\n");

// 19 fields, then the four hot corners off.
QByteArray oldDetails()
{
    QByteArray bytes;
    for (int field = 0; field < 19; ++field)
        bytes += "old " + QByteArray::number(field) + "\r\n";
    return bytes + QByteArray("0\r\n").repeated(4);
}

}  // namespace

class TestExitSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void choiceAfterAFailedSave_data();
    void choiceAfterAFailedSave();
    void oneMessageNamesEveryFileNotSaved();
    void signalLeavesTheOldFilesAndSaysWhatWasNotSaved();

private:
    QString path(const char *name) const { return m_folder->filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_perUser;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<TalvexProgram> m_program;
};

void TestExitSave::initTestCase()
{
    Fonts::installSubstitutes();
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
}

void TestExitSave::init()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(writeBytes(path(Log), OldLog));
    QVERIFY(writeBytes(path(Details), oldDetails()));
    m_desktop = std::make_unique<RecordingDesktopServices>();
    m_desktop->programFolder = m_folder->path();
    m_program = std::make_unique<TalvexProgram>(*m_desktop);
    m_program->start();
}

void TestExitSave::cleanup()
{
    m_program.reset();
    m_desktop.reset();
    m_folder.reset();
}

void TestExitSave::choiceAfterAFailedSave_data()
{
    QTest::addColumn<bool>("askedByAnother");  // the installer's request, not the palette's close
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("saved");
    for (const bool asked : {false, true}) {
        const char *how = asked ? "asked to end" : "closed";
        QTest::addRow("%s, 再試行, once the disk has room again", how)
            << asked << int(MessageButton::Retry) << true << true;
        QTest::addRow("%s, 保存せずに終了", how) << asked << int(MessageButton::QuitUnsaved) << true << false;
        QTest::addRow("%s, 戻る", how) << asked << int(MessageButton::Stay) << false << false;
    }
}

void TestExitSave::choiceAfterAFailedSave()
{
    QFETCH(bool, askedByAnother);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(bool, saved);
    typeTelephoneWithoutSet(m_program->palette());
    QSignalSpy finished(m_program.get(), &TalvexProgram::finished);
    {
        auto failure = std::make_unique<InjectedFailure>(u"write"_qs, ENOSPC, QString::fromLatin1(Details));
        m_desktop->messageAnswers = {answer};
        // The user makes room while the message is up.
        m_desktop->whileMessageShown = [&] { failure.reset(); };
        if (askedByAnother)
            m_program->endAsked();
        else
            m_program->palette()->close();
    }
    const auto messages = m_desktop->callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].number & 0x7, MessageStyle::RetryQuitStay);
    QVERIFY2(messages[0].text.contains(u"ディスクがいっぱい"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(path(Details))), qPrintable(messages[0].text));
    QCOMPARE(finished.count(), ends ? 1 : 0);
    // The program ends with the event loop; a close takes the palette away at once.
    if (!askedByAnother || !ends)
        QCOMPARE(m_program->palette()->isVisible(), !ends);
    if (saved)
        QCOMPARE(readBytes(path(Details)).split('\n').value(9), QByteArray("03-1234-5678\r"));
    else
        QCOMPARE(readBytes(path(Details)), oldDetails());
    // Nothing half-written is left beside the files.
    QCOMPARE(QDir(m_folder->path()).entryList({u".talvex.*"_qs}, QDir::Files | QDir::Hidden), QStringList{});
    if (ends)
        return;
    // Back in the program: the next close saves, as ever.
    m_desktop->whileMessageShown = {};
    m_program->palette()->close();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_desktop->count("ShowMessage"), 1);
    QCOMPARE(readBytes(path(Details)).split('\n').value(9), QByteArray("03-1234-5678\r"));
}

void TestExitSave::oneMessageNamesEveryFileNotSaved()
{
    QSignalSpy finished(m_program.get(), &TalvexProgram::finished);
    {
        InjectedFailure failure(u"rename"_qs, EIO, u"talvex.d"_qs);
        addEntryThroughTheEditor(m_program->palette(), u"exit entry"_qs);
        QCOMPARE(m_desktop->count("ShowMessage"), 1);  // told at the entry's own save
        typeTelephoneWithoutSet(m_program->palette());
        m_desktop->clearCalls();
        m_desktop->messageAnswers = {MessageButton::Retry, MessageButton::QuitUnsaved};
        m_program->palette()->close();
    }
    // Asked again after the retry, which failed as well; then let go.
    const auto messages = m_desktop->callsOf("ShowMessage");
    QCOMPARE(messages.size(), 2);
    for (const auto &message : messages) {
        QCOMPARE(message.number & 0x7, MessageStyle::RetryQuitStay);
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(path(Details))), qPrintable(message.text));
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(path(Log))), qPrintable(message.text));
        QVERIFY2(message.text.contains(u"入出力エラー"), qPrintable(message.text));
    }
    QCOMPARE(finished.count(), 1);
    QCOMPARE(readBytes(path(Log)), OldLog);
    QCOMPARE(readBytes(path(Details)), oldDetails());
}

void TestExitSave::signalLeavesTheOldFilesAndSaysWhatWasNotSaved()
{
    // The real program, with the shim failing every write of the data files.
    const QString program = m_folder->filePath(u"talvex"_qs);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(DriveChild), u"1"_qs);
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"FAILSHIM_CALLS"_qs, u"write"_qs);
    environment.insert(u"FAILSHIM_ERRNO"_qs, QString::number(ENOSPC));
    environment.insert(u"FAILSHIM_PATH"_qs, u"/.talvex.d"_qs);
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.state() != QProcess::Running, 30000);
    QCOMPARE(process.readLine(), QByteArray("ready\n"));

    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString told = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(told.contains(QDir::toNativeSeparators(path(Details))), qPrintable(told));
    QVERIFY2(told.contains(QDir::toNativeSeparators(path(Log))), qPrintable(told));
    QVERIFY2(told.contains(u"ディスクがいっぱい"), qPrintable(told));
    QCOMPARE(readBytes(path(Log)), OldLog);
    QCOMPARE(readBytes(path(Details)), oldDetails());
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(DriveChild))
        return TalvexMain(argc, argv, driveTheWindows);
    QApplication app(argc, argv);
    TestExitSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_exitsave.moc"
