/*
 * Carries the name and help text over as QStrings; an unanswered element gives an empty
 * description.
 */
#include "desktop/windows/automationfield.h"

FieldDescription FieldOfElement(const UiaElementFacts &facts)
{
    if (!facts.answered)
        return {};
    FieldDescription field;
    field.name = QString::fromStdWString(facts.name);
    field.description = QString::fromStdWString(facts.helpText);
    return field;
}
