/*
 * Orders log lines by one column in two ways that must agree: a comparison of two lines, and a
 * number worked out from one line alone. Both split the line into fields and share the date parser
 * and the result ranks. A change to how a column sorts has to reach both, or keys and comparison
 * would contradict each other.
 */
#include "core/entrysortkey.h"

#include "core/entrydates.h"
#include "core/entryrecord.h"

#include <array>
#include <limits>

namespace {

int sign(qint64 value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int compareDates(QStringView a, QStringView b)
{
    const auto da = EntryDates::Parse(a);
    const auto db = EntryDates::Parse(b);
    if (da && db)
        return sign(da->toJulianDay() - db->toJulianDay());
    // Two days were settled above, so unequal here means that just one text names a day, and it
    // goes first.
    if (da != db)
        return da ? -1 : 1;
    return a.compare(b);
}

int resultRank(QStringView field)
{
    const auto result = ParseResultCode(field);
    if (!result)
        return 3;
    switch (*result) {
    case ResultCode::Won: return 0;
    case ResultCode::Lost: return 1;
    case ResultCode::Pending: break;
    }
    return 2;
}

}  // namespace

int CompareOnColumn(QStringView a, QStringView b, EntryColumn column)
{
    const auto fa = RecordFields(a);
    const auto fb = RecordFields(b);
    int order = 0;
    switch (column) {
    case EntryColumn::EntryDate: order = compareDates(fa.entryDate(), fb.entryDate()); break;
    case EntryColumn::DrawDate: order = compareDates(fa.drawDate(), fb.drawDate()); break;
    case EntryColumn::Result: order = resultRank(fa.result()) - resultRank(fb.result()); break;
    case EntryColumn::Content: order = fa.content().compare(fb.content()); break;
    }
    return order != 0 ? sign(order) : sign(a.compare(b));
}

qint64 PrimarySortKey(QStringView line, EntryColumn column)
{
    const auto fields = RecordFields(line);
    switch (column) {
    case EntryColumn::EntryDate:
    case EntryColumn::DrawDate: {
        const auto date = EntryDates::Parse(column == EntryColumn::EntryDate ? fields.entryDate() : fields.drawDate());
        // The largest value puts undated texts last, as compareDates does; two of them tie here
        // even where their texts differ.
        return date ? date->toJulianDay() : std::numeric_limits<qint64>::max();
    }
    case EntryColumn::Result: return resultRank(fields.result());
    case EntryColumn::Content: break;
    }
    // The first three UTF-16 units of the content, an absent one as 0, in
    // the order of the text.
    qint64 key = 0;
    const QStringView content = fields.content();
    // Three units fill 48 bits, so the key is never negative: "AB" gives 0x004100420000, below
    // "ABC" with 0x004100420043.
    for (qsizetype i = 0; i < 3; ++i)
        key = (key << 16) | (i < content.size() ? content[i].unicode() : 0);
    return key;
}
