/*
 * Holds the code page 932 codec and the text file functions built on it to exact bytes. The codec
 * tests compare decoded text, encoded bytes and the index of the first character that has no
 * bytes. The file tests write into temporary folders and read back through ReadTextFile, to check
 * line splitting, what a save leaves on disk and that a refused save leaves the old content alone.
 */
#include "core/codepage932.h"
#include "support/readonlyfolder.h"
#include "core/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCodePage932 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matchesIndependentEncoder();
    void refusesWhatItCannotHold_data();
    void refusesWhatItCannotHold();
    void invalidBytesDecodeWithoutLoss();
    void halfWidthKatakanaIsOneByteEach_data();
    void halfWidthKatakanaIsOneByteEach();
    void readsEveryLineEnding();
    void savesAtomicallyAndOwnerOnly();
    void unwritableFolderKeepsOldFile();
};

// The first line gathers characters on which Shift_JIS tables are known to differ, and vendor
// extensions such as ① and ㈱. The list must match the fixture file line for line.
static const QStringList FixtureLines{QStringLiteral("－～∥￠￡￢①Ⅰ㈱髙　"), QStringLiteral("東京都千代田区１－２"),
                                      QStringLiteral("ﾃｽﾄ abc,\"q\"")};

void TestCodePage932::matchesIndependentEncoder()
{
    QFile fixture(QStringLiteral(FIXTURES "/cp932-roundtrip.txt"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();

    const auto encoded = EncodeLines(FixtureLines);
    QVERIFY(encoded);
    // The fixture was opened without the Text flag, so its line breaks are compared as raw bytes
    // too.
    QCOMPARE(*encoded, bytes);
    QCOMPARE(ReadTextFile(fixture.fileName()).lines, FixtureLines);
}

void TestCodePage932::refusesWhatItCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    // The index counts UTF-16 units: the emoji is a surrogate pair at 2 and 3, and its first half
    // is reported.
    QTest::newRow("emoji") << QStringLiteral("ab😀") << 2;
    QTest::newRow("hangul") << QStringLiteral("한") << 0;
    QTest::newRow("minus sign U+2212") << QStringLiteral("1−2") << 1;
    QTest::newRow("plain") << QStringLiteral("山田 -") << -1;
}

void TestCodePage932::refusesWhatItCannotHold()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QCOMPARE(CodePage932::firstUnmappable(text), qsizetype(index));
    // Both functions must agree: encode gives bytes exactly when no unmappable character is found,
    // and never a partial result.
    QCOMPARE(CodePage932::encode(text).has_value(), index < 0);
}

void TestCodePage932::invalidBytesDecodeWithoutLoss()
{
    // A lone lead byte and a byte no table uses: the rest still reads.
    const QString text = CodePage932::decode(QByteArray("ok\x81 x\xff"
                                                        "end"));
    // The literal above is split after \xff because a hex escape takes in every hex digit that
    // follows, and the "e" of "end" is one.
    QVERIFY(text.startsWith(u"ok"));
    QVERIFY(text.endsWith(u"end"));
    QVERIFY(text.contains(QChar::ReplacementCharacter));

    // Control codes are themselves, as Microsoft's table has them, and a real
    // SUB byte stays SUB beside invalid bytes.
    QCOMPARE(CodePage932::decode(QByteArray("\x1a\x1c\x7f")), QStringLiteral("\x1a\x1c\x7f"));
    QCOMPARE(CodePage932::encode(QStringLiteral("\x1a\x1c\x7f")), QByteArray("\x1a\x1c\x7f"));
    // Only the \xff turns into U+FFFD; both \x1a bytes come back unchanged.
    QCOMPARE(CodePage932::decode(QByteArray("a\x1a"
                                            "b\xff"
                                            "c\x1a")),
             QStringLiteral("a\x1a"
                            "b\uFFFD"
                            "c\x1a"));
}

void TestCodePage932::halfWidthKatakanaIsOneByteEach_data()
{
    // JIS X 0201 katakana, A1-DF: single bytes, never the first half of a
    // pair, also as a file's very last byte.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The character is U+FF61 plus the byte's distance from A1: B1 - A1 is 10 in hex, which gives
    // U+FF71.
    QTest::newRow("ｱ alone") << QByteArray("\xb1") << u"\uff71"_qs;
    QTest::newRow("ﾀﾛｳ") << QByteArray("\xc0\xdb\xb3") << u"\uff80\uff9b\uff73"_qs;
    // 88 EA is the pair for 一, so the decoder must be back at a character's start when it meets
    // DF.
    QTest::newRow("ﾟ, the last of them, after a pair") << QByteArray("\x88\xea\xdf") << u"\u4e00\uff9f"_qs;
    QTest::newRow("ｱ before a line break") << QByteArray("\xb1\r\n") << u"\uff71\r\n"_qs;
}

void TestCodePage932::halfWidthKatakanaIsOneByteEach()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(CodePage932::decode(bytes), text);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("talvex.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the bytes to disk before ReadTextFile opens the same path.
    file.close();
    const TextFileContents read = ReadTextFile(path);
    QVERIFY(read.complete);
    // The section cuts the text at its first \r, so the row with a line break expects the katakana
    // alone. value(0) gives an empty string, not an assertion, if no line was read.
    QCOMPARE(read.lines.value(0), text.section(u'\r', 0, 0));
}

void TestCodePage932::readsEveryLineEnding()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One break of each kind, CRLF, LF and CR, and a last line with none, which must still count.
    file.write("a\r\nb\nc\rd");
    file.close();
    const TextFileContents read = ReadTextFile(path);
    QVERIFY(read.opened && read.complete);
    QCOMPARE(read.lines, (QStringList{"a", "b", "c", "d"}));
    // The second argument limits the lines returned: the first two of the four.
    QCOMPARE(ReadTextFile(path, 2).lines, (QStringList{"a", "b"}));

    // Lines longer than the blocks the file is read in, a break between.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray longLine(700 * 1024, 'x');
    file.write(longLine + "\r\n" + longLine);
    file.close();
    const TextFileContents longRead = ReadTextFile(path);
    QVERIFY(longRead.complete);
    QCOMPARE(longRead.lines, (QStringList{QString::fromLatin1(longLine), QString::fromLatin1(longLine)}));
    QVERIFY(!ReadTextFile(dir.filePath(QStringLiteral("missing"))).opened);
}

void TestCodePage932::savesAtomicallyAndOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    // The empty second line still gets its own CRLF, hence the two breaks in a row in the bytes
    // expected below.
    QVERIFY(SaveTextFile(path, {QStringLiteral("一"), QString()}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\x88\xea\r\n\r\n"));
#ifdef Q_OS_WIN
    // A new file takes its folder's access list; Qt's bits only mirror the
    // read-only attribute, which must be off.
    QVERIFY(file.permissions() & QFile::WriteOwner);
#else
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
#endif
    file.close();  // Windows replaces no file that is still open

    // A line it cannot store writes nothing at all.
    QVERIFY(!SaveTextFile(path, {QStringLiteral("ok"), QStringLiteral("😀")}));
    // The first line, "ok", could have been stored, yet the old content is intact: one bad line
    // refuses the whole save. The break at the file's end adds no third line.
    QCOMPARE(ReadTextFile(path).lines, (QStringList{QStringLiteral("一"), QString()}));
    // No lines at all is a valid save, and it leaves an empty file rather than the old content.
    QVERIFY(SaveTextFile(path, {}));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestCodePage932::unwritableFolderKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QVERIFY(SaveTextFile(path, {QStringLiteral("old")}));
    // Declared outside the block so that it outlives readOnly, whose lifetime ends before the
    // checks and before the temporary folder is removed.
    SaveResult result;
    {
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.isReadOnly())
            QSKIP("this file system cannot make a folder read-only");
        result = SaveTextFile(path, {QStringLiteral("new")});
    }
    QVERIFY(!result);
    // A refused save must also carry a reason, not just convert to false.
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(ReadTextFile(path).lines, QStringList{QStringLiteral("old")});
}

QTEST_GUILESS_MAIN(TestCodePage932)
#include "test_codepage932.moc"
