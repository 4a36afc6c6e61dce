// A private X server (Xvfb) and a program run on it, for testing a window
// the way a person uses it: pointer moves and clicks through the XTest
// extension, screenshots read back from the server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"

namespace testing_support {

// Where Xvfb is on PATH, if it is installed.
std::optional<std::filesystem::path> FindXvfb();

class XServer {
public:
    // Starts Xvfb on a free display; throws std::runtime_error when it does not come up.
    explicit XServer(const std::filesystem::path& xvfb);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Name() const { return name_; }  // ":N"
    Display* Connection() const { return display_; }

    // The first top-level window whose title starts with `prefix`, waiting up to `seconds`.
    Window WaitForWindow(const std::string& prefix, double seconds);
    // The window's top-left corner on the screen.
    void Origin(Window window, int& x, int& y);
    // What the window shows now.
    host::Canvas Screenshot(Window window);
    // Moves the pointer to a point of the window, optionally pressing and releasing the left button there.
    void MovePointer(Window window, int x, int y);
    void Click(Window window, int x, int y);
    // Presses and releases a key (an X key symbol: XK_i, XK_space) with the window focused.
    void PressKey(Window window, unsigned long keysym);
    // The pointer's picture now (XFixes), as ARGB words, with its size.
    std::vector<unsigned long> CursorImage(int& width, int& height);

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// A program started with DISPLAY set to a server; its output goes to a file.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& environment, const std::filesystem::path& log);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Asks it to stop (SIGTERM) and waits; returns its exit status, or -1 when it was killed or crashed.
    int Stop();
    bool Running();
    // Waits up to `seconds` for it to end by itself; returns its exit status, or -1 when it is still running, was killed or crashed.
    int Wait(double seconds);
    std::string Output() const;

private:
    pid_t pid_ = -1;
    std::filesystem::path log_;
};

}  // namespace testing_support
