#include "fonts.h"

#include <QStringList>

namespace Fonts {

QFont font(const QString &family, qreal pointSize)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    return f;
}

void installSubstitutes()
{
    const QStringList fallbacks{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic"),
                                QStringLiteral("TakaoGothic")};
    QFont::insertSubstitutions(gothic(), QStringList{QStringLiteral("IPAGothic"),
                                                     QStringLiteral("IPAexGothic")} + fallbacks);
    QFont::insertSubstitutions(proportionalGothic(), QStringList{QStringLiteral("IPAPGothic"),
                                                                 QStringLiteral("IPAexGothic")} + fallbacks);
}

} // namespace Fonts
