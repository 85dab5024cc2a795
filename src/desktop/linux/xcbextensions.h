#pragma once

#include <xcb/xinput.h>
#include <xcb/xtest.h>

// XInput 2 and XTest, the two X extensions the platform layer uses, opened
// at their first use rather than linked: a start that has not needed them
// yet does not load them. Null where the library is not installed.

struct XInputLibrary {
    xcb_extension_t *id;
    decltype(&xcb_input_xi_query_version) xi_query_version;
    decltype(&xcb_input_xi_query_version_reply) xi_query_version_reply;
    decltype(&xcb_input_xi_select_events_checked) xi_select_events_checked;
};
const XInputLibrary *XInput();

struct XTestLibrary {
    xcb_extension_t *id;
    decltype(&xcb_test_fake_input) fake_input;
};
const XTestLibrary *XTest();
