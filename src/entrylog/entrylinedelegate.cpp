#include "entrylog/entrylinedelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// The role a style paints a selected item's text in. Most paint it in
// HighlightedText over Highlight; some (windowsvista) draw a light selection
// of their own and keep the text in Text. Told apart by drawing a selected
// item twice with only Text changed.
QPalette::ColorRole selectedTextRole(const QStyle *style, const QStyleOptionViewItem &option)
{
    QStyleOptionViewItem probe = option;
    probe.text = QStringLiteral("HH");
    probe.features |= QStyleOptionViewItem::HasDisplay;
    probe.features &= ~QStyleOptionViewItem::Alternate;
    probe.backgroundBrush = QBrush();
    // No focus frame or hover, whose colours may follow Text.
    probe.state = (option.state & (QStyle::State_Enabled | QStyle::State_Active)) | QStyle::State_Selected;
    const QFontMetrics metrics(option.font);
    probe.rect = QRect(0, 0, metrics.horizontalAdvance(probe.text) + 16, metrics.height() + 4);
    auto draw = [&](const QColor &text) {
        probe.palette.setColor(QPalette::Text, text);
        QImage image(probe.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        style->drawControl(QStyle::CE_ItemViewItem, &probe, &painter, option.widget);
        painter.end();
        return image;
    };
    return draw(Qt::black) == draw(Qt::white) ? QPalette::HighlightedText : QPalette::Text;
}

}  // namespace

QPalette::ColorRole EntryLineDelegate::selectedTextRoleOf(const QStyle *style, const QStyleOptionViewItem &option) const
{
    if (style != m_probedStyle || style->name() != m_probedStyleName) {
        m_selectedTextRole = selectedTextRole(style, option);
        m_probedStyle = style;
        m_probedStyleName = style->name();
    }
    return m_selectedTextRole;
}

void EntryLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString line = opt.text;
    // The style draws the row without its text, which is drawn here at the
    // column stops. The whole row shows the selection, as in a list box:
    // styles that highlight only the text's own width would highlight
    // nothing, and some draw no selection at all for an item without text.
    opt.text.clear();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    opt.showDecorationSelected = true;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QFontMetrics metrics(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? selectedTextRoleOf(style, opt) : QPalette::Text));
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
