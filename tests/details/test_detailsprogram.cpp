/*
 * Runs the whole program object in a temporary folder with recorded desktop services, and checks
 * what reaches the details file, the palette and the message calls at start-up, on Set, on restore
 * and at exit. A fresh folder, services and program are made for each test, and a test that needs
 * existing details puts the file in place before start(), which loads it. The dialog is then
 * driven through its object names, as a user would click it. Where the order at exit matters, a
 * slot on finished takes its reading at that very moment.
 */
#include "details/detailsfile.h"
#include "support/filebytes.h"
#include "desktop/fonts.h"
#include "support/injectedfailure.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"
#include "details/talve2.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "core/textfile.h"
#include "desktop/backupchooser.h"
#include "core/databackup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// The personal details inside the running program: start-up, the menu item,
// the exit.
class TestDetailsProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startUpLoadsTheFileAndLeavesTheDialogUnbuilt();
    void menuItemOpensTheDialogModally();
    void exitSavesBeforeTheProgramEnds();
    void exitSaveFailureIsShownBeforeTheProgramEnds();
    void exitAfterSetWritesWhatSetWrote();
    void diskFailureAtSetOrExitKeepsTheFile_data();
    void diskFailureAtSetOrExitKeepsTheFile();
    void detailsBesideAReadOnlyProgramAreReadAndChangesKeptPerUser();
    void restoreFromTheMenuShowsTheCopyAndPutsItBack();
    void exitSavesWithoutAskingWhenNoBackupCanBeMade();

private:
    // Searches the top-level windows, so null means that the dialog has not been built yet. A
    // hidden dialog is still found, which is why tests can ask isVisible() after it has closed.
    static TALVE2 *dialog()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TALVE2 *>(window))
                return found;
        return nullptr;
    }
    QString file() const { return m_dir->filePath(QStringLiteral("talvex.dat")); }

    QTemporaryDir m_perUser;
    QByteArray m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    // Declared after m_desktop, so that it is destroyed before the services it was given.
    std::unique_ptr<TalvexProgram> m_program;
};

void TestDetailsProgram::initTestCase()
{
    Fonts::installSubstitutes();
    // QStandardPaths takes the per-user data folder from this variable on Linux, so it is set
    // before a program exists and keeps the real user's files out of the tests.
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
    m_fixture = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    // An empty fixture would equal an atFinish that was never filled, and the byte comparisons
    // would pass without proof.
    QVERIFY(!m_fixture.isEmpty());
}

void TestDetailsProgram::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_desktop = std::make_unique<RecordingDesktopServices>();
    // Puts the program in the temporary folder, so that file() names the details file beside it.
    m_desktop->programFolder = m_dir->path();
    m_program = std::make_unique<TalvexProgram>(*m_desktop);
}

void TestDetailsProgram::cleanup()
{
    // init replaces the folder and the services before it replaces the program; without this reset
    // the old program would outlive both.
    m_program.reset();
}

void TestDetailsProgram::startUpLoadsTheFileAndLeavesTheDialogUnbuilt()
{
    QFile::copy(QStringLiteral(FIXTURES "/talvex.dat"), file());
    m_program->start();
    TALVEX *palette = m_program->palette();
    QCOMPARE(palette->rowCaption(PaletteRow::Name), QStringLiteral("山田　髙太郎"));
    QCOMPARE(palette->rowCaption(17), QString());
    // The blanks at both ends, the comma and the quotes belong to the value and have to survive
    // loading.
    QCOMPARE(palette->addressPartCaption(AddressPart::Line2), QStringLiteral(" ㈱サンプル, \"第１\"ビル "));
    QCOMPARE(m_program->details().hotCorners.valuesInOrder(), (HotCorners{0, 0, 1, 1}.valuesInOrder()));
    QCOMPARE(palette->selectedRow(), int(PaletteRow::Name));
    // The dialog is built at its first opening, and shows what was loaded.
    QVERIFY(!dialog());
    palette->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
    QVERIFY(dialog());
    // The text fields share one object name and are told apart by position; position 2 is the
    // name, as in details().fields and in the lines of the file.
    QCOMPARE(dialog()->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(2)->text(),
             QStringLiteral("山田　髙太郎"));
    // The file's flags 0 0 1 1: top-left, bottom-left, top-right, bottom-right.
    QCOMPARE(dialog()->findChild<QCheckBox *>(QStringLiteral("Check1"))->checkState(), Qt::Unchecked);
    QCOMPARE(dialog()->findChild<QCheckBox *>(QStringLiteral("Check4"))->checkState(), Qt::Checked);
}

void TestDetailsProgram::menuItemOpensTheDialogModally()
{
    m_program->start();
    auto *setconts = m_program->palette()->findChild<QAction *>(QStringLiteral("setconts"));
    QVERIFY(setconts);
    setconts->trigger();
    // trigger() has returned while the dialog is still open, so the dialog is modal without
    // holding up its caller, and the test can go on to type and click.
    QVERIFY(dialog()->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog());
    auto *name = dialog()->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(2);
    QCOMPARE(name->text(), m_program->palette()->rowCaption(PaletteRow::Name));

    name->setText(QStringLiteral("設定後"));
    dialog()->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("設定後"));
    QCOMPARE(ReadTextFile(file()).lines.value(2), QStringLiteral("設定後"));
}

void TestDetailsProgram::exitSavesBeforeTheProgramEnds()
{
    QFile::copy(QStringLiteral(FIXTURES "/talvex.dat"), file());
    // QFile::copy carries the permissions over, so a read-only fixture would give a read-only
    // copy.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    m_program->start();
    QByteArray atFinish;
    // close() has to emit finished before it returns, since atFinish is compared straight after
    // it.
    connect(m_program.get(), &TalvexProgram::finished, this, [&] { atFinish = readBytes(file()); });
    m_program->palette()->close();
    // Loaded and saved again without edits: the same bytes.
    QCOMPARE(atFinish, m_fixture);
}

void TestDetailsProgram::exitSaveFailureIsShownBeforeTheProgramEnds()
{
    ReadOnlyFolder programFolder(m_dir->path());
    if (!programFolder.isReadOnly())
        QSKIP("this file system cannot make a folder read-only");
    // Asked only once the program folder is read-only, so that it gives the per-user path; that
    // folder is then closed too, and the save has nowhere to go.
    const QString path = DetailsFile::path(*m_desktop);
    ReadOnlyFolder perUser(QFileInfo(path).path());
    QVERIFY(perUser.isReadOnly());

    m_program->start();
    // Starts at -1 to tell a finished signal that never came from one that came before a message
    // was shown.
    int messagesAtFinish = -1;
    connect(m_program.get(), &TalvexProgram::finished, this,
            [&] { messagesAtFinish = m_desktop->count("ShowMessage"); });
    // The answer is put in place before close(), because the message is asked for during it;
    // quitting unsaved lets the program end although the save failed.
    m_desktop->messageAnswers = {MessageButton::QuitUnsaved};
    m_program->palette()->close();
    QCOMPARE(messagesAtFinish, 1);
    const auto message = m_desktop->callsOf("ShowMessage").first();
    QVERIFY(message.text.contains(QDir::toNativeSeparators(path)));
    // Only the low three bits are compared, so the other bits of the style are free to differ.
    QCOMPARE(message.number & 0x7, MessageStyle::RetryQuitStay);
}

void TestDetailsProgram::exitAfterSetWritesWhatSetWrote()
{
    // Set saves at once; the save at exit finds nothing new to write.
    m_program->start();
    m_program->palette()->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
    dialog()->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(9)->setText(QStringLiteral("03-1234-5678"));
    dialog()->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    const QByteArray afterSet = readBytes(file());
    QCOMPARE(ReadTextFile(file()).lines.value(9), QStringLiteral("03-1234-5678"));

    QByteArray atFinish;
    connect(m_program.get(), &TalvexProgram::finished, this, [&] { atFinish = readBytes(file()); });
    m_program->palette()->close();
    QCOMPARE(atFinish, afterSet);
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

void TestDetailsProgram::diskFailureAtSetOrExitKeepsTheFile_data()
{
    // The order matters: the test reads moment 1, the second name, as the exit.
    AddSaveFailureRows({u"Set"_qs, u"exit"_qs});
}

void TestDetailsProgram::diskFailureAtSetOrExitKeepsTheFile()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QFETCH(int, moment);
    const bool atExit = moment == 1;
    QFETCH(QString, calls);
    QFETCH(int, error);
    QFETCH(QString, told);

    QVERIFY(QFile::copy(QStringLiteral(FIXTURES "/talvex.dat"), file()));
    m_program->start();
    m_program->palette()->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
    if (atExit) {
        // A hot corner ticked works at once and is kept by 中止, so only the
        // save at exit writes it.
        auto *topLeft = dialog()->findChild<QCheckBox *>(QStringLiteral("Check1"));
        QCOMPARE(topLeft->checkState(), Qt::Unchecked);
        topLeft->click();
        dialog()->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        QVERIFY(!dialog()->isVisible());
        QCOMPARE(m_program->details().hotCorners.topLeft, int(CheckState::Ticked));
        // Closing the dialog wrote nothing, so the failure below can only strike the save at exit.
        QCOMPARE(readBytes(file()), m_fixture);
    }
    {
        // Created after loading and the dialog steps, and confined to this block, so that the
        // checks below read the disk without injected errors.
        InjectedFailure failure(calls, error, QStringLiteral("talvex.dat"));
        if (atExit) {
            m_program->palette()->close();
        } else {
            dialog()->findChildren<QLineEdit *>(QStringLiteral("Text1")).at(2)->setText(QStringLiteral("変更"));
            dialog()->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        }
    }
    const auto messages = m_desktop->callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(told), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(file())), qPrintable(messages[0].text));
    QCOMPARE(readBytes(file()), m_fixture);
    // Hidden files are listed as well, so a temporary file left by the failed save would show up;
    // folders are not listed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talvex.dat")});
}

void TestDetailsProgram::detailsBesideAReadOnlyProgramAreReadAndChangesKeptPerUser()
{
    // The file has to be written before the folder becomes read-only.
    QVERIFY(writeBytes(file(), m_fixture));
    ReadOnlyFolder programFolder(m_dir->path());
    if (!programFolder.isReadOnly())
        QSKIP("this file system cannot make a folder read-only");
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Also guards the removal at the end of the test: the folder deleted there lies inside the
    // temporary one.
    QVERIFY(perUser.startsWith(m_perUser.path()));
    const QString kept = perUser + QStringLiteral("/talvex.dat");

    m_program->start();
    // The user's details are there, and the user is told where changes go.
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　髙太郎"));
    const auto messages = m_desktop->callsOf(QStringLiteral("ShowMessage"));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(perUser)), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(m_dir->path())), qPrintable(messages[0].text));

    // Changed directly in the details, without Set, so only the save at exit can write it.
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    QByteArray atFinish;
    connect(m_program.get(), &TalvexProgram::finished, this, [&] { atFinish = readBytes(kept); });
    m_program->palette()->close();
    QCOMPARE(ReadTextFile(kept).lines.value(2), QStringLiteral("山田　花子"));
    QVERIFY(!atFinish.isEmpty());
    QCOMPARE(readBytes(file()), m_fixture);
    // Still the one message from start-up: saving to the per-user folder at exit adds none.
    QCOMPARE(m_desktop->count(QStringLiteral("ShowMessage")), 1);
    // m_perUser lasts for the whole run, so details left here could be found by a later test.
    QDir(perUser).removeRecursively();
}

void TestDetailsProgram::restoreFromTheMenuShowsTheCopyAndPutsItBack()
{
    QFile::copy(QStringLiteral(FIXTURES "/talvex.dat"), file());
    m_program->start();
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    // Saving over the fixture leaves a backup with the old bytes, which is the one copy the
    // chooser offers below.
    QVERIFY(TransferDetails(DetailsFile::Save, m_program->details(), *m_program->palette(), *m_desktop));
    const QByteArray changed = readBytes(file());
    QVERIFY(changed != m_fixture);

    // The chooser lists the one copy, by the name it holds, and shows it.
    QStringList listed;
    QString shown;
    // Queued before the trigger, because the trigger does not return until the chooser closes. The
    // timer fires inside the chooser's own event loop, reads the widgets and presses Return to
    // accept; the captured locals are still alive then.
    QTimer::singleShot(0, this, [&] {
        auto *chooser = qobject_cast<BackupChooser *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        auto *list = chooser->findChild<QTreeWidget *>(QStringLiteral("BackupList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(1);
        shown = chooser->findChild<QPlainTextEdit *>(QStringLiteral("BackupContents"))->toPlainText();
        QCOMPARE(list->accessibleName(), QStringLiteral("バックアップの一覧"));
        QTest::keyClick(list, Qt::Key_Return);
    });
    m_program->palette()->findChild<QAction *>(QStringLiteral("restoreDetails"))->trigger();
    QCOMPARE(listed, QStringList{QStringLiteral("氏名：山田　髙太郎")});
    QVERIFY2(shown.contains(u"氏名：山田　髙太郎\n年齢：35"), qPrintable(shown));

    // The exact bytes are back, on the palette too, and what they replaced
    // is kept.
    QCOMPARE(readBytes(file()), m_fixture);
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　髙太郎"));
    QCOMPARE(m_program->details().fields[2], QStringLiteral("山田　髙太郎"));
    const QList<DataBackup::Copy> copies = DataBackup::copiesIn(m_dir->path());
    // One copy comes from the save above and one from the restore, which set aside the changed
    // file before replacing it.
    QCOMPARE(copies.size(), 2);
    QCOMPARE(readBytes(copies.first().detailsPath), changed);  // the newest
    QCOMPARE(readBytes(copies.last().detailsPath), m_fixture);
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

void TestDetailsProgram::exitSavesWithoutAskingWhenNoBackupCanBeMade()
{
    QFile::copy(QStringLiteral(FIXTURES "/talvex.dat"), file());
    // A plain file takes the name of the backup folder, so the folder cannot be created. The exit
    // still has to save the new name, and without a message.
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("backup")), "a file where the folder goes"));
    m_program->start();
    m_program->details().fields[2] = QStringLiteral("終了前");
    m_program->palette()->close();
    QCOMPARE(ReadTextFile(file()).lines.value(2), QStringLiteral("終了前"));
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestDetailsProgram)
#include "test_detailsprogram.moc"
