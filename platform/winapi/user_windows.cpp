// The simulator's main window, as a real (hidden) window of the host's.
#include "winapi/platform.h"

namespace winapi {
namespace {

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

// Every host process draws on a desktop of its own: FindWindowA looks through
// the calling thread's desktop, so a module finds its own host's window and
// never one of another gauge-host running at the same time.
void UseOwnDesktop() {
    static bool done = false;
    if (done) return;
    done = true;
    char name[64];
    wsprintfA(name, "gauge-host-%lu", GetCurrentProcessId());
    HDESK desktop = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop) SetThreadDesktop(desktop);
}

bool RegisterHostClass(LPCSTR class_name) {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = HostWindowProcedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HWND OpenHostWindow(LPCSTR class_name, LPCSTR title) {
    UseOwnDesktop();
    if (!RegisterHostClass(class_name)) return nullptr;
    return CreateWindowExA(0, class_name, title, WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void CloseHostWindow(HWND window) {
    if (window) DestroyWindow(window);
}

}  // namespace winapi
