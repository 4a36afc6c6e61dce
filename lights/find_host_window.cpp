// The simulator's main window, for the sound device's cooperative level.
#include "switch_sound.h"

namespace lights {

HWND HostWindow = nullptr;

HWND FindHostWindow() {
    HWND window = FindWindowA("FS98MAIN", "Microsoft Flight Simulator 98");
    if (window == nullptr) window = FindWindowA("FS98MAIN", "Microsoft Flight Simulator 2000");
    HostWindow = window;
    return window;
}

}  // namespace lights
