#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// Chooses a backup copy to put back: the copies newest first, each with
// when it was made and what it holds, and under them the chosen one's
// contents, so the user sees what comes back before anything is replaced.
// Arrow keys choose, Enter puts back (戻す), Esc cancels.
class BackupChooser final : public QDialog {
    Q_OBJECT
public:
    struct Row {
        QString when;     // as the list shows it
        QString summary;  // what the copy holds
        QString path;
    };
    // preview: the chosen copy's contents as text.
    BackupChooser(const QString &title, const QList<Row> &rows, std::function<QString(const QString &)> preview,
                  QWidget *parent = nullptr);

    // The copy chosen; empty when there is none.
    QString chosenPath() const;
    void choose(int row);

    // How a copy's time is shown.
    static QString whenText(const QDateTime &made);

private:
    void showChosen();

    QList<Row> m_rows;
    std::function<QString(const QString &)> m_preview;
    QTreeWidget *m_list = nullptr;
    QPlainTextEdit *m_contents = nullptr;
    QPushButton *m_restore = nullptr;
};
