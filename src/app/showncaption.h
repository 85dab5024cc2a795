#pragma once

#include <QString>

// The part of a palette caption its control lays out: the first
// ShownCaptionLength characters at most, many times what the palette is wide
// in any font, so a caption of any length shows as a long one does and
// costs its layout no more. The whole caption stays the control's own: it is
// what a copy, a drop and a screen reader get.
constexpr qsizetype ShownCaptionLength = 512;

QString ShownCaption(const QString &caption);

// Whether ShownCaption leaves out part of caption.
inline bool IsCaptionShortened(const QString &caption)
{
    return caption.size() > ShownCaptionLength;
}
