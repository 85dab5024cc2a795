#pragma once

#include <QFont>
#include <QString>

// The program's two font families keep their Windows names; on other systems
// they are substituted by installed, metric-compatible Japanese fonts.
namespace Fonts {

inline QString gothic() { return QStringLiteral("ＭＳ ゴシック"); }
inline QString proportionalGothic() { return QStringLiteral("ＭＳ Ｐゴシック"); }

QFont font(const QString &family, qreal pointSize);

// Maps the two families to IPA Gothic and IPA P Gothic (made to match their
// metrics), with other Japanese fonts as fallbacks. Call once at start.
void installSubstitutes();

} // namespace Fonts
