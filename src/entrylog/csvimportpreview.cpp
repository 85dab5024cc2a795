#include "entrylog/csvimportpreview.h"

#include "entrylog/entryrecord.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CsvImportPreview::CsvImportPreview(const QString &fileName, const EntryCsv::ReadResult &read, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CsvImportPreview"));
    setWindowTitle(QStringLiteral("CSV から読み込む"));
    auto *layout = new QVBoxLayout(this);

    auto *summary = new QLabel(
        QStringLiteral("%1\n%2").arg(fileName, CsvImportPreview::summary(read.lines.size(), read.refused.size())),
        this);
    summary->setObjectName(QStringLiteral("Summary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto *table = new QTableWidget(int(read.lines.size()), 4, this);
    table->setObjectName(QStringLiteral("Entries"));
    table->setHorizontalHeaderLabels(EntryCsv::header().split(u','));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < read.lines.size(); ++row) {
        const auto fields = RecordFields(read.lines[row]);
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem(fields[std::size_t(column)].toString()));
    }
    table->setAccessibleName(QStringLiteral("加える応募"));
    layout->addWidget(table, 3);

    if (!read.refused.isEmpty()) {
        auto *caption = new QLabel(QStringLiteral("読み込めない行（加えません）："), this);
        auto *refused = new QPlainTextEdit(report(read.refused), this);
        refused->setObjectName(QStringLiteral("Refused"));
        refused->setReadOnly(true);
        refused->setAccessibleName(caption->text());
        layout->addWidget(caption);
        layout->addWidget(refused, 1);
    }

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("読み込む"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("Import"));
    m_import->setEnabled(!read.lines.isEmpty());
    buttons->addButton(QStringLiteral("中止"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

QString CsvImportPreview::summary(qsizetype entries, qsizetype refused)
{
    QString text = QStringLiteral("%1件の応募を加えます。").arg(entries);
    if (refused > 0)
        text += QStringLiteral("読み込めない行が %1行あります（下の一覧）。").arg(refused);
    text += entries > 0 ? QStringLiteral("「読み込む」を押すまで何も書き込みません。")
                        : QStringLiteral("加えられる行がありません。");
    return text;
}

QString CsvImportPreview::report(const QList<EntryCsv::RefusedRow> &refused)
{
    QStringList lines;
    for (const EntryCsv::RefusedRow &row : refused)
        lines << QStringLiteral("%1行目：%2").arg(row.line).arg(row.reason);
    return lines.join(u'\n');
}
