#include "core/codepage932.h"

#include "core/windows/cp932win.h"

// Windows builds of Qt often come without ICU, so the data-file codec goes
// through the system's own code page 932 tables instead.

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected on Windows");

namespace CodePage932 {
namespace {

std::wstring_view wide(QStringView text)
{
    return {reinterpret_cast<const wchar_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    const std::wstring text = Cp932Win::decode({bytes.data(), static_cast<std::size_t>(bytes.size())});
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QByteArray> encode(QStringView text)
{
    const std::optional<std::string> bytes = Cp932Win::encode(wide(text));
    if (!bytes)
        return std::nullopt;
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

qsizetype firstUnmappable(QStringView text)
{
    return static_cast<qsizetype>(Cp932Win::firstUnmappable(wide(text)));
}

}  // namespace CodePage932
