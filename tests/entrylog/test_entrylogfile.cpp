/*
 * Checks how the entry log's lines become bytes on disk and how they come back. Every test and
 * data row starts in a fresh temporary folder. The tests put known bytes or lines at one fixed
 * file name, go through WriteLog, ReadLog or both, and compare the outcome exactly. A read is
 * judged by two flags, opened and complete, which tell a missing file from one whose bytes do not
 * all decode. A save that fails must say so and leave the earlier bytes as they were.
 */
#include "core/entrylogfile.h"
#include "core/entryrecord.h"
#include "support/filebytes.h"
#include "support/readonlyfolder.h"
#include "support/recordingdesktopservices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEntryLogFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void writesCodePage932WithCrLf();
    void emptyLogIsZeroBytes();
    void roundTripKeepsFileOrder();
    void readsEveryLineEnding_data();
    void readsEveryLineEnding();
    void largeLogReadsWhole();
    void missingFileFails();
    void undecodableBytesAreNotComplete();
    void unstorableCharacterKeepsOldFile();
    void unwritableFolderKeepsOldFile();
    void pathInDataFolder_data();
    void pathInDataFolder();

private:
    // Replaced by init before every test and data row. The old folder is deleted along with its
    // object, so no log carries over.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("talvex.db")); }
};

void TestEntryLogFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestEntryLogFile::writesCodePage932WithCrLf()
{
    const QString won = ComposeRecord(u"97/09/25", u"97/10/31", ResultCode::Won, u"応募");
    const QString pending = ComposeRecord(u"--/--/--", u"--/--/--", ResultCode::Pending, u"--");
    QVERIFY(WriteLog(path(), {won, pending}));
    // The result's full-width characters take two bytes each, while the ASCII hyphens of an empty
    // content stay one byte each: the pending result is four bytes, the content after it two.
    QCOMPARE(readBytes(path()),
             QByteArray("97/09/25\t97/10/31\t\x8f\x9f\x81\x40\t\x89\x9e\x95\xe5\r\n"
                        "--/--/--\t--/--/--\t\x81\x7c\x81\x7c\t--\r\n"));
}

void TestEntryLogFile::emptyLogIsZeroBytes()
{
    // The earlier content matters: it shows that saving an empty log replaces the old lines
    // instead of skipping the write.
    QVERIFY(writeBytes(path(), "old line\r\n"));
    QVERIFY(WriteLog(path(), {}));
    QVERIFY(QFile::exists(path()));
    QCOMPARE(QFileInfo(path()).size(), 0);
    const TextFileContents read = ReadLog(path());
    QVERIFY(read.opened && read.complete);
    // Zero bytes mean no lines at all, not one empty line.
    QCOMPARE(read.lines, QStringList{});
}

void TestEntryLogFile::roundTripKeepsFileOrder()
{
    // Not sorted: the file keeps the order it is given, and reads back so.
    const QStringList lines{ComposeRecord(u"98/01/01", u"--/--/--", ResultCode::Lost, u"賞品\tテレビ"),
                            ComposeRecord(u"97/09/25", u"97/10/31", ResultCode::Won, u"①髙橋～"),
                            QStringLiteral("memo without tabs"), QString()};
    // The last, empty string is stored as a bare line break, so it must come back as a fourth
    // line.
    QVERIFY(WriteLog(path(), lines));
    const TextFileContents read = ReadLog(path());
    QVERIFY(read.opened);
    QVERIFY(read.complete);
    QCOMPARE(read.lines, lines);
}

void TestEntryLogFile::readsEveryLineEnding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // A break ends a line rather than separating two, so "b" with or without one gives the same
    // two lines and no empty third.
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
}

void TestEntryLogFile::readsEveryLineEnding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QVERIFY(writeBytes(path(), bytes));
    const TextFileContents read = ReadLog(path());
    QVERIFY(read.complete);
    QCOMPARE(read.lines, lines);
}

void TestEntryLogFile::largeLogReadsWhole()
{
    // Over a few MiB, with a CR LF pair and a double-byte character on each
    // MiB boundary and one line longer than a MiB: read, the file gives back
    // exactly its lines; written, exactly its bytes.
    const int mib = 1 << 20;
    QByteArray bytes;
    QStringList lines;
    auto add = [&](const QByteArray &raw, const QString &text) {
        bytes += raw + "\r\n";
        lines << text;
    };
    const QByteArray won("97/09/25\t--/--/--\t\x8f\x9f\x81\x40\t");
    for (int boundary = 1; boundary <= 3; ++boundary) {
        // Pads the record so that its CR is the last byte before the boundary. For the first one,
        // 1048576 - 1 - 0 - 23 = 1048552 fill bytes; with the 23 bytes of won, the CR lands at
        // offset 1048575 and the LF at 1048576.
        const qsizetype fill = qsizetype(boundary) * mib - 1 - bytes.size() - won.size();
        add(won + QByteArray(fill, 'x'), QString::fromUtf16(u"97/09/25\t--/--/--\t勝\u3000\t") + QString(fill, u'x'));
        QCOMPARE(bytes.size(), qsizetype(boundary) * mib + 1);  // CR before the boundary, LF after it
        add("\x82\xa0" + QByteArray(mib / 2 - 5, 'y'), u'あ' + QString(mib / 2 - 5, u'y'));
    }
    add(QByteArray(mib + 17, 'z'), QString(mib + 17, u'z'));
    add("last", QStringLiteral("last"));
    QVERIFY(writeBytes(path(), bytes));

    const TextFileContents read = ReadLog(path());
    QVERIFY(read.complete);
    QCOMPARE(read.lines.size(), lines.size());
    // A plain truth check, so a mismatch does not print megabytes of text.
    QVERIFY(read.lines == lines);
    QVERIFY(WriteLog(path(), read.lines));
    QVERIFY(readBytes(path()) == bytes);
}

void TestEntryLogFile::missingFileFails()
{
    const TextFileContents read = ReadLog(path());
    QVERIFY(!read.opened);
    QVERIFY(!read.complete);
    QVERIFY(read.lines.isEmpty());
}

void TestEntryLogFile::undecodableBytesAreNotComplete()
{
    // A lone lead byte: saving this text back would change the file.
    QVERIFY(writeBytes(path(), "97/09/25\tok\r\nbad \x81\r\nlast\r\n"));
    const TextFileContents read = ReadLog(path());
    QVERIFY(read.opened);
    QVERIFY(!read.complete);
    // The lead byte must not swallow the CR after it: the bad line still ends there and "last"
    // stays a line of its own.
    QCOMPARE(read.lines.size(), 3);
    QCOMPARE(read.lines.first(), QStringLiteral("97/09/25\tok"));
}

void TestEntryLogFile::unstorableCharacterKeepsOldFile()
{
    QVERIFY(writeBytes(path(), "old\r\n"));
    // The first line could be stored. One character that cannot is enough to refuse the whole
    // save, so no half-written log replaces the old one.
    const SaveResult saved = WriteLog(path(), {QStringLiteral("ok"), QStringLiteral("emoji 😀")});
    QVERIFY(!saved);
    QVERIFY(!saved.error.isEmpty());
    QCOMPARE(readBytes(path()), QByteArray("old\r\n"));
}

void TestEntryLogFile::unwritableFolderKeepsOldFile()
{
    QVERIFY(writeBytes(path(), "old\r\n"));
    ReadOnlyFolder readOnly(m_dir->path());
    // Permissions do not bind every user, root for one; the save would then succeed and the test
    // would prove nothing.
    if (!readOnly.isReadOnly())
        QSKIP("cannot make a folder read-only here");
    const SaveResult saved = WriteLog(path(), {QStringLiteral("new")});
    QVERIFY(!saved);
    QCOMPARE(readBytes(path()), QByteArray("old\r\n"));
}

void TestEntryLogFile::pathInDataFolder_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    QTest::newRow("plain folder") << false;
    QTest::newRow("folder ending in a separator") << true;
}

void TestEntryLogFile::pathInDataFolder()
{
    QFETCH(bool, trailingSeparator);
    RecordingDesktopServices desktop;
    // With the separator already there, the path must still hold just one before the file name.
    desktop.programFolder = QDir::toNativeSeparators(m_dir->path()) + (trailingSeparator ? "/" : "");
    QCOMPARE(EntryLogPath(desktop), QDir::toNativeSeparators(m_dir->path() + "/talvex.db"));
}

QTEST_GUILESS_MAIN(TestEntryLogFile)
#include "test_entrylogfile.moc"
