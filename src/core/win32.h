#pragma once

// <windows.h> without its min and max macros and its rarely used parts, as
// every file of ours that calls the Windows API includes it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
