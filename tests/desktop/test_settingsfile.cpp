/*
 * Exercises SettingsFile, which keeps key and value pairs in talvex.ini inside a data folder.
 * Tests work in temporary folders and compare the file's bytes, the values a fresh SettingsFile
 * gives and, for the format, what QSettings reads and writes. Further tests make saves fail and
 * check that the old file stays as it was and the message names the reason. The last ones count
 * bytes read by the process to see when the file is read again, and follow symbolic links to
 * different targets.
 */
#include "core/settingsfile.h"
#include "support/filebytes.h"
#include "support/injectedfailure.h"
#include "support/readonlyfolder.h"

#include <QDateTime>
#include <QDir>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesAreKeptInTheDataFolderAsIni();
    void eachDataFolderKeepsItsOwn();
    void unchangedValueIsNotWritten();
    void missingFileGivesTheFallback();
    void placeThatIsNoRegularFileIsLeftAlone_data();
    void placeThatIsNoRegularFileIsLeftAlone();
    void failedWriteSaysSo();
    void valuesReadAsQSettingsWritesThem_data();
    void valuesReadAsQSettingsWritesThem();
    void manyTextsReadBackBothWays();
    void aChangeKeepsTheOtherLines_data();
    void aChangeKeepsTheOtherLines();
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();
    void saveGoesThroughAHiddenNewFile();
    void fileIsReadAgainOnlyOnceItChanged_data();
    void fileIsReadAgainOnlyOnceItChanged();
#ifndef Q_OS_WIN
    void linkIsWrittenThroughOnlyToTheUsersOwnFile_data();
    void linkIsWrittenThroughOnlyToTheUsersOwnFile();
#endif
};

namespace {
// Drops carriage returns, so one expected text fits either kind of line end. Tests that care about
// line ends compare readBytes() instead.
QString iniText(const QString &path)
{
    return QString::fromUtf8(readBytes(path)).remove(u'\r');
}
}  // namespace

void TestSettingsFile::valuesAreKeptInTheDataFolderAsIni()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QCOMPARE(settings.path(), QDir(folder.path()).filePath(QStringLiteral("talvex.ini")));
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    // Set after the width, yet it stands first in the file: names are kept in order, not in the
    // order of the calls.
    QVERIFY(settings.setValue(QStringLiteral("log/name"), QStringLiteral("応募")));
    // The INI form any INI reader takes: a [group] and name=value lines.
    QCOMPARE(iniText(settings.path()), QStringLiteral("[log]\nname=応募\nwidth=800\n"));
    // A later run, with nothing of this one in memory, reads them back.
    QCOMPARE(SettingsFile(folder.path()).value(QStringLiteral("log/width")).toInt(), 800);
    QVERIFY(settings.remove(QStringLiteral("log/name")));
    QCOMPARE(iniText(settings.path()), QStringLiteral("[log]\nwidth=800\n"));
    const QRect place(10, 20, 640, 480);
    // A QRect goes through the file as text and must come back as an equal rectangle.
    QVERIFY(settings.setValue(QStringLiteral("chart/place"), place));
    QCOMPARE(SettingsFile(folder.path()).value(QStringLiteral("chart/place")).toRect(), place);
}

void TestSettingsFile::eachDataFolderKeepsItsOwn()
{
    QTemporaryDir one, two;
    // The object is gone at the end of the statement, so the value read below cannot have been
    // kept in it.
    QVERIFY(SettingsFile(one.path()).setValue(QStringLiteral("log/width"), 700));
    QVERIFY(SettingsFile(two.path()).setValue(QStringLiteral("log/width"), 900));
    QCOMPARE(SettingsFile(one.path()).value(QStringLiteral("log/width")).toInt(), 700);
    QCOMPARE(SettingsFile(two.path()).value(QStringLiteral("log/width")).toInt(), 900);
}

void TestSettingsFile::unchangedValueIsNotWritten()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    // Spelled as no write would spell it: a write would show.
    const QByteArray handMade = "[log]\nwidth = 800\n; kept\n";
    QVERIFY(writeBytes(settings.path(), handMade));
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    // The text "800" counts as the same value as the number 800, since both are spelled alike in
    // the file.
    QVERIFY(settings.setValue(QStringLiteral("log/width"), QStringLiteral("800")));
    QVERIFY(settings.setValues({{QStringLiteral("log/width"), 800}}));
    // Removing a key that is not there succeeds, and writes nothing.
    QVERIFY(settings.remove(QStringLiteral("log/height")));
    QCOMPARE(readBytes(settings.path()), handMade);
    // A change rewrites its own line; the comment stays.
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 801));
    // The changed line loses its hand-made spaces, "width = 800" becoming "width=801", while the
    // line after it keeps its bytes.
    QCOMPARE(readBytes(settings.path()), QByteArray("[log]\nwidth=801\n; kept\n"));
}

void TestSettingsFile::missingFileGivesTheFallback()
{
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QCOMPARE(settings.value(QStringLiteral("log/width"), 517).toInt(), 517);
    // Reading alone must not create the file.
    QVERIFY(!QFileInfo::exists(settings.path()));
}

// Each kind is put at the very path of talvex.ini before the first read.
void TestSettingsFile::placeThatIsNoRegularFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo";  // reading it would block for ever
#endif
    QTest::newRow("file too large to be ours") << "large";
}

void TestSettingsFile::placeThatIsNoRegularFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(settings.path()));
#ifndef Q_OS_WIN
    if (kind == u"fifo")
        QCOMPARE(mkfifo(QFile::encodeName(settings.path()).constData(), 0600), 0);
#endif
    // Starts with a well-formed width of 5 and goes on for 2 << 20 = 2097152 spaces. A read that
    // ignored the size would give 5, so the fallback 517 below shows that the content was not
    // taken.
    const QByteArray large = "[log]\nwidth=5\n" + QByteArray(2 << 20, ' ') + '\n';
    if (kind == u"large")
        QVERIFY(writeBytes(settings.path(), large));
    QCOMPARE(settings.value(QStringLiteral("log/width"), 517).toInt(), 517);
    // Both ways of changing the file must refuse, or a save would put a new file in place of what
    // stands there.
    QVERIFY(!settings.setValue(QStringLiteral("log/width"), 800));
    QVERIFY(!settings.remove(QStringLiteral("log/width")));
    const QFileInfo after(settings.path());
    QCOMPARE(after.isDir(), kind == u"folder");
    if (kind == u"large")
        QCOMPARE(readBytes(settings.path()), large);
}

// The reason for the failure is checked in failedWriteSaysWhy; here it is enough that the call
// reports failure, that the message names the path and that the file in the way keeps its content.
void TestSettingsFile::failedWriteSaysSo()
{
    QTemporaryDir folder;
    // A data folder whose path runs through a regular file cannot be made,
    // whoever runs the test.
    const QString file = folder.filePath(QStringLiteral("plain"));
    QVERIFY(writeBytes(file, "x"));
    SettingsFile settings(file + QStringLiteral("/data"));
    QVERIFY(!settings.setValue(QStringLiteral("log/width"), 800));
    // The message shows the path with the system's own separators, so the expected path is
    // converted before it is looked for.
    QVERIFY(settings.writeFailedMessage().contains(QDir::toNativeSeparators(settings.path())));
    QVERIFY(settings.writeFailedMessage().contains(u"保存できません"));
    QCOMPARE(readBytes(file), QByteArray("x"));
}

// Values that INI text can easily spoil: unquoted, a comma makes a list, a semicolon starts a
// comment and outer spaces are lost, while a backslash starts an escape.
void TestSettingsFile::valuesReadAsQSettingsWritesThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("a number") << QVariant(800);
    QTest::newRow("a negative number") << QVariant(-1250);
    // 2 to the power of 40, which does not fit in 32 bits.
    QTest::newRow("a large number") << QVariant(qlonglong(1) << 40);
    QTest::newRow("plain text") << QVariant(u"Talvex"_qs);
    QTest::newRow("Japanese") << QVariant(u"山田　花子"_qs);
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("a comma") << QVariant(u"東京都, 千代田区"_qs);
    QTest::newRow("a semicolon") << QVariant(u"a;b"_qs);
    QTest::newRow("an equals sign") << QVariant(u"a=b"_qs);
    QTest::newRow("quotes") << QVariant(u"\"quoted\" 'too'"_qs);
    QTest::newRow("backslashes") << QVariant(u"C:\\Users\\hanako\\"_qs);
    QTest::newRow("spaces around") << QVariant(u"  padded  "_qs);
    // Text that looks like a stored rectangle must come back as text. A leading @ marks typed
    // values in QSettings' format, so one that belongs to the text has to be escaped, as does the
    // double one in the next row.
    QTest::newRow("an at sign first") << QVariant(u"@Rect(1 2 3 4)"_qs);
    QTest::newRow("two at signs first") << QVariant(u"@@x"_qs);
    QTest::newRow("line breaks and a tab") << QVariant(u"one\ntwo\r\n\tthree"_qs);
    // A hexadecimal escape takes in the hex digits that follow it, so "\x01" before "a" could read
    // back as the single character 0x1a. The literal is split for the same reason: the C++
    // compiler reads escapes that way too.
    QTest::newRow("control characters before hex digits") << QVariant(u"\x01"
                                                                      "a\x1f"
                                                                      "F\x7f"
                                                                      "0"_qs);
    QTest::newRow("outside the BMP") << QVariant(u"𠮷野家"_qs);
    QTest::newRow("a rectangle") << QVariant(QRect(-8, 20, 640, 480));
    QTest::newRow("a size") << QVariant(QSize(1024, 768));
    QTest::newRow("a point") << QVariant(QPoint(-3, 7));
}

// QSettings, the INI reader and writer of Qt's own, is the measure both ways:
// what the file holds reads back in it, and what it writes reads back here.
void TestSettingsFile::valuesReadAsQSettingsWritesThem()
{
    QFETCH(QVariant, value);
    const QString key = QStringLiteral("group/name");
    {
        QTemporaryDir folder;
        SettingsFile settings(folder.path());
        QVERIFY(settings.setValue(key, value));
        QVariant read = QSettings(settings.path(), QSettings::IniFormat).value(key);
        // INI values come back as text, so 800 is read as "800" and has to be converted to the
        // original type before the two can be compared.
        QVERIFY(read.convert(value.metaType()));
        QCOMPARE(read, value);
        QVariant ours = SettingsFile(folder.path()).value(key);
        QVERIFY(ours.convert(value.metaType()));
        QCOMPARE(ours, value);
    }
    {
        QTemporaryDir folder;
        const QString path = SettingsFile(folder.path()).path();
        {
            // The block matters: QSettings writes its pending changes to disk when destroyed, so
            // the file is complete before SettingsFile reads it.
            QSettings qt(path, QSettings::IniFormat);
            // Groups besides the tested one, so the key has to be found among others.
            qt.setValue(QStringLiteral("other/before"), 1);
            qt.setValue(key, value);
            qt.setValue(QStringLiteral("zzz/after"), u"x,y"_qs);
        }
        QVariant ours = SettingsFile(folder.path()).value(key);
        QVERIFY(ours.convert(value.metaType()));
        QCOMPARE(ours, value);
    }
}

// Texts made at random (the same ones every run) of the characters INI
// files treat apart, under keys of such characters too, in one file: each
// reads back in QSettings as written here, and the other way round.
void TestSettingsFile::manyTextsReadBackBothWays()
{
    // Each character here is a single UTF-16 unit, so picking by index cannot cut one in half. The
    // character outside the BMP is added separately below for that reason.
    const QString pool = u"aZ09 \t\n\r\x01\x1f\x7f\\\"';,=@%#[]/.-_\u3000あ漢ｶ"_qs;
    QRandomGenerator random(20261220);
    auto text = [&](int longest) {
        QString out;
        // The length is drawn from 0 to longest, so empty texts occur too. A surrogate pair counts
        // as one step but adds two units, so a text can come out longer than longest.
        for (int n = int(random.bounded(longest + 1)); n > 0; --n) {
            if (random.bounded(20) == 0)
                out += u"𠮷"_qs;  // a pair of surrogates, never half of one
            else
                out += pool.at(random.bounded(int(pool.size())));
        }
        return out;
    };
    QVariantMap values;
    for (int i = 0; i < 300; ++i) {
        // A key's group and name: no line break in a key, no empty part.
        const QString name = text(12).remove(u'\n').remove(u'\r').remove(u'/');
        // The name goes in last because it may hold "%9" or the like, which a later arg() would
        // take for a place to fill. For i = 9 the key is "group2/k9" and then the name. Should two
        // keys come out equal, the map keeps one of them, and the count at the end is compared
        // with the map's size.
        values.insert(QStringLiteral("group%1/k%2%3").arg(i % 7).arg(i).arg(name), text(40));
    }
    QTemporaryDir ours, theirs;
    QVERIFY(SettingsFile(ours.path()).setValues(values));
    const QSettings read(SettingsFile(ours.path()).path(), QSettings::IniFormat);
    QCOMPARE(read.status(), QSettings::NoError);
    {
        // Destroyed before the file is read back, which is when QSettings has written everything.
        QSettings written(SettingsFile(theirs.path()).path(), QSettings::IniFormat);
        for (auto value = values.begin(); value != values.end(); ++value)
            written.setValue(value.key(), *value);
    }
    const SettingsFile back(theirs.path());
    for (auto value = values.begin(); value != values.end(); ++value) {
        QCOMPARE(read.value(value.key()).toString(), value->toString());
        QCOMPARE(back.value(value.key()).toString(), value->toString());
    }
    // Equal counts show that no key was split, merged or added on the way, which looking up the
    // known keys alone would not tell.
    QCOMPARE(read.allKeys().size(), values.size());
}

// Each row gives the whole file before and after, byte for byte, so a lost comment, a changed line
// end or a moved line fails the test.
void TestSettingsFile::aChangeKeepsTheOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");  // invalid: the key is removed
    QTest::addColumn<QByteArray>("after");
    // The @Variant value stands for a setting the change has no business with: it must stay
    // exactly as spelled.
    const QByteArray file
        = "; the user's note\r\n[backup]\r\ndays=7\r\n\r\n[log]\r\nfuture=@Variant(\\0\\0\\0\\x7f)\r\n"
          "width=800\r\n";
    QTest::newRow("a key changed") << file << u"backup/days"_qs << QVariant(14)
                                   << QByteArray(file).replace("days=7", "days=14");
    // "height" sorts between "future" and "width", so its line goes between theirs, with the
    // file's own \r\n ending.
    QTest::newRow("a key added in name order")
        << file << u"log/height"_qs << QVariant(600)
        << QByteArray("; the user's note\r\n[backup]\r\ndays=7\r\n\r\n[log]\r\nfuture=@Variant(\\0\\0\\0\\x7f)\r\n"
                      "height=600\r\nwidth=800\r\n");
    // "chart" sorts between "backup" and "log". The new group brings a blank line of its own, so
    // that groups stay set apart.
    QTest::newRow("a group added in name order")
        << file << u"chart/maximized"_qs << QVariant(true)
        << QByteArray("; the user's note\r\n[backup]\r\ndays=7\r\n\r\n[chart]\r\nmaximized=true\r\n\r\n[log]\r\n"
                      "future=@Variant(\\0\\0\\0\\x7f)\r\nwidth=800\r\n");
    // The file does not end in a line break; one must be added first, or the new text would run on
    // from "width=800".
    QTest::newRow("a group added last") << QByteArray("[log]\nwidth=800") << u"palette/chooseFormByField"_qs
                                        << QVariant(false)
                                        << QByteArray("[log]\nwidth=800\n\n[palette]\nchooseFormByField=false\n");
    QTest::newRow("a key removed") << file << u"log/width"_qs << QVariant()
                                   << QByteArray("; the user's note\r\n[backup]\r\ndays=7\r\n\r\n[log]\r\n"
                                                 "future=@Variant(\\0\\0\\0\\x7f)\r\n");
    // The group's header and the blank line after it go with its last key, so no empty group is
    // left behind.
    QTest::newRow("a group's last key removed")
        << file << u"backup/days"_qs << QVariant()
        << QByteArray("; the user's note\r\n[log]\r\nfuture=@Variant(\\0\\0\\0\\x7f)\r\nwidth=800\r\n");
    // The three bytes of the mark must neither hide the [log] header behind them nor be lost in
    // the save.
    QTest::newRow("after a byte order mark, as Notepad writes one")
        << QByteArray("\xEF\xBB\xBF[log]\r\nwidth=800\r\n") << u"log/width"_qs << QVariant(801)
        << QByteArray("\xEF\xBB\xBF[log]\r\nwidth=801\r\n");
    // The backslash at the line's end carries the value on to the next line. Both lines are one
    // setting, so both must be replaced; otherwise "ko" would be left as a line of its own.
    QTest::newRow("a value over two lines")
        << QByteArray("[people]\nfirst=\"Hana\\\nko\"\nother=1\n") << u"people/first"_qs << QVariant(u"花子"_qs)
        << QByteArray("[people]\nfirst=花子\nother=1\n");
}

void TestSettingsFile::aChangeKeepsTheOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, after);
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    // Written after the object was made, so the change must start from what is on disk now, not
    // from what was there at construction.
    QVERIFY(writeBytes(settings.path(), before));
    // An invalid value stands for removal, as the column's note says.
    QVERIFY(value.isValid() ? settings.setValue(key, value) : settings.remove(key));
    QCOMPARE(readBytes(settings.path()), after);
    // And Qt's reader reads the keys the change left as they were.
    const QSettings qt(settings.path(), QSettings::IniFormat);
    QCOMPARE(qt.status(), QSettings::NoError);
    // QSettings gives plain values as text, so the expected one is turned into text too: 14
    // becomes "14" and true becomes "true". A removed key must give an invalid value.
    QCOMPARE(qt.value(key), value.isValid() ? QVariant(value.toString()) : QVariant());
}

// The column "told" holds a piece of the message that belongs to that one cause, so a general
// failure text does not pass.
void TestSettingsFile::failedWriteSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("the folder's path runs through a file") << u"through a file"_qs << u"見つかりません"_qs;
    QTest::newRow("a line that is no setting") << u"malformed"_qs << u"読めない行"_qs;
    QTest::newRow("a section never closed") << u"open section"_qs << u"読めない行"_qs;
    QTest::newRow("too large to be ours") << u"large"_qs << u"大きすぎ"_qs;
    QTest::newRow("a folder that cannot be written") << u"read-only"_qs << u"権限"_qs;
}

// Sets up one cause of failure, then checks the message, the error by itself and the folder. Apart
// from the first kind, the old file must come through unchanged.
void TestSettingsFile::failedWriteSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QTemporaryDir base;
    QString folder = base.path();
    if (kind == u"through a file") {
        QVERIFY(writeBytes(base.filePath(u"plain"_qs), "x"));
        folder = base.filePath(u"plain/data"_qs);
    }
    SettingsFile settings(folder);
    // A well-formed start for each kind, so what is added after it is the sole reason to refuse.
    QByteArray before = "[log]\nwidth=5\n";
    if (kind == u"malformed")
        before += "this line is no setting\n";
    if (kind == u"open section")
        before += "[chart\nsize=@Size(1 2)\n";
    // One long comment line, harmless as INI, so that its size and not its content is refused.
    if (kind == u"large")
        before += QByteArray(2 << 20, ';') + '\n';
    // Has to come before the folder is made read-only, since creating the file needs write access
    // to it.
    if (kind != u"through a file")
        QVERIFY(writeBytes(settings.path(), before));
    // Declared after base, so it is destroyed first, while the temporary folder still exists.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (kind == u"read-only") {
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        // Some users, root for one, can write in spite of the folder's permissions; the save would
        // then succeed and there would be nothing to check.
        if (!readOnly->isReadOnly())
            QSKIP("the folder cannot be made read-only here");
    }
    QVERIFY(!settings.setValue(QStringLiteral("log/width"), 800));
    const QString message = settings.writeFailedMessage();
    QVERIFY2(message.contains(QDir::toNativeSeparators(settings.path())), qPrintable(message));
    QVERIFY2(message.contains(u"保存できません"), qPrintable(message));
    QVERIFY2(message.contains(told), qPrintable(message));
    // The error alone, as renaming the first person tells it, says why too.
    const QString error = settings.error().message();
    // The reason must be given in words, not as a bare error number.
    QVERIFY2(error.contains(told) && !error.contains(u"エラー番号"), qPrintable(error));
    if (kind != u"through a file")
        QCOMPARE(readBytes(settings.path()), before);
    // Hidden files are listed as well, since a temporary file left by the failed save would have a
    // name that starts with a dot. Where the path runs through a file there is no such folder, and
    // the list is empty.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             kind == u"through a file" ? QStringList() : QStringList{u"talvex.ini"_qs});
}

// The new file is written under a hidden name, as the data files' are: a
// disk that fills up while it is written leaves the old file whole.
void TestSettingsFile::saveGoesThroughAHiddenNewFile()
{
    if (!InjectedFailure::available())
        QSKIP("the failure shim is not preloaded");
    QTemporaryDir folder;
    SettingsFile settings(folder.path());
    QVERIFY(settings.setValue(QStringLiteral("log/width"), 800));
    const QByteArray before = readBytes(settings.path());
    {
        // Aimed at the hidden name: a save that wrote straight to talvex.ini would have no such
        // path, would succeed, and would fail the check below. The block ends the failure before
        // the results are read.
        InjectedFailure failure(QStringLiteral("write"), ENOSPC, QStringLiteral("/.talvex.ini."));
        QVERIFY(!settings.setValue(QStringLiteral("log/width"), 900));
    }
    QVERIFY2(settings.writeFailedMessage().contains(u"ディスクがいっぱい"), qPrintable(settings.writeFailedMessage()));
    QCOMPARE(readBytes(settings.path()), before);
    // The unfinished hidden file must be gone too, not just the old one kept.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"talvex.ini"_qs});
}

namespace {

// The bytes this process has read from files so far, as the kernel counts
// them; -1 where it does not tell. (Under wine the count would hold the
// wine server's answers too.)
qint64 bytesReadSoFar()
{
#ifdef Q_OS_WIN
    return -1;
#else
    // The rchar line counts bytes handed over by read calls, also those served from the page
    // cache, so a repeated read shows even when no disk is touched.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
#endif
}

// Opened for reading and writing because opening for writing alone would empty the file, and
// setFileTime() needs it open.
bool setWriteTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

using Change = std::function<bool(const QString &path)>;

}  // namespace

// Each change is a function that gets the path and returns whether it worked, so a change that
// failed is not mistaken for one that went unnoticed.
void TestSettingsFile::fileIsReadAgainOnlyOnceItChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("width");  // read after the change; 517: none
    QTest::newRow("nothing") << Change([](const QString &) { return true; }) << 800;
    // What an editor that writes over the file does, one as long.
    QTest::newRow("written over, as long") << Change([](const QString &path) {
        QFile file(path);
        // Opening this way does not truncate: the 16 bytes replace the first two lines, and the
        // long comment after them stays, so the size is the same as before.
        return file.open(QIODevice::ReadWrite) && file.write("[log]\nwidth=900\n") == 16;
    }) << 900;
    // What an editor that saves beside it and renames does, with the old
    // file's write time kept.
    QTest::newRow("replaced, as long, same write time") << Change([](const QString &path) {
        // Size and write time both match the old file's, so a check of these two alone would miss
        // the change. The time is read before the old file goes, and remove() comes before
        // rename() because QFile::rename() does not replace an existing file.
        const QString beside = path + u".new";
        const QByteArray bytes = readBytes(path).replace("800", "900");
        const QDateTime written = QFileInfo(path).lastModified();
        return writeBytes(beside, bytes) && setWriteTime(beside, written) && QFile::remove(path)
            && QFile::rename(beside, path);
    }) << 900;
    // The added group has a width of its own, so [log] must still give 800.
    QTest::newRow("grown") << Change([](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write("[log2]\nwidth=1\n") == 15;
    }) << 800;
    // Values read earlier must not outlive the file: the fallback comes back.
    QTest::newRow("removed") << Change([](const QString &path) { return QFile::remove(path); }) << 517;
    QTest::newRow("saved by this program") << Change([](const QString &path) {
        // Saved through a second SettingsFile, so the one that reads afterwards did not make the
        // change itself.
        return SettingsFile(QFileInfo(path).path()).setValue(QStringLiteral("log/width"), 901);
    }) << 901;
    QTest::newRow("saved by QSettings") << Change([](const QString &path) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("log/width"), 902);
        settings.sync();
        return settings.status() == QSettings::NoError;
    }) << 902;
}

// Every SettingsFile of the program reads the file once, and again only
// where it changed since, whoever changed it.
void TestSettingsFile::fileIsReadAgainOnlyOnceItChanged()
{
    QFETCH(Change, change);
    QFETCH(int, width);
    QTemporaryDir folder;
    const QString path = SettingsFile(folder.path()).path();
    // Longer than what the kernel's count itself reads.
    const QByteArray before = "[log]\nwidth=800\n; " + QByteArray(4000, 'x') + '\n';
    // Written an hour ago: a file written just now is read at every look.
    QVERIFY(writeBytes(path, before));
    QVERIFY(setWriteTime(path, QDateTime::currentDateTime().addSecs(-3600)));
    const QString key = QStringLiteral("log/width");
    // The first read, which may cost the whole file; the count starts after it.
    QCOMPARE(SettingsFile(folder.path()).value(key, 517).toInt(), 800);
    const qint64 start = bytesReadSoFar();
    // A new object each time, so what was read must be kept outside the single object.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(SettingsFile(folder.path()).value(key, 517).toInt(), 800);
    // The file is 4019 bytes long. Reading the count itself adds some bytes, but fewer than that,
    // so a difference below the file's size means the file was not read again.
    if (start >= 0)
        QVERIFY2(bytesReadSoFar() - start < before.size(), "read again unchanged");

    QVERIFY(change(path));
    const qint64 size = QFileInfo(path).size();
    // Taken after the change, since a change may read the file itself, as the replacing one does.
    const qint64 beforeLook = bytesReadSoFar();
    QCOMPARE(SettingsFile(folder.path()).value(key, 517).toInt(), width);
    // Compared through a QByteArrayView, which looks at the characters; two plain char pointers
    // would compare their addresses.
    const bool changed = QTest::currentDataTag() != QByteArrayView("nothing");
    // A file that was removed or came out shorter is left out, because the count could then not be
    // told apart from its own reading. For these the value checked above is the proof.
    if (beforeLook >= 0 && changed && size >= before.size())
        QVERIFY2(bytesReadSoFar() - beforeLook >= size, "not read again once changed");
    if (beforeLook >= 0 && !changed)
        QVERIFY2(bytesReadSoFar() - beforeLook < before.size(), "read again unchanged");
}

#ifndef Q_OS_WIN
// A target that starts with a slash is used as it is; the others are names in a second folder. The
// last two failures share the word for "link", as the link's target is what is wrong there.
void TestSettingsFile::linkIsWrittenThroughOnlyToTheUsersOwnFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("told");  // empty: written through
    const QString notRegular = u"普通のファイルではありません"_qs;
    QTest::newRow("the user's own file") << u"own"_qs << QString();
    QTest::newRow("a device") << u"/dev/null"_qs << notRegular;
    QTest::newRow("a folder") << u"folder"_qs << notRegular;
    QTest::newRow("nothing") << u"missing"_qs << u"リンク"_qs;
    QTest::newRow("another user's file") << u"nobody"_qs << u"リンク"_qs;
}

void TestSettingsFile::linkIsWrittenThroughOnlyToTheUsersOwnFile()
{
    QFETCH(QString, target);
    QFETCH(QString, told);
    const bool writes = told.isEmpty();
    QTemporaryDir folder, elsewhere;
    // Kept in a folder other than the link's, so writing through has to reach outside the data
    // folder.
    QString to = target.startsWith(u'/') ? target : elsewhere.filePath(target);
    const QByteArray before = "[log]\nwidth=5\n";
    if (target == u"own" || target == u"nobody")
        QVERIFY(writeBytes(to, before));
    if (target == u"folder")
        QVERIFY(QDir().mkdir(to));
    if (target == u"nobody") {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        // The content is written first and the file given away after.
        QCOMPARE(::chown(QFile::encodeName(to).constData(), 65534, 65534), 0);
    }
    SettingsFile settings(folder.path());
    // The link takes the place of talvex.ini itself, so its path is the one SettingsFile opens.
    QVERIFY(QFile::link(to, settings.path()));
    QCOMPARE(settings.setValue(QStringLiteral("log/width"), 800), writes);
    // Holds for refused and successful saves alike. Renaming a new file onto the link's path would
    // replace the link with a regular file and leave the target behind.
    QVERIFY(QFileInfo(settings.path()).isSymLink());
    if (writes) {
        QCOMPARE(readBytes(to), QByteArray("[log]\nwidth=800\n"));
        return;
    }
    QVERIFY2(settings.writeFailedMessage().contains(told), qPrintable(settings.writeFailedMessage()));
    // Of the refused targets only this one has content of its own to compare.
    if (target == u"nobody")
        QCOMPARE(readBytes(to), before);
}
#endif

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settingsfile.moc"
