#include "app/singleinstance.h"
#include "app/talvex.h"
#include "app/talvexprogram.h"
#include "core/datafolder.h"
#include "desktop/fonts.h"
#include "core/people.h"
#include "details/detailsfile.h"
#include "entrylog/entrylogwindows.h"
#include "core/entryrecord.h"
#include "entrylog/llist.h"
#include "support/filebytes.h"
#include "support/injectedfailure.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"
#include "core/settingsfile.h"
#include "core/textfile.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cerrno>

// Several people, each with a data folder of their own, in one program.
class TestPeople : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase once, and init and cleanup around each test function, once per row
    // where a _data slot supplies rows. No row sees files or windows left by the one before.
    void initTestCase();
    void init();
    void cleanup();

    void namesThatCannotBeFolders_data();
    void namesThatCannotBeFolders();
    void peopleAreTheFoldersBesideTheFiles();
    void onePersonLooksAsEver();
    void switchSavesAndReloadsBothFilesAndTheLog();
    void renameKeepsThePersonsFiles();
    void renameOfTheLetterCaseAlone();
    void namesAreAskedForInJapanese_data();
    void namesAreAskedForInJapanese();
    void failedRenameSaysWhy_data();
    void failedRenameSaysWhy();
    void talvexIniThatCannotBeWrittenSaysWhy_data();
    void talvexIniThatCannotBeWrittenSaysWhy();
    void removeKeepsTheFilesInTheBackupFolder();
    void eachPersonKeepsTheirFieldChoiceSwitch();
    void startsOnThePersonShownLast_data();
    void startsOnThePersonShownLast();
    void halfRenamedFolderTakesItsNameBackWhereFree_data();
    void halfRenamedFolderTakesItsNameBackWhereFree();

private:
    // A path in the temporary folder, which is both the data folder and the first person's own
    // folder; other people live below it in people/.
    QString base(const QString &name) const { return m_dir->filePath(name); }
    QString hanako(const QString &name) const { return m_dir->filePath(QStringLiteral("people/花子/") + name); }
    // Builds an entry as the log keeps it, so the same text can be stored, then compared with both
    // the list's row and the line in talvex.db.
    static QString line(const char *date, const char *content)
    {
        return ComposeRecord(QString::fromUtf8(date), QStringLiteral("--/--/--"), ResultCode::Pending,
                             QString::fromUtf8(content));
    }
    // Lists the people as the menu shows them. Only checkable actions count as people, which
    // leaves out commands such as adding or renaming; the checked one, the person shown, gets " *"
    // after the name.
    QStringList menuPeople() const
    {
        QStringList names;
        for (QAction *action : m_program->palette()->findChild<QMenu *>(QStringLiteral("people"))->actions())
            if (action->isCheckable())
                names << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        return names;
    }
    // Objects given to deleteLater wait for an event loop, which a test function does not return
    // to between steps. This destroys them at once, so later checks do not meet windows on their
    // way out.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Declared in the order of need: the program holds on to the desktop and works in the folder,
    // and members are destroyed in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingDesktopServices> m_desktop;
    std::unique_ptr<TalvexProgram> m_program;
    // 山田　太郎 in code page 932, as iconv writes it, then 22 more lines.
    QByteArray m_taro;
};

void TestPeople::initTestCase()
{
    Fonts::installSubstitutes();
    m_taro = QByteArray(
        "\x83\x84\x83\x7d\x83\x5f\r\n\x82\xe2\x82\xdc\x82\xbe\r\n\x8e\x52\x93\x63\x81\x40\x91\xbe\x98\x59\r\n");
    // Counts 3 to 18, sixteen empty lines. With three lines before and four after, the file has
    // 23, and the full name sits at index 2, the index the tests use in details().fields and in
    // the lines read back.
    for (int i = 3; i < 19; ++i)
        m_taro += "\r\n";
    m_taro += "0\r\n0\r\n1\r\n0\r\n";
}

void TestPeople::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_desktop = std::make_unique<RecordingDesktopServices>();
    // The desktop reports the temporary folder as the program's own, so nothing looked up through
    // it points at the real one.
    m_desktop->programFolder = m_dir->path();
    // The choice of data folder outlives any one program object, so it is made before the program
    // is built and cleared again in cleanup.
    ChooseDataFolder(m_dir->path());
    m_program = std::make_unique<TalvexProgram>(*m_desktop);
}

void TestPeople::cleanup()
{
    // The program goes first, then its deferred deletions, while the desktop and the folder still
    // exist. The next init replaces those two.
    m_program.reset();
    flushDeletes();
    ChooseDataFolder({});
}

void TestPeople::namesThatCannotBeFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("problem");
    QTest::newRow("a name") << "花子" << int(People::NameProblem::None);
    QTest::newRow("with a space inside") << "山田 花子" << int(People::NameProblem::None);
    QTest::newRow("empty") << "" << int(People::NameProblem::Empty);
    // An ideographic space and an ordinary one: both count as blank, so the name is Empty rather
    // than Unusable.
    QTest::newRow("blanks only") << "　 " << int(People::NameProblem::Empty);
    // 本人 is the first person's name while the settings give no other. It has no folder in people/,
    // yet it is still refused to others.
    QTest::newRow("the first's name") << "本人" << int(People::NameProblem::Taken);
    // Clashes with the jiro that the test adds before checking. Names differing only in letter
    // case are one name here, even where the file system would keep two folders.
    QTest::newRow("another's, other case") << "JIRO" << int(People::NameProblem::Taken);
    QTest::newRow("a slash") << "a/b" << int(People::NameProblem::Unusable);
    QTest::newRow("a backslash") << "a\\b" << int(People::NameProblem::Unusable);
    QTest::newRow("a colon") << "c:" << int(People::NameProblem::Unusable);
    QTest::newRow("a question mark") << "誰?" << int(People::NameProblem::Unusable);
    QTest::newRow("dot dot") << ".." << int(People::NameProblem::Unusable);
    QTest::newRow("a trailing dot") << "花子." << int(People::NameProblem::Unusable);
    QTest::newRow("a leading dot") << ".花子" << int(People::NameProblem::Unusable);
    // Blanks at the edge are not trimmed away quietly; the name is refused as it stands.
    QTest::newRow("a leading blank") << " 花子" << int(People::NameProblem::Unusable);
    QTest::newRow("a tab") << "花\t子" << int(People::NameProblem::Unusable);
    // The limit lies between these two rows: 40 characters pass and 41 are too long. Each あ is one
    // QChar but three bytes in UTF-8, so the limit is not a count of bytes.
    QTest::newRow("41 characters") << QString(41, u'あ') << int(People::NameProblem::TooLong);
    QTest::newRow("40 characters") << QString(40, u'あ') << int(People::NameProblem::None);
}

void TestPeople::namesThatCannotBeFolders()
{
    QFETCH(QString, name);
    QFETCH(int, problem);
    People people(m_dir->path());
    People::Person jiro;
    // People's calls return a FileError that is true when something went wrong, so !add(...) means
    // the person was added.
    QVERIFY(!people.add(QStringLiteral("jiro"), &jiro));
    QCOMPARE(int(people.check(name)), problem);
}

void TestPeople::peopleAreTheFoldersBesideTheFiles()
{
    People people(m_dir->path());
    // With no people folder at all, the list still holds the first person, whose folder is the
    // data folder itself.
    QCOMPARE(people.list(), (QList<People::Person>{{QStringLiteral("本人"), m_dir->path(), true}}));
    People::Person added;
    QVERIFY(!people.add(QStringLiteral("花子"), &added));
    QVERIFY(QFileInfo(base(QStringLiteral("people/花子"))).isDir());
    QVERIFY(!people.add(QStringLiteral("一郎"), &added));
    const QList<People::Person> all = people.list();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].name, QStringLiteral("本人"));
    QVERIFY(all[0].first);
    // The order of the added people is left open; what must hold is that a person's name and the
    // name of their folder agree.
    QCOMPARE(QDir(all[1].folder).dirName(), all[1].name);
    QVERIFY(!all[1].first);
    QCOMPARE(people.byFolder(base(QStringLiteral("people/花子"))).name, QStringLiteral("花子"));
}

void TestPeople::onePersonLooksAsEver()
{
    m_program->start();
    QCOMPARE(m_program->palette()->windowTitle(), QStringLiteral("Talvex"));
    QCOMPARE(menuPeople(), QStringList{QStringLiteral("本人 *")});
    QVERIFY(!m_program->palette()->findChild<QAction *>(QStringLiteral("removePerson"))->isEnabled());
    // Starting must not create the people folder; with a single person the data folder looks the
    // same as without this feature, and the title carries no name.
    QVERIFY(!QFileInfo::exists(base(QStringLiteral("people"))));
}

void TestPeople::switchSavesAndReloadsBothFilesAndTheLog()
{
    // Written before start, which reads the details; the caption checked below comes from this
    // file.
    QVERIFY(writeBytes(base(QStringLiteral("talvex.dat")), m_taro));
    m_program->start();
    lList *log = &m_program->entryLog()->ShowLog();
    log->StoreEntry(line("97/01/01", "太郎の応募"), {});
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　太郎"));

    // Adding a person also switches to them, as the title and the menu mark show.
    QVERIFY(m_program->addPerson(QStringLiteral("花子")));
    flushDeletes();
    QCOMPARE(m_program->palette()->windowTitle(), QStringLiteral("Talvex - 花子"));
    QCOMPARE(menuPeople(), (QStringList{QStringLiteral("本人"), QStringLiteral("花子 *")}));
    // A new person starts empty; the log window follows into their folder.
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QString());
    // The log is asked for again after each switch. The pointer from before is not relied on,
    // since the window may have been replaced and deleted.
    log = m_program->entryLog()->logWindow();
    QVERIFY(log && log->isVisible());
    QCOMPARE(log->ListCount(), 0);
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(log->path())),
             QDir::cleanPath(hanako(QStringLiteral("talvex.db"))));
    // Changed in memory only. Nothing here saves it, so finding it in 花子's talvex.dat further down
    // proves that the switch wrote it.
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    log->StoreEntry(line("97/02/02", "花子の応募"), {});
    QVERIFY(m_program->palette()->choosesFormByField());

    // Back to the first: 花子's details are saved first, the first's come back.
    QVERIFY(m_program->switchToPerson(0));
    flushDeletes();
    QCOMPARE(m_program->palette()->windowTitle(), QStringLiteral("Talvex - 本人"));
    QCOMPARE(ReadTextFile(hanako(QStringLiteral("talvex.dat"))).lines.value(2), QStringLiteral("山田　花子"));
    // Each log file must hold its own entry and nothing else; an entry written to the wrong
    // person's folder would show up in one of these two comparisons.
    QCOMPARE(ReadTextFile(hanako(QStringLiteral("talvex.db"))).lines, QStringList{line("97/02/02", "花子の応募")});
    QCOMPARE(ReadTextFile(base(QStringLiteral("talvex.db"))).lines, QStringList{line("97/01/01", "太郎の応募")});
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　太郎"));
    QCOMPARE(m_program->details().fields[2], QStringLiteral("山田　太郎"));
    log = m_program->entryLog()->logWindow();
    QVERIFY(log);
    QCOMPARE(log->List(0), line("97/01/01", "太郎の応募"));
    QCOMPARE(log->ListCount(), 1);

    // What the palette keeps in talvex.ini is each person's own too.
    QVERIFY(
        SettingsFile(base(QStringLiteral("people/花子"))).setValue(QStringLiteral("palette/chooseFormByField"), false));
    QVERIFY(m_program->palette()->choosesFormByField());

    // And to 花子 again, from the menu.
    m_program->palette()->findChild<QAction *>(QStringLiteral("person1"))->trigger();
    flushDeletes();
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　花子"));
    QVERIFY(!m_program->palette()->choosesFormByField());
    log = m_program->entryLog()->logWindow();
    QCOMPARE(log->ListCount(), 1);
    QCOMPARE(log->List(0), line("97/02/02", "花子の応募"));
    // Two people, three switches and the saves between them must pass without a single message.
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

void TestPeople::renameKeepsThePersonsFiles()
{
    m_program->start();
    QVERIFY(m_program->addPerson(QStringLiteral("花子")));
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    // The detail set above has not been saved yet. The rename must get it to disk as well as move
    // the folder, since it is read back below from the file under the new name.
    QVERIFY(m_program->renamePerson(QStringLiteral("はなこ")));
    QCOMPARE(m_program->person().name, QStringLiteral("はなこ"));
    QCOMPARE(m_program->palette()->windowTitle(), QStringLiteral("Talvex - はなこ"));
    QVERIFY(!QFileInfo::exists(base(QStringLiteral("people/花子"))));
    QCOMPARE(ReadTextFile(base(QStringLiteral("people/はなこ/talvex.dat"))).lines.value(2),
             QStringLiteral("山田　花子"));
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name), QStringLiteral("山田　花子"));

    // The first person's name is the settings'.
    QVERIFY(m_program->switchToPerson(0));
    // The first person's folder is the data folder and cannot be renamed, so only the stored name
    // changes. The fresh People object below reads it back from disk rather than from the running
    // program.
    QVERIFY(m_program->renamePerson(QStringLiteral("太郎")));
    QCOMPARE(menuPeople(), (QStringList{QStringLiteral("太郎 *"), QStringLiteral("はなこ")}));
    QCOMPARE(People(m_dir->path()).first().name, QStringLiteral("太郎"));
    // Refused with one message. The count of 1 after it also shows that the two earlier renames
    // said nothing.
    QVERIFY(!m_program->renamePerson(QStringLiteral("はなこ")));  // taken
    QCOMPARE(m_desktop->count("ShowMessage"), 1);
}

void TestPeople::renameOfTheLetterCaseAlone()
{
    m_program->start();
    QVERIFY(m_program->addPerson(QStringLiteral("hanako")));
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    QVERIFY(m_program->renamePerson(QStringLiteral("Hanako")));
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
    QCOMPARE(m_program->person().name, QStringLiteral("Hanako"));
    // The listing is compared rather than asking whether Hanako exists: a file system that ignores
    // case would say yes while the folder was still called hanako.
    QCOMPARE(QDir(base(QStringLiteral("people"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Hanako")});
    QCOMPARE(ReadTextFile(base(QStringLiteral("people/Hanako/talvex.dat"))).lines.value(2),
             QStringLiteral("山田　花子"));
}

void TestPeople::namesAreAskedForInJapanese_data()
{
    // item is the whole menu text, with its & mnemonic, since the test finds the action by it;
    // people is the menu expected once the name has been typed.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("people");
    QTest::newRow("人物を追加") << QStringLiteral("人物を追加(&A)…") << QStringLiteral("jiro")
                                << QStringList{QStringLiteral("本人"), QStringLiteral("jiro *")};
    QTest::newRow("名前を変更") << QStringLiteral("「本人」の名前を変更(&N)…") << QStringLiteral("taro")
                                << QStringList{QStringLiteral("taro *")};
}

void TestPeople::namesAreAskedForInJapanese()
{
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(QStringList, people);
    m_program->start();
    QAction *action = nullptr;
    for (QAction *each : m_program->palette()->findChild<QMenu *>(QStringLiteral("people"))->actions())
        if (each->text() == item)
            action = each;
    QVERIFY(action);
    QStringList buttons;
    // trigger() does not return while the dialog is open, so the typing is queued first and runs
    // inside the dialog's own event loop. The captured locals are still alive then, because this
    // function is waiting in trigger().
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (const QAbstractButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        if (auto *edit = dialog->findChild<QLineEdit *>()) {
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // If Return did not close the dialog, it is closed here; otherwise trigger() would never
        // return and the test would hang instead of failing.
        if (dialog == QApplication::activeModalWidget())
            dialog->close();
    });
    action->trigger();
    // As the system's message boxes name them in Japanese.
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    QCOMPARE(menuPeople(), people);
}

void TestPeople::failedRenameSaysWhy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("about");  // the folder the message names
    // The one row where the message names the new path, since that is what stands in the way; the
    // others name the person's present folder.
    QTest::newRow("a file of the new name is there")
        << QStringLiteral("taken") << int(FileError::Exists) << QStringLiteral("people/はなこ");
    QTest::newRow("the person's folder went meanwhile")
        << QStringLiteral("gone") << int(FileError::NoSuchFolder) << QStringLiteral("people/花子");
    QTest::newRow("the people folder cannot be written")
        << QStringLiteral("read-only") << int(FileError::PermissionDenied) << QStringLiteral("people/花子");
    QTest::newRow("the disk is read-only")
        << QStringLiteral("read-only disk") << int(FileError::ReadOnlyFileSystem) << QStringLiteral("people/花子");
}

void TestPeople::failedRenameSaysWhy()
{
    QFETCH(QString, situation);
    QFETCH(int, kind);
    QFETCH(QString, about);
    People people(m_dir->path());
    People::Person hanako;
    QVERIFY(!people.add(QStringLiteral("花子"), &hanako));
    // Gives the folder something to lose, so that a failed rename can be shown to leave it
    // untouched.
    QVERIFY(writeBytes(hanako.folder + QStringLiteral("/talvex.dat"), m_taro));
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<InjectedFailure> failure;
    if (situation == u"taken") {
        // A plain file, not a folder, so no person has this name, and the clash is met on disk
        // rather than among the people.
        QVERIFY(writeBytes(base(QStringLiteral("people/はなこ")), "not a person"));
    } else if (situation == u"gone") {
        QVERIFY(QDir(hanako.folder).removeRecursively());
    } else if (situation == u"read-only") {
        readOnly = std::make_unique<ReadOnlyFolder>(base(QStringLiteral("people")));
        // Some accounts, such as root, can write in spite of the folder's permissions; the row
        // then proves nothing and is skipped.
        if (!readOnly->isReadOnly())
            QSKIP("no folder can be made read-only here");
    } else {
        if (!InjectedFailure::available())
            QSKIP("the failure shim is not loaded");
        // Makes rename calls on paths matching "people" fail with EROFS, which a test could not
        // otherwise bring about without a disk mounted read-only.
        failure = std::make_unique<InjectedFailure>(QStringLiteral("rename"), EROFS, QStringLiteral("people"));
    }

    People::Person renamed;
    const FileError error = people.rename(hanako, QStringLiteral("はなこ"), &renamed);
    // Both obstacles are lifted before the checks, as a failing QCOMPARE returns at once and the
    // temporary folder must stay removable.
    failure.reset();
    readOnly.reset();
    QCOMPARE(int(error.kind), kind);
    QCOMPARE(QDir::cleanPath(error.path), base(about));
    QVERIFY2(error.message().contains(QDir::toNativeSeparators(base(about))), qPrintable(error.message()));
    // Where the folder was deleted there is no file left to compare.
    if (situation != u"gone")
        QCOMPARE(readBytes(hanako.folder + QStringLiteral("/talvex.dat")), m_taro);
}

void TestPeople::talvexIniThatCannotBeWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the first person renamed") << u"rename"_qs;
    QTest::newRow("another person shown") << u"switch"_qs;
}

// The first person's name and the person shown last live in talvex.ini:
// where it cannot be written, the user is told why, with the file's path.
void TestPeople::talvexIniThatCannotBeWrittenSaysWhy()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not loaded");
    QFETCH(QString, change);
    m_program->start();
    const QString ini = QDir::toNativeSeparators(base(u"talvex.ini"_qs));
    QString told;
    {
        // The pattern is aimed at a name beginning with .talvex.ini. beside the real file, not at
        // talvex.ini itself. The message must still name talvex.ini, the path a user would know.
        // The failure lasts until the end of this block.
        InjectedFailure full(u"write"_qs, ENOSPC, u"/.talvex.ini."_qs);
        if (change == u"rename") {
            People people(m_dir->path());
            People::Person renamed;
            const FileError error = people.rename(people.first(), u"太郎"_qs, &renamed);
            QCOMPARE(error.kind, FileError::DiskFull);
            told = error.message();
        } else {
            // Drops what start recorded, so the count below belongs to addPerson alone.
            m_desktop->clearCalls();
            // Adding still succeeds when the person shown last cannot be noted; the user gets one
            // message instead of losing the new person.
            QVERIFY(m_program->addPerson(u"花子"_qs));
            QCOMPARE(m_desktop->count("ShowMessage"), 1);
            told = m_desktop->callsOf("ShowMessage").first().text;
        }
    }
    QVERIFY2(told.contains(ini), qPrintable(told));
    QVERIFY2(told.contains(u"ディスクがいっぱい"), qPrintable(told));
}

void TestPeople::removeKeepsTheFilesInTheBackupFolder()
{
    m_program->start();
    QVERIFY(m_program->addPerson(QStringLiteral("花子")));
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    m_program->entryLog()->ShowLog().StoreEntry(line("97/02/02", "花子の応募"), {});
    // Going away and back makes the program write 花子's files and leaves 花子 shown, which matters
    // because removePerson acts on the person shown. The bytes read next are therefore the ones
    // that must turn up in the backup.
    QVERIFY(m_program->switchToPerson(0));
    QVERIFY(m_program->switchToPerson(1));
    const QByteArray details = readBytes(hanako(QStringLiteral("talvex.dat")));
    const QByteArray entries = readBytes(hanako(QStringLiteral("talvex.db")));
    QVERIFY(!details.isEmpty() && !entries.isEmpty());

    QVERIFY(m_program->removePerson());
    flushDeletes();
    QVERIFY(m_program->person().first);
    QCOMPARE(m_program->palette()->windowTitle(), QStringLiteral("Talvex"));
    QCOMPARE(menuPeople(), QStringList{QStringLiteral("本人 *")});
    QVERIFY(!QFileInfo::exists(base(QStringLiteral("people/花子"))));
    // The end of the backup folder's name is left open by the *, so the test takes the name it
    // finds and requires exactly one.
    const QStringList kept
        = QDir(base(QStringLiteral("backup"))).entryList({QStringLiteral("person-花子-*")}, QDir::Dirs);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readBytes(base(QStringLiteral("backup/")) + kept[0] + QStringLiteral("/talvex.dat")), details);
    QCOMPARE(readBytes(base(QStringLiteral("backup/")) + kept[0] + QStringLiteral("/talvex.db")), entries);
    // The message is news, not an error: it tells the user where the files went.
    QCOMPARE(m_desktop->count("ShowMessage"), 1);
    QVERIFY(m_desktop->callsOf("ShowMessage")
                .first()
                .text.contains(QDir::toNativeSeparators(base(QStringLiteral("backup/")) + kept[0])));
}

void TestPeople::eachPersonKeepsTheirFieldChoiceSwitch()
{
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the value is on disk before start reads it.
    QSettings(base(QStringLiteral("talvex.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("palette/chooseFormByField"), false);
    m_program->start();
    QVERIFY(!m_program->palette()->choosesFormByField());
    QVERIFY(m_program->addPerson(QStringLiteral("花子")));
    flushDeletes();
    QVERIFY(m_program->palette()->choosesFormByField());  // a new person's starts on
    QVERIFY(m_program->switchToPerson(0));
    flushDeletes();
    QVERIFY(!m_program->palette()->choosesFormByField());
    QVERIFY(!QFile::exists(hanako(QStringLiteral("talvex.ini"))));  // nothing written that did not change
}

void TestPeople::startsOnThePersonShownLast_data()
{
    QTest::addColumn<QString>("between");  // what happens after the first run
    QTest::addColumn<QString>("shown");    // whom the next run shows
    QTest::newRow("花子 shown last") << "nothing"
                                     << "花子";
    QTest::newRow("back to the first before the end") << "back to the first"
                                                      << "本人";
    QTest::newRow("花子 renamed while shown") << "rename"
                                              << "花江";
    QTest::newRow("花子's folder gone since") << "folder gone"
                                              << "本人";
    QTest::newRow("花子's folder held by another copy") << "held"
                                                        << "本人";
    QTest::newRow("talvex.ini naming a path to 花子's folder") << "path"
                                                               << "本人";
    QTest::newRow("talvex.ini naming the first") << "the first's name"
                                                 << "本人";
}

void TestPeople::startsOnThePersonShownLast()
{
    QFETCH(QString, between);
    QFETCH(QString, shown);
    QVERIFY(writeBytes(base(QStringLiteral("talvex.dat")), m_taro));
    m_program->start();
    QVERIFY(m_program->addPerson(QStringLiteral("花子")));
    m_program->details().fields[2] = QStringLiteral("山田　花子");
    if (between == u"back to the first")
        QVERIFY(m_program->switchToPerson(0));
    if (between == u"rename")
        QVERIFY(m_program->renamePerson(QStringLiteral("花江")));
    // A whole first run ends here. The situation for the second is prepared only after the program
    // is gone, so it cannot write over the changed settings or still hold 花子's folder.
    m_program->quit();
    m_program.reset();
    flushDeletes();

    std::unique_ptr<SingleInstance> otherCopy;
    SettingsFile settings(m_dir->path());
    if (between == u"folder gone")
        QVERIFY(QDir(base(QStringLiteral("people/花子"))).removeRecursively());
    if (between == u"held") {
        // Stands for a second copy of the program showing 花子. It lives to the end of the test, so
        // the claim lasts through the next start, which must fall back to the first person.
        otherCopy = std::make_unique<SingleInstance>(base(QStringLiteral("people/花子")));
        QVERIFY(otherCopy->claim());
    }
    // Taken from the data folder, this path does lead to 花子's folder: up one level, back into the
    // temporary folder, then people/花子. It must still be ignored, because the setting holds a
    // person's name and not a path.
    if (between == u"path")
        QVERIFY(settings.setValue(QStringLiteral("people/shown"),
                                  QStringLiteral("../%1/people/花子").arg(QDir(m_dir->path()).dirName())));
    if (between == u"the first's name")
        QVERIFY(settings.setValue(QStringLiteral("people/shown"), QStringLiteral("本人")));

    // The next run, over the same data folder.
    ChooseDataFolder(m_dir->path());
    m_program = std::make_unique<TalvexProgram>(*m_desktop);
    m_program->start();
    QCOMPARE(m_program->person().name, shown);
    QVERIFY2(menuPeople().contains(shown + QStringLiteral(" *")), qPrintable(menuPeople().join(u',')));
    QCOMPARE(m_program->palette()->rowCaption(PaletteRow::Name),
             shown == u"本人" ? QStringLiteral("山田　太郎") : QStringLiteral("山田　花子"));
    QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(m_program->entryLog()->ShowLog().path())),
             QDir::cleanPath(m_program->person().folder + QStringLiteral("/talvex.db")));
    // Falling back to the first person happens silently, even when the folder is gone or held.
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

void TestPeople::halfRenamedFolderTakesItsNameBackWhereFree_data()
{
    // Entries made in the people folder by hand (a trailing / makes a
    // folder), what each name holds afterwards ("name=made": the entry made
    // under that name), and the people the menu lists.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("listed");
    const QString first = QStringLiteral("本人 *");
    // The pair reads: 花江 now exists and its talvex.dat says ".花江.renaming", so the folder was
    // moved and not made anew.
    QTest::newRow("left under its passing name")
        << QStringList{".花江.renaming/"} << QStringList{"花江=.花江.renaming"} << QStringList{first, "花江"};
    QTest::newRow("its name held by a folder")
        << QStringList{"花江/", ".花江.renaming/"} << QStringList{"花江=花江", ".花江.renaming=.花江.renaming"}
        << QStringList{first, "花江"};
    // hanae blocks Hanae even where the file system could hold both, in keeping with names that
    // differ only in case being one name.
    QTest::newRow("its name held in another letter case")
        << QStringList{"hanae/", ".Hanae.renaming/"} << QStringList{"hanae=hanae", ".Hanae.renaming=.Hanae.renaming"}
        << QStringList{first, "hanae"};
    QTest::newRow("its name held by a file")
        << QStringList{"花江", ".花江.renaming/"} << QStringList{"花江=花江", ".花江.renaming=.花江.renaming"}
        << QStringList{first};
    QTest::newRow("two left") << QStringList{".a.renaming/", ".b.renaming/"}
                              << QStringList{"a=.a.renaming", "b=.b.renaming"} << QStringList{first, "a", "b"};
    // Without the leading dot and the .renaming ending, the names would be a single blank and
    // ".x". Neither passes the check on names, so both folders stay put and unlisted.
    QTest::newRow("names no person can have")
        << QStringList{". .renaming/", "..x.renaming/"}
        << QStringList{". .renaming=. .renaming", "..x.renaming=..x.renaming"} << QStringList{first};
    QTest::newRow("a file of that form") << QStringList{".花江.renaming"}
                                         << QStringList{".花江.renaming=.花江.renaming"} << QStringList{first};
}

// A rename of the letter case alone passes through a name of its own where
// the file system keeps the old case; a folder left there when both the
// move on and the move back failed is a person the next start lists again,
// and nothing already there is ever moved over.
void TestPeople::halfRenamedFolderTakesItsNameBackWhereFree()
{
    QFETCH(QStringList, made);
    QFETCH(QStringList, after);
    QFETCH(QStringList, listed);
    const QDir people(base(QStringLiteral("people")));
    QVERIFY(QDir().mkpath(people.path()));
    // Each entry holds the name it was made under: a file's bytes, or a folder's talvex.dat.
    auto holding = [&](const QString &name) {
        const QString path = people.filePath(name);
        return QString::fromUtf8(readBytes(QFileInfo(path).isDir() ? path + QStringLiteral("/talvex.dat") : path));
    };
    for (QString name : made) {
        // Found out before the slash is cut off, since it decides both how much to chop and
        // whether to make a folder.
        const bool folder = name.endsWith(u'/');
        name.chop(folder ? 1 : 0);
        if (folder)
            QVERIFY(people.mkdir(name));
        QVERIFY(writeBytes(people.filePath(folder ? name + QStringLiteral("/talvex.dat") : name), name.toUtf8()));
    }

    // Start is what gives the folders their names back; the menu and the disk are compared only
    // after it.
    m_program->start();
    QCOMPARE(menuPeople(), listed);
    QStringList held;
    for (const QString &pair : after) {
        const QString name = pair.section(u'=', 0, 0);
        QCOMPARE(holding(name), pair.section(u'=', 1));
        held << name;
    }
    // Hidden entries are asked for because names with a leading dot are hidden on Unix. Comparing
    // the whole listing catches an entry lost or left over, which checking the expected names one
    // by one would not.
    QStringList onDisk = people.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Both lists are sorted the same way, since entryList follows an order of its own and the rows
    // follow theirs.
    onDisk.sort();
    held.sort();
    QCOMPARE(onDisk, held);
    QCOMPARE(m_desktop->count("ShowMessage"), 0);
}

// Supplies main with an application object. The moc output has to be included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPeople)
#include "test_people.moc"
