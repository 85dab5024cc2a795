/*
 * Installs Qt's Japanese texts on the running application, then reads them back from widgets Qt
 * builds itself: a text box's context menu and a dialog's Cancel button.
 */
#include "desktop/qttranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// ctest runs it with LANG=C.UTF-8: Qt's texts are Japanese whatever the
// system's language.
class TestQtTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void textBoxMenuIsJapanese();
    void standardButtonsAreJapanese();
};

void TestQtTranslation::initTestCase()
{
    // Runs before the other tests; if it fails, Qt Test skips them.
    QVERIFY(InstallQtJapanese(*QCoreApplication::instance()));
}

void TestQtTranslation::textBoxMenuIsJapanese()
{
    QLineEdit box(QStringLiteral("text"));
    // The caller owns this menu.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    // Separators have no text, and what follows a tab is the shortcut: "元に戻す(&U)\tCtrl+Z" gives
    // "元に戻す(&U)".
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    QCOMPARE(texts,
             (QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除",
                          "すべてを選択"}));
}

void TestQtTranslation::standardButtonsAreJapanese()
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

QTEST_MAIN(TestQtTranslation)
#include "test_qttranslation.moc"
