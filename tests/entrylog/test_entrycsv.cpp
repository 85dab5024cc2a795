#include "entrylog/entrycsv.h"
#include "support/jisformsfixture.h"

#include <QTest>

namespace {

QString line(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

}  // namespace

class TestEntryCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesAsPythonsCsvModule();
    void readsWhatPythonsCsvModuleWrote();
    void roundTripKeepsEveryLine();
    void jisFormsReadAsCodePage932_data();
    void jisFormsReadAsCodePage932();
    void refusedRows_data();
    void refusedRows();
    void unclosedQuoteTakesTheRestOfTheFile();
    void fileThatIsNotOurCsv_data();
    void fileThatIsNotOurCsv();
    void readsWithoutByteOrderMarkAndWithLoneLineFeeds();
};

// The bytes below are what Python's csv.writer (default dialect, CR LF)
// writes for these rows, after a UTF-8 byte order mark.
void TestEntryCsv::writesAsPythonsCsvModule()
{
    const QStringList lines{line(u"97/09/25\t97/10/31\t勝\u3000\t商品券, 1000円"),
                            line(u"97/10/01\t--/--/--\t－－\t「特賞」は\"旅行\"\tA賞"),
                            line(u"26/01/02\t26/02/01\t\u3000負\t--"), line(u"98/01/01\t98/02/01\t△\todd")};
    const QByteArray python("\xef\xbb\xbf"
                            "応募日,抽選日,勝敗,内容\r\n"
                            "97/09/25,97/10/31,勝,\"商品券, 1000円\"\r\n"
                            "97/10/01,--/--/--,まだ,\"「特賞」は\"\"旅行\"\"\tA賞\"\r\n"
                            "26/01/02,26/02/01,負,--\r\n"
                            "98/01/01,98/02/01,△,odd\r\n");
    QCOMPARE(EntryCsv::Write(lines), python);
    QCOMPARE(EntryCsv::Write({}), QByteArray("\xef\xbb\xbf応募日,抽選日,勝敗,内容\r\n"));
}

void TestEntryCsv::readsWhatPythonsCsvModuleWrote()
{
    // Rows written by Python's csv.writer: a comma, a line break, empty
    // fields, quotes and a TAB, a result that is none, a row of three.
    const QByteArray python = utf8("応募日,抽選日,勝敗,内容\r\n"
                                   "97/09/25,97/10/31,勝,\"a,b\"\r\n"
                                   "97/09/26,,負,\"two\nlines\"\r\n"
                                   ",,,\r\n"
                                   "97/09/27,97/10/01,まだ,\"say \"\"hi\"\"\tthere\"\r\n"
                                   "97/09/28,x,??,bad result\r\n"
                                   "97/09/29,97/10/02,負\r\n");
    const EntryCsv::ReadResult read = EntryCsv::Read(python);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.lines,
             (QStringList{line(u"97/09/25\t97/10/31\t勝\u3000\ta,b"), line(u"--/--/--\t--/--/--\t－－\t--"),
                          line(u"97/09/27\t97/10/01\t－－\tsay \"hi\"\tthere")}));
    QCOMPARE(read.refused.size(), 3);
    // The second row starts on line 3 and runs on to line 4, so the next
    // rows begin on lines 5, 6, 7 and 8.
    QCOMPARE(read.refused[0].line, 3);
    QVERIFY2(read.refused[0].reason.contains(u"改行"), qPrintable(read.refused[0].reason));
    QCOMPARE(read.refused[1].line, 7);
    QVERIFY2(read.refused[1].reason.contains(u"??"), qPrintable(read.refused[1].reason));
    QCOMPARE(read.refused[2].line, 8);
    QVERIFY2(read.refused[2].reason.contains(u"3列"), qPrintable(read.refused[2].reason));
}

void TestEntryCsv::roundTripKeepsEveryLine()
{
    const QStringList lines{line(u"97/09/25\t97/10/31\t勝\u3000\tカンマ,と\"引用符\"と\tタブ"),
                            line(u"--/--/--\t--/--/--\t－－\t--"),
                            line(u"1997年9月\t抽選日未定\t\u3000負\t\"\""),
                            line(u"26/12/01\t26/12/31\t－－\t,,,"),
                            line(u"26/12/02\t26/12/31\t－－\t\t\t"),
                            line(u"26/12/03\t26/12/31\t－－\t  前後に空白  ")};
    const EntryCsv::ReadResult read = EntryCsv::Read(EntryCsv::Write(lines));
    QVERIFY(read.error.isEmpty());
    QVERIFY(read.refused.isEmpty());
    QCOMPARE(read.lines, lines);
}

void TestEntryCsv::jisFormsReadAsCodePage932_data()
{
    AddJisFormRows();
}

void TestEntryCsv::jisFormsReadAsCodePage932()
{
    QFETCH(QString, jis);
    QFETCH(QString, codePage932);
    const QString csv = u"応募日,抽選日,勝敗,内容\r\n97/09/25,97/10/31" + jis + u",勝,10" + jis + u"20\r\n";
    const EntryCsv::ReadResult read = EntryCsv::Read(csv.toUtf8());
    QVERIFY(read.refused.isEmpty());
    QCOMPARE(read.lines, QStringList{u"97/09/25\t97/10/31" + codePage932 + u"\t勝\u3000\t10" + codePage932 + u"20"});
}

void TestEntryCsv::refusedRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("reasonHolds");
    QTest::newRow("five fields") << utf8("97/09/25,97/10/31,勝,a,b\r\n") << "5列";
    QTest::newRow("one field") << utf8("97/09/25\r\n") << "1列";
    QTest::newRow("unknown result") << utf8("97/09/25,97/10/31,当選,a\r\n") << "当選";
    QTest::newRow("TAB in the entry date") << utf8("97/09\t25,97/10/31,勝,a\r\n") << "応募日";
    QTest::newRow("TAB in the draw date") << utf8("97/09/25,\"97/10\t31\",勝,a\r\n") << "抽選日";
    QTest::newRow("line break in the content") << utf8("97/09/25,97/10/31,勝,\"a\r\nb\"\r\n") << "改行";
    QTest::newRow("lone CR in the content") << utf8("97/09/25,97/10/31,勝,\"a\rb\"\r\n") << "改行";
    QTest::newRow("line break in a date") << utf8("\"97/09\n/25\",97/10/31,勝,a\r\n") << "応募日";
    QTest::newRow("character the log cannot store") << utf8("97/09/25,97/10/31,勝,caf\xc3\xa9\r\n") << "U+00E9";
    QTest::newRow("emoji") << utf8("97/09/25,97/10/31,勝,\xf0\x9f\x8e\x81\r\n") << "U+1F381";
}

void TestEntryCsv::refusedRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, reasonHolds);
    const QByteArray good = utf8("98/01/01,98/02/01,負,ok\r\n");
    const EntryCsv::ReadResult read = EntryCsv::Read(QByteArray(utf8("応募日,抽選日,勝敗,内容\r\n") + row + good));
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.refused.size(), 1);
    QCOMPARE(read.refused.first().line, 2);
    QVERIFY2(read.refused.first().reason.contains(reasonHolds), qPrintable(read.refused.first().reason));
    // The rows around it are read all the same.
    QCOMPARE(read.lines, QStringList{line(u"98/01/01\t98/02/01\t\u3000負\tok")});
}

void TestEntryCsv::unclosedQuoteTakesTheRestOfTheFile()
{
    const EntryCsv::ReadResult read = EntryCsv::Read(
        utf8("応募日,抽選日,勝敗,内容\r\n98/01/01,98/02/01,負,ok\r\n97/09/25,97/10/31,勝,\"open\r\n98/01/02,,,b\r\n"));
    QCOMPARE(read.lines, QStringList{line(u"98/01/01\t98/02/01\t\u3000負\tok")});
    QCOMPARE(read.refused.size(), 1);
    QCOMPARE(read.refused.first().line, 3);
    QVERIFY2(read.refused.first().reason.contains(u"引用符"), qPrintable(read.refused.first().reason));
}

void TestEntryCsv::fileThatIsNotOurCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no header") << utf8("97/09/25,97/10/31,勝,a\r\n");
    QTest::newRow("other header") << utf8("date,draw,result,content\r\n97/09/25,97/10/31,勝,a\r\n");
    QTest::newRow("code page 932, not UTF-8") << QByteArray("\x89\x9e\x95\xe5\x93\xfa,\x92\x8a\x91\x49\x93\xfa\r\n");
    QTest::newRow("talvex.db itself") << QByteArray("97/09/25\t97/10/31\t\x8f\x9f\x81\x40\ta\r\n");
}

void TestEntryCsv::fileThatIsNotOurCsv()
{
    QFETCH(QByteArray, bytes);
    const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
    QVERIFY(!read.error.isEmpty());
    QVERIFY(read.lines.isEmpty());
    QVERIFY(read.refused.isEmpty());
}

void TestEntryCsv::readsWithoutByteOrderMarkAndWithLoneLineFeeds()
{
    const EntryCsv::ReadResult read
        = EntryCsv::Read(utf8(" 応募日 ,抽選日,勝敗,内容\n97/09/25,97/10/31, 勝 ,a\n\n98/01/01,,,b\n"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(read.refused.isEmpty());
    QCOMPARE(read.lines, (QStringList{line(u"97/09/25\t97/10/31\t勝\u3000\ta"), line(u"98/01/01\t--/--/--\t－－\tb")}));
}

QTEST_APPLESS_MAIN(TestEntryCsv)
#include "test_entrycsv.moc"
