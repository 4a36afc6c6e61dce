/*
 * Keeps one list of the windows the host has opened and answers lookups from it. OpenHostWindow
 * appends an entry and CloseHostWindow erases it, while FindWindowA and IsWindow scan the same
 * list. A handle is therefore valid exactly as long as its entry stands in the list.
 */
#include "user.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Window {
    HWND handle;
    std::string class_name;
    std::string title;
};

// The list is built on first use, so a call made during static initialisation already finds it
// ready.
std::vector<Window>& Windows() {
    static std::vector<Window> windows;
    return windows;
}

bool Matches(LPCSTR wanted, const std::string& actual) {
    if (wanted == nullptr) return true;
    if (IS_INTRESOURCE(wanted)) return false;  // class atoms are never registered here
    return strcasecmp(wanted, actual.c_str()) == 0;
}

}  // namespace

extern "C" {

HWND FindWindowA(LPCSTR class_name, LPCSTR window_name) {
    // Entries stay in order of opening, so the window opened first wins when several match.
    for (const Window& window : Windows())
        if (Matches(class_name, window.class_name) && Matches(window_name, window.title)) return window.handle;
    return nullptr;
}

BOOL IsWindow(HWND window) {
    if (window == nullptr) return FALSE;
    const auto& windows = Windows();
    return std::any_of(windows.begin(), windows.end(), [&](const Window& w) { return w.handle == window; }) ? TRUE : FALSE;
}

}  // extern "C"

namespace winapi {

HWND OpenHostWindow(LPCSTR class_name, LPCSTR title) {
    // Handles are never reused, so a stale one stays invalid.
    static std::uintptr_t next = 0x10010;
    const auto handle = reinterpret_cast<HWND>(next);
    next += 2;
    Windows().push_back({handle, class_name ? class_name : "", title ? title : ""});
    return handle;
}

void CloseHostWindow(HWND window) {
    auto& windows = Windows();
    std::erase_if(windows, [&](const Window& w) { return w.handle == window; });
}

}  // namespace winapi
