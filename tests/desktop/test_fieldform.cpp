/*
 * Checks how the words and limits of a form field decide the way a stored text is written into it.
 * Each row gives a field's name, description, placeholder and maximum length together with a text.
 * ChooseFormForField turns these into a TextForm, ApplyTextForm applies that to the same text, and
 * the result must equal the last column. Rows marked "stored" expect the text back unchanged.
 */
#include "core/fieldform.h"

#include <QTest>

class TestFieldForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldDecides_data();
    void fieldDecides();
};

void TestFieldForm::fieldDecides_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("placeholder");
    // -1 stands for a field that sets no limit.
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // Shortens the rows in which only the field's name speaks: description and placeholder stay
    // empty and there is no limit.
    auto row = [](const char *what, const QString &name, const QString &text, const QString &written) {
        QTest::newRow(what) << name << QString() << QString() << -1 << text << written;
    };
    row("フリガナ（全角カタカナ）", u"フリガナ（全角カタカナ）"_qs, u"やまだ　たろう"_qs, u"ヤマダ　タロウ"_qs);
    row("フリガナ from half-width", u"フリガナ"_qs, u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs, u"ヤマダ タロウ"_qs);
    row("ふりがな", u"ふりがな"_qs, u"ヤマダ　タロウ"_qs, u"やまだ　たろう"_qs);
    // The name itself is in hiragana but asks for katakana in brackets; the explicit request
    // decides.
    row("ふりがな（カタカナ）: the script named wins", u"ふりがな（カタカナ）"_qs, u"やまだ"_qs, u"ヤマダ"_qs);
    row("カナ", u"お名前（カナ）"_qs, u"やまだ"_qs, u"ヤマダ"_qs);
    row("ひらがな", u"お名前（ひらがな）"_qs, u"ヤマダ"_qs, u"やまだ"_qs);
    row("半角カナ", u"フリガナ（半角カナ）"_qs, u"ヤマダ　タロウ"_qs, u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs);
    row("half-width words", u"ﾌﾘｶﾞﾅ(半角ｶﾀｶﾅ)"_qs, u"やまだ"_qs, u"ﾔﾏﾀﾞ"_qs);
    // Two requests at once: the full-width digits become half-width and the hyphen goes, leaving
    // seven digits.
    row("郵便番号（半角数字・ハイフンなし）", u"郵便番号（半角数字・ハイフンなし）"_qs, u"１２３－４５６７"_qs,
        u"1234567"_qs);
    row("ハイフン不要", u"電話番号（ハイフン不要）"_qs, u"03-1234-5678"_qs, u"0312345678"_qs);
    row("ハイフン無し", u"電話番号　ハイフン無し"_qs, u"(03) 1234-5678"_qs, u"0312345678"_qs);
    row("数字のみ", u"携帯番号（数字のみ）"_qs, u"090-1234-5678"_qs, u"09012345678"_qs);
    // Widening covers everything narrow: digits, hyphen, katakana and also the space.
    row("全角", u"住所（全角）"_qs, u"千代田1-1 ﾊｲﾂ101"_qs, u"千代田１－１　ハイツ１０１"_qs);
    row("半角", u"電話番号（半角）"_qs, u"０３－１２３４－５６７８"_qs, u"03-1234-5678"_qs);
    row("no words: stored", u"お名前"_qs, u"ﾔﾏﾀﾞ"_qs, u"ﾔﾏﾀﾞ"_qs);
    // Words that name both widths ask for neither, so nothing is converted.
    row("both widths: stored", u"全角・半角どちらでも"_qs, u"ﾔﾏﾀﾞ 03"_qs, u"ﾔﾏﾀﾞ 03"_qs);
    row("both scripts: stored", u"ひらがな・カタカナ"_qs, u"やまだ"_qs, u"やまだ"_qs);
    row("half-width hiragana: stored", u"半角ひらがな"_qs, u"ヤマダ"_qs, u"ヤマダ"_qs);
    // Dropping hyphens would turn 1-1 into 11, another address, so only the width request is
    // followed.
    row("digits of an address: widths only", u"住所（半角・ハイフンなし）"_qs, u"千代田１－１"_qs, u"千代田1-1"_qs);

    QTest::newRow("description") << u"氏名"_qs << u"半角カナで入力してください"_qs << QString() << -1 << u"ヤマダ"_qs
                                 << u"ﾔﾏﾀﾞ"_qs;
    // A limit of 3 or 4 takes one half of a postal code: 123-4567 gives 123 for the first box and
    // 4567 for the second.
    QTest::newRow("postal box of 3") << QString() << QString() << QString() << 3 << u"123-4567"_qs << u"123"_qs;
    QTest::newRow("postal box of 4") << QString() << QString() << QString() << 4 << u"〒123-4567"_qs << u"4567"_qs;
    QTest::newRow("postal box of 3, full width kept")
        << QString() << QString() << QString() << 3 << u"１２３－４５６７"_qs << u"１２３"_qs;
    QTest::newRow("postal box of 3, 半角")
        << u"郵便番号（半角）"_qs << QString() << QString() << 3 << u"１２３－４５６７"_qs << u"123"_qs;
    // Ten digits are no postal code, so there is no half to pick and the text is not cut to fit.
    QTest::newRow("phone in a box of 3: stored")
        << QString() << QString() << QString() << 3 << u"03-1234-5678"_qs << u"03-1234-5678"_qs;
    // The text has 12 characters with hyphens and 10 without, so dropping them makes it fit the
    // box exactly.
    QTest::newRow("phone in a box of 10: digits")
        << QString() << QString() << QString() << 10 << u"03-1234-5678"_qs << u"0312345678"_qs;
    QTest::newRow("postal in a box of 7: digits")
        << QString() << QString() << QString() << 7 << u"123-4567"_qs << u"1234567"_qs;
    QTest::newRow("placeholder 0312345678")
        << u"電話番号"_qs << QString() << u"0312345678"_qs << -1 << u"03-1234-5678"_qs << u"0312345678"_qs;
    QTest::newRow("placeholder 123") << QString() << QString() << u"123"_qs << -1 << u"123-4567"_qs << u"123"_qs;
    QTest::newRow("placeholder 4567") << QString() << QString() << u"4567"_qs << -1 << u"123-4567"_qs << u"4567"_qs;
    // 03-1234 has six digits and so is not a postal code; the placeholder then only shows that
    // hyphens are not wanted.
    QTest::newRow("placeholder 123 for a phone: digits")
        << QString() << QString() << u"123"_qs << -1 << u"03-1234"_qs << u"031234"_qs;
    QTest::newRow("placeholder with hyphens")
        << QString() << QString() << u"03-1234-5678"_qs << -1 << u"０３－１２３４－５６７８"_qs << u"03-1234-5678"_qs;
    QTest::newRow("placeholder in katakana")
        << QString() << QString() << u"ヤマダ　タロウ"_qs << -1 << u"やまだ　はなこ"_qs << u"ヤマダ　ハナコ"_qs;
    QTest::newRow("placeholder in hiragana")
        << QString() << QString() << u"やまだ　たろう"_qs << -1 << u"ヤマダ　ハナコ"_qs << u"やまだ　はなこ"_qs;
    // A placeholder of digits must not change a text that holds none.
    QTest::newRow("placeholder of 123 on a name: stored")
        << QString() << QString() << u"123"_qs << -1 << u"山田"_qs << u"山田"_qs;
    QTest::newRow("nothing said: stored")
        << QString() << QString() << QString() << -1 << u"ﾔﾏﾀﾞ 03-1"_qs << u"ﾔﾏﾀﾞ 03-1"_qs;
}

void TestFieldForm::fieldDecides()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, placeholder);
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(QString, written);
    const TextForm form = ChooseFormForField({name, description, placeholder, maxLength}, text);
    // Comparing with a filled optional makes an empty result a failure, also in the rows that
    // expect the text unchanged.
    QCOMPARE(ApplyTextForm(text, form), std::optional<QString>(written));
}

QTEST_APPLESS_MAIN(TestFieldForm)
#include "test_fieldform.moc"
