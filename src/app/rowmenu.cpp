/*
 * Builds the context menu of one row from what FormChoices finds for its text. The same numbered
 * choices appear twice, once to copy and once to arm the next drag, and picking one calls the
 * matching function in Actions; the menu itself changes no palette state. Its contents are fixed
 * at construction, so a later change of the row needs a new menu.
 */
#include "app/rowmenu.h"

#include "core/formchoices.h"

#include <QFontMetrics>

namespace {

// Wide enough for a postal address in the menu's font; longer results are
// cut in the middle.
constexpr int ResultWidthPx = 320;

QString itemText(int number, const FormChoice &choice, const QFontMetrics &metrics)
{
    QString result = metrics.elidedText(choice.result, Qt::ElideMiddle, ResultWidthPx);
    // Done after eliding, so that a doubled & neither counts towards the width nor gets split: A&B
    // becomes A&&B, which the menu draws as A&B.
    result.replace(u'&', QStringLiteral("&&"));
    // Digits 1 to 9 serve as access keys; later choices get none, as &10 would repeat key 1.
    const QString key = number < 10 ? QStringLiteral("&%1 ").arg(number) : QString();
    return QStringLiteral("%1%2：%3").arg(key, choice.name, result);
}

}  // namespace

RowMenu::RowMenu(const QString &text, const QString &detail, bool armed, bool choosesByField, Actions actions,
                 QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("rowMenu"));
    setAccessibleName(QStringLiteral("%1の形").arg(detail));
    const QList<FormChoice> choices = FormChoices(text);
    const QFontMetrics metrics(font());

    if (choices.isEmpty())
        addAction(QStringLiteral("ほかの形はありません"))->setEnabled(false);
    int number = 1;
    for (const FormChoice &choice : choices) {
        QAction *copy = addAction(itemText(number++, choice, metrics));
        copy->setObjectName(QStringLiteral("copyForm"));
        copy->setToolTip(QStringLiteral("「%1」をコピーします").arg(choice.result));
        // Function and form are captured by value: choices and actions are gone once the
        // constructor returns.
        connect(copy, &QAction::triggered, this, [f = actions.copy, form = choice.form] { f(form); });
    }

    addSeparator();
    QMenu *next = addMenu(QStringLiteral("次のドラッグで書き込む形(&D)"));
    next->setObjectName(QStringLiteral("armMenu"));
    next->setAccessibleName(QStringLiteral("次のドラッグで書き込む形"));
    // Stays enabled for an armed row without other forms, so that it can still be disarmed.
    next->setEnabled(!choices.isEmpty() || armed);
    number = 1;
    for (const FormChoice &choice : choices) {
        QAction *arm = next->addAction(itemText(number++, choice, metrics));
        arm->setObjectName(QStringLiteral("armForm"));
        connect(arm, &QAction::triggered, this, [f = actions.arm, form = choice.form] { f(form); });
    }
    if (armed) {
        next->addSeparator();
        QAction *disarm = next->addAction(QStringLiteral("元の文字のまま(&O)\tEsc"));
        disarm->setObjectName(QStringLiteral("disarm"));
        connect(disarm, &QAction::triggered, this, [f = actions.disarm] { f(); });
    }

    addSeparator();
    QAction *byField = addAction(QStringLiteral("入力欄に合わせて変換する(&A)"));
    byField->setObjectName(QStringLiteral("chooseByField"));
    byField->setCheckable(true);
    // Set before connecting, so that the initial state does not call chooseByField.
    byField->setChecked(choosesByField);
    connect(byField, &QAction::toggled, this, [f = actions.chooseByField](bool on) { f(on); });
}
