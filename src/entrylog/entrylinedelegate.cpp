#include "entrylog/entrylinedelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

void EntryLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics metrics(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(opt.rect);
    const int origin = opt.rect.left() + TextMargin;
    const int baseline = opt.rect.top() + (opt.rect.height() - metrics.height()) / 2 + metrics.ascent();

    // Only what can show is looked at: a segment is searched and measured no
    // further than a prefix that already fills the row (every character is
    // at least a pixel or so wide), and segments past the right edge are
    // never reached, as each TAB moves right. So a repaint costs the same
    // however long a line is.
    const qsizetype prefix = 2 * qsizetype(std::max(opt.rect.width(), 0)) + 16;
    QStringView rest(line);
    int left = 0;  // the segment's left edge, from origin
    for (bool first = true;; first = false) {
        if (!first)
            left = m_stops.next(left);
        if (origin + left > opt.rect.right())
            break;
        const QStringView window = rest.first(std::min(rest.size(), prefix));
        const qsizetype tab = window.indexOf(u'\t');
        QStringView segment = tab < 0 ? window : window.first(tab);
        if (tab < 0 && segment.size() < rest.size() && segment.back().isHighSurrogate())
            segment.chop(1);  // never half a character
        const QString text = segment.toString();
        painter->drawText(QPoint(origin + left, baseline), text);
        // No TAB within the prefix: the line ends here, or runs on past the
        // right edge.
        if (tab < 0)
            break;
        left += metrics.horizontalAdvance(text);
        rest = rest.sliced(tab + 1);
    }
    painter->restore();
}

QString EntryLineDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.toString();
}

QSize EntryLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(option.font);
    return {option.rect.width() > 0 ? option.rect.width() : metrics.averageCharWidth() * 80, metrics.height()};
}
