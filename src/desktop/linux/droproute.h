#pragma once

// How a drop's text reaches what lies under the pointer on an X11 desktop.
// Kept apart from the window system so that the choice is tested alone.
enum class DropRoute {
    Nothing,       // the bare desktop, or something the bus says is not a text field
    OwnWidget,     // one of this program's own windows: set through Qt
    WindowTitle,   // a window manager's frame: the window's title takes the text
    EditableText,  // the accessibility bus sets the field's contents
    Keys,          // click, select all and paste, as the user would
};

struct DropFacts {
    bool window = false;  // some program's window, not the bare desktop
    bool ownProcess = false;
    bool overFrame = false;     // on the frame's decoration, outside the client
    bool answered = false;      // the accessibility bus knows the object there
    bool editableText = false;  // it offers EditableText
    bool editable = false;      // its state says text can be typed into it
};

// The first route to try.
DropRoute ChooseDropRoute(const DropFacts &facts);
// Where to turn when EditableText refused the text or did not answer.
DropRoute RouteAfterEditableTextFailed(const DropFacts &facts);
