#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Microsoft's code page 932 (Windows-31J), the encoding of both data files.
namespace CodePage932 {

// Bytes that are not valid code page 932 decode to U+FFFD; nothing throws.
QString decode(QByteArrayView bytes);

// The exact bytes of text, or nothing when a character has no exact code
// page 932 form (never a substitute byte, never a look-alike).
std::optional<QByteArray> encode(QStringView text);

// Index of the first character of text that code page 932 cannot hold
// exactly, or -1 when all of it can.
qsizetype firstUnmappable(QStringView text);

}  // namespace CodePage932
