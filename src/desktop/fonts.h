#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QString>

class DesktopServices;

// The program's two font families keep their Windows names in the code; where
// they are not installed, the installed font made to match their metrics
// stands in (IPA Gothic and IPA P Gothic), with other Japanese fonts after it.
namespace Fonts {

inline QString gothic()
{
    return QStringLiteral("ＭＳ ゴシック");
}
inline QString proportionalGothic()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

// The family that draws designFamily here: itself where installed, else its
// first installed substitute. Resolved once; asking Qt for a missing family
// at every font would make it search the fallbacks each time.
QString installedFamily(const QString &designFamily);

// A font of designFamily (as installed) at pointSize.
QFont font(const QString &designFamily, qreal pointSize);

// The family that draws designFamily, among the installed families: itself,
// else its first substitute installed; designFamily when none is.
QString resolveFamily(const QString &designFamily, const QStringList &installed);

// The installed families with the writing systems the font database gives them.
using InstalledFamilies = QHash<QString, QList<QFontDatabase::WritingSystem>>;

// Whether one of the program's two families resolves, itself or through a
// substitute, to an installed family with Japanese glyphs.
bool resolvesToJapanese(const InstalledFamilies &installed);

// Whether Japanese text draws in Japanese glyphs here: through the program's
// families, or else through a font fontconfig falls back to that has kana and
// kanji. A font-less system draws boxes.
bool drawsJapanese();

// What the user is told when it does not, in English too: the Japanese
// would draw as boxes.
QString missingJapaneseFontMessage();

// Says so once, after the event loop has started, when Japanese text would
// draw as boxes. Call once at start.
void sayIfJapaneseFontMissing(DesktopServices &desktop);

// Registers the substitutes with Qt too, for fonts made from the design
// names elsewhere (style sheets, rich text). Call once at start.
void installSubstitutes();

}  // namespace Fonts
