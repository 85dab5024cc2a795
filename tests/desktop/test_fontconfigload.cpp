#include "desktop/fontconfigload.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

// The program's start order: the read begins before the application, which
// then connects to the window system, goes on to fill the application's font
// database, and is waited for before any font.
class TestFontConfigLoad : public QObject {
    Q_OBJECT
public:
    explicit TestFontConfigLoad(FcConfig *readAhead) : m_readAhead(readAhead) {}

private Q_SLOTS:
    void fontsComeFromTheConfigurationReadAhead();
    void aLaterLoadKeepsTheConfiguration();

private:
    FcConfig *m_readAhead;
};

void TestFontConfigLoad::fontsComeFromTheConfigurationReadAhead()
{
    QVERIFY(m_readAhead);
    // The configuration of this process's own, which names the Mincho fonts alone.
    const QStringList families = QFontDatabase::families();
    QVERIFY2(families.contains(QStringLiteral("IPAMincho")), qPrintable(families.join(u", ")));
    QVERIFY(!families.contains(QStringLiteral("IPAGothic")));
    // Qt's font database took it as it was, without reading another.
    QCOMPARE(FcConfigGetCurrent(), m_readAhead);
}

void TestFontConfigLoad::aLaterLoadKeepsTheConfiguration()
{
    {
        FontConfigLoad endedUnwaited;
    }
    {
        FontConfigLoad startedUnwaited;
        startedUnwaited.applicationStarted();
    }
    {
        FontConfigLoad waitedTwice;
        waitedTwice.applicationStarted();
        waitedTwice.wait();
        waitedTwice.wait();
    }
    QCOMPARE(FcConfigGetCurrent(), m_readAhead);
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("IPAMincho")));
}

int main(int argc, char *argv[])
{
    const QString mincho = QStringLiteral("/usr/share/fonts/opentype/ipafont-mincho");
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly))
        return 1;
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<dir>"
                 + mincho.toUtf8() + "</dir>\n<cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8()
                 + "</cachedir>\n</fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toLocal8Bit());

    FontConfigLoad load;
    QGuiApplication app(argc, argv);
    load.applicationStarted();
    load.wait();
    if (!QFileInfo::exists(mincho)) {
        std::fputs("SKIP: fonts-ipafont-mincho is not installed\n", stdout);
        return 0;
    }
    TestFontConfigLoad test(FcConfigGetCurrent());
    return QTest::qExec(&test, argc, argv);
}

#include "test_fontconfigload.moc"
