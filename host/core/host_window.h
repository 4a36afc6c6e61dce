// The simulator's main window as the host shows it to modules: none, or one
// window of class "FS98MAIN" with the title of one simulator version.
#pragma once

#include <optional>
#include <string>

#include "winapi/platform.h"

namespace host {

enum class HostWindowKind { kNone, kSimulator98, kSimulator2000 };

// "98", "2000" or "none"; nothing for any other word.
std::optional<HostWindowKind> ParseHostWindowKind(const std::string& word);
// "FS98MAIN \"Microsoft Flight Simulator 98\"", or "none".
std::string Describe(HostWindowKind kind);

inline constexpr const char* kHostWindowClass = "FS98MAIN";

class HostWindow {
public:
    explicit HostWindow(HostWindowKind kind) { Open(kind); }
    ~HostWindow() { Close(); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Closes the window there is and opens the one asked for.
    void Open(HostWindowKind kind);
    HostWindowKind Kind() const { return kind_; }
    HWND Handle() const { return handle_; }

private:
    void Close();

    HostWindowKind kind_ = HostWindowKind::kNone;
    HWND handle_ = nullptr;
};

}  // namespace host
