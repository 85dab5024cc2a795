/*
 * Runs Qt's text and file dialogs with Japanese labels and turns the outcome into a plain value.
 * The two file functions set the mode first, then pass through nameFileDialog() for the labels and
 * chosenFile() for the run itself. The dialogs live on the stack, so each is gone when its
 * function returns.
 */
#include "desktop/japanesedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace {

const QString Cancel = QStringLiteral("キャンセル");

// The labels of the dialog Qt draws itself; the system's own dialog (on
// Windows) takes the button's and speaks the system's language otherwise.
void nameFileDialog(QFileDialog &dialog, const QString &accept)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所(&I)："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N)："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T)："));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, Cancel);
}

// Blocks until the dialog closes. Cancelling and an empty selection give the same empty string, so
// callers have one case to test.
QString chosenFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> AskForText(QWidget *parent, const QString &title, const QString &label, const QString &text)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(Cancel);
    // nullopt sets cancelling apart from OK on an empty line, which returns an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString AskFileToSave(QWidget *parent, const QString &title, const QString &suggested, const QString &filter)
{
    // The suggested path is split: for /data/a.csv the dialog opens in /data and selectFile()
    // fills in a.csv.
    QFileDialog dialog(parent, title, QFileInfo(suggested).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(QFileInfo(suggested).fileName());
    nameFileDialog(dialog, QStringLiteral("保存(&S)"));
    return chosenFile(dialog);
}

QString AskFileToOpen(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    nameFileDialog(dialog, QStringLiteral("開く(&O)"));
    return chosenFile(dialog);
}
