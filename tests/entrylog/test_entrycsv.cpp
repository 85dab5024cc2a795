#include "core/csvrows.h"
#include "core/entrycsv.h"
#include "support/filebytes.h"
#include "support/jisformsfixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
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
    void encodingIsTakenFromTheBytes_data();
    void encodingIsTakenFromTheBytes();
    void readsWhatIconvWroteAsShiftJis();
    void readsWhatASpreadsheetSavedAsShiftJis();
    void blankRowsAreNoEntries_data();
    void blankRowsAreNoEntries();
    void exportedDatesHaveFourDigitYears_data();
    void exportedDatesHaveFourDigitYears();
    void importedDates_data();
    void importedDates();
    void roundTripKeepsEveryDate_data();
    void roundTripKeepsEveryDate();
    void guardedDatesComeBackFromASpreadsheet();
    void formulaGuard_data();
    void formulaGuard();
    void fieldsASpreadsheetReadsAsValuesAreGuarded();
    void earlierExportsReadAsBefore_data();
    void earlierExportsReadAsBefore();
    void rowsTheLogHoldsAreTold();
    void rowsOfEarlierExportsAreHeld_data();
    void rowsOfEarlierExportsAreHeld();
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
                            "1997/09/25,1997/10/31,勝,\"商品券, 1000円\"\r\n"
                            "1997/10/01,--/--/--,まだ,\"「特賞」は\"\"旅行\"\"\tA賞\"\r\n"
                            "2026/01/02,2026/02/01,負,--\r\n"
                            "1998/01/01,1998/02/01,△,odd\r\n");
    QCOMPARE(EntryCsv::Write(lines), python);
    QCOMPARE(EntryCsv::Write({}), QByteArray("\xef\xbb\xbf応募日,抽選日,勝敗,内容\r\n"));
}

void TestEntryCsv::readsWhatPythonsCsvModuleWrote()
{
    // Rows written by Python's csv.writer: a comma, a line break, a row of
    // empty fields (no entry), quotes and a TAB, a result that is none, a
    // row of three.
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
             (QStringList{line(u"97/09/25\t97/10/31\t勝\u3000\ta,b"),
                          line(u"97/09/27\t97/10/01\t－－\tsay \"hi\"\tthere")}));
    QCOMPARE(read.refused.size(), 3);
    QCOMPARE(read.refusedCount, 3);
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
    QTest::newRow("code page 932 header of two columns")
        << QByteArray("\x89\x9e\x95\xe5\x93\xfa,\x92\x8a\x91\x49\x93\xfa\r\n");
    QTest::newRow("neither UTF-8 nor code page 932") << QByteArray("\x89\x9e\x95\xe5\x93\xfa,\xa0\xfd\r\n");
    QTest::newRow("byte order mark, then no UTF-8")
        << QByteArray("\xef\xbb\xbf\x89\x9e\x95\xe5\x93\xfa,\x92\x8a\x91\x49\x93\xfa,,\r\n");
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

void TestEntryCsv::encodingIsTakenFromTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    // The header and one row, 勝 and 負 as UTF-8 and as code page 932 (iconv -t CP932).
    const QByteArray utf8Row = utf8("応募日,抽選日,勝敗,内容\r\n97/09/25,97/10/31,勝,負け知らず\r\n");
    const QByteArray cp932Row("\x89\x9e\x95\xe5\x93\xfa,\x92\x8a\x91\x49\x93\xfa,\x8f\x9f\x94\x73,\x93\xe0\x97\x65\r\n"
                              "97/09/25,97/10/31,\x8f\x9f,\x95\x89\x82\xaf\x92\x6d\x82\xe7\x82\xb8\r\n");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf" + utf8Row)
                                     << int(EntryCsv::Encoding::Utf8WithByteOrderMark);
    QTest::newRow("valid UTF-8") << utf8Row << int(EntryCsv::Encoding::Utf8);
    QTest::newRow("code page 932") << cp932Row << int(EntryCsv::Encoding::CodePage932);
}

void TestEntryCsv::encodingIsTakenFromTheBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(int(read.encoding), encoding);
    QCOMPARE(read.lines, QStringList{line(u"97/09/25\t97/10/31\t勝\u3000\t負け知らず")});
}

namespace {
QByteArray fixture(const char *name)
{
    return readBytes(QStringLiteral(FIXTURES "/") + QLatin1String(name));
}
}  // namespace

void TestEntryCsv::readsWhatIconvWroteAsShiftJis()
{
    const QByteArray bytes = fixture("shift_jis.csv");
    QVERIFY(!bytes.isEmpty());
    const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.encoding, EntryCsv::Encoding::CodePage932);
    QCOMPARE(
        read.lines,
        (QStringList{line(u"24/01/07\t24/01/30\t勝\u3000\t図書カード, 500円"),
                     line(u"24/01/09\t--/--/--\t－－\tﾊｶﾞｷ～髙橋①"),
                     line(u"23/12/24\t24/01/15\t\u3000負\t\"特賞\"旅行"), line(u"24/02/01\t24/02/29\t－－\tテレビ")}));
    QCOMPARE(read.refused.size(), 1);
    QCOMPARE(read.refused[0].line, 6);
    QVERIFY2(read.refused[0].reason.contains(u"「応募日」の「1月7日」には年がありません"),
             qPrintable(read.refused[0].reason));
}

void TestEntryCsv::readsWhatASpreadsheetSavedAsShiftJis()
{
    const QByteArray bytes = fixture("calc-shift_jis.csv");
    QVERIFY(!bytes.isEmpty());
    const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.encoding, EntryCsv::Encoding::CodePage932);
    QCOMPARE(read.lines,
             (QStringList{line(u"24/01/07\t24/01/30\t勝\u3000\t商品券, 1000円"),
                          line(u"24/02/01\t--/--/--\t－－\t旅行 \"特賞\""),
                          line(u"99/12/31\t00/01/15\t\u3000負\tｶﾀｶﾅ～髙①"), line(u"24/03/05\t24/04/01\t－－\t=1+1")}));
    // The last row's dates came back as 5月10日 and 6月30日.
    QCOMPARE(read.refused.size(), 1);
    QCOMPARE(read.refused[0].line, 6);
    QVERIFY2(read.refused[0].reason.contains(u"5月10日"), qPrintable(read.refused[0].reason));
}

void TestEntryCsv::blankRowsAreNoEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("refusedLine");  // 0: none refused
    // An empty row between two entries, as Calc saved it (see fixtures/README.md).
    QTest::newRow("spreadsheet's empty row")
        << fixture("calc-blank-row.csv")
        << QStringList{line(u"24/01/07\t24/01/30\t勝\u3000\t図書カード"), line(u"24/02/01\t--/--/--\t－－\tテレビ")}
        << 0;
    // Python's csv.writer: rows of empty fields, of blanks, wider ones, a
    // lone quoted empty field, all quoted, at the end; one real row
    // between them with its empty fields filled in.
    QTest::newRow("Python's csv, blank rows")
        << utf8("応募日,抽選日,勝敗,内容\r\n24/01/07,24/01/30,勝,a\r\n,,,\r\n ,\u3000,,\r\n,,,,,\r\n24/01/08,,,b\r\n"
                "\"\"\r\n,,,\r\n\"\",\"\",\"\",\"\"\r\n")
        << QStringList{line(u"24/01/07\t24/01/30\t勝\u3000\ta"), line(u"24/01/08\t--/--/--\t－－\tb")} << 0;
    // A row that holds anything at all is read, or refused with its reason.
    QTest::newRow("one field holds a dot")
        << utf8("応募日,抽選日,勝敗,内容\r\n,,,\r\n,,,.\r\n") << QStringList{line(u"--/--/--\t--/--/--\t－－\t.")} << 0;
    QTest::newRow("blank but for an open quote")
        << utf8("応募日,抽選日,勝敗,内容\r\n24/01/07,24/01/30,勝,a\r\n,,,\"\r\n")
        << QStringList{line(u"24/01/07\t24/01/30\t勝\u3000\ta")} << 3;
}

void TestEntryCsv::blankRowsAreNoEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, refusedLine);
    QVERIFY(!bytes.isEmpty());
    const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.lines, lines);
    QCOMPARE(read.refused.size(), refusedLine > 0 ? 1 : 0);
    if (refusedLine > 0)
        QCOMPARE(read.refused[0].line, refusedLine);
}

void TestEntryCsv::exportedDatesHaveFourDigitYears_data()
{
    QTest::addColumn<QString>("logDate");
    QTest::addColumn<QString>("written");
    // By the window 1970-2069.
    QTest::newRow("97") << "97/09/25"
                        << "1997/09/25";
    QTest::newRow("70, the window's first year") << "70/01/01"
                                                 << "1970/01/01";
    QTest::newRow("69, its last") << "69/12/31"
                                  << "2069/12/31";
    QTest::newRow("00") << "00/02/29"
                        << "2000/02/29";
    QTest::newRow("outside the window, as the editor keeps it") << "1969/12/31"
                                                                << "1969/12/31";
    // Any other form of a date is written as text behind the guard, so that
    // no spreadsheet reads it as another date and the import keeps it.
    QTest::newRow("one-digit month and day") << "24/1/7"
                                             << "\"'24/1/7\"";
    QTest::newRow("hyphens") << "24-01-07"
                             << "\"'24-01-07\"";
    QTest::newRow("four digits within the window") << "1997/09/25"
                                                   << "\"'1997/09/25\"";
    QTest::newRow("no year") << "1/7"
                             << "\"'1/7\"";
    QTest::newRow("' before such a date") << "'24/1/7"
                                          << "\"''24/1/7\"";
    QTest::newRow("' before the editor's form") << "'24/01/07"
                                                << "'24/01/07";
    QTest::newRow("no date") << "--/--/--"
                             << "--/--/--";
    QTest::newRow("free text") << "抽選日未定"
                               << "抽選日未定";
    // Written with a date's characters, as any such text is guarded.
    QTest::newRow("no such day") << "97/02/30"
                                 << "\"'97/02/30\"";
}

void TestEntryCsv::exportedDatesHaveFourDigitYears()
{
    QFETCH(QString, logDate);
    QFETCH(QString, written);
    const QByteArray csv = EntryCsv::Write({logDate + u"\t" + logDate + u"\t勝\u3000\tx"});
    QCOMPARE(csv,
             "\xef\xbb\xbf"
                 + QString(u"応募日,抽選日,勝敗,内容\r\n" + written + u"," + written + u",勝,x\r\n").toUtf8());
}

void TestEntryCsv::importedDates_data()
{
    QTest::addColumn<QString>("csvDate");
    QTest::addColumn<QString>("stored");  // empty: the row is refused for want of a year
    QTest::newRow("yyyy/mm/dd") << "2024/01/07"
                                << "24/01/07";
    QTest::newRow("yyyy/m/d") << "2024/1/7"
                              << "24/01/07";
    QTest::newRow("yyyy-mm-dd") << "2024-01-07"
                                << "24/01/07";
    QTest::newRow("1970") << "1970/01/01"
                          << "70/01/01";
    QTest::newRow("2069") << "2069/12/31"
                          << "69/12/31";
    QTest::newRow("1969, before the window") << "1969/12/31"
                                             << "1969/12/31";
    QTest::newRow("2070, after it") << "2070-01-01"
                                    << "2070/01/01";
    QTest::newRow("the log's own form") << "24/01/07"
                                        << "24/01/07";
    QTest::newRow("the log's own, one digit") << "97/9/5"
                                              << "97/9/5";
    QTest::newRow("no date") << "--/--/--"
                             << "--/--/--";
    QTest::newRow("empty") << ""
                           << "--/--/--";
    QTest::newRow("free text") << "抽選日未定"
                               << "抽選日未定";
    QTest::newRow("a year and month") << "1997年9月"
                                      << "1997年9月";
    QTest::newRow("m/d") << "1/7"
                         << "";
    QTest::newRow("mm/dd") << "01/07"
                           << "";
    QTest::newRow("m-d") << "12-31"
                         << "";
    QTest::newRow("m月d日") << "1月7日"
                            << "";
    QTest::newRow("mm月dd日") << "12月31日"
                              << "";
    QTest::newRow("English month") << "Jan 07"
                                   << "";
    // The guard the export puts before a date comes off, and what follows is
    // kept as it is, neither turned into the editor's form nor refused.
    QTest::newRow("guarded yy/m/d") << "'24/1/7"
                                    << "24/1/7";
    QTest::newRow("guarded yyyy/mm/dd") << "'2024/01/07"
                                        << "2024/01/07";
    QTest::newRow("guarded m/d") << "'1/7"
                                 << "1/7";
    QTest::newRow("guarded, with a ' of its own") << "''1/7"
                                                  << "'1/7";
    QTest::newRow("a ' before the editor's form is no guard") << "'24/01/07"
                                                              << "'24/01/07";
    QTest::newRow("a ' before other text is no guard") << "'未定"
                                                       << "'未定";
}

void TestEntryCsv::roundTripKeepsEveryDate_data()
{
    QTest::addColumn<QString>("logDate");
    // Every form in which the log may hold a date, as the editor accepts them.
    for (const char *date : {"24/01/07",  "24/1/7",     "24-01-07",   "24.01.07",   "97/9/5",     "1997/09/25",
                             "1997/9/25", "2024-01-07", "1969/12/31", "2070/01/01", "1969/1/1",   "２４/０１/０７",
                             " 24/01/07", "24/01/07 ",  "1/7",        "01-07",      "1月7日",     "Jan 07",
                             "'24/1/7",   "''1/7",      "'24/01/07",  "--/--/--",   "抽選日未定", "1997年9月",
                             "97/02/30",  "=1",         "-"})
        QTest::newRow(date) << QString::fromUtf8(date);
}

// An export read back gives every line as the log holds it, so that reading
// it again finds them all in the log.
void TestEntryCsv::roundTripKeepsEveryDate()
{
    QFETCH(QString, logDate);
    const QStringList lines{logDate + u"\t24/01/30\t勝\u3000\tx", u"24/01/07\t" + logDate + u"\t\u3000負\ty"};
    const EntryCsv::ReadResult read = EntryCsv::Read(EntryCsv::Write(lines));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY2(read.refused.isEmpty(), qPrintable(read.refused.value(0).reason));
    QCOMPARE(read.lines, lines);
    QCOMPARE(EntryCsv::PartByLog(read.lines, lines).known, lines);
}

// An export with such dates, opened in Calc (default import options) and
// saved again as Shift_JIS: the guarded dates stay text and come back.
void TestEntryCsv::guardedDatesComeBackFromASpreadsheet()
{
    const EntryCsv::ReadResult read = EntryCsv::Read(fixture("calc-guarded-dates.csv"));
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(read.refused.isEmpty());
    QCOMPARE(read.lines,
             (QStringList{line(u"24/1/7\t--/--/--\t勝\u3000\ta"), line(u"1997/09/25\t1/7\t－－\tb"),
                          line(u"24-01-07\t２４/０１/０７\t\u3000負\tc")}));
}

void TestEntryCsv::importedDates()
{
    QFETCH(QString, csvDate);
    QFETCH(QString, stored);
    for (int column = 0; column < 2; ++column) {
        const QString row
            = column == 0 ? QString(csvDate + u",2024/02/01,勝,x") : QString(u"2024/02/01," + csvDate + u",勝,x");
        const EntryCsv::ReadResult read = EntryCsv::Read((u"応募日,抽選日,勝敗,内容\r\n" + row + u"\r\n").toUtf8());
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        if (stored.isEmpty()) {
            QVERIFY(read.lines.isEmpty());
            QCOMPARE(read.refused.size(), 1);
            const QString reason = read.refused[0].reason;
            QVERIFY2(reason.contains(column == 0 ? u"応募日" : u"抽選日"), qPrintable(reason));
            QVERIFY2(reason.contains(csvDate) && reason.contains(u"年がありません"), qPrintable(reason));
            continue;
        }
        QVERIFY(read.refused.isEmpty());
        const QString expected = column == 0 ? QString(stored + u"\t24/02/01\t勝\u3000\tx")
                                             : QString(u"24/02/01\t" + stored + u"\t勝\u3000\tx");
        QCOMPARE(read.lines, QStringList{expected});
    }
}

void TestEntryCsv::formulaGuard_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("written");  // the row's last field as written
    QTest::newRow("=") << "=cmd|' /C calc'!A0" << QByteArray("\"'=cmd|' /C calc'!A0\"");
    QTest::newRow("+") << "+81 3 1234" << QByteArray("\"'+81 3 1234\"");
    QTest::newRow("-") << "-5" << QByteArray("\"'-5\"");
    QTest::newRow("@") << "@SUM(A1)" << QByteArray("\"'@SUM(A1)\"");
    QTest::newRow("TAB") << "\t=1" << QByteArray("\"'\t=1\"");
    QTest::newRow("CR") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("quotes and commas too") << "=A1,\"x\"" << QByteArray("\"'=A1,\"\"x\"\"\"");
    // A ' before what would be guarded is guarded too, so reading takes
    // off only the ' that writing added.
    QTest::newRow("' before =") << "'=1" << QByteArray("\"''=1\"");
    QTest::newRow("'' before +") << "''+1" << QByteArray("\"'''+1\"");
    QTest::newRow("' alone") << "'" << QByteArray("'");
    QTest::newRow("' before text") << "'quoted" << QByteArray("'quoted");
    QTest::newRow("= inside") << "a=b" << QByteArray("a=b");
    QTest::newRow("the empty content mark") << "--" << QByteArray("--");
    // A spreadsheet's values are guarded as formulas are.
    QTest::newRow("leading zeros") << "00123" << QByteArray("\"'00123\"");
    QTest::newRow("a day") << "1/7" << QByteArray("\"'1/7\"");
    QTest::newRow("thousands") << "1,234" << QByteArray("\"'1,234\"");
    QTest::newRow("truth value") << "TRUE" << QByteArray("\"'TRUE\"");
    QTest::newRow("' before a value") << "'00123" << QByteArray("\"''00123\"");
    QTest::newRow("text with digits") << "QUOカード500円分" << QByteArray("QUOカード500円分");
    QTest::newRow("' before the mark") << "'--" << QByteArray("'--");
}

void TestEntryCsv::formulaGuard()
{
    QFETCH(QString, content);
    QFETCH(QByteArray, written);
    const QString logLine = u"97/09/25\t97/10/31\t勝\u3000\t" + content;
    QCOMPARE(EntryCsv::Write({logLine}),
             QByteArray("\xef\xbb\xbf応募日,抽選日,勝敗,内容\r\n1997/09/25,1997/10/31,勝," + written + "\r\n"));
    if (content.contains(u'\r'))
        return;  // a log line never holds a CR, so no round trip
    const EntryCsv::ReadResult read = EntryCsv::Read(EntryCsv::Write({logLine}));
    QCOMPARE(read.lines, QStringList{logLine});
    // A spreadsheet may write the guarded field back unquoted: the guard still comes off.
    const QByteArray unquoted = written.startsWith('"') ? written.mid(1, written.size() - 2) : written;
    if (!unquoted.contains(',') && !unquoted.contains('"'))
        QCOMPARE(
            EntryCsv::Read(QByteArray("応募日,抽選日,勝敗,内容\n2024/01/07,2024/01/30,勝," + unquoted + "\n")).lines,
            QStringList{u"24/01/07\t24/01/30\t勝\u3000\t" + content});
}

// Each text of fixtures/spreadsheet-values.txt as a content, exported and
// opened in LibreOffice Calc (fixtures/calc-values.py): Calc reads as its
// own values (numbers, dates, times, percentages, sums, truth values) the
// very texts the export guards, but for forms of dates other spreadsheets
// read and a few texts guarded only by the rule's plainness; it reads the
// export's every field as text, and saves it again so that it reads back
// as the log's lines.
void TestEntryCsv::fieldsASpreadsheetReadsAsValuesAreGuarded()
{
    QStringList texts = QString::fromUtf8(fixture("spreadsheet-values.txt")).split(u'\n');
    QVERIFY(texts.size() > 100 && texts.last().isEmpty());
    texts.removeLast();
    QStringList lines;
    for (const QString &text : texts)
        lines << u"--/--/--\t--/--/--\t勝\u3000\t" + text;
    const QByteArray exported = EntryCsv::Write(lines);
    // What Calc was given is what the export writes; when it is not, the
    // export of today is left for calc-values.py to give Calc.
    if (exported != fixture("calc-values-export.csv")) {
        const QString today = QDir::temp().filePath(QStringLiteral("calc-values-export.csv"));
        QFile file(today);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(exported) == exported.size());
        QFAIL(qPrintable(u"The export differs from fixtures/calc-values-export.csv; it is in " + today));
    }

    const char16_t *const alsoGuardedTexts[]{
        // Forms of dates and times that Excel reads, and other locales.
        u"7-Jan", u"Jan 7", u"1-Jan", u"January 7, 2024", u"1:30 PM", u"12時30分", u"午後3時", u"3時", u"H6.1.7",
        u"平成6年1月7日", u"令和6年1月7日", u"５０％", u"１２：３０", u"2024年1月", u"2024年", u"1月",
        // Only a value's characters, which the rule guards all the same.
        u"1 2 3", u"1,2", u"1,23", u"99/99/99", u"97/02/30", u"13/45", u"3-4-5-6", u"1.2.3.4", u"10:00-12:00",
        u"1/7-2/28", u"1月7日(日)", u"(1", u"1..2", u"5E", u"\u300000123",
        // A ' before what is guarded, and a formula Calc takes for text.
        u"'00123", u"''1/7", u"@A1"};
    QSet<QString> alsoGuarded;
    for (const char16_t *text : alsoGuardedTexts)
        alsoGuarded.insert(QString::fromUtf16(text));
    QStringList types = QString::fromUtf8(fixture("calc-value-types.tsv")).split(u'\n');
    QCOMPARE(types.size(), texts.size() + 1);
    const QString exportedText = QString::fromUtf8(exported);
    CsvRows rows(exportedText);
    QVERIFY(rows.next());  // the header
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QStringList row = types[i].split(u'\t');
        QCOMPARE(row.size(), 3);
        QCOMPARE(row[0], texts[i]);
        QVERIFY(rows.next());
        const bool guarded = rows.fields().value(3) == QString(u"'" + texts[i]);
        QVERIFY2(guarded || rows.fields().value(3) == texts[i], qPrintable(texts[i]));
        const bool calcReadsAValue = row[1] != u"string";
        QVERIFY2(guarded == (calcReadsAValue || alsoGuarded.contains(texts[i])),
                 qPrintable(u"「" + texts[i] + u"」 Calc: " + row[1] + (guarded ? u", guarded" : u", not guarded")));
        QVERIFY2(row[2] == u"string", qPrintable(u"「" + texts[i] + u"」 exported, Calc: " + row[2]));
    }

    const EntryCsv::ReadResult saved = EntryCsv::Read(fixture("calc-values-saved.csv"));
    QVERIFY2(saved.error.isEmpty(), qPrintable(saved.error));
    QCOMPARE(saved.encoding, EntryCsv::Encoding::CodePage932);
    QVERIFY2(saved.refused.isEmpty(), qPrintable(saved.refused.value(0).reason));
    QCOMPARE(saved.lines, lines);
    const EntryCsv::ReadResult read = EntryCsv::Read(exported);
    QCOMPARE(read.lines, lines);
}

void TestEntryCsv::earlierExportsReadAsBefore_data()
{
    QTest::addColumn<QString>("written");  // the content as an earlier export wrote it
    QTest::addColumn<QString>("stored");
    QTest::newRow("a number unguarded") << "00123"
                                        << "00123";
    QTest::newRow("a day unguarded") << "1/7"
                                     << "1/7";
    QTest::newRow("a truth value unguarded") << "TRUE"
                                             << "TRUE";
    QTest::newRow("a formula guarded") << "'=1+1"
                                       << "=1+1";
    QTest::newRow("a ' before text") << "'abc"
                                     << "'abc";
    // The one text read otherwise: a ' before a value is now a guard.
    QTest::newRow("a ' before a value") << "'00123"
                                        << "00123";
}

void TestEntryCsv::earlierExportsReadAsBefore()
{
    QFETCH(QString, written);
    QFETCH(QString, stored);
    const EntryCsv::ReadResult read
        = EntryCsv::Read((u"\uFEFF応募日,抽選日,勝敗,内容\r\n1997/09/25,--/--/--,勝," + written + u"\r\n").toUtf8());
    QVERIFY2(read.refused.isEmpty(), qPrintable(read.refused.value(0).reason));
    QCOMPARE(read.lines, QStringList{u"97/09/25\t--/--/--\t勝\u3000\t" + stored});
}

void TestEntryCsv::rowsTheLogHoldsAreTold()
{
    const QString a = line(u"97/09/25\t97/10/31\t勝\u3000\ta"), b = line(u"97/09/26\t97/10/31\t－－\tb"),
                  c = line(u"97/09/27\t97/10/31\t\u3000負\tc");
    // Only all four fields alike make the same entry.
    const QString otherResult = line(u"97/09/25\t97/10/31\t－－\ta");
    const QStringList read{a, b, otherResult, c, a};
    // A log shorter than the file, and one longer, holding more besides.
    QStringList longLog{c};
    for (int i = 0; i < 10; ++i)
        longLog << line(u"97/09/28\t97/10/31\t－－\t") + QString::number(i);
    longLog << a;
    for (const QStringList &log : {QStringList{c, a}, longLog}) {
        const EntryCsv::Novelty parted = EntryCsv::PartByLog(read, log);
        QCOMPARE(parted.fresh, (QStringList{b, otherResult}));
        QCOMPARE(parted.known, (QStringList{a, c, a}));
    }
}

void TestEntryCsv::rowsOfEarlierExportsAreHeld_data()
{
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("csvRow");  // after the header
    QTest::addColumn<bool>("held");
    // Earlier exports wrote every date that names a day with its
    // four-digit year, whatever form the log held it in.
    QTest::newRow("24/1/7 as 2024/01/07")
        << line(u"24/1/7\t24/1/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,勝,x" << true;
    QTest::newRow("one date of two") << line(u"24/1/7\t--/--/--\t－－\tx") << "2024/01/07,--/--/--,まだ,x" << true;
    QTest::newRow("hyphens") << line(u"24-01-07\t24.1.30\t\u3000負\tx") << "2024/01/07,2024/01/30,負,x" << true;
    QTest::newRow("four digits within the window")
        << line(u"1997/09/25\t1997/10/31\t勝\u3000\tx") << "1997/09/25,1997/10/31,勝,x" << true;
    QTest::newRow("full-width digits") << line(u"２４/０１/０７\t24/01/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,勝,x"
                                       << true;
    QTest::newRow("a TAB in the content")
        << line(u"24/1/7\t24/1/30\t勝\u3000\tx\ty") << "2024/01/07,2024/01/30,勝,\"x\ty\"" << true;
    QTest::newRow("the log's own form") << line(u"24/01/07\t24/01/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,勝,x"
                                        << true;
    // Only the same day with the rest alike is the same entry.
    QTest::newRow("another day") << line(u"24/1/7\t24/1/30\t勝\u3000\tx") << "2024/01/08,2024/01/30,勝,x" << false;
    QTest::newRow("another result") << line(u"24/1/7\t24/1/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,負,x" << false;
    QTest::newRow("another content") << line(u"24/1/7\t24/1/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,勝,y" << false;
    QTest::newRow("a day of another century")
        << line(u"24/1/7\t24/1/30\t勝\u3000\tx") << "1924/01/07,2024/01/30,勝,x" << false;
    QTest::newRow("no year in the log") << line(u"1/7\t24/1/30\t勝\u3000\tx") << "2024/01/07,2024/01/30,勝,x" << false;
    QTest::newRow("no such day in the log")
        << line(u"24/2/30\t24/1/30\t勝\u3000\tx") << "2024/03/01,2024/01/30,勝,x" << false;
    QTest::newRow("a line of fewer fields") << line(u"24/1/7\tx") << "2024/01/07,x,まだ,--" << false;
    // A date the export guarded is read as the log held it, and is held by
    // that form only.
    QTest::newRow("guarded, the log holds another form")
        << line(u"24/01/07\t24/01/30\t勝\u3000\tx") << "'24/1/7,2024/01/30,勝,x" << false;
    QTest::newRow("guarded, the log holds it")
        << line(u"24/1/7\t24/01/30\t勝\u3000\tx") << "'24/1/7,2024/01/30,勝,x" << true;
}

// A file an earlier version exported, read into the log it came from,
// adds nothing.
void TestEntryCsv::rowsOfEarlierExportsAreHeld()
{
    QFETCH(QString, logLine);
    QFETCH(QString, csvRow);
    QFETCH(bool, held);
    const EntryCsv::ReadResult read = EntryCsv::Read((u"応募日,抽選日,勝敗,内容\r\n" + csvRow + u"\r\n").toUtf8());
    QVERIFY2(read.refused.isEmpty(), qPrintable(read.refused.value(0).reason));
    QCOMPARE(read.lines.size(), 1);
    // A log shorter than the file, and one longer, as each is parted its own way.
    const QString other = line(u"24/02/01\t24/02/29\t－－\tother");
    for (const QStringList &log : {QStringList{logLine}, QStringList{other, logLine, other}}) {
        const EntryCsv::Novelty parted = EntryCsv::PartByLog(read.lines, log);
        QCOMPARE(parted.known, held ? read.lines : QStringList{});
        QCOMPARE(parted.fresh, held ? QStringList{} : read.lines);
    }
}

QTEST_APPLESS_MAIN(TestEntryCsv)
#include "test_entrycsv.moc"
