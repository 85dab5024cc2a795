#pragma once

#include "core/entryfilter.h"
#include "core/entrylog.h"
#include "core/entryroworder.h"
#include "core/entrysortkey.h"
#include "core/entrytotals.h"
#include "core/logsearch.h"

#include <QAbstractProxyModel>
#include <QDate>
#include <QFutureWatcher>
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
// Showing every line in the log's own order, its rows are the log's: no
// table of rows is kept, and a line added or taken out costs nothing here.
// Otherwise the rows shown are listed in their order, and a line added or
// taken out finds its place in the list by halving it.
//
// The search looks at a folded copy of each line, made once; a word made
// longer looks only among the lines already shown. A large log is searched
// on a thread of its own, the lines of the last search shown meanwhile.
class EntryViewModel final : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit EntryViewModel(EntryLogModel &log, QObject *parent = nullptr);
    ~EntryViewModel() override;

    void setSearch(const QString &query);
    bool isFiltered() const { return !m_filter.isEmpty(); }
    // A search or a sort asked for is not shown yet.
    bool isSearching() const { return m_searching != nullptr || m_sorting != nullptr; }

    // Logs from this many lines on are searched and sorted off this thread.
    static inline qsizetype BackgroundLines = 50000;

    // Overdue lines are marked, and the overdue search word found, as of today.
    void setToday(QDate today);

    // No column: the log's own order. Lines equal on the column keep the
    // log's order among themselves, reversed with the rest when descending;
    // texts that name no day come last either way. A large log is sorted on
    // the thread, in the order shown before meanwhile.
    void sortOn(std::optional<EntryColumn> column, Qt::SortOrder order = Qt::AscendingOrder);
    // The order asked for, shown or not yet.
    std::optional<EntryColumn> sortColumn() const { return m_wantedColumn; }
    Qt::SortOrder sortOrder() const { return m_wantedOrder; }

    // The totals of the lines shown, kept as lines come and go.
    const EntryTotals &shownTotals() const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // What a search on the thread gives: the lines it found, and in a
    // sorted list, the rows they make, in order.
    struct Searched {
        LogSearch::Result result;
        std::vector<int> rows;
        bool ordered = false;
    };

    // What a sort on the thread gives: every line's key, the rows in order.
    struct SortedRows {
        std::vector<qint64> keys;
        std::vector<int> rows;
    };

Q_SIGNALS:
    // The lines shown are those of the search last asked for (or, after a
    // sort on the thread, in the order asked for).
    void searchShown();

private:
    // What the persistent indexes (the selection, the current line) stand
    // for while the rows shown are made again.
    struct Kept {
        QModelIndexList indexes;
        std::vector<QPersistentModelIndex> lines;  // by index: its log line, followed by the log
    };

    const QString &lineAt(int sourceRow) const;
    bool listsRows() const { return !m_filter.isEmpty() || m_column.has_value(); }
    bool accepts(int sourceRow) const;
    EntryRowOrder rowOrder() const;
    int placeOf(int sourceRow) const;
    int shownRowOf(int sourceRow) const;
    void makeRows();
    Kept beginRelayout();
    void endRelayout(const Kept &kept);
    void keepPersistent(const Kept &kept);
    void showOrder(std::optional<EntryColumn> column, Qt::SortOrder order);
    void sortOnThread();
    void sortFinished();
    void search();
    void searchFinished();
    void show(LogSearch::Result result, const EntryFilter &filter, std::vector<int> *ordered = nullptr);
    void linesAboutToBeInserted(int first, int last);
    void linesInserted(int first, int last);
    void linesRemoving(int first, int last);
    void linesRemoved(int first, int last);
    void linesAboutToBeRearranged();
    void linesRearranging(const EntryLog::Rearranged &rearranged);
    void linesRearranged();
    void linesReplaced();
    void followReplacedLines();
    void computeKeys();

    // A search under way on the thread, and what it was asked.
    struct Search {
        EntryFilter filter;
        quint64 generation = 0;
        std::optional<EntryColumn> column;  // the order shown, in which it puts the lines it finds
        Qt::SortOrder order = Qt::AscendingOrder;
        std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    };

    // A sort under way on the thread, and what it was asked.
    struct Sorting {
        EntryColumn column;
        Qt::SortOrder order;
        quint64 generation = 0;  // of the log's lines
        quint64 searches = 0;    // of the searches shown
    };

    EntryLogModel &m_log;
    QString m_query;
    QDate m_today;
    EntryFilter m_filter;          // the search shown
    EntryFilter m_wanted;          // the search asked for
    std::vector<char> m_accepted;  // by log line, whether m_filter shows it; empty without a filter
    FoldedLines m_folded;          // by log line, once made: EntryFilter::fold
    quint64 m_generation = 0;      // counts the changes of the log's lines
    std::unique_ptr<Search> m_searching;
    QFutureWatcher<Searched> m_watcher;
    QThreadPool m_pool;
    std::optional<EntryColumn> m_column;  // the order shown
    Qt::SortOrder m_order = Qt::AscendingOrder;
    std::optional<EntryColumn> m_wantedColumn;  // the order asked for
    Qt::SortOrder m_wantedOrder = Qt::AscendingOrder;
    std::unique_ptr<Sorting> m_sorting;
    QFutureWatcher<SortedRows> m_sortWatcher;
    quint64 m_searchesShown = 0;
    std::vector<qint64> m_keys;  // of each log line, by m_column: EntryRowOrder::keyOf
    std::vector<int> m_rows;     // when listsRows(): the log line of each row, in the order shown
    EntryTotals m_shown;         // of the lines m_filter shows
    Kept m_rearranging;          // through a change of the log's layout
    bool m_followed = false;     // the layout change under way was followed line by line
    bool m_searchAgain = false;  // and lines it added are to be searched on the thread
    bool m_partial = false;      // m_accepted has not looked at every line: no search narrows it
    bool m_inserting = false;    // rows told as inserted at once, as the log's (no table of rows)
    bool m_removing = false;     // rows told as removed at once, as the log's
};
