#pragma once

#include <QString>
#include <QStringList>

// The help window's fixed text on how to use the program.
namespace HelpText {

// The lines in order, without line breaks.
QStringList lines();

// The whole text as the help window holds it: every line followed by CR LF.
QString text();

}  // namespace HelpText
