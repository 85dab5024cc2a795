#pragma once

#include "core/fieldform.h"
#include "desktop/windows/uiaclient.h"

// What a field UI Automation told of says about itself: its Name (the label
// a form gives it) and its HelpText, for the form a drop takes.
FieldDescription FieldOfElement(const UiaElementFacts &facts);
