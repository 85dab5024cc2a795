#pragma once

#include <QFont>
#include <QString>

// The program's two font families keep their Windows names in the code; where
// they are not installed, the installed font made to match their metrics
// stands in (IPA Gothic and IPA P Gothic), with other Japanese fonts after it.
namespace Fonts {

inline QString gothic() { return QStringLiteral("ＭＳ ゴシック"); }
inline QString proportionalGothic() { return QStringLiteral("ＭＳ Ｐゴシック"); }

// The family that draws designFamily here: itself where installed, else its
// first installed substitute. Resolved once; asking Qt for a missing family
// at every font would make it search the fallbacks each time.
QString installedFamily(const QString &designFamily);

// A font of designFamily (as installed) at pointSize.
QFont font(const QString &designFamily, qreal pointSize);

// Registers the substitutes with Qt too, for fonts made from the design
// names elsewhere (style sheets, rich text). Call once at start.
void installSubstitutes();

} // namespace Fonts
