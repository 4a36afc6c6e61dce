/*
 * Runs an X server and the programs under test as child processes, and plays the user's part
 * against them over an Xlib connection. Constructing the server blocks until it reports its
 * display number; a test then starts a program on that display, looks its window up by title and
 * hands the window to the pointer, key and screenshot calls. XSync shows that the server has
 * handled an input event, not that the program has reacted, hence the short pauses around input.
 * Each class keeps its child's process id and ends that child in its destructor.
 */
#include "x_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// An untitled window makes XFetchName return 0 and counts as no match. The name is Xlib's
// allocation, so it is compared before XFree releases it.
bool TitleStarts(Display* display, Window window, const std::string& prefix) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
    const bool match = std::string(name).rfind(prefix, 0) == 0;
    XFree(name);
    return match;
}

// Depth first, testing a window before its children; 0 means nothing matched. A window with the
// right title that is not viewable is passed over, but its children are still searched.
Window Search(Display* display, Window parent, const std::string& prefix, int depth) {
    if (TitleStarts(display, parent, prefix)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable) return parent;
    }
    // The root is depth 0, so titles are tested down to depth 4 and the children of those windows
    // are not queried.
    if (depth > 3) return 0;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // A match ends the loop instead of returning, so the child list is still freed.
    for (unsigned i = 0; i < count && found == 0; ++i) found = Search(display, children[i], prefix, depth + 1);
    if (children) XFree(children);
    return found;
}

// Windows come and go while the program starts (SDL makes short-lived ones):
// a request about one that is gone fails that request, not the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::optional<std::filesystem::path> FindXvfb() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    // An empty PATH entry yields the relative path "Xvfb", which means the current directory.
    for (std::string folder; std::getline(folders, folder, ':');) {
        const auto candidate = std::filesystem::path(folder) / "Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

XServer::XServer(const std::filesystem::path& xvfb) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pipe_fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        // The write end stays open across exec, so its number can be passed as text for Xvfb to
        // write to.
        const std::string fd = std::to_string(pipe_fds[1]);
        ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // Xvfb writes the display number it took once it is ready.
    std::string number;
    pollfd wait{pipe_fds[0], POLLIN, 0};
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
        // Waking every 200 ms lets the loop recheck the 20-second deadline while the pipe is
        // silent.
        if (::poll(&wait, 1, 200) <= 0) continue;
        char buffer[32];
        const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
        // With the parent's write end closed, a child that exits early gives end of file here, so
        // a failed exec is noticed without waiting out the deadline.
        if (got <= 0) break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    // The newline marks a complete number, which may arrive in pieces: "99\n" becomes ":99".
    name_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to Xvfb on " + name_);
    // The handler applies to the whole process and replaces Xlib's default, which would exit the
    // test.
    XSetErrorHandler(IgnoreXError);
}

XServer::~XServer() {
    if (display_) XCloseDisplay(display_);
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

Window XServer::WaitForWindow(const std::string& prefix, double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Clock::now() < until) {
        // Found twice in a row, a little apart: the window that stays.
        if (const Window found = Search(display_, DefaultRootWindow(display_), prefix, 0)) {
            Pause(100);
            if (Search(display_, DefaultRootWindow(display_), prefix, 0) == found) return found;
        }
        Pause(50);
    }
    return 0;
}

void XServer::Origin(Window window, int& x, int& y) {
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
}

host::Canvas XServer::Screenshot(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    host::Canvas canvas(attributes.width, attributes.height);
    // A failed capture gives back a canvas of the window's size with no pixels copied in.
    if (image == nullptr) return canvas;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Shifts a colour down by the position of its mask's lowest set bit: mask 0xFF0000 on
            // pixel 0x336699 gives 0x33. A zero mask has no such bit and would keep the loop from
            // ending properly, so it is handled first.
            const auto channel = [&](unsigned long mask) {
                if (mask == 0) return 0ul;
                int shift = 0;
                while (((mask >> shift) & 1) == 0) ++shift;
                return (pixel & mask) >> shift;
            };
            canvas.At(x, y) = static_cast<host::Rgb>(channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask));
        }
    XDestroyImage(image);
    return canvas;
}

void XServer::MovePointer(Window window, int x, int y) {
    int left = 0, top = 0;
    Origin(window, left, top);
    // XTest takes screen coordinates: point (30, 70) of a window at (100, 50) becomes (130, 120).
    // The -1 means the screen the pointer is on.
    XTestFakeMotionEvent(display_, -1, left + x, top + y, CurrentTime);
    XSync(display_, False);
    Pause(60);
}

void XServer::Click(Window window, int x, int y) {
    // Button events carry no position, so the pointer has to be in place before the press.
    MovePointer(window, x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    Pause(30);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XServer::PressKey(Window window, unsigned long keysym) {
    // Key events go to the focused window, so focus is set before the press.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    // XTest wants a key code, not a symbol. No modifier is held, so XK_I and XK_i press the same
    // key.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XSync(display_, False);
    Pause(30);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    Pause(60);
}

std::vector<unsigned long> XServer::CursorImage(int& width, int& height) {
    std::vector<unsigned long> pixels;
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    // Cleared before the null test, so a failed request reports 0 by 0 with an empty vector.
    width = height = 0;
    if (image == nullptr) return pixels;
    width = image->width, height = image->height;
    pixels.assign(image->pixels, image->pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    XFree(image);
    return pixels;
}

Program::Program(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::filesystem::path& log)
    : log_(log) {
    pid_ = ::fork();
    if (pid_ == 0) {
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // The list for execv must end in a null pointer, and its first entry is used as the
        // program's path without a PATH search, so args may not be empty.
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

Program::~Program() {
    if (pid_ > 0) Stop();
}

// Finding that the program has ended also reaps it and drops its status, so a later Wait or Stop
// returns -1.
bool Program::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

int Program::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    int status = 0;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        // The id is kept on a timeout, so the caller can still Stop the program or wait again.
        if (Clock::now() > until) return -1;
        Pause(20);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Program::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        // A program that ignores SIGTERM for 10 seconds is killed; the blocking wait then reaps
        // it.
        if (Clock::now() > until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        Pause(20);
    }
    // Once reaped, the id may be reused by another process, so it is cleared to keep the
    // destructor from signalling it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the log afresh on each call, so it also works while the program runs; a log that cannot be
// opened gives empty text.
std::string Program::Output() const {
    std::ifstream in(log_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support
