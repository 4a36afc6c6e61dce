/*
 * Gathers bytes in memory and passes them to the system in large pieces, for a regular target
 * through a temporary file renamed over it at the end. The constructor checks the target, picks
 * the route and opens the file; Write fills the buffer, Flush empties it, and Commit flushes,
 * closes and renames, in that order. Faults go through Fail, which cleans up, keeps the message
 * and throws, so that later calls to Write or Commit throw the same message.
 */
#include "file_writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "host_error.h"
#include "line_file.h"
#include "shown_text.h"

namespace host {
namespace {

constexpr std::size_t kHeldBytes = 64 * 1024;  // written to the system in pieces of this size
constexpr int kNameAttempts = 100;           // temporary names tried before giving up

// Shared by the writers of this process; together with the process id it keeps their temporary
// names apart, across threads too.
std::atomic<unsigned> next_temporary{0};

#if defined(_WIN32)

std::string SystemMessage(DWORD code) {
    char text[512];
    // The system's text tends to end in a full stop and a line break, trimmed here because Fail
    // sets it inside parentheses.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.' || text[length - 1] == ' ')) --length;
    if (length == 0) return "Windows error " + std::to_string(code);
    return std::string(text, length);
}

std::string LastSystemMessage() { return SystemMessage(GetLastError()); }

unsigned long ProcessId() { return GetCurrentProcessId(); }

#else

std::string LastSystemMessage() { return std::strerror(errno); }

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

// A write past the file size limit (ulimit -f) then fails with EFBIG, which
// is reported like a full disk, instead of killing the host.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Only the default action is replaced, so a handler installed elsewhere in the process
        // stays in force.
        struct sigaction current{};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
    });
}

#endif

// For "pics/out.png", process 1234 and number 0 this gives "pics/.out.png.partial-1234-0". Staying
// in the same folder keeps the later rename within one file system.
std::filesystem::path TemporaryBeside(const std::filesystem::path& file, unsigned number) {
    const std::string name = "." + file.filename().string() + ".partial-" + std::to_string(ProcessId()) + "-" + std::to_string(number);
    return file.has_parent_path() ? file.parent_path() / name : std::filesystem::path(name);
}

}  // namespace

FileWriter::FileWriter(std::filesystem::path target, std::string what) : target_(std::move(target)), what_(std::move(what)) {
#if !defined(_WIN32)
    IgnoreFileSizeSignal();
#endif
    // The system calls take the name as a C string and would stop at the NUL, opening some other
    // file.
    if (target_.native().find(std::filesystem::path::value_type{0}) != std::filesystem::path::string_type::npos) {
        shown_ = ShownText(target_.string(), target_.string().size());  // the NUL itself would end the message
        Fail("its name holds a NUL byte");
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target_, error);
    // A target that does not exist yet is the ordinary case, so that outcome alone is let through.
    if (error && status.type() != std::filesystem::file_type::not_found) Fail(error.message());
    if (std::filesystem::is_directory(status)) Fail("it is a folder");
    if (const auto folder = target_.parent_path(); !folder.empty() && !std::filesystem::exists(status) && !std::filesystem::is_directory(folder, error))
        Fail("there is no folder " + folder.string());
    std::filesystem::path place = target_;
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // Must be set before written_ names the target, since Discard deletes written_ unless this
        // flag is on.
        straight_ = true;
    } else if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, error))) {
        // The link stays a link: the file it names is the one replaced.
        place = std::filesystem::canonical(target_, error);
        // A link whose file is missing ends here, because canonical needs the whole path to exist.
        if (error) Fail(error.message());
    }

    if (straight_) {
        written_ = target_;
#if defined(_WIN32)
        handle_ = CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Discard closes any handle that is not null, so the invalid value is replaced before Fail
        // runs.
        if (handle_ == INVALID_HANDLE_VALUE) handle_ = nullptr, Fail(LastSystemMessage());
#else
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) Fail(LastSystemMessage());
#endif
        return;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        written_ = TemporaryBeside(place, next_temporary++);
#if defined(_WIN32)
        handle_ = CreateFileW(written_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) break;
        handle_ = nullptr;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) written_.clear(), Fail(SystemMessage(code));
#else
        // O_EXCL makes the call fail on a name already taken, so no existing file is overwritten;
        // the loop then tries the next number.
        fd_ = ::open(written_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        // The name is cleared before Fail, as Discard would otherwise delete a file this writer
        // did not create.
        if (errno != EEXIST) written_.clear(), Fail(LastSystemMessage());
#endif
    }
#if defined(_WIN32)
    if (handle_ == nullptr) written_.clear(), Fail("no free temporary name beside it");
#else
    if (fd_ < 0) written_.clear(), Fail("no free temporary name beside it");
#endif
    target_real_ = place;
}

FileWriter::~FileWriter() {
    if (!committed_) Discard();
}

void FileWriter::Write(std::span<const std::byte> bytes) { Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())); }

void FileWriter::Write(std::string_view text) {
    if (!failure_.empty()) throw HostError(failure_);
    held_.append(text);
    // With 65,000 bytes held, 1,000 more make 66,000, past the limit of 65,536, and all 66,000 go
    // out together.
    if (held_.size() >= kHeldBytes) Flush();
}

// The system may take fewer bytes than offered: if it takes 60 of 100, the next round offers the
// 40 from offset 60. The buffer is cleared only after the last byte is taken.
void FileWriter::Flush() {
    std::size_t at = 0;
    while (at < held_.size()) {
#if defined(_WIN32)
        DWORD wrote = 0;
        // The count is a 32-bit DWORD, so a larger buffer is handed over in pieces of at most 1
        // GiB.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(held_.size() - at, 1u << 30));
        if (!WriteFile(handle_, held_.data() + at, piece, &wrote, nullptr)) Fail(LastSystemMessage());
#else
        const ssize_t wrote = ::write(fd_, held_.data() + at, held_.size() - at);
        // A signal arrived before anything was written, so the same bytes are offered again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) Fail(LastSystemMessage());
        // Without this, a write that takes nothing would repeat for ever.
        if (wrote == 0) Fail("the system took no more bytes");
#endif
        at += static_cast<std::size_t>(wrote);
    }
    held_.clear();
}

void FileWriter::Commit() {
    if (!failure_.empty()) throw HostError(failure_);
    Flush();
#if defined(_WIN32)
    const BOOL closed = CloseHandle(handle_);
    handle_ = nullptr;
    if (!closed) Fail(LastSystemMessage());
    if (!straight_ && !MoveFileExW(written_.c_str(), target_real_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(LastSystemMessage());
#else
    // Closing can still report a failed write, so it comes before the rename, while the old target
    // is untouched.
    const int closed = ::close(fd_);
    // Reset before the result is checked, so that Discard, reached through Fail, does not close
    // the descriptor a second time.
    fd_ = -1;
    if (closed != 0) Fail(LastSystemMessage());
    if (!straight_ && std::rename(written_.c_str(), target_real_.c_str()) != 0) Fail(LastSystemMessage());
#endif
    committed_ = true;
}

// Cleans up itself because a constructor that throws gets no destructor call. In the other methods
// the destructor runs Discard again later.
void FileWriter::Fail(const std::string& why) {
    Discard();
    failure_ = (shown_.empty() ? target_.string() : shown_) + ": cannot write the " + what_ + " (" + why + ")";
    throw HostError(failure_);
}

void FileWriter::Discard() {
#if defined(_WIN32)
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
#else
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
#endif
    held_.clear();
    if (!straight_ && !written_.empty()) {
        std::error_code ignored;  // what cannot be removed stays; there is nothing better to do here
        std::filesystem::remove(written_, ignored);
    }
    // With the name and the handle reset, a second Discard finds nothing to do.
    written_.clear();
}

std::optional<std::string> ForeignEnding(const std::filesystem::path& file, FileKind kind) {
    const std::string own = file.extension().string();
    // "OUT.PNG" passes for a PNG picture because its ending is lowered first; kind.ending must
    // therefore be in lower case itself.
    if (own.empty() || Lower(own) == kind.ending) return std::nullopt;
    return file.string() + ": would hold a " + std::string(kind.name) + " under another kind's name; end it in " + std::string(kind.ending) +
           " (or give it no ending)";
}

void WriteWholeFile(const std::filesystem::path& target, std::span<const std::byte> bytes, const std::string& what) {
    // If Write or Commit throws, the temporary file is gone by the time the exception reaches the
    // caller.
    FileWriter file(target, what);
    file.Write(bytes);
    file.Commit();
}

}  // namespace host
