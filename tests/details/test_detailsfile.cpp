/*
 * Saves and loads the details file in temporary folders and compares three places after each step:
 * the bytes on disk, the fields and flags in memory, and the texts on a memory palette. Each test
 * body builds its own fixture, whose recording desktop takes a fresh directory for the program's
 * folder, supplies the date and the answers to messages, and records what was shown. Messages are
 * counted as well as read, because one too many is also a failure. The per-user data folder is
 * redirected before the first test, so the fallback location stays inside a test directory.
 */
#include "details/detailsfields.h"
#include "support/filebytes.h"
#include "support/jisformsfixture.h"
#include "details/detailsfile.h"
#include "support/memorypalette.h"
#include "core/personaldetails.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/stat.h>

namespace {

// Ends every line with CR LF, the last one included, as a saved file does. No lines give an empty
// file.
QByteArray crlfLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + "\r\n";
    return out;
}

// The 23 lines of the fixture made by iconv, as text.
const QStringList FixtureLines{"ヤマダ　タロウ",
                               "やまだ　たろう",
                               "山田　髙太郎",
                               "35",
                               "100－0001",
                               "東京都",
                               "千代田区",
                               "１丁目２番～３番",
                               " ㈱サンプル, \"第１\"ビル ",
                               "03-1234-5678",
                               "",
                               "taro@example.com",
                               "http://www.example.com/~taro",
                               "∥￠￡￢",
                               "①Ⅰ",
                               "ﾊﾝｶｸ",
                               "a,b,\"c\"",
                               "  ",
                               "",
                               "0",
                               "0",
                               "1",
                               "1"};

// One test's world. The same details, palette and desktop go into every transfer, so a save sees
// what an earlier load left in them. The directory goes away with the object.
struct Setup {
    QTemporaryDir dir;
    RecordingDesktopServices desktop;
    MemoryPalette palette;
    PersonalDetails details;

    Setup() { desktop.programFolder = dir.path(); }
    // Written with Qt's forward slashes. Messages show the native form, so the tests convert this
    // path before they look for it in a text.
    QString file() const { return dir.filePath(QStringLiteral("talvex.dat")); }
    bool transfer(DetailsFile::Mode mode) { return TransferDetails(mode, details, palette, desktop); }
};

// Reads the palette back through TakeFieldsFromPalette, so that what is shown can be compared with
// fields in the same order. It starts from empty details, so nothing of the test's own fields can
// slip in.
QStringList fieldsOnPalette(const MemoryPalette &palette)
{
    PersonalDetails shown;
    TakeFieldsFromPalette(shown, palette);
    return QStringList(shown.fields.begin(), shown.fields.end());
}

QStringList fieldsOf(const PersonalDetails &details)
{
    return QStringList(details.fields.begin(), details.fields.end());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase. A slot ending
// in _data fills the table for the test of the same name, which then runs once for each row.
class TestDetailsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startUpWithoutFileKeepsPaletteAndSavesItsTexts();
    void roundTrip_data();
    void roundTrip();
    void matchesIndependentEncoder();
    void shortFileLoadsWhatItHas_data();
    void shortFileLoadsWhatItHas();
    void flagLinesAsTheUserMayWriteThem();
    void folderPath_data();
    void folderPath();
    void changedDetailsAreBackedUpOnceADay();
    void saveWritesOnlyWhatTheFileDoesNotHold_data();
    void saveWritesOnlyWhatTheFileDoesNotHold();
    void declinedBackupLeavesTheFile();
    void unwritableFolderChangesNothingAndSaysWhere();
    void unstorableFieldIsNamedAndFileKept();
    void jisFormsAreSavedAsCodePage932_data();
    void jisFormsAreSavedAsCodePage932();
    void newFileIsOwnerOnly();
    void brokenFilesLoadWhatCanBeRead_data();
    void brokenFilesLoadWhatCanBeRead();
    void fileThatCannotBeReadIsKeptAtExit_data();
    void fileThatCannotBeReadIsKeptAtExit();

private:
    // Shared by all tests; it has to last as long as the environment variable that points at it.
    QTemporaryDir m_perUser;
};

void TestDetailsFile::initTestCase()
{
    // Where the data folder falls back to when the program's folder cannot be
    // written: kept inside the test's own folder.
    QVERIFY(m_perUser.isValid());
    // QStandardPaths reads this variable on Linux, so it has to be set before any test asks for
    // the data folder.
    qputenv("XDG_DATA_HOME", m_perUser.path().toLocal8Bit());
}

void TestDetailsFile::startUpWithoutFileKeepsPaletteAndSavesItsTexts()
{
    Setup s;
    const MemoryPalette design;
    // The opposite of the defaults 0, 0, 1, 0 in every place, so a flag that start-up leaves alone
    // shows up.
    s.details.hotCorners = {1, 1, 0, 1};
    DetailsStartUp(s.details, s.palette, s.desktop);

    QCOMPARE(s.palette.rows, design.rows);
    QCOMPARE(s.palette.parts, design.parts);
    QCOMPARE(s.palette.selected, int(PaletteRow::Name));
    QCOMPARE(s.details.hotCorners.valuesInOrder(), (HotCorners{0, 0, 1, 0}.valuesInOrder()));
    QCOMPARE(s.desktop.count("ShowMessage"), 0);  // a missing file is no failure

    // The first exit writes what the palette showed, never "Text1".
    QVERIFY(s.transfer(DetailsFile::Save));
    const QStringList written = ReadTextFile(s.file()).lines;
    QCOMPARE(written.size(), DetailsFile::LineCount);
    // The file holds 19 fields and then 4 flags, 23 lines in all.
    QCOMPARE(written.mid(0, PersonalDetails::FieldCount), fieldsOnPalette(design));
    QCOMPARE(written.mid(PersonalDetails::FieldCount), (QStringList{"0", "0", "1", "0"}));
}

void TestDetailsFile::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("flags");
    QTest::newRow("leading and trailing blanks") << QStringLiteral("  山田 花子  ") << QList<int>{0, 0, 1, 0};
    QTest::newRow("commas") << QStringLiteral("a,b,,c,") << QList<int>{1, 0, 0, 0};
    QTest::newRow("double quotes") << QStringLiteral("\"q\" \"\"") << QList<int>{0, 1, 0, 1};
    // The odd fields become empty lines, which must keep their place in the file.
    QTest::newRow("empty") << QString() << QList<int>{1, 1, 1, 1};
    QTest::newRow("code page 932 specials") << QStringLiteral("－～∥￠￡￢①Ⅰ㈱髙　") << QList<int>{0, 0, 0, 0};
    // The 2 shows that a flag's value is kept as a number and not reduced to 0 or 1.
    QTest::newRow("half-width katakana and ASCII") << QStringLiteral("ﾔﾏﾀﾞ ~\\|") << QList<int>{2, 0, 1, 0};
}

void TestDetailsFile::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, flags);
    Setup s;
    // Even fields get their index appended, so two that change places are noticed: "a,b,,c,"
    // becomes "a,b,,c,0" in field 0. Odd fields keep the plain text, so trailing blanks really
    // stand at the end of a line.
    for (int i = 0; i < PersonalDetails::FieldCount; ++i)
        s.details.fields[i] = i % 2 ? text : text + QString::number(i);
    s.details.hotCorners = {flags[0], flags[1], flags[2], flags[3]};
    QVERIFY(s.transfer(DetailsFile::Save));
    // A save also shows the details on the palette.
    QCOMPARE(fieldsOnPalette(s.palette), fieldsOf(s.details));
    const QByteArray firstSave = readBytes(s.file());

    // Fresh objects all round: whatever the load yields can only come from the file.
    RecordingDesktopServices desktop;
    desktop.programFolder = s.dir.path();
    MemoryPalette palette;
    PersonalDetails loaded;
    QVERIFY(TransferDetails(DetailsFile::Load, loaded, palette, desktop));
    QCOMPARE(fieldsOf(loaded), fieldsOf(s.details));
    QCOMPARE(loaded.hotCorners.valuesInOrder(), s.details.hotCorners.valuesInOrder());
    QCOMPARE(fieldsOnPalette(palette), fieldsOf(s.details));
    QCOMPARE(palette.selected, int(PaletteRow::Name));

    // Saved again without edits: the same bytes.
    QVERIFY(TransferDetails(DetailsFile::Save, loaded, palette, desktop));
    QCOMPARE(readBytes(s.file()), firstSave);
}

// Encoder and decoder could share a mistake that a round trip does not show. The fixture was made
// by iconv, so reading it and writing it back to the same bytes tests each of them against an
// outside result.
void TestDetailsFile::matchesIndependentEncoder()
{
    Setup s;
    const QByteArray fixture = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    QVERIFY(!fixture.isEmpty());
    QVERIFY(writeBytes(s.file(), fixture));

    DetailsStartUp(s.details, s.palette, s.desktop);
    QCOMPARE(fieldsOf(s.details), FixtureLines.mid(0, PersonalDetails::FieldCount));
    QCOMPARE(s.details.hotCorners.valuesInOrder(), (HotCorners{0, 0, 1, 1}.valuesInOrder()));
    QCOMPARE(fieldsOnPalette(s.palette), fieldsOf(s.details));
    // The name row shows field 2 and the postal code part field 4, both counted from 0.
    QCOMPARE(s.palette.rowCaption(PaletteRow::Name), QStringLiteral("山田　髙太郎"));
    QCOMPARE(s.palette.addressPartCaption(AddressPart::PostalCode), QStringLiteral("100－0001"));

    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(readBytes(s.file()), fixture);
}

void TestDetailsFile::shortFileLoadsWhatItHas_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("flags");
    const QList<int> defaults{0, 0, 1, 0};
    QTest::newRow("empty file") << 0 << defaults;
    QTest::newRow("10 lines") << 10 << defaults;
    QTest::newRow("19 lines: no flags") << 19 << defaults;
    // The two flag lines there are both 1, and the missing ones keep the defaults 1 and 0, hence
    // 1, 1, 1, 0. With 22 lines the third flag is read as 0 too.
    QTest::newRow("21 lines: two flags") << 21 << QList<int>{1, 1, 1, 0};
    QTest::newRow("22 lines") << 22 << QList<int>{1, 1, 0, 0};
}

void TestDetailsFile::shortFileLoadsWhatItHas()
{
    QFETCH(int, lines);
    QFETCH(QList<int>, flags);
    Setup s;
    QList<QByteArray> content;
    for (int i = 0; i < lines; ++i)
        content << (i < PersonalDetails::FieldCount ? QByteArray("line") + QByteArray::number(i)
                                                    : QByteArray(i < 21 ? "1" : "0"));
    QVERIFY(writeBytes(s.file(), crlfLines(content)));

    DetailsStartUp(s.details, s.palette, s.desktop);
    const QStringList design = fieldsOnPalette(MemoryPalette());
    // Fields past the end of the file take the texts the palette was designed with. With 10 lines,
    // field 9 is "line9" and field 10 is the design text.
    for (int i = 0; i < PersonalDetails::FieldCount; ++i)
        QCOMPARE(s.details.fields[i], i < lines ? QStringLiteral("line%1").arg(i) : design[i]);
    QCOMPARE(s.details.hotCorners.valuesInOrder(),
             (HotCorners{flags[0], flags[1], flags[2], flags[3]}.valuesInOrder()));
    // Nothing of a short file reaches the palette.
    QCOMPARE(fieldsOnPalette(s.palette), design);
    QCOMPARE(s.palette.selected, int(PaletteRow::Name));
    // A short file counts as readable, so the user is told nothing.
    QCOMPARE(s.desktop.count("ShowMessage"), 0);
}

void TestDetailsFile::flagLinesAsTheUserMayWriteThem()
{
    Setup s;
    QList<QByteArray> content;
    for (int i = 0; i < PersonalDetails::FieldCount; ++i)
        content << "f";
    content << " 1 "
            << ""
            << "\t0\t"
            << "1x"
            << "1"
            << "anything after line 23";
    QVERIFY(writeBytes(s.file(), crlfLines(content).replace("\r\n\t0", "\n\t0")));  // a lone LF ends a line too

    QVERIFY(s.transfer(DetailsFile::Load));
    QCOMPARE(s.details.hotCorners.valuesInOrder(), (HotCorners{1, 0, 0, 1}.valuesInOrder()));
}

void TestDetailsFile::folderPath_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    QTest::newRow("plain folder") << false;
    QTest::newRow("folder ending with a separator") << true;
}

void TestDetailsFile::folderPath()
{
    QFETCH(bool, trailingSeparator);
    Setup s;
    const QString folder = QDir::toNativeSeparators(s.dir.path());
    s.desktop.programFolder = trailingSeparator ? folder + QDir::separator() : folder;
    // Exactly one separator before the file name, whether or not the folder already ends with one.
    QCOMPARE(DetailsFile::path(s.desktop), folder + QDir::separator() + QStringLiteral("talvex.dat"));

    s.details.fields[0] = QStringLiteral("written");
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(ReadTextFile(s.file()).lines.value(0), QStringLiteral("written"));
}

void TestDetailsFile::changedDetailsAreBackedUpOnceADay()
{
    Setup s;
    const QString backup = s.dir.filePath(QStringLiteral("backup"));
    // Lists the folder anew at each call. The date comes first in a copy's name, so sorting by
    // name puts the copy of the later day last.
    auto copies = [&] { return QDir(backup).entryList({QStringLiteral("talvex-*.dat")}, QDir::Files, QDir::Name); };
    const QByteArray before = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    QVERIFY(writeBytes(s.file(), before));
    // The date comes from the recording desktop, so the change of day below needs no waiting.
    s.desktop.today = QDate(2026, 12, 20);
    QVERIFY(s.transfer(DetailsFile::Load));

    // A save that changes nothing is no change.
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(copies(), QStringList());

    s.details.fields[2] = QStringLiteral("山田　花子");
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(copies().size(), 1);
    QVERIFY(copies().first().startsWith(u"talvex-20261220-"));
    // The copy holds the file as it was before the first change.
    QCOMPARE(readBytes(backup + u'/' + copies().first()), before);

    // A second change on the same day replaces the file but makes no further copy.
    s.details.fields[2] = QStringLiteral("山田　次郎");
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(copies().size(), 1);

    s.desktop.today = s.desktop.today.addDays(1);
    // Read before the save, because the new day's copy has to hold what that save replaces.
    const QByteArray second = readBytes(s.file());
    s.details.fields[2] = QStringLiteral("山田　三郎");
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(copies().size(), 2);
    QCOMPARE(readBytes(backup + u'/' + copies().last()), second);
    QCOMPARE(s.desktop.count("ShowMessage"), 0);
}

void TestDetailsFile::saveWritesOnlyWhatTheFileDoesNotHold_data()
{
    const QByteArray fixture = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    // Stops here if the fixture is missing or has lost its CR LF ends, since the second row would
    // then equal the first.
    QVERIFY(fixture.contains("\r\n"));
    QByteArray lfOnly = fixture;
    lfOnly.replace("\r\n", "\n");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("name");  // what the name field becomes before the save; empty: as read
    QTest::addColumn<bool>("kept");
    QTest::newRow("the same bytes") << fixture << QString() << true;
    QTest::newRow("the same lines with LF ends") << lfOnly << QString() << false;
    QTest::newRow("a field changed") << fixture << QStringLiteral("山田　花子") << false;
}

// A save that would write the bytes the file holds leaves the file itself
// alone: the same file, its time, no backup. Once a save has written the
// details, the save at exit finds nothing to write.
void TestDetailsFile::saveWritesOnlyWhatTheFileDoesNotHold()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, name);
    QFETCH(bool, kept);
    Setup s;
    QVERIFY(writeBytes(s.file(), onDisk));
    QVERIFY(s.transfer(DetailsFile::Load));
    if (!name.isEmpty())
        s.details.fields[2] = name;
    const QString expectedName = name.isEmpty() ? FixtureLines[2] : name;
    const QString backupFolder = s.dir.filePath(QStringLiteral("backup"));

    // Any write would move the file's time to the present, so a time still in 2001 shows the file
    // was left alone.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // The plain save runs first, then the one at exit. The latter returns the text of a failure,
    // so empty means it worked.
    const std::function<bool()> saves[]
        = {[&] { return s.transfer(DetailsFile::Save); },
           [&] { return SaveDetailsAtExit(s.details, s.palette, s.desktop).isEmpty(); }};
    for (const auto &save : saves) {
        const QByteArray held = readBytes(s.file());
        {
            // In a block of its own, so the file is closed again before the save opens it.
            QFile file(s.file());
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
#ifndef Q_OS_WIN
        // A file replaced by an identical new one would have another inode, which bytes and time
        // alone might not show.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(s.file()).constData(), &before), 0);
#endif
        QVERIFY(save());
        QCOMPARE(s.desktop.count("ShowMessage"), 0);
        QCOMPARE(ReadTextFile(s.file()).lines.value(2), expectedName);
        QCOMPARE(s.palette.rowCaption(PaletteRow::Name), expectedName);
        const QStringList backups = QDir(backupFolder).entryList(QDir::Files);
        if (kept) {
            QCOMPARE(readBytes(s.file()), held);
            QCOMPARE(QFileInfo(s.file()).lastModified().toUTC(), longAgo);
#ifndef Q_OS_WIN
            struct stat after {};
            QCOMPARE(::stat(QFile::encodeName(s.file()).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_mode, before.st_mode);
#endif
        } else {
            // Written whole in the stored form, after a copy of the old file.
            QVERIFY(readBytes(s.file()) != held);
            QVERIFY(readBytes(s.file()).endsWith("\r\n"));
            QVERIFY(!readBytes(s.file()).replace("\r\n", "").contains('\n'));
            // The copy must be the original file even after the second save, which may not add or
            // replace one.
            QCOMPARE(readBytes(backupFolder + u'/' + backups.value(0)), onDisk);
        }
        // One copy of the old file, made the first time it was replaced.
        QCOMPARE(backups.size(), readBytes(s.file()) == onDisk ? 0 : 1);
        // The file is now in the stored form, so the save at exit has to leave it alone in every
        // row, also where the first save wrote it.
        kept = true;
    }
}

// When no backup can be made the user decides: Cancel leaves the file as it was, Ok saves without
// a copy. The second save repeats the first with the same details, so a declined save must not
// lose the edit.
void TestDetailsFile::declinedBackupLeavesTheFile()
{
    Setup s;
    const QByteArray before = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    QVERIFY(writeBytes(s.file(), before));
    // A plain file with the folder's name keeps the backup folder from being created.
    QVERIFY(writeBytes(s.dir.filePath(QStringLiteral("backup")), "a file where the folder goes"));
    QVERIFY(s.transfer(DetailsFile::Load));
    s.details.fields[2] = QStringLiteral("山田　花子");
    s.desktop.messageAnswers = {MessageButton::Cancel};
    QVERIFY(!s.transfer(DetailsFile::Save));
    QCOMPARE(readBytes(s.file()), before);
    const auto messages = s.desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(u"バックアップを作れませんでした"), qPrintable(messages[0].text));

    s.desktop.messageAnswers = {MessageButton::Ok};
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(ReadTextFile(s.file()).lines.at(2), QStringLiteral("山田　花子"));
}

void TestDetailsFile::unwritableFolderChangesNothingAndSaysWhere()
{
    Setup s;
    // Read-only before path() is asked, since that is what sends the data to the per-user folder.
    ReadOnlyFolder programFolder(s.dir.path());
    if (!programFolder.isReadOnly())
        QSKIP("this file system cannot make a folder read-only");
    // The program's folder is not writable, so the data lives per user;
    // that one cannot be written either.
    const QString path = DetailsFile::path(s.desktop);
    QVERIFY(path.startsWith(QDir::toNativeSeparators(m_perUser.path())));
    const QByteArray before = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    QVERIFY(writeBytes(path, before));
    DetailsStartUp(s.details, s.palette, s.desktop);
    // A copy taken after loading; a failed save must not let the new name reach the palette.
    const MemoryPalette shown = s.palette;

    // Made read-only only now, because the file had to be written and loaded there first.
    ReadOnlyFolder perUser(QFileInfo(path).path());
    QVERIFY(perUser.isReadOnly());
    s.details.fields[2] = QStringLiteral("新しい名前");
    // Moves the selection away, so the check below shows that even a failed save selects the name
    // row again.
    s.palette.selectRow(PaletteRow::Phone);
    QVERIFY(!s.transfer(DetailsFile::Save));

    QCOMPARE(readBytes(path), before);
    QCOMPARE(s.palette.rows, shown.rows);
    QCOMPARE(s.palette.parts, shown.parts);
    QCOMPARE(s.palette.selected, int(PaletteRow::Name));
    const auto messages = s.desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(u"保存できませんでした"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(messages[0].text));
    QCOMPARE(messages[0].number, MessageStyle::Ok | MessageStyle::Exclamation);
}

void TestDetailsFile::unstorableFieldIsNamedAndFileKept()
{
    Setup s;
    s.details.fields[7] = QStringLiteral("old");
    // Puts a good file and matching palette in place, which the refused save must leave as they
    // are.
    QVERIFY(s.transfer(DetailsFile::Save));
    const QByteArray before = readBytes(s.file());
    const QStringList shown = fieldsOnPalette(s.palette);

    s.details.fields[7] = QStringLiteral("1−2𠮷");  // a JIS form, then a character code page 932 lacks
    QVERIFY(!s.transfer(DetailsFile::Save));
    QCOMPARE(readBytes(s.file()), before);
    QCOMPARE(fieldsOnPalette(s.palette), shown);
    const auto messages = s.desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);
    // Field 7 is named by its label on the form. The message must also show the character that
    // cannot be stored, with its code point, while the minus before it has a code page 932 form.
    QVERIFY2(messages[0].text.contains(u"「住所１」"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(u"「𠮷」（U+20BB7）"), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(s.file())), qPrintable(messages[0].text));
}

void TestDetailsFile::jisFormsAreSavedAsCodePage932_data()
{
    AddJisFormRows();
}

// As the save at exit meets them, typed into the dialog and never Set.
void TestDetailsFile::jisFormsAreSavedAsCodePage932()
{
    QFETCH(QString, jis);
    QFETCH(QString, codePage932);
    QFETCH(QByteArray, bytes);
    Setup s;
    // The leading "a" shows that the text around a converted character stays.
    s.details.fields[13] = u"a" + jis;
    QVERIFY(s.transfer(DetailsFile::Save));
    QCOMPARE(s.desktop.count("ShowMessage"), 0);
    // Splitting at LF leaves the CR on each line, hence the "\r". No code page 932 character has a
    // byte 0A, so the split cannot cut one in two.
    QCOMPARE(readBytes(s.file()).split('\n').value(13), "a" + bytes + "\r");
    // The save also puts the converted text into the details and on the palette, so all three
    // agree with the file.
    QCOMPARE(s.details.fields[13], u"a" + codePage932);
    QCOMPARE(s.palette.rows[PaletteRow::Other1], u"a" + codePage932);
}

void TestDetailsFile::newFileIsOwnerOnly()
{
    Setup s;
    QVERIFY(s.transfer(DetailsFile::Save));
#ifdef Q_OS_WIN
    // A new file takes its folder's access list; Qt's bits only mirror the
    // read-only attribute, which must be off.
    QVERIFY(QFile::permissions(s.file()) & QFile::WriteOwner);
#else
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // All six bits for group and others must be off at once.
    QCOMPARE(QFile::permissions(s.file()) & others, QFile::Permissions());
#endif
    QVERIFY(QFile::permissions(s.file()) & QFile::ReadOwner);
}

void TestDetailsFile::brokenFilesLoadWhatCanBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");  // all 23 lines there
    QTest::addColumn<QString>("field0");

    QList<QByteArray> rest;
    for (int i = 1; i < DetailsFile::LineCount; ++i)
        rest << (i < PersonalDetails::FieldCount ? "x" : "1");

    // The lead byte 81 stands right before the line's CR LF. It must become one 〓 and must not
    // swallow the CR as its second byte, or the lines after it would shift.
    QTest::newRow("invalid code page 932")
        << crlfLines(QList<QByteArray>{"ok\x81"} + rest) << true << QStringLiteral("ok\u3013");
    // The literal is split because "\xffe" would be read as one longer hex escape.
    QTest::newRow("a byte no table uses") << crlfLines(QList<QByteArray>{"\xff"
                                                                         "end"}
                                                       + rest)
                                          << true << QStringLiteral("\u3013end");
    // The length is given, since a conversion from a plain C string would stop at the NUL.
    QTest::newRow("NUL bytes") << crlfLines(QList<QByteArray>{QByteArray("a\0b", 3)} + rest) << true
                               << QString::fromUtf16(u"a\0b", 3);
    QTest::newRow("a line of 4 MB") << crlfLines(QList<QByteArray>{QByteArray(4 << 20, 'a')} + rest) << true
                                    << QString(4 << 20, u'a');
    // Without a line break it is one line at most, so the palette must keep its design texts;
    // field0 is not looked at in this row.
    QTest::newRow("binary, no line break") << QByteArray("\x89PNG\x1a\x00\xff\xfe\x81", 9) << false << QString();
    // Each CR without an LF ends a line, so 30 of them give 30 empty lines, more than the 23
    // needed.
    QTest::newRow("lone CRs") << QByteArray(30, '\r') << true << QString();
}

void TestDetailsFile::brokenFilesLoadWhatCanBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    QFETCH(QString, field0);
    Setup s;
    QVERIFY(writeBytes(s.file(), bytes));
    DetailsStartUp(s.details, s.palette, s.desktop);

    QCOMPARE(s.palette.selected, int(PaletteRow::Name));
    if (!complete) {
        QCOMPARE(fieldsOnPalette(s.palette), fieldsOnPalette(MemoryPalette()));
        return;
    }
    // Compared first, so a wrong length in the 4 MB row is reported as two numbers.
    QCOMPARE(s.details.fields[0].size(), field0.size());
    QCOMPARE(s.details.fields[0], field0);
    // Field 0 is what the Katakana row shows.
    QCOMPARE(s.palette.rowCaption(PaletteRow::Katakana), field0);
}

void TestDetailsFile::fileThatCannotBeReadIsKeptAtExit_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
#ifndef Q_OS_WIN
    // Opening a pipe for reading waits until somebody writes to it, so this row would hang if
    // start-up or exit simply opened the file.
    QTest::newRow("a named pipe in its place") << QStringLiteral("fifo");
#endif
    QTest::newRow("no read permission") << QStringLiteral("unreadable");
    QTest::newRow("bytes that are not code page 932") << QStringLiteral("bad byte");
    QTest::newRow("cut off after a lead byte") << QStringLiteral("cut off");
}

// Told at start; the save at exit keeps the file whole under a name of its
// own and says where, then writes the details. What is no file at all is
// never written over.
void TestDetailsFile::fileThatCannotBeReadIsKeptAtExit()
{
    QFETCH(QString, damage);
    Setup s;
    QByteArray before = readBytes(QStringLiteral(FIXTURES "/talvex.dat"));
    // These two are not regular files. They are left where they are, so both messages and results
    // differ from the damaged files' below.
    const bool noFile = damage == u"folder" || damage == u"fifo";
    if (damage == u"folder") {
        QVERIFY(QDir().mkdir(s.file()));
#ifndef Q_OS_WIN
    } else if (damage == u"fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(s.file()).constData(), 0600), 0);
#endif
    } else if (damage == u"unreadable") {
        QVERIFY(writeBytes(s.file(), before));
        // Write permission only, so the open in the next line should fail; where it succeeds the
        // case cannot be set up.
        QFile::setPermissions(s.file(), QFile::WriteOwner);
        if (QFile(s.file()).open(QIODevice::ReadOnly))
            QSKIP("running as root: a file without read permission still reads");
    } else {
        // Cut right after the first lead byte, or that byte made one no table uses.
        const qsizetype lead
            = std::find_if(before.cbegin(), before.cend(),
                           [](char c) { return (uchar(c) >= 0x81 && uchar(c) <= 0x9f) || uchar(c) >= 0xe0; })
            - before.cbegin();
        // Lead bytes are 81 to 9F and E0 upwards; A1 to DF are half-width katakana of one byte and
        // are passed over. The fixture starts with a full-width ヤ, bytes 83 84, so lead is 0 here:
        // the cut file is the single byte 83, and the bad one starts with FF.
        QVERIFY(lead < before.size());
        if (damage == u"bad byte")
            before[lead] = '\xff';
        else
            before.truncate(lead + 1);
        QVERIFY(writeBytes(s.file(), before));
    }

    DetailsStartUp(s.details, s.palette, s.desktop);
    auto messages = s.desktop.callsOf("ShowMessage");
    QCOMPARE(messages.size(), 1);  // told at start, with what becomes of the file
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(s.file())), qPrintable(messages[0].text));
    // The message at start has to promise what the exit then does: not to write at all, or to keep
    // the file under another name.
    QVERIFY2(messages[0].text.contains(noFile ? u"書き込みません" : u"別の名前で残します"),
             qPrintable(messages[0].text));
    QCOMPARE(s.palette.selected, int(PaletteRow::Name));
    // From here only messages of the save at exit are counted.
    s.desktop.clearCalls();

    const QString failure = SaveDetailsAtExit(s.details, s.palette, s.desktop);
    messages = s.desktop.callsOf("ShowMessage");
    const QStringList setAside
        = QDir(QFileInfo(s.file()).path()).entryList({QStringLiteral("talvex.dat.unreadable-*")});
    if (noFile) {
        // Never written over, and never waited on; the exit tells why.
        QCOMPARE(QFileInfo(s.file()).isDir(), damage == u"folder");
        // Only its existence is checked, since reading a pipe back would wait for a writer.
        QVERIFY(QFileInfo(s.file()).exists());
        QVERIFY(setAside.isEmpty());
        QVERIFY(messages.isEmpty());
        // The reason comes back as the return value and not through ShowMessage, so it is up to
        // the caller to tell the user.
        QVERIFY2(failure.contains(u"普通のファイルではありません"), qPrintable(failure));
        QVERIFY2(failure.contains(QDir::toNativeSeparators(s.file())), qPrintable(failure));
        return;
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(setAside.size(), 1);
    const QString keptAs = QFileInfo(s.file()).dir().filePath(setAside[0]);
    QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(keptAs)), qPrintable(messages[0].text));
    // The kept file may still have the write-only permission given above, which would stop the
    // comparison from reading it.
    QFile::setPermissions(keptAs, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(readBytes(keptAs), before);
    // A complete new file now stands under the old name.
    QCOMPARE(ReadTextFile(s.file()).lines.size(), DetailsFile::LineCount);

    // Once set aside, a later save just writes.
    s.desktop.clearCalls();
    SaveDetailsAtExit(s.details, s.palette, s.desktop);
    QCOMPARE(s.desktop.count("ShowMessage"), 0);
}

// Runs with a QCoreApplication and needs no display. The include below it brings in the code moc
// generates for a Q_OBJECT class declared in a source file.
QTEST_GUILESS_MAIN(TestDetailsFile)
#include "test_detailsfile.moc"
