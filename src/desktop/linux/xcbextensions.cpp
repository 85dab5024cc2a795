/*
 * Loads two xcb extension libraries at run time and fills a table of symbol addresses for each.
 * The work happens once, in the initializer of a function-local static, so later calls get the
 * same pointer, and a null result is kept for the rest of the run.
 */
#include "desktop/linux/xcbextensions.h"

#include <dlfcn.h>

namespace {

template<class Function> bool resolve(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(::dlsym(library, name));
    return *function != nullptr;
}

}  // namespace

const XInputLibrary *XInput()
{
    static const XInputLibrary *loaded = [] {
        static XInputLibrary library;
        void *handle = ::dlopen("libxcb-xinput.so.0", RTLD_LAZY | RTLD_LOCAL);
        // The chain stops at the first symbol not found, leaving the rest of the table null, so
        // the table is handed out only when complete.
        const bool found = handle && resolve(handle, "xcb_input_id", &library.id)
            && resolve(handle, "xcb_input_xi_query_version", &library.xi_query_version)
            && resolve(handle, "xcb_input_xi_query_version_reply", &library.xi_query_version_reply)
            && resolve(handle, "xcb_input_xi_select_events_checked", &library.xi_select_events_checked);
        return found ? &library : nullptr;
    }();
    return loaded;
}

const XTestLibrary *XTest()
{
    static const XTestLibrary *loaded = [] {
        static XTestLibrary library;
        void *handle = ::dlopen("libxcb-xtest.so.0", RTLD_LAZY | RTLD_LOCAL);
        const bool found = handle && resolve(handle, "xcb_test_id", &library.id)
            && resolve(handle, "xcb_test_fake_input", &library.fake_input);
        return found ? &library : nullptr;
    }();
    return loaded;
}
