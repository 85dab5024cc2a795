/*
 * Checks how Fonts decides whether Japanese text can be drawn, and that the user is told once when
 * it cannot. The rule is tried on made-up lists of families, then on the fonts this process really
 * has. For other sets of fonts, fontConfigurations starts this same program again with a changed
 * environment; the child runs checkInThisProcess alone and leaves a report, which the parent
 * reads. RecordingDesktopServices notes the messages instead of showing them.
 */
#include "desktop/fonts.h"
#include "support/recordingdesktopservices.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using WritingSystems = QList<QFontDatabase::WritingSystem>;

namespace {

// Whether the calls queued on the event loop so far have run: one queued
// now runs after every one queued before it.
bool queuedCallsRan()
{
    // The missing-font message may arrive through the event loop, so a count of 0 proves nothing
    // until this has returned true. It returns false if the wait runs out.
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; });
}

}  // namespace

class TestFonts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesToJapanese_data();
    void resolvesToJapanese();
    void installedFontsDrawJapanese();
    void fontConfigurations_data();
    void fontConfigurations();
    void checkInThisProcess();
    void messageNamesThePackageInBothLanguages();
};

void TestFonts::resolvesToJapanese_data()
{
    // Each installed family is a name with its writing systems, and the rows vary the two apart:
    // the right name without Japanese fails, and so does Japanese under a name that is not looked
    // for.
    const WritingSystems japanese{QFontDatabase::Latin, QFontDatabase::Japanese};
    const WritingSystems latin{QFontDatabase::Latin};
    QTest::addColumn<Fonts::InstalledFamilies>("installed");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("no fonts at all") << Fonts::InstalledFamilies{} << false;
    QTest::newRow("Latin fonts only") << Fonts::InstalledFamilies{{"DejaVu Sans", latin}, {"Liberation Serif", latin}}
                                      << false;
    QTest::newRow("the Windows family itself") << Fonts::InstalledFamilies{{"ＭＳ ゴシック", japanese}} << true;
    QTest::newRow("the proportional one only") << Fonts::InstalledFamilies{{"ＭＳ Ｐゴシック", japanese}} << true;
    QTest::newRow("IPA Gothic") << Fonts::InstalledFamilies{{"IPAGothic", japanese}, {"DejaVu Sans", latin}} << true;
    QTest::newRow("IPA P Gothic") << Fonts::InstalledFamilies{{"IPAPGothic", japanese}} << true;
    QTest::newRow("Noto Sans CJK JP") << Fonts::InstalledFamilies{{"Noto Sans CJK JP", japanese}} << true;
    QTest::newRow("a Japanese font no family maps to")
        << Fonts::InstalledFamilies{{"Some Mincho", japanese}, {"DejaVu Sans", latin}} << false;
    // A match by name is not enough: both names are known ones, but neither font lists Japanese,
    // so the answer is false.
    QTest::newRow("the family's name on a font without kana")
        << Fonts::InstalledFamilies{{"ＭＳ ゴシック", latin}, {"ＭＳ Ｐゴシック", latin}} << false;
    // The family itself wins over its substitutes, even one with glyphs.
    QTest::newRow("a Latin stand-in before the substitutes")
        << Fonts::InstalledFamilies{{"ＭＳ ゴシック", latin}, {"ＭＳ Ｐゴシック", latin}, {"IPAGothic", japanese}}
        << false;
}

void TestFonts::resolvesToJapanese()
{
    QFETCH(Fonts::InstalledFamilies, installed);
    QFETCH(bool, japanese);
    QCOMPARE(Fonts::resolvesToJapanese(installed), japanese);
}

void TestFonts::installedFontsDrawJapanese()
{
    // fonts-ipafont-gothic is among the packages the program needs.
    QVERIFY(Fonts::drawsJapanese());
    RecordingDesktopServices desktop;
    Fonts::sayIfJapaneseFontMissing(desktop);
    QVERIFY(queuedCallsRan());
    QCOMPARE(desktop.count("ShowMessage"), 0);
}

// The font database is read once per process: each font configuration is
// tried in a process of its own, which runs checkInThisProcess.
void TestFonts::fontConfigurations_data()
{
    QTest::addColumn<QString>("fontDir");
    QTest::addColumn<bool>("japanese");
    // An empty folder name leaves the dir element out of the configuration below, so fontconfig
    // finds no font at all.
    QTest::newRow("no fonts at all") << QString() << false;
    // No family maps to it, but fontconfig falls back to it for kana and kanji.
    QTest::newRow("a Mincho font only") << QStringLiteral("/usr/share/fonts/opentype/ipafont-mincho") << true;
}

void TestFonts::fontConfigurations()
{
    QFETCH(QString, fontDir);
    QFETCH(bool, japanese);
    if (!fontDir.isEmpty() && !QFileInfo::exists(fontDir))
        QSKIP("fonts-ipafont-mincho is not installed");
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This configuration takes the place of the system's, so the child sees the fonts of the one
    // folder named here and no others. The cache goes into the temporary folder too, away from the
    // user's.
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n");
    if (!fontDir.isEmpty())
        file.write("<dir>" + fontDir.toUtf8() + "</dir>\n");
    file.write("<cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n</fontconfig>\n");
    file.close();

    QProcess child;
    // Starts from this process's own environment, so the child still finds its libraries; only the
    // entries below differ.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    // Qt's offscreen platform on Windows reads the fonts of one folder.
    env.insert(QStringLiteral("QT_QPA_FONTDIR"), fontDir.isEmpty() ? dir.path() : fontDir);
#else
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
#endif
    // Does two jobs: that it is set at all tells the child to run the check, and its value says
    // what to expect. "0" is not empty, so it does not count as unset.
    env.insert(QStringLiteral("TALVEX_TEST_FONTS_EXPECT_JAPANESE"),
               japanese ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // The report goes to a file: on Windows a test's console output may not reach the pipe.
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    // The slot's name as argument limits the child to that one test, which also keeps it from
    // starting children of its own. "-o" takes file name and format with a comma between.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("checkInThisProcess"), QStringLiteral("-o"), report + QStringLiteral(",txt")});
    QVERIFY(child.waitForFinished(60000));
    QFile reportFile(report);
    const QByteArray output = reportFile.open(QIODevice::ReadOnly) ? reportFile.readAll() : QByteArray();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // The exit code alone would not do: a skipped test ends with 0 as well. Only the PASS line
    // shows that the check really ran.
    QVERIFY2(output.contains("PASS   : TestFonts::checkInThisProcess()"), output.constData());
}

void TestFonts::checkInThisProcess()
{
    // In an ordinary run the variable is not set and the test skips itself.
    const QByteArray expect = qgetenv("TALVEX_TEST_FONTS_EXPECT_JAPANESE");
    if (expect.isEmpty())
        QSKIP("run by fontConfigurations, under a font configuration of its own");
    const bool japanese = expect == "1";
    // Proves that the configuration took effect: installedFontsDrawJapanese counts on the Gothic
    // package being installed, so seeing IPAGothic here would mean the system's fonts were read
    // after all.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("IPAGothic")));
    QCOMPARE(Fonts::drawsJapanese(), japanese);

    RecordingDesktopServices desktop;
    Fonts::sayIfJapaneseFontMissing(desktop);
    if (!japanese) {
        // The message may come a little later, so the count is polled rather than read once.
        QTRY_COMPARE(desktop.count("ShowMessage"), 1);
        QCOMPARE(desktop.callsOf("ShowMessage").first().text, Fonts::missingJapaneseFontMessage());
    }
    // Counted again once the queue has run, so that a second message, or one where a Japanese font
    // was found, is caught too.
    QVERIFY(queuedCallsRan());
    QCOMPARE(desktop.count("ShowMessage"), japanese ? 0 : 1);
}

// A user without a Japanese font may see only empty boxes for the Japanese part, so the English
// part and the package name have to carry the message.
void TestFonts::messageNamesThePackageInBothLanguages()
{
    const QString message = Fonts::missingJapaneseFontMessage();
    QVERIFY(message.contains(u"fonts-ipafont-gothic"));
    QVERIFY(message.contains(u"日本語のフォント"));
    QVERIFY(message.contains(u"No Japanese font"));
}

// Not the guiless main, since the font database needs a GUI application. The child process comes
// through here too.
QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
