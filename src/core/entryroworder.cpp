#include "core/entryroworder.h"

#include "core/entryrecord.h"

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 NoDay = std::numeric_limits<qint64>::max();

}  // namespace

qint64 EntryRowOrder::keyOf(const QString &line, EntryColumn column)
{
    if (column == EntryColumn::Content) {
        const QStringView content = RecordFields(line).content();
        return content.isNull() ? line.size() : content.data() - line.data();
    }
    return PrimarySortKey(line, column);
}

std::vector<qint64> EntryRowOrder::keysOf(const QStringList &lines, EntryColumn column)
{
    std::vector<qint64> keys;
    keys.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        keys.push_back(keyOf(line, column));
    return keys;
}

bool EntryRowOrder::before(int a, int b) const
{
    const bool descending = order == Qt::DescendingOrder;
    // Equal on the column: the log's order, reversed when descending.
    const auto inOrder = [descending](auto x, auto y) { return descending ? y < x : x < y; };
    const qint64 ka = keys[std::size_t(a)];
    const qint64 kb = keys[std::size_t(b)];
    if (column == EntryColumn::Content) {
        // The keys are where the contents begin.
        const int compared = QStringView(lines.at(a)).sliced(ka).compare(QStringView(lines.at(b)).sliced(kb));
        return compared != 0 ? inOrder(compared, 0) : inOrder(a, b);
    }
    // Texts that name no day come after every date, in either order.
    if (column != EntryColumn::Result && (ka == NoDay) != (kb == NoDay))
        return kb == NoDay;
    if (ka != kb)
        return inOrder(ka, kb);
    if (column == EntryColumn::Result || ka != NoDay)
        return inOrder(a, b);
    // Texts that name no day go by their text; the same text, by the log's order.
    const int compared = CompareOnColumn(lines.at(a), lines.at(b), column);
    return compared != 0 ? inOrder(compared, 0) : a < b;
}

// Each row goes first by a number that orders it as before() does where two
// numbers differ, kept beside it: only rows whose numbers are equal are told
// apart by before(), which reads lines strewn about memory.
void EntryRowOrder::sort(std::vector<int> &rows) const
{
    struct Keyed {
        qint64 key;
        int line;
    };
    const bool descending = order == Qt::DescendingOrder;
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const int line : rows) {
        qint64 key = keys[std::size_t(line)];
        if (column == EntryColumn::Content) {
            // Its first three code units; a shorter content is filled out
            // with zeros, which come before any unit.
            const QStringView content = QStringView(lines.at(line)).sliced(key);
            key = 0;
            for (qsizetype i = 0; i < 3; ++i)
                key = key << 16 | (i < content.size() ? content[i].unicode() : 0);
        }
        if (descending && key != NoDay)
            key = -key;
        keyed.push_back({key, line});
    }
    // Rows of one day or one result go by the log's order without reading
    // anything more; contents that begin alike and texts that name no day
    // are read.
    const bool byText = column == EntryColumn::Content;
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (byText || a.key == NoDay)
            return before(a.line, b.line);
        return descending ? b.line < a.line : a.line < b.line;
    });
    for (std::size_t row = 0; row < keyed.size(); ++row)
        rows[row] = keyed[row].line;
}
