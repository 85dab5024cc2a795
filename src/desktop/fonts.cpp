#include "desktop/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace Fonts {
namespace {

QStringList substitutesFor(const QString &designFamily)
{
    const QStringList fallbacks{QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")};
    if (designFamily == proportionalGothic())
        return QStringList{QStringLiteral("IPAPGothic")} + fallbacks;
    return QStringList{QStringLiteral("IPAGothic")} + fallbacks;
}

} // namespace

QString installedFamily(const QString &designFamily)
{
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(designFamily);
    if (found != resolved.constEnd())
        return *found;
    // families() rather than hasFamily(): the latter asks fontconfig to
    // resolve aliases, which costs more than the whole palette.
    const QStringList installed = QFontDatabase::families();
    QString family = designFamily;
    if (!installed.contains(designFamily)) {
        for (const QString &candidate : substitutesFor(designFamily)) {
            if (installed.contains(candidate)) {
                family = candidate;
                break;
            }
        }
    }
    resolved.insert(designFamily, family);
    return family;
}

QFont font(const QString &designFamily, qreal pointSize)
{
    QFont f(installedFamily(designFamily));
    f.setPointSizeF(pointSize);
    return f;
}

void installSubstitutes()
{
    for (const QString &family : {gothic(), proportionalGothic()})
        QFont::insertSubstitutions(family, substitutesFor(family));
}

} // namespace Fonts
