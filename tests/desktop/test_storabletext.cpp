#include "core/codepage932.h"
#include "support/jisformsfixture.h"
#include "core/storabletext.h"

#include <QSet>
#include <QTest>

class TestStorableText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jisFormsBecomeTheirCodePage932Form_data();
    void jisFormsBecomeTheirCodePage932Form();
    void nothingElseIsConverted();
    void firstUnstorable_data();
    void firstUnstorable();
    void messageShowsTheCodePoint();
};

void TestStorableText::jisFormsBecomeTheirCodePage932Form_data()
{
    AddJisFormRows();
}

void TestStorableText::jisFormsBecomeTheirCodePage932Form()
{
    QFETCH(QString, jis);
    QFETCH(QString, codePage932);
    QFETCH(QByteArray, bytes);
    QVERIFY(FirstUnstorable(jis));  // as typed, the file could not hold it
    const QString text = u"a" + jis + u"一" + jis;
    const QString converted = ToCodePage932Forms(text);
    QCOMPARE(converted, u"a" + codePage932 + u"一" + codePage932);
    QVERIFY(!FirstUnstorable(converted));
    QCOMPARE(CodePage932::encode(codePage932), bytes);
}

void TestStorableText::nothingElseIsConverted()
{
    QSet<char16_t> jisForms;
    for (const JisForm &form : JisFormsFixture())
        jisForms.insert(form.jis[0].unicode());
    QString all;
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (!jisForms.contains(char16_t(c)))
            all += QChar(char16_t(c));
    all += QStringLiteral("😀𠮷");
    QCOMPARE(ToCodePage932Forms(all), all);
}

void TestStorableText::firstUnstorable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("codePoint");
    QTest::newRow("plain") << QStringLiteral("山田 太郎 -～－①髙") << -1 << 0 << 0u;
    QTest::newRow("empty") << QString() << -1 << 0 << 0u;
    QTest::newRow("emoji after text") << QStringLiteral("ab😀c") << 2 << 2 << 0x1F600u;
    QTest::newRow("𠮷, a pair") << QStringLiteral("𠮷野家") << 0 << 2 << 0x20BB7u;
    QTest::newRow("hangul") << QStringLiteral("東京한") << 2 << 1 << 0xD55Cu;
    QTest::newRow("accented Latin") << QStringLiteral("café") << 3 << 1 << 0xE9u;
    QTest::newRow("lone high surrogate") << QString::fromUtf16(u"a\xD842z") << 1 << 1 << 0xD842u;
    QTest::newRow("lone low surrogate") << QString::fromUtf16(u"\xDFB7") << 0 << 1 << 0xDFB7u;
    QTest::newRow("unconverted JIS form") << QStringLiteral("10〜20") << 2 << 1 << 0x301Cu;
}

void TestStorableText::firstUnstorable()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(uint, codePoint);
    const UnstorableCharacter found = FirstUnstorable(text);
    QCOMPARE(bool(found), position >= 0);
    QCOMPARE(found.position, qsizetype(position));
    QCOMPARE(found.length, qsizetype(length));
    QCOMPARE(uint(found.codePoint), codePoint);
    QCOMPARE(CodePage932::encode(text).has_value(), position < 0);
}

void TestStorableText::messageShowsTheCodePoint()
{
    const QString text = QStringLiteral("山𠮷");
    const QString message = UnstorableCharacterMessage(QStringLiteral("氏名"), text, FirstUnstorable(text));
    QVERIFY2(message.contains(u"「氏名」"), qPrintable(message));
    QVERIFY2(message.contains(u"「𠮷」"), qPrintable(message));
    QVERIFY2(message.contains(u"U+20BB7"), qPrintable(message));
    QVERIFY2(!message.contains(u'山'), qPrintable(message));
    QCOMPARE(CodePointLabel(0xA2), QStringLiteral("U+00A2"));
    QCOMPARE(CodePointLabel(0x1F600), QStringLiteral("U+1F600"));
}

QTEST_APPLESS_MAIN(TestStorableText)
#include "test_storabletext.moc"
