#pragma once

#include <QAbstractItemView>

// A list of rows one text line high each, as a list box is. Every row's place
// follows from its number, so the view keeps nothing per row and needs no
// layout pass: adding a line to a log of a million is as quick as to a short
// one. Rows are drawn by the item delegate. Screen readers see the rows in
// sight (EntryListAccessible).
class EntryListView final : public QAbstractItemView {
    Q_OBJECT
public:
    explicit EntryListView(QWidget *parent = nullptr);

    int rowHeight() const;

    // The rows in sight, wholly or in part.
    struct Rows {
        int first = 0;
        int count = 0;
    };
    Rows rowsInSight() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

protected Q_SLOTS:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    int rowCount() const;
    int rowAt(int y) const;  // -1 outside the rows
    void rowsChanged();      // the row count changed: scroll range and picture
    void rowsMoved();        // rows stand for other lines than before: readers are told
    void rowsScrolled();     // other rows came into sight: readers are told
};
