// On Windows the host uses the system's own window and DirectSound calls; these
// are the host's side of them, as the stand-ins give it elsewhere.
#pragma once

#include <windows.h>

#include <cstdint>

#define WINAPI_EXPORT

namespace winapi {

// The host's own top-level windows, real ones that modules find with FindWindowA.
HWND OpenHostWindow(LPCSTR class_name, LPCSTR title);
void CloseHostWindow(HWND window);

namespace dsound {

// Puts the host between a loaded module and the system's DirectSound: the
// module's DirectSoundCreate, and every call on what it returns, go through to
// the system and are counted and reported to the backend on their way back.
void WatchModule(HMODULE module);

}  // namespace dsound
}  // namespace winapi
