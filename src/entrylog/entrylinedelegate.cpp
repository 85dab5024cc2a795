#include "entrylog/entrylinedelegate.h"

#include <QApplication>
#include <QPainter>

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
    const QStringList segments = line.split(u'\t');
    QList<int> widths;
    widths.reserve(segments.size());
    for (const QString &segment : segments)
        widths << metrics.horizontalAdvance(segment);
    const QList<int> lefts = m_stops.segmentLefts(widths);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(opt.rect);
    const int origin = opt.rect.left() + TextMargin;
    const int baseline = opt.rect.top() + (opt.rect.height() - metrics.height()) / 2 + metrics.ascent();
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (origin + lefts[i] > opt.rect.right())
            break;
        painter->drawText(QPoint(origin + lefts[i], baseline), segments[i]);
    }
    painter->restore();
}

QSize EntryLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics metrics(option.font);
    return {option.rect.width() > 0 ? option.rect.width() : metrics.averageCharWidth() * 80, metrics.height()};
}
