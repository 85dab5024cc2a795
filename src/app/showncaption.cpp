#include "app/showncaption.h"

QString ShownCaption(const QString &caption)
{
    if (!IsCaptionShortened(caption))
        return caption;
    // Never half a character outside the BMP.
    qsizetype length = ShownCaptionLength;
    if (caption.at(length - 1).isHighSurrogate())
        --length;
    return caption.left(length) + u'…';
}
