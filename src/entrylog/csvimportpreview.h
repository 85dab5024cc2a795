#pragma once

#include "entrylog/entrycsv.h"

#include <QDialog>

class QPushButton;

// Shows what a CSV file would add to the log, and which of its rows could
// not be read and why, before anything is written. Accepted only by its
// "読み込む" button, and only when there is something to add.
class CsvImportPreview final : public QDialog {
    Q_OBJECT
public:
    CsvImportPreview(const QString &fileName, const EntryCsv::ReadResult &read, QWidget *parent = nullptr);

    QPushButton *importButton() const { return m_import; }

    static QString summary(qsizetype entries, qsizetype refused);
    static QString report(const QList<EntryCsv::RefusedRow> &refused);

private:
    QPushButton *m_import = nullptr;
};
