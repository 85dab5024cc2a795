#include "desktop/linux/droproute.h"

DropRoute ChooseDropRoute(const DropFacts &facts)
{
    if (!facts.window)
        return DropRoute::Nothing;
    if (facts.ownProcess)
        return DropRoute::OwnWidget;
    if (facts.overFrame)
        return DropRoute::WindowTitle;
    // A program the bus knows nothing about (a browser started before
    // assistive technology was on, a toolkit without a bridge) still gets
    // the text: pasting is the one way left that works everywhere.
    if (!facts.answered)
        return DropRoute::Keys;
    if (facts.editableText)
        return DropRoute::EditableText;
    // A field that takes typing but not EditableText: browsers' inputs.
    if (facts.editable)
        return DropRoute::Keys;
    // A button, a label, a page's background: select-all and paste there
    // would act on something other than a field, so leave it alone.
    return DropRoute::Nothing;
}

DropRoute RouteAfterEditableTextFailed(const DropFacts &facts)
{
    return facts.editable ? DropRoute::Keys : DropRoute::Nothing;
}
