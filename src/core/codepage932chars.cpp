#include "core/codepage932chars.h"

#include "core/codepage932.h"

#include <QByteArray>
#include <QString>

#include <bitset>
#include <memory>

namespace CodePage932 {
namespace {

bool isLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

bool isTrailByte(int b)
{
    return b >= 0x40 && b <= 0xfc && b != 0x7f;
}

using Table = std::bitset<0x10000>;

// Every single byte and every lead and trail byte pair, each on a line of
// its own so that an invalid pair cannot shift the ones after it, decoded
// at once. A character some bytes decode to is held when encoding it gives
// bytes that decode to it again; no surrogate is ever held.
std::unique_ptr<Table> drawTable()
{
    QByteArray bytes;
    for (int b = 0; b < 0x100; ++b)
        if (!isLeadByte(b) && b != '\n')
            bytes += char(b);
    bytes += '\n';
    for (int lead = 0; lead < 0x100; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            if (!isTrailByte(trail))
                continue;
            bytes += char(lead);
            bytes += char(trail);
            bytes += '\n';
        }
    }
    const QString decoded = decode(bytes);
    QString candidates;
    Table seen;
    for (QChar c : decoded) {
        if (c != QChar::ReplacementCharacter && !c.isSurrogate() && !seen[c.unicode()]) {
            seen[c.unicode()] = true;
            candidates += c;
        }
    }
    auto table = std::make_unique<Table>();
    if (encode(candidates)) {
        for (QChar c : candidates)
            table->set(c.unicode());
        return table;
    }
    for (QChar c : candidates)
        if (encode(QStringView(&c, 1)))
            table->set(c.unicode());
    return table;
}

const Table &table()
{
    static const std::unique_ptr<Table> drawn = drawTable();
    return *drawn;
}

}  // namespace

qsizetype firstUnheld(QStringView text)
{
    const Table &held = table();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!held[text[i].unicode()])
            return i;
    return -1;
}

}  // namespace CodePage932
