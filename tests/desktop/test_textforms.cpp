/*
 * Runs ApplyTextForm and NumberParts over tables of sample texts. Each test comes as a pair: the
 * _data function fills the rows, and the function of the same name runs once for each of them.
 * Rows of forms expect a text that code page 932 can also encode, rows of notApplicable expect no
 * result at all, and rows of numberParts expect a list that is empty where the text does not
 * divide.
 */
#include "core/codepage932.h"
#include "core/textforms.h"

#include <QTest>

// Lets a TextForm travel in a QVariant, which the table's column and QFETCH need. The macro has to
// stand outside the namespace below.
Q_DECLARE_METATYPE(TextForm)

namespace {

// The initialisers run in the order width, kana script, digits only, part index; what is left out
// takes its default.
const TextForm Full{CharacterWidth::Full};
const TextForm Half{CharacterWidth::Half};
const TextForm HalfKana{CharacterWidth::HalfKana};
const TextForm Hiragana{CharacterWidth::Kept, KanaScript::Hiragana};
const TextForm Katakana{CharacterWidth::Kept, KanaScript::Katakana};
const TextForm Digits{CharacterWidth::Kept, KanaScript::Kept, true};
const TextForm HalfDigits{CharacterWidth::Half, KanaScript::Kept, true};
// The index counts from 0: of 03-1234-5678, part(2) is 5678 and part(3) gives no result.
TextForm part(int index, CharacterWidth width = CharacterWidth::Kept)
{
    return {width, KanaScript::Kept, false, index};
}

}  // namespace

class TestTextForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data();
    void forms();
    void notApplicable_data();
    void notApplicable();
    void numberParts_data();
    void numberParts();
};

void TestTextForms::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextForm>("form");
    QTest::addColumn<QString>("expected");

    QTest::newRow("stored text kept") << u"ﾔﾏﾀﾞ 03-1"_qs << TextForm{} << u"ﾔﾏﾀﾞ 03-1"_qs;
    // Half-width kana writes the voiced mark as a character of its own, so ten characters become
    // five here.
    QTest::newRow("全角, voiced marks joined") << u"ｶﾞｷﾞﾊﾟﾎﾟｳﾞ"_qs << Full << u"ガギパポヴ"_qs;
    QTest::newRow("全角 name with space") << u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs << Full << u"ヤマダ　タロウ"_qs;
    // Joining the mark would give a character the code page lacks, so it stays apart as a
    // full-width mark.
    QTest::newRow("全角, no ヷ in code page 932") << u"ﾜﾞ"_qs << Full << u"ワ゛"_qs;
    QTest::newRow("半角 keeps kana") << u"ヤマダ　ＡＢＣ１"_qs << Half << u"ヤマダ ABC1"_qs;
    QTest::newRow("半角カナ") << u"ヤマダ　ガ"_qs << HalfKana << u"ﾔﾏﾀﾞ ｶﾞ"_qs;
    QTest::newRow("半角カナ from hiragana") << u"やまだ　たろう"_qs << HalfKana << u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs;
    QTest::newRow("半角カナ, long vowel") << u"ガーデン"_qs << HalfKana << u"ｶﾞｰﾃﾞﾝ"_qs;
    QTest::newRow("ひらがな, ー kept") << u"ヤマダ　ターロー"_qs << Hiragana << u"やまだ　たーろー"_qs;
    // Code page 932 has no hiragana ゔ, so ヴ stays katakana while the small ィ after it changes.
    QTest::newRow("ひらがな keeps ヴ") << u"ヴィラ"_qs << Hiragana << u"ヴぃら"_qs;
    QTest::newRow("ひらがな from half-width") << u"ﾔﾏﾀﾞｰ"_qs << Hiragana << u"やまだー"_qs;
    QTest::newRow("カタカナ, ゔ to ヴ") << u"ゔぁいおりん"_qs << Katakana << u"ヴァイオリン"_qs;
    QTest::newRow("カタカナ, kanji kept") << u"山田　たろう"_qs << Katakana << u"山田　タロウ"_qs;
    QTest::newRow("数字のみ") << u"03-1234-5678"_qs << Digits << u"0312345678"_qs;
    QTest::newRow("数字のみ, brackets and spaces") << u"(03) 1234　5678"_qs << Digits << u"0312345678"_qs;
    QTest::newRow("数字のみ, full-width kept") << u"０３－１２３４"_qs << Digits << u"０３１２３４"_qs;
    QTest::newRow("半角数字のみ") << u"〒１２３－４５６７"_qs << HalfDigits << u"1234567"_qs;

    // Hyphen-like characters become the form's hyphen.
    const char16_t *hyphens[] = {u"-", u"−", u"‐", u"‑", u"－", u"ｰ", u"ー"};
    // Seven characters in three forms make 21 rows; the long vowel marks count as hyphens because
    // digits stand on both sides.
    for (const char16_t *hyphen : hyphens) {
        const QString text = u"03" + QString::fromUtf16(hyphen) + u"1234";
        QTest::addRow("半角 of %s", qPrintable(text)) << text << Half << u"03-1234"_qs;
        QTest::addRow("全角 of %s", qPrintable(text)) << text << Full << u"０３－１２３４"_qs;
        QTest::addRow("数字のみ of %s", qPrintable(text)) << text << HalfDigits << u"031234"_qs;
    }
    // The last mark has a digit on its left only, so it is widened as a vowel.
    QTest::newRow("ｰ not between digits is a vowel") << u"ｺｰﾋｰ1ｰ"_qs << Full << u"コーヒー１ー"_qs;
    QTest::newRow("半角カナ, ｰ between digits") << u"03ー1234"_qs << HalfKana << u"03-1234"_qs;
    QTest::newRow("カタカナ leaves a hyphen between digits") << u"03ｰ1234"_qs << Katakana << u"03ｰ1234"_qs;

    QTest::newRow("postal first part") << u"123-4567"_qs << part(0) << u"123"_qs;
    QTest::newRow("postal last part, half") << u"〒１２３－４５６７"_qs << part(1, CharacterWidth::Half) << u"4567"_qs;
    // Seven digits without a hyphen divide as three and four.
    QTest::newRow("postal without hyphen") << u"1234567"_qs << part(1) << u"4567"_qs;
    QTest::newRow("phone third part") << u"03-1234-5678"_qs << part(2) << u"5678"_qs;
    QTest::newRow("phone in brackets") << u"(03)1234-5678"_qs << part(0) << u"03"_qs;
}

void TestTextForms::forms()
{
    QFETCH(QString, text);
    QFETCH(TextForm, form);
    QFETCH(QString, expected);
    const std::optional<QString> result = ApplyTextForm(text, form);
    // An empty result ends the test here, before the next line dereferences it.
    QVERIFY(result);
    QCOMPARE(*result, expected);
    QVERIFY(CodePage932::encode(*result));
}

void TestTextForms::notApplicable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextForm>("form");
    QTest::newRow("digits of an address") << u"千代田1-1"_qs << Digits;
    QTest::newRow("digits of nothing") << QString() << Digits;
    QTest::newRow("digits of a hyphen") << u"-"_qs << Digits;
    // Unlike seven digits, ten without separators have no known division.
    QTest::newRow("phone without separators") << u"0312345678"_qs << part(0);
    QTest::newRow("fourth part of a phone") << u"03-1234-5678"_qs << part(3);
    QTest::newRow("part of a name") << u"ヤマダ　タロウ"_qs << part(0);
    QTest::newRow("part of a postal address") << u"〒123-4567東京都"_qs << part(0);
}

void TestTextForms::notApplicable()
{
    QFETCH(QString, text);
    QFETCH(TextForm, form);
    // No result is not the same as an empty text: an empty QString would fail here.
    QCOMPARE(ApplyTextForm(text, form), std::nullopt);
}

void TestTextForms::numberParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("postal") << u"123-4567"_qs << QStringList{u"123"_qs, u"4567"_qs};
    QTest::newRow("postal with mark") << u"〒 1234567"_qs << QStringList{u"123"_qs, u"4567"_qs};
    QTest::newRow("phone") << u"03-1234-5678"_qs << QStringList{u"03"_qs, u"1234"_qs, u"5678"_qs};
    // The parts keep the width of the text they come from.
    QTest::newRow("mobile, full width") << u"０９０－１２３４－５６７８"_qs
                                        << QStringList{u"０９０"_qs, u"１２３４"_qs, u"５６７８"_qs};
    QTest::newRow("phone with spaces") << u"03 1234 5678"_qs << QStringList{u"03"_qs, u"1234"_qs, u"5678"_qs};
    QTest::newRow("no separators") << u"0312345678"_qs << QStringList();
    // The same number without the postal mark gives three parts.
    QTest::newRow("phone with mark") << u"〒03-1234-5678"_qs << QStringList();
    // Written hyphens win over the seven-digit rule: 2, 1 and 4 digits stay three parts.
    QTest::newRow("postal with two hyphens") << u"12-3-4567"_qs << QStringList{u"12"_qs, u"3"_qs, u"4567"_qs};
}

void TestTextForms::numberParts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(NumberParts(text), parts);
}

QTEST_APPLESS_MAIN(TestTextForms)
#include "test_textforms.moc"
