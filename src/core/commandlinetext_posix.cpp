/*
 * Writes each text to its own stream in the local 8-bit encoding.
 */
#include "core/commandlinetext.h"

#include <cstdio>

void ShowCommandLineText(const QString &output, const QString &errors)
{
    std::fputs(output.toLocal8Bit().constData(), stdout);
    std::fputs(errors.toLocal8Bit().constData(), stderr);
}
