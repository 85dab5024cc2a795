/*
 * Tests how a text is made ready for code page 932 and what happens when it does not fit.
 * ToCodePage932Forms swaps certain JIS characters for the ones the code page holds,
 * FirstUnstorable then finds the first character that still cannot be stored, and
 * UnstorableCharacterMessage words that finding for the user. Hand-written rows fix positions and
 * lengths, while two sweeps over the 65,536 UTF-16 code units compare the check with Python's
 * cp932 codec and with CodePage932::encode. The tests share no state, so their order does not
 * matter.
 */
#include "core/codepage932.h"
#include "support/jisformsfixture.h"
#include "core/storabletext.h"

#include <QProcess>
#include <QSet>
#include <QTest>

#include <bitset>

class TestStorableText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row
    // added there, so the two names must change together.
    void jisFormsBecomeTheirCodePage932Form_data();
    void jisFormsBecomeTheirCodePage932Form();
    void nothingElseIsConverted();
    void firstUnstorable_data();
    void firstUnstorable();
    void messageShowsTheCodePoint();
    void holdsWhatPythonsCodecHolds();
    void agreesWithTheCodec();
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
    // The form stands once in the middle and once at the very end, between characters that must
    // stay as they are, so replacing just the first match would fail.
    const QString text = u"a" + jis + u"一" + jis;
    const QString converted = ToCodePage932Forms(text);
    QCOMPARE(converted, u"a" + codePage932 + u"一" + codePage932);
    QVERIFY(!FirstUnstorable(converted));
    QCOMPARE(CodePage932::encode(codePage932), bytes);
}

void TestStorableText::nothingElseIsConverted()
{
    // Keyed by the first UTF-16 unit of each form, which is enough as long as the fixture's forms
    // lie in the basic plane.
    QSet<char16_t> jisForms;
    for (const JisForm &form : JisFormsFixture())
        jisForms.insert(form.jis[0].unicode());
    QString all;
    // The counter is wider than char16_t so that it can pass 0xFFFF and end the loop; a 16-bit one
    // would wrap to 0 and run forever. Lone surrogates are included and must also come through
    // unchanged.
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
    // Position -1 with length 0 and code point 0 is the result for a text that can be stored
    // whole, the empty one included.
    QTest::newRow("plain") << QStringLiteral("山田 太郎 -～－①髙") << -1 << 0 << 0u;
    QTest::newRow("empty") << QString() << -1 << 0 << 0u;
    // Positions and lengths count UTF-16 units: a is 0, b is 1, and the emoji fills 2 and 3,
    // giving position 2 and length 2.
    QTest::newRow("emoji after text") << QStringLiteral("ab😀c") << 2 << 2 << 0x1F600u;
    QTest::newRow("𠮷, a pair") << QStringLiteral("𠮷野家") << 0 << 2 << 0x20BB7u;
    QTest::newRow("hangul") << QStringLiteral("東京한") << 2 << 1 << 0xD55Cu;
    QTest::newRow("accented Latin") << QStringLiteral("café") << 3 << 1 << 0xE9u;
    // A surrogate without its partner is reported as itself, with length 1, not joined to the
    // neighbour or skipped.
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
    // The encoder must give no value for exactly the rows in which the check finds something.
    QCOMPARE(CodePage932::encode(text).has_value(), position < 0);
}

void TestStorableText::messageShowsTheCodePoint()
{
    const QString text = QStringLiteral("山𠮷");
    const QString message = UnstorableCharacterMessage(QStringLiteral("氏名"), text, FirstUnstorable(text));
    QVERIFY2(message.contains(u"「氏名」"), qPrintable(message));
    QVERIFY2(message.contains(u"「𠮷」"), qPrintable(message));
    QVERIFY2(message.contains(u"U+20BB7"), qPrintable(message));
    // Only the offending character may be quoted, not the storable text around it.
    QVERIFY2(!message.contains(u'山'), qPrintable(message));
    // Labels are padded to at least four hex digits, while longer code points keep all five.
    QCOMPARE(CodePointLabel(0xA2), QStringLiteral("U+00A2"));
    QCOMPARE(CodePointLabel(0x1F600), QStringLiteral("U+1F600"));
}

// Every UTF-16 code unit alone, against Python's cp932 codec (Microsoft's
// table): a character is storable when it encodes to bytes that decode to
// it again. Python also reads the single bytes 80, A0 and FD-FF, which
// Microsoft's published table leaves undefined (and ICU's with it); they
// are no characters of the data files.
void TestStorableText::holdsWhatPythonsCodecHolds()
{
#ifdef Q_OS_WIN
    QSKIP("Python's codec is this machine's, not a cross-built program's");
#endif
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "for c in range(0x10000):\n"
                                 "    ch = chr(c)\n"
                                 "    try:\n"
                                 "        b = ch.encode('cp932')\n"
                                 "    except UnicodeError:\n"
                                 "        continue\n"
                                 "    if b.decode('cp932') == ch and b not in (b'\\x80', "
                                 "b'\\xa0', b'\\xfd', b'\\xfe', b'\\xff'):\n"
                                 "        sys.stdout.write('%x\\n' % c)\n")});
    // Also false when python3 cannot be started, so a missing interpreter fails the test instead
    // of passing it unnoticed.
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    std::bitset<0x10000> held;
    // The output ends in a line break, so the split leaves an empty last piece; without the check
    // below it would parse as 0 and mark U+0000 as held.
    for (const QByteArray &word : python.readAllStandardOutput().split('\n'))
        if (!word.isEmpty())
            held.set(word.toUInt(nullptr, 16));
    QVERIFY(held.count() > 7000);  // JIS X 0208 alone has 6 879 characters
    QStringList wrong;
    QString all;
    for (uint unit = 0; unit < 0x10000; ++unit) {
        const QChar c{char16_t(unit)};
        // The two sides have opposite senses: the check is true for a character that cannot be
        // stored, held for one that can. Equal values therefore mean a disagreement.
        if (bool(FirstUnstorable(QStringView(&c, 1))) == held[unit])
            wrong << CodePointLabel(unit);
        if (held[unit])
            all += c;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u' ')));
    // Within a text, the first character not held is found, wherever it is.
    QCOMPARE(FirstUnstorable(all).position, qsizetype(-1));
    // U+00E9 is not storable, as the café row shows. Put at the start, middle and end of the held
    // characters, it must be found at just that index.
    for (qsizetype at : {qsizetype(0), all.size() / 2, all.size()}) {
        const QString text = all.first(at) + u'\u00e9' + all.sliced(at);
        QCOMPARE(FirstUnstorable(text).position, at);
    }
}

// On every platform, the check and the codec agree on every code unit:
// what the check lets through encodes exactly, what it stops does not.
void TestStorableText::agreesWithTheCodec()
{
    QString held;
    QStringList wrong;
    for (uint unit = 0; unit < 0x10000; ++unit) {
        const QChar c{char16_t(unit)};
        if (!FirstUnstorable(QStringView(&c, 1)))
            held += c;
        else if (CodePage932::encode(QStringView(&c, 1)))
            wrong << CodePointLabel(unit);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u' ')));
    // Covers the other direction in one call: a single unit that passed the check but has no
    // encoding would leave the whole string without a value.
    QVERIFY(CodePage932::encode(held));
}

QTEST_APPLESS_MAIN(TestStorableText)
#include "test_storabletext.moc"
