/*
 * Lets the user look over the entries read from a CSV file and choose whether rows the log already
 * holds are added too. The constructor builds the widgets and showChoice fills them, once at the
 * end of construction and again whenever the box is toggled. The lines held by PreviewRows are
 * both what the table shows and what chosenLines returns, so the two cannot differ. Nothing here
 * writes to the log; the caller takes the chosen lines.
 */
#include "entrylog/csvimportpreview.h"

#include "core/entryrecord.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The entries to add as a table of their four fields, read from the lines
// as they are drawn, so a file of any size shows at once.
class PreviewRows final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(QStringList lines)
    {
        // The row count changes with the list, so the swap has to happen inside a reset for the
        // view to drop its old indexes.
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    const QStringList &lines() const { return m_lines; }

    // A valid parent is a cell, and cells have no children: the table is flat.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        // The line is split anew for each cell asked for; nothing is cached, so setLines has only
        // the list to replace.
        return RecordFields(m_lines[index.row()]).inOrder[std::size_t(index.column())].toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row headings come from the base class, which numbers them from 1.
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_columns.value(section);
    }

private:
    const QStringList m_columns = EntryCsv::header().split(u',');  // asked for at every paint
    QStringList m_lines;
};

// Keeps copies of what it needs from read, so the result need not outlive the call. Of the refused
// rows only the count is kept; their list goes straight into the text box.
CsvImportPreview::CsvImportPreview(const QString &fileName, const EntryCsv::ReadResult &read, EntryCsv::Novelty parted,
                                   QWidget *parent)
    : QDialog(parent), m_fileName(fileName), m_encoding(read.encoding), m_refused(read.refusedCount),
      m_lines(read.lines), m_read(std::move(parted))
{
    setObjectName(QStringLiteral("CsvImportPreview"));
    setWindowTitle(QStringLiteral("CSV から読み込む"));
    auto *layout = new QVBoxLayout(this);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_addKnown = new QCheckBox(QStringLiteral("同じ内容の行も加える"), this);
    m_addKnown->setObjectName(QStringLiteral("AddKnown"));
    // With no known rows the box cannot be ticked, and the fresh lines are the whole choice.
    m_addKnown->setEnabled(!m_read.known.isEmpty());
    layout->addWidget(m_addKnown);

    m_rows = new PreviewRows(this);
    auto *table = new QTableView(this);
    table->setObjectName(QStringLiteral("Entries"));
    table->setModel(m_rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAccessibleName(QStringLiteral("加える応募"));
    layout->addWidget(table, 3);

    if (!read.refused.isEmpty()) {
        auto *caption = new QLabel(QStringLiteral("読み込めない行（加えません）："), this);
        auto *refused = new QPlainTextEdit(report(read.refused, read.refusedCount), this);
        refused->setObjectName(QStringLiteral("Refused"));
        refused->setReadOnly(true);
        refused->setAccessibleName(caption->text());
        layout->addWidget(caption);
        layout->addWidget(refused, 1);
    }

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("読み込む"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("Import"));
    buttons->addButton(QStringLiteral("中止"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_addKnown, &QCheckBox::toggled, this, &CsvImportPreview::showChoice);
    // The connection does not fire for the initial state, so the first fill is made by hand, after
    // the table, summary and button it uses exist.
    showChoice();
    resize(640, 420);
}

QStringList CsvImportPreview::chosenLines() const
{
    return m_rows->lines();
}

void CsvImportPreview::showChoice()
{
    const bool addingKnown = m_addKnown->isChecked();
    // m_lines rather than fresh plus known, so that the known rows keep their places in file
    // order.
    m_rows->setLines(addingKnown ? m_lines : m_read.fresh);
    // One arg call fills all three places in a single pass, so a file name containing "%2" is
    // shown as it is.
    m_summary->setText(QStringLiteral("%1\n文字コード：%2\n%3")
                           .arg(m_fileName, EntryCsv::EncodingName(m_encoding),
                                summary(m_rows->lines().size(), m_read.known.size(), m_refused, addingKnown)));
    // A disabled button cannot accept the dialog, so an accepted one has at least one line.
    m_import->setEnabled(!m_rows->lines().isEmpty());
}

// entries already includes the known rows when addingKnown is set. With ten entries read, three of
// them known, the text says 7 are added and 3 are not, or, once ticked, 10 with the 3 among them.
QString CsvImportPreview::summary(qsizetype entries, qsizetype known, qsizetype refused, bool addingKnown)
{
    QString text = QStringLiteral("%1件の応募を加えます。").arg(entries);
    if (known > 0)
        text += addingKnown ? QStringLiteral("応募データに同じ内容の行が既にある %1件も加えます。").arg(known)
                            : QStringLiteral("応募データに同じ内容の行が既にある %1件は加えません。").arg(known);
    if (refused > 0)
        text += QStringLiteral("読み込めない行が %1行あります（下の一覧）。").arg(refused);
    text += entries > 0 ? QStringLiteral("「読み込む」を押すまで何も書き込みません。")
                        : QStringLiteral("加えられる行がありません。");
    return text;
}

QString CsvImportPreview::report(const QList<EntryCsv::RefusedRow> &refused, qsizetype count)
{
    QStringList lines;
    for (const EntryCsv::RefusedRow &row : refused)
        lines << QStringLiteral("%1行目：%2").arg(row.line).arg(row.reason);
    // count may exceed the rows listed: with 20 listed of 25, a last line says that 5 more could
    // not be read.
    if (count > refused.size())
        lines << QStringLiteral("ほかに %1行、読み込めない行があります。").arg(count - refused.size());
    return lines.join(u'\n');
}
