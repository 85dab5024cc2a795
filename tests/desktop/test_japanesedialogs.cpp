#include "desktop/japanesedialogs.h"
#include "support/filebytes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Qt's dialogs as the program opens them, with no translation of Qt's own
// loaded (as where it is missing): every button and label is Japanese, and
// Enter and Esc answer them.
class TestJapaneseDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textQuestionSpeaksJapanese_data();
    void textQuestionSpeaksJapanese();
    void fileDialogsSpeakJapanese_data();
    void fileDialogsSpeakJapanese();
};

namespace {

// Runs what is to be done with the dialog once its own event loop runs it;
// a dialog the test could not answer is closed, so the test goes on.
void whenShown(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            act(dialog);
        if (dialog == QApplication::activeModalWidget())
            dialog->close();
    });
}

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (const QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
        for (const QAbstractButton *button : box->buttons())
            if (button->isVisibleTo(dialog))
                texts << button->text();
    return texts;
}

QStringList labelTexts(QWidget *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

}  // namespace

void TestJapaneseDialogs::textQuestionSpeaksJapanese_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answered");
    QTest::newRow("Enter is OK") << QStringLiteral("Return") << true;
    QTest::newRow("Esc is キャンセル") << QStringLiteral("Escape") << false;
}

void TestJapaneseDialogs::textQuestionSpeaksJapanese()
{
    QFETCH(QString, key);
    QFETCH(bool, answered);
    QStringList buttons, labels;
    QString title;
    bool typedIntoTheBox = false;
    whenShown([&](QWidget *dialog) {
        buttons = buttonTexts(dialog);
        labels = labelTexts(dialog);
        title = dialog->windowTitle();
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!edit || edit->window() != dialog || edit->text() != u"花子")
            return;
        // The text is selected whole: what is typed goes after it here.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("2"));
        typedIntoTheBox = true;
        QTest::keyClick(edit, key == u"Return" ? Qt::Key_Return : Qt::Key_Escape);
    });
    const std::optional<QString> text
        = AskForText(nullptr, QStringLiteral("名前を変更"), QStringLiteral("新しい名前(&N)："), QStringLiteral("花子"));
    // The system's message boxes name their buttons so in Japanese.
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    QCOMPARE(labels, QStringList{QStringLiteral("新しい名前(&N)：")});
    QCOMPARE(title, QStringLiteral("名前を変更"));
    QVERIFY2(typedIntoTheBox, "the box holds the text given, with the keyboard's focus");
    QCOMPARE(text.has_value(), answered);
    if (answered)
        QCOMPARE(*text, QStringLiteral("花子2"));
}

void TestJapaneseDialogs::fileDialogsSpeakJapanese_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("accept");
    QTest::newRow("a file to write") << true << QStringLiteral("保存(&S)");
    QTest::newRow("a file to read") << false << QStringLiteral("開く(&O)");
}

void TestJapaneseDialogs::fileDialogsSpeakJapanese()
{
    QFETCH(bool, saving);
    QFETCH(QString, accept);
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("応募.csv"));
    QVERIFY(writeBytes(existing, "a,b,c,d\r\n"));
    QStringList buttons, labels;
    whenShown([&](QWidget *dialog) {
        buttons = buttonTexts(dialog);
        labels = labelTexts(dialog);
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            name->setText(QStringLiteral("応募.csv"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    const QString filter = QStringLiteral("CSV ファイル (*.csv)");
    const QString chosen = saving
        ? AskFileToSave(nullptr, QStringLiteral("CSV に書き出す"), dir.filePath(QStringLiteral("talvex.csv")), filter)
        : AskFileToOpen(nullptr, QStringLiteral("CSV から読み込む"), dir.path(), filter);
    QCOMPARE(buttons, (QStringList{accept, QStringLiteral("キャンセル")}));
    for (const QString &label :
         {QStringLiteral("場所(&I)："), QStringLiteral("ファイル名(&N)："), QStringLiteral("ファイルの種類(&T)：")})
        QVERIFY2(labels.contains(label), qPrintable(labels.join(u'|')));
    // Enter chooses the file; one that exists is the caller's to ask about.
    QCOMPARE(QFileInfo(chosen), QFileInfo(existing));

    whenShown([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(AskFileToOpen(nullptr, QStringLiteral("CSV から読み込む"), dir.path(), filter).isEmpty());
}

QTEST_MAIN(TestJapaneseDialogs)
#include "test_japanesedialogs.moc"
