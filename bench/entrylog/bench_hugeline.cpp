// One row of the entry list painted, for a line of 10 MB against a line of
// 2 000 characters, which already runs well past the row: the painter looks
// only at what can show, so the ratio stays near 1 however long the line is.
#include "core/columnstops.h"
#include "entrylog/entrylinedelegate.h"
#include "core/entryrecord.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double medianPaintMs(EntryLineDelegate &delegate, const QModelIndex &index, const QFont &font, int runs)
{
    QStyleOptionViewItem option;
    option.font = font;
    option.rect = QRect(0, 0, 500, QFontMetrics(font).height());
    option.state |= QStyle::State_Enabled;
    QImage image(option.rect.size(), QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QElapsedTimer timer;
        timer.start();
        delegate.paint(&painter, option, index);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString start = ComposeRecord(u"97/01/01", u"--/--/--", ResultCode::Won, QString());
    // The floor: a line of 2 000 characters, far wider than the row.
    QStringListModel model(
        {start + QString(2000, u'あ'), start + QString(10'000'000, u'あ'), QStringLiteral("a\t").repeated(5'000'000)});
    EntryLineDelegate delegate;
    delegate.setStops(ColumnStops({126, 252, 378}, 64));
    const QFont font(QStringLiteral("IPAGothic"), 12);
    const int runs = 50;
    medianPaintMs(delegate, model.index(0), font, 5);  // glyph caches warm
    const double floor = medianPaintMs(delegate, model.index(0), font, runs);
    const double huge = medianPaintMs(delegate, model.index(1), font, runs);
    const double tabs = medianPaintMs(delegate, model.index(2), font, runs);
    std::printf("one row painted, median of %d\n", runs);
    std::printf("  2 000 characters (floor)            %8.3f ms\n", floor);
    std::printf("  a 10 MB content                     %8.3f ms   x%.2f floor\n", huge, huge / floor);
    std::printf("  5 000 000 TABs                      %8.3f ms   x%.2f floor\n", tabs, tabs / floor);
    return 0;
}
