/*
 * Draws a bar chart of entries and wins by month with a line for the win rate, in a window of its
 * own. refresh() counts the log's lines into m_months and asks for a repaint; paintEvent only
 * draws what was counted last. A refresh comes from the caller, from the window becoming active,
 * and from changes to the log's lines, which are gathered into one. Counts are read against the
 * left scale, whose top is rounded up to fit the busiest month, and the rate against the right
 * one, fixed at 0 to 100%.
 */
#include "entrylog/monthlychart.h"

#include "core/datafolder.h"
#include "core/desktopservices.h"
#include "desktop/fonts.h"
#include "desktop/formsetup.h"
#include "desktop/windowaccessible.h"
#include "desktop/windowplace.h"
#include "core/entrytotals.h"
#include "entrylog/entryviewmodel.h"
#include "entrylog/llist.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

const QColor EntriesColour(150, 180, 215);
const QColor WinsColour(255, 128, 0);
const QColor RateColour(190, 0, 0);

}  // namespace

MonthlyChart::MonthlyChart(lList &log, DesktopServices &desktop)
    : QWidget(&log, Qt::Window), m_log(log), m_desktop(desktop)
{
    HeardAsWindow(*this);
    setObjectName(QStringLiteral("MonthlyChart"));
    setWindowTitle(QStringLiteral("月ごとの応募と当選"));
    setWindowIcon(PaletteIcon());
    CloseOnEscape(*this);
    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(Fonts::font(Fonts::proportionalGothic(), 9));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    resize(640, 320);
    setMinimumSize(420, 220);
    RememberPlace(*this, DataFolder(desktop), objectName());
    // Drawn again after the log changes, once for a run of changes.
    const auto changed = [this] {
        // Ten rows inserted in ten signals give one refresh: the first sets the flag, the other
        // nine find it set, and the timer runs once control is back in the event loop.
        if (!m_refreshQueued) {
            m_refreshQueued = true;
            QTimer::singleShot(0, this, &MonthlyChart::refresh);
        }
    };
    // The model beneath the view is watched, so a search or sort in the log window causes no
    // recount.
    const QAbstractItemModel *lines = log.view().sourceModel();
    connect(lines, &QAbstractItemModel::rowsInserted, this, changed);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(lines, &QAbstractItemModel::modelReset, this, changed);
    connect(lines, &QAbstractItemModel::layoutChanged, this, changed);  // many lines at once
}

void MonthlyChart::refresh()
{
    m_refreshQueued = false;
    const QDate today = m_desktop.Today();
    const QDate last(today.year(), today.month(), 1);
    // The span has Months months with the current one last, hence one less to go back: 12 months
    // ending in May begin in June of the year before.
    m_months = CountByMonth(m_log.log().lines(), last.addMonths(-(Months - 1)), last);
    QStringList spoken;
    for (const MonthCount &month : std::as_const(m_months))
        if (month.entries > 0)
            spoken << QStringLiteral("%1年%2月 応募%3 当選%4")
                          .arg(month.month.year())
                          .arg(month.month.month())
                          .arg(month.entries)
                          .arg(month.won);
    setAccessibleDescription(spoken.isEmpty() ? QStringLiteral("この3年間の応募はありません") : spoken.join(u'、'));
    update();
}

// The close button in the top right corner, over the plot beside the legend.
void MonthlyChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_close->adjustSize();
    m_close->move(width() - m_close->width() - 6, 4);
}

void MonthlyChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The day may have changed while another window was active, and with it the last month.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void MonthlyChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // Margins come from the font: room for four digits on the left, for 100% on the right, for the
    // legend above and the month names below.
    const QRect plot = rect().adjusted(metrics.horizontalAdvance(QStringLiteral("0000")) + 12, line * 2 + 8,
                                       -(metrics.horizontalAdvance(QStringLiteral("100%")) + 12), -(line + 12));
    if (plot.width() <= 0 || plot.height() <= 0 || m_months.isEmpty())
        return;

    // The legend, over the plot.
    int x = plot.left();
    const auto legend = [&](const QColor &colour, const QString &text, bool asLine) {
        const QRect mark(x, 6 + line / 4, line, line / 2);
        if (asLine) {
            painter.setPen(QPen(colour, 2));
            painter.drawLine(mark.left(), mark.center().y(), mark.right(), mark.center().y());
        } else {
            painter.fillRect(mark, colour);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(x + line + 4, 6 + metrics.ascent(), text);
        x += line + 4 + metrics.horizontalAdvance(text) + 16;
    };
    legend(EntriesColour, QStringLiteral("応募"), false);
    legend(WinsColour, QStringLiteral("当選"), false);
    legend(RateColour, QStringLiteral("勝率（右の目盛り）"), true);

    // Starting at 1 keeps the scale from having a top of zero, which heightOf divides by.
    qsizetype most = 1;
    for (const MonthCount &month : std::as_const(m_months))
        most = std::max(most, month.entries);
    // A round top for the count axis: 1, 2 or 5 times a power of ten.
    qsizetype top = 1;
    // With 37 as the most, step 1 offers 1, 2 and 5, and step 10 offers 10, 20 and then 50, which
    // is taken.
    for (qsizetype step = 1;; step *= 10) {
        if (most <= step) {
            top = step;
            break;
        }
        if (most <= 2 * step) {
            top = 2 * step;
            break;
        }
        if (most <= 5 * step) {
            top = 5 * step;
            break;
        }
    }

    // Steps of whole entries: 1, 2 or 5 times a power of ten in 1, 2, 4 or 5 steps.
    const int steps = top == 1 ? 1 : top == 2 ? 2 : QString::number(top).startsWith(u'2') ? 4 : 5;
    const QColor grid(225, 225, 225);
    const QColor text = palette().color(QPalette::WindowText);
    // For a top of 20 there are 4 steps, labelled 0, 5, 10, 15 and 20; a top of 50 has 5 steps of
    // 10.
    for (int i = 0; i <= steps; ++i) {
        // Multiplied before dividing, since the integer quotient i / steps would be 0 until the
        // last line.
        const int y = plot.bottom() - plot.height() * i / steps;
        painter.setPen(grid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(0, y - line / 2, plot.left() - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(top * i / steps));
    }
    for (int percent = 0; percent <= 100; percent += 50) {
        const int y = plot.bottom() - plot.height() * percent / 100;
        painter.setPen(RateColour);
        painter.drawText(QRect(plot.right() + 6, y - line / 2, width() - plot.right() - 6, line),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent));
    }

    const double slot = double(plot.width()) / m_months.size();
    // Seven tenths of the slot, the rest split on both sides: a slot of 20 pixels has a bar of 14
    // with 3 free either side.
    const double barWidth = std::max(1.0, slot * 0.7);
    QPainterPath rate;
    bool rateStarted = false;
    for (int i = 0; i < m_months.size(); ++i) {
        const MonthCount &month = m_months[i];
        const double left = plot.left() + slot * i + (slot - barWidth) / 2;
        const auto heightOf = [&](qsizetype n) { return double(plot.height()) * double(n) / double(top); };
        painter.fillRect(QRectF(left, plot.bottom() - heightOf(month.entries), barWidth, heightOf(month.entries)),
                         EntriesColour);
        // Half as wide and centred over the entries bar, so it is drawn after it.
        painter.fillRect(
            QRectF(left + barWidth / 4, plot.bottom() - heightOf(month.won), barWidth / 2, heightOf(month.won)),
            WinsColour);
        // A month with nothing decided has no rate and gets no point; the line runs straight from
        // the month before to the next one that has.
        if (month.won + month.lost > 0) {
            const QPointF point(plot.left() + slot * (i + 0.5),
                                plot.bottom() - plot.height() * WinRate(month.won, month.lost) / 100.0);
            if (rateStarted)
                rate.lineTo(point);
            else
                rate.moveTo(point);
            rateStarted = true;
        }
        // Every third month named under the axis, and every January's year.
        if (month.month.month() % 3 == 1) {
            painter.setPen(text);
            const QString name = month.month.toString(QStringLiteral("yy/MM"));
            // The box is 20 pixels wider than the slot on each side, so a name has room though the
            // slot is narrow.
            painter.drawText(QRectF(plot.left() + slot * i - 20, plot.bottom() + 4, slot + 40, line),
                             Qt::AlignHCenter | Qt::AlignTop, name);
        }
    }
    // The line is drawn after all the bars so that none covers it.
    painter.setPen(QPen(RateColour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rate);
    painter.setPen(text);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}
