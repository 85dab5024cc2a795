#pragma once

#include "core/entryfilter.h"
#include "core/entrylog.h"
#include "core/entrysortkey.h"
#include "core/entrytotals.h"
#include "core/logsearch.h"

#include <QDate>
#include <QFutureWatcher>
#include <QSortFilterProxyModel>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class EntryLogModel;

// The log as the list shows it: the lines the search lets through, in the
// order of the column the user sorts by, or in the log's own order. Views
// work in its rows; mapToSource gives the log's position of a row, which is
// what the editor and the delete act on.
//
// The search looks at a folded copy of each line, made once; a word made
// longer looks only among the lines already shown. A large log is searched
// on a thread of its own, the lines of the last search shown meanwhile.
class EntryViewModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit EntryViewModel(EntryLogModel &log, QObject *parent = nullptr);
    ~EntryViewModel() override;

    void setSearch(const QString &query);
    bool isFiltered() const { return !m_filter.isEmpty(); }
    // A search asked for is not shown yet.
    bool isSearching() const { return m_searching != nullptr; }

    // Logs from this many lines on are searched off this thread.
    static inline qsizetype BackgroundLines = 50000;

    // Overdue lines are marked, and the overdue search word found, as of today.
    void setToday(QDate today);

    // No column: the log's own order.
    void sortOn(std::optional<EntryColumn> column, Qt::SortOrder order = Qt::AscendingOrder);
    std::optional<EntryColumn> sortColumn() const { return m_column; }

    // The totals of the lines shown, kept as lines come and go.
    const EntryTotals &shownTotals() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The lines shown are those of the search last asked for.
    void searchShown();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const QString &lineAt(int sourceRow) const;
    void search();
    void searchFinished();
    void show(LogSearch::Result result, const EntryFilter &filter);
    void linesInserted(int first, int last);
    void linesRemoving(int first, int last);
    void linesRemoved(int first, int last);
    void linesRearranging(const EntryLog::Rearranged &rearranged);
    void linesReplaced();
    void computeKeys();
    qint64 keyOf(const QString &line) const;

    // A search under way on the thread, and what it was asked.
    struct Search {
        EntryFilter filter;
        quint64 generation = 0;
        std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    };

    EntryLogModel &m_log;
    QString m_query;
    QDate m_today;
    EntryFilter m_filter;          // the search shown
    EntryFilter m_wanted;          // the search asked for
    std::vector<char> m_accepted;  // by log line, whether m_filter shows it; empty without a filter
    QStringList m_folded;          // by log line, once made: EntryFilter::fold
    quint64 m_generation = 0;      // counts the changes of the log's lines
    std::unique_ptr<Search> m_searching;
    QFutureWatcher<LogSearch::Result> m_watcher;
    QThreadPool m_pool;
    std::optional<EntryColumn> m_column;
    std::vector<qint64> m_keys;  // of each log line, by m_column: see keyOf
    EntryTotals m_shown;         // of the lines m_filter shows
    bool m_followed = false;     // the layout change under way was followed line by line
    bool m_searchAgain = false;  // and lines it added are to be searched on the thread
    bool m_partial = false;      // m_accepted has not looked at every line: no search narrows it
};
