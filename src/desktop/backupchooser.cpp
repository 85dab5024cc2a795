/*
 * Lets the user pick one row while a read-only pane shows what the caller's preview function
 * returns for its path. The list's current item is the only record of the choice, and its index is
 * looked up in m_rows, so items and rows must keep the same order. Each change of current item
 * refills the pane and sets whether 戻す is enabled. Accepting only closes the dialog; nothing is
 * put back here.
 */
#include "desktop/backupchooser.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

BackupChooser::BackupChooser(const QString &title, const QList<Row> &rows,
                             std::function<QString(const QString &)> preview, QWidget *parent)
    : QDialog(parent), m_rows(rows), m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("BackupChooser"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);

    auto *listLabel = new QLabel(rows.isEmpty() ? QStringLiteral("バックアップはまだありません。")
                                                : QStringLiteral("戻すバックアップ(&B)："),
                                 this);
    layout->addWidget(listLabel);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("BackupList"));
    m_list->setAccessibleName(QStringLiteral("バックアップの一覧"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("日時"), QStringLiteral("内容")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (const Row &row : rows) {
        auto *item = new QTreeWidgetItem(m_list, {row.when, row.summary});
        item->setData(0, Qt::AccessibleTextRole, QString(row.when + QStringLiteral("　") + row.summary));
    }
    listLabel->setBuddy(m_list);
    layout->addWidget(m_list, 1);

    auto *contentsLabel = new QLabel(QStringLiteral("選んだバックアップの中身(&C)："), this);
    layout->addWidget(contentsLabel);
    m_contents = new QPlainTextEdit(this);
    m_contents->setObjectName(QStringLiteral("BackupContents"));
    m_contents->setAccessibleName(QStringLiteral("選んだバックアップの中身"));
    m_contents->setReadOnly(true);
    m_contents->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_contents->setTabChangesFocus(true);
    contentsLabel->setBuddy(m_contents);
    layout->addWidget(m_contents, 2);

    auto *buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(QStringLiteral("戻す"), QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    m_restore->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::currentItemChanged, this, &BackupChooser::showChosen);
    // Activating an item does not go through 戻す, so its disabled state is no guard here and the
    // path is checked again.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] {
        if (!chosenPath().isEmpty())
            accept();
    });
    choose(0);
    // With no rows, choose(0) changes nothing and sends no signal; this call is what disables 戻す
    // then.
    showChosen();
    m_list->setFocus();
    resize(560, 420);
}

QString BackupChooser::chosenPath() const
{
    // Without a current item the index is -1, which the range check turns into an empty path.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    return row >= 0 && row < m_rows.size() ? m_rows[row].path : QString();
}

void BackupChooser::choose(int row)
{
    // A row out of range gives a null item, and the current choice stays.
    if (QTreeWidgetItem *item = m_list->topLevelItem(row))
        m_list->setCurrentItem(item);
}

void BackupChooser::showChosen()
{
    const QString path = chosenPath();
    // The preview runs within the selection change, and never for an empty path; with rows present
    // it must hold a callable.
    m_contents->setPlainText(path.isEmpty() ? QString() : m_preview(path));
    m_restore->setEnabled(!path.isEmpty());
}

QString BackupChooser::whenText(const QDateTime &made)
{
    // Fields are zero-padded on a 24-hour clock: 9:07:02 in the evening ends in 21:07:02.
    return made.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}
