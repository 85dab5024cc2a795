/*
 * Maps the two design families to fonts that are installed, and tells the user when Japanese text
 * would draw as boxes. installedFamily() reads the font database and remembers what
 * resolveFamily() picks from the substitute lists; font() and drawsJapanese() both go through it.
 * resolveFamily() and resolvesToJapanese() judge only the lists they are given, without asking the
 * database.
 */
#include "desktop/fonts.h"

#include "core/desktopservices.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStringList>
#include <QTimer>

namespace Fonts {
namespace {

// The order is the preference, as resolveFamily() takes the first one installed. Any name other
// than the proportional family gets the fixed-pitch list.
QStringList substitutesFor(const QString &designFamily)
{
    const QStringList fallbacks{QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")};
    if (designFamily == proportionalGothic())
        return QStringList{QStringLiteral("IPAPGothic")} + fallbacks;
    return QStringList{QStringLiteral("IPAGothic")} + fallbacks;
}

}  // namespace

QString resolveFamily(const QString &designFamily, const QStringList &installed)
{
    if (installed.contains(designFamily))
        return designFamily;
    for (const QString &candidate : substitutesFor(designFamily))
        if (installed.contains(candidate))
            return candidate;
    // This name is not in installed, so resolvesToJapanese() finds no entry for it and
    // drawsJapanese() goes on to its glyph test.
    return designFamily;
}

QString installedFamily(const QString &designFamily)
{
    // Kept for the life of the process and not locked: calls must not overlap between threads, and
    // a font installed later is not noticed for a family already resolved.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(designFamily);
    if (found != resolved.constEnd())
        return *found;
    // families() rather than hasFamily(): the latter asks fontconfig to
    // resolve aliases, which costs more than the whole palette.
    const QString family = resolveFamily(designFamily, QFontDatabase::families());
    resolved.insert(designFamily, family);
    return family;
}

bool resolvesToJapanese(const InstalledFamilies &installed)
{
    const QStringList families = installed.keys();
    for (const QString &design : {gothic(), proportionalGothic()}) {
        const auto systems = installed.constFind(resolveFamily(design, families));
        if (systems != installed.constEnd() && systems->contains(QFontDatabase::Japanese))
            return true;
    }
    return false;
}

bool drawsJapanese()
{
    InstalledFamilies installed;
    const QStringList families = QFontDatabase::families();
    for (const QString &design : {gothic(), proportionalGothic()}) {
        const QString family = installedFamily(design);
        // installedFamily() may return a design name that is not installed; such a name must not
        // enter the table as if it were.
        if (families.contains(family))
            installed.insert(family, QFontDatabase::writingSystems(family));
    }
    if (resolvesToJapanese(installed))
        return true;
    // Some other Japanese font may stand in through fontconfig's fallbacks,
    // which inFont() counts.
    const QFontMetrics metrics(font(gothic(), 12));
    // The loop also meets the literal's closing zero, which the test of c skips. One missing glyph
    // is enough to fail.
    for (const char16_t c : u"あア日本語")
        if (c && !metrics.inFont(QChar(c)))
            return false;
    return true;
}

QString missingJapaneseFontMessage()
{
    return QStringLiteral("日本語のフォントが見つからないため、文字が四角で表示されます。\n"
                          "fonts-ipafont-gothic パッケージをインストールしてから、Talvex を起動し直してください。\n"
                          "（sudo apt install fonts-ipafont-gothic）\n\n"
                          "No Japanese font was found, so the program's text shows as boxes.\n"
                          "Install the Debian package fonts-ipafont-gothic "
                          "(sudo apt install fonts-ipafont-gothic) and start Talvex again.");
}

void sayIfJapaneseFontMissing(DesktopServices &desktop)
{
    if (drawsJapanese())
        return;
    // The zero timer holds the message back until the event loop runs. desktop is captured by
    // reference, so it must still exist then.
    QTimer::singleShot(0, QCoreApplication::instance(), [&desktop] {
        desktop.ShowMessage(missingJapaneseFontMessage(), MessageStyle::Ok | MessageStyle::Exclamation);
    });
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

}  // namespace Fonts
