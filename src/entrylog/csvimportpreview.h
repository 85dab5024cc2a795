#pragma once

#include "core/entrycsv.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class PreviewRows;

// Shows what a CSV file would add to the log, how the file was read, which
// of its rows the log already holds and which could not be read and why,
// before anything is written. Rows the log already holds are left out unless
// 「同じ内容の行も加える」 is ticked. Accepted only by its "読み込む" button,
// and only when there is something to add.
class CsvImportPreview final : public QDialog {
    Q_OBJECT
public:
    // parted: the entries read, parted by what the log holds already
    // (EntryCsv::PartByLog), which costs a pass over a large log and is
    // best done beside the window.
    CsvImportPreview(const QString &fileName, const EntryCsv::ReadResult &read, EntryCsv::Novelty parted,
                     QWidget *parent = nullptr);

    // The log lines "読み込む" adds, in file order.
    QStringList chosenLines() const;

    QPushButton *importButton() const { return m_import; }
    QCheckBox *addKnownBox() const { return m_addKnown; }

    static QString summary(qsizetype entries, qsizetype known, qsizetype refused, bool addingKnown);
    // The refused rows read kept (the first of them, see
    // EntryCsv::KeptRefusedRows) by line and reason, and how many more
    // there are of count.
    static QString report(const QList<EntryCsv::RefusedRow> &refused, qsizetype count);

private:
    void showChoice();

    QString m_fileName;
    EntryCsv::Encoding m_encoding;
    qsizetype m_refused = 0;
    QStringList m_lines;  // every entry read, in file order
    EntryCsv::Novelty m_read;
    PreviewRows *m_rows = nullptr;
    QLabel *m_summary = nullptr;
    QCheckBox *m_addKnown = nullptr;
    QPushButton *m_import = nullptr;
};
