/*
 * Pins the help text and the version message down to exact characters. One data-driven test
 * compares the text line by line with a transcription, while the others check what a look-alike
 * character could hide: CR LF endings, U+3000 indents, the ASCII blanks of the file list and raw
 * UTF-8 bytes. The tests share no state and open no window; the one that shows a message hands in
 * a recording desktop and reads back the call it noted.
 */
#include "core/helptext.h"
#include "core/versiontext.h"

#include "support/recordingdesktopservices.h"

#include <QTest>

// The help text and the version message, to the character.
class TestHelpText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpLine_data();
    void helpLine();
    void everyLineEndsWithCrLf();
    void leadingBlanksAreIdeographic();
    void fileLinesKeepTheirAsciiBlanks();
    void versionTextByteByByte();
    void showVersionIsOneInformationMessage();
};

void TestHelpText::helpLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // Transcribed as written: "　" is U+3000.
    const char16_t *const expected[] = {
        u"●使い方",
        u"　・メニューバーの「内容設定」であなたのデータを設定",
        u"　　して下さい。",
        u"　・起動時に出てくるウインドウのラジオボタンをチェッ",
        u"　　クすると、その内容をクリップボードにコピーします。",
        u"　・ブラウザ等の該当個所にペーストして下さい。",
        u"　・該当項目をドラッグ＆ドロップで、直接該当箇所に入",
        u"　　れることもできます。",
        u"",
        u"●ホットキーについて",
        u"　・メニューバーの「内容設定」でホットキーを設定でき",
        u"　　ます。",
        u"　・ホットキーを設定すると、設定した箇所（画面の四隅）",
        u"　　にマウスのカーソルを移動するだけでTalvex",
        u"　　が前面にでてきます。",
        u"",
        u"●簡易データベースについて",
        u"　・日付は 97/09/25 の形式で記入して下さい。",
        u"　　他の形式でも問題ないですが、表示時のカラムが",
        u"　　ずれます(^^;;",
        u"　・簡易データベースは、TALVEX.EXE のあるディレクト",
        u"　　リに TALVEX.DB というファイル名で保存されます。",
        u"　　TAB区切り形式ですので、EXCEL 等の表計算ソフトで",
        u"　　読み込めます。",
        u"",
        u"●ファイルについて",
        u"　TALVEX.EXE : Talvexの",
        u"　　　　　　　実行ファイルです。",
        u"　TALVEX.DAT : コピー対象となるデータのファイルです。",
        u"　　　　　　　テキストです。",
        u"　TALVEX.DB  : 簡易データベースのファイルです。",
        u"　　　　　　　TAB区切りのテキストです。",
    };
    int line = 1;
    for (const char16_t *text : expected) {
        QTest::addRow("line %d", line) << line << QString::fromUtf16(text);
        ++line;
    }
}

void TestHelpText::helpLine()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    // The final CR LF leaves an empty piece after it, so 32 terminated lines split into 33 pieces.
    // Without that terminator the split would give 32.
    const QStringList lines = HelpText::text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 33);  // 32 lines, each ended by CR LF
    QCOMPARE(lines.at(line - 1), text);
    QCOMPARE(HelpText::lines().at(line - 1), text);
}

void TestHelpText::everyLineEndsWithCrLf()
{
    const QString text = HelpText::text();
    QVERIFY(text.endsWith(QStringLiteral("のテキストです。\r\n")));
    // CR, LF and the pair are counted separately: only when all three counts agree is there no
    // lone CR or LF anywhere.
    QCOMPARE(text.count(u'\r'), 32);
    QCOMPARE(text.count(u'\n'), 32);
    QCOMPARE(text.count(QStringLiteral("\r\n")), 32);
    QCOMPARE(HelpText::lines().size(), 32);
    // The three empty lines stand between the four sections.
    const QStringList lines = HelpText::lines();
    QList<int> empty;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].isEmpty())
            empty << i + 1;
    QCOMPARE(empty, (QList<int>{9, 16, 25}));
}

void TestHelpText::leadingBlanksAreIdeographic()
{
    // Counted by code, so that a blank typed as ASCII or as another space
    // character cannot slip through.
    const QList<int> leading{0, 1, 2, 1, 2, 1, 1, 2, 0, 0, 1, 2, 1, 2, 2, 0,
                             0, 1, 2, 2, 1, 2, 2, 2, 0, 0, 1, 7, 1, 7, 1, 7};
    const QStringList lines = HelpText::lines();
    QCOMPARE(lines.size(), leading.size());
    for (int i = 0; i < lines.size(); ++i) {
        int blanks = 0;
        // U+3000 is compared by code unit, and the size check comes first so that an empty line
        // stops at zero blanks.
        while (blanks < lines[i].size() && lines[i][blanks].unicode() == 0x3000)
            ++blanks;
        QVERIFY2(blanks == leading[i], qPrintable(QStringLiteral("line %1").arg(i + 1)));
        // An ASCII blank directly after the ideographic ones would leave the count right but still
        // shift the line.
        QVERIFY2(!lines[i].mid(blanks).startsWith(u' '), qPrintable(QStringLiteral("line %1").arg(i + 1)));
    }
}

void TestHelpText::fileLinesKeepTheirAsciiBlanks()
{
    const QStringList lines = HelpText::lines();
    const QString line31 = lines.at(30);
    const qsizetype db = line31.indexOf(QLatin1String("TALVEX.DB"));
    QCOMPARE(db, 1);
    // "TALVEX.DB" is 9 characters long and starts at index 1, so the three characters from index
    // 10 are the two padding blanks and the colon at index 12.
    QCOMPARE(line31.mid(db + 9, 3), QStringLiteral("  :"));
    // The three file lines' colons stand in one column.
    QCOMPARE(lines.at(26).indexOf(u':'), 12);
    QCOMPARE(lines.at(28).indexOf(u':'), 12);
    QCOMPARE(line31.indexOf(u':'), 12);
    QCOMPARE(line31.count(u' '), 3);  // two before the colon, one after, no more
}

void TestHelpText::versionTextByteByByte()
{
    const QByteArray expected = "Talvex Ver2.01\n\n"
                                " Talvex \xE9\x96\x8B\xE7\x99\xBA\xE3\x83\x81\xE3\x83\xBC\xE3\x83\xA0\n"  // 開発チーム
                                "   E-mail: talvex@example.com\n"
                                "   http://www.example.com/talvex/";
    // Compared as UTF-8 bytes, so the result does not depend on how the compiler reads non-ASCII
    // characters in this source.
    QCOMPARE(VersionText().toUtf8(), expected);
    QVERIFY(!VersionText().contains(u'\r'));
    QVERIFY(!VersionText().endsWith(u'\n'));
}

void TestHelpText::showVersionIsOneInformationMessage()
{
    RecordingDesktopServices desktop;
    ShowVersion(desktop);
    // The whole operation list is compared, so a second message or any other recorded desktop call
    // fails the test too.
    QCOMPARE(desktop.operations(), QStringList{QStringLiteral("ShowMessage")});
    const auto call = desktop.callsOf(QStringLiteral("ShowMessage")).first();
    QCOMPARE(call.number, 64);
    QCOMPARE(call.text, VersionText());
}

QTEST_GUILESS_MAIN(TestHelpText)
#include "test_helptext.moc"
