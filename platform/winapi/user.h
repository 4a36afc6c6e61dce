// Stand-in for the window calls of the Windows user interface library. The
// host says which top-level windows it has open; modules find them by class
// and title, as they would find the simulator's main window.
#pragma once

#include "winapi/kernel.h"

using HWND = struct HWND__*;

extern "C" {
// The first open window whose class and title both match, compared without
// regard to case; a NULL class or title matches any.
WINAPI_EXPORT HWND FindWindowA(LPCSTR class_name, LPCSTR window_name);
WINAPI_EXPORT BOOL IsWindow(HWND window);
}

namespace winapi {
// The host's own top-level windows.
WINAPI_EXPORT HWND OpenHostWindow(LPCSTR class_name, LPCSTR title);
WINAPI_EXPORT void CloseHostWindow(HWND window);
}  // namespace winapi
