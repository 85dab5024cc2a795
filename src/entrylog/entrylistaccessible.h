#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class EntryListView;

// The entry list as screen readers see it: a list whose items are the rows
// in sight, each named by its line. Only the rows in sight are offered, so a
// log of a million lines costs a reader no more than a short one; the item
// interfaces are made when asked for and kept until the rows move.
class EntryListAccessible final : public QAccessibleWidget {
public:
    explicit EntryListAccessible(EntryListView *view);
    ~EntryListAccessible() override;

    // Makes Qt ask this class for every EntryListView.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The child index of a row in sight, -1 for one out of sight.
    int childOfRow(int row) const;
    // The rows were added, removed or reordered: the items made so far no
    // longer stand for the same lines.
    void forgetRows();

private:
    EntryListView *view() const;
    QAccessibleInterface *rowItem(int row) const;

    mutable QHash<int, QAccessible::Id> m_items;  // by row
};

// One row of the entry list.
class EntryRowAccessible final : public QAccessibleInterface {
public:
    EntryRowAccessible(EntryListView *view, int row) : m_view(view), m_row(row) {}

    int row() const { return m_row; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QPointer<EntryListView> m_view;
    int m_row;
};
