#pragma once

#include "core/columnstops.h"

#include <QStyledItemDelegate>

// Draws a log line with its TAB characters as column stops; every row is one
// text line high, so the list can lay out any number of rows at once.
class EntryLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stops in pixels from the text's left edge.
    void setStops(const ColumnStops &stops) { m_stops = stops; }
    const ColumnStops &stops() const { return m_stops; }

    // Pixels between the row's left edge and its text.
    static constexpr int TextMargin = 2;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The line as it is: a log line holds no line break for the base class to
    // turn into a line separator, a search that would run through the whole
    // line at every repaint.
    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    // The role the style paints a selected item's text in, found once per style.
    QPalette::ColorRole selectedTextRoleOf(const QStyle *style, const QStyleOptionViewItem &option) const;

    ColumnStops m_stops;
    mutable const QStyle *m_probedStyle = nullptr;
    mutable QString m_probedStyleName;
    mutable QPalette::ColorRole m_selectedTextRole = QPalette::HighlightedText;
};
