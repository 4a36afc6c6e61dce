/*
 * Opens and closes the single window a HostWindow owns, and turns its kind into words and back.
 * Title decides for both Describe and Open: a kind without a title has no window, so its handle
 * stays null.
 */
#include "host_window.h"

namespace host {
namespace {

const char* Title(HostWindowKind kind) {
    switch (kind) {
        case HostWindowKind::kSimulator98: return "Microsoft Flight Simulator 98";
        case HostWindowKind::kSimulator2000: return "Microsoft Flight Simulator 2000";
        case HostWindowKind::kNone: break;
    }
    return nullptr;
}

}  // namespace

std::optional<HostWindowKind> ParseHostWindowKind(const std::string& word) {
    if (word == "98") return HostWindowKind::kSimulator98;
    if (word == "2000") return HostWindowKind::kSimulator2000;
    if (word == "none") return HostWindowKind::kNone;
    return std::nullopt;
}

std::string Describe(HostWindowKind kind) {
    const char* title = Title(kind);
    return title ? std::string(kHostWindowClass) + " \"" + title + "\"" : "none";
}

void HostWindow::Open(HostWindowKind kind) {
    // The window held goes first: handle_ has room for one, and overwriting it would leave the old
    // window open.
    Close();
    kind_ = kind;
    if (const char* title = Title(kind)) handle_ = winapi::OpenHostWindow(kHostWindowClass, title);
}

void HostWindow::Close() {
    if (handle_) winapi::CloseHostWindow(handle_);
    handle_ = nullptr;
    kind_ = HostWindowKind::kNone;
}

}  // namespace host
