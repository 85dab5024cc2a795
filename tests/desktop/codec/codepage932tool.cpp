// Reads requests, one a line, and answers each on a line, for the codec test
// to hold against other tools:
//   D <bytes in hex>       the text the bytes decode to, as UTF-16 code units in hex
//   E <UTF-16 in hex>      the bytes the text encodes to in hex, or "none"
//   F <UTF-16 in hex>      the index of the first character that has no bytes, or -1
#include "core/codepage932.h"

#include <QByteArray>

#include <iostream>
#include <string>

namespace {

QString utf16(const QByteArray &hex)
{
    const QByteArray units = QByteArray::fromHex(hex);
    QString text;
    for (qsizetype i = 0; i + 1 < units.size(); i += 2)
        text += QChar(char16_t(uchar(units[i]) << 8 | uchar(units[i + 1])));
    return text;
}

QByteArray answer(const QByteArray &request)
{
    const QByteArray argument = request.mid(2);
    switch (request.isEmpty() ? 0 : request[0]) {
    case 'D': {
        QByteArray units;
        for (const QChar c : CodePage932::decode(QByteArray::fromHex(argument)))
            units += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        return units;
    }
    case 'E': {
        const std::optional<QByteArray> bytes = CodePage932::encode(utf16(argument));
        return bytes ? bytes->toHex() : QByteArray("none");
    }
    case 'F': return QByteArray::number(CodePage932::firstUnmappable(utf16(argument)));
    }
    return "?";
}

}  // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << answer(QByteArray::fromStdString(line).trimmed()).toStdString() << '\n';
    return 0;
}
