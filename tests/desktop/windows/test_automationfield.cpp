/*
 * Checks the path from UI Automation facts to the text a field receives: facts become a field
 * description, the description and the stored text choose a form, and the form rewrites the text.
 * A table drives the answered case, and a separate test covers an element that gave no answer.
 */
#include "core/textforms.h"
#include "desktop/windows/automationfield.h"

#include <QTest>

// What UI Automation tells of a field, as the form a drop onto it takes.
class TestAutomationField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nameAndHelpTextDecide_data();
    void nameAndHelpTextDecide();
    void anElementThatDidNotAnswerSaysNothing();
};

void TestAutomationField::nameAndHelpTextDecide_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("helpText");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    // The half-width ﾀﾞ is two characters and becomes the single ダ; the blank turns full-width
    // too.
    QTest::newRow("help text: 全角") << u"氏名"_qs << u"全角で入力してください"_qs << u"ﾔﾏﾀﾞ ﾀﾛｳ"_qs
                                     << u"ヤマダ　タロウ"_qs;
    QTest::newRow("name: フリガナ（全角カタカナ）")
        << u"フリガナ（全角カタカナ）"_qs << QString() << u"やまだ　たろう"_qs << u"ヤマダ　タロウ"_qs;
    QTest::newRow("name: ふりがな") << u"ふりがな"_qs << QString() << u"ヤマダ"_qs << u"やまだ"_qs;
    QTest::newRow("help text: ハイフン不要")
        << u"電話番号"_qs << u"半角数字、ハイフン不要"_qs << u"03-1234-5678"_qs << u"0312345678"_qs;
    // With no hint in either text, the half-width value must come through unchanged.
    QTest::newRow("nothing said") << u"お名前"_qs << QString() << u"ﾔﾏﾀﾞ"_qs << u"ﾔﾏﾀﾞ"_qs;
}

void TestAutomationField::nameAndHelpTextDecide()
{
    QFETCH(QString, name);
    QFETCH(QString, helpText);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    UiaElementFacts facts;
    facts.answered = true;
    facts.name = name.toStdWString();
    facts.helpText = helpText.toStdWString();
    const FieldDescription field = FieldOfElement(facts);
    QCOMPARE(field.name, name);
    QCOMPARE(field.description, helpText);
    QCOMPARE(field.maxLength, -1);
    // The expected text is wrapped in an optional, so a form that yields no value fails too.
    QCOMPARE(ApplyTextForm(stored, ChooseFormForField(field, stored)), std::optional<QString>(written));
}

void TestAutomationField::anElementThatDidNotAnswerSaysNothing()
{
    UiaElementFacts facts;
    // The name holds a word that decides the form elsewhere, so an empty description shows that it
    // was ignored.
    facts.name = L"全角";
    QCOMPARE(FieldOfElement(facts), FieldDescription{});
}

QTEST_APPLESS_MAIN(TestAutomationField)
#include "test_automationfield.moc"
