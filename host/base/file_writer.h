// The one way the host writes a file: pictures, animations, sounds, value
// traces. The bytes go into a temporary file beside the target, under a name
// of its own, and the file is renamed into place only once every byte has
// been written and the file closed without a fault. A full disk, a file size
// limit, an unwritable folder or a failed encoder leaves the target as it
// was (or absent) and no temporary file behind, and the error says why.
//
// A target that exists and is no regular file (a device such as /dev/null or
// /dev/stdout, a pipe) is written straight through: there is nothing to
// rename onto it. A target that is a folder is refused.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

class FileWriter {
public:
    // `what` names the file in messages ("picture", "animation"). Throws
    // HostError "TARGET: cannot write the WHAT (why)".
    FileWriter(std::filesystem::path target, std::string what);
    // Without Commit, the temporary file is removed and the target left alone.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Throws HostError naming the target and why.
    void Write(std::span<const std::byte> bytes);
    void Write(std::string_view text);
    // Writes what is held, closes the file and puts it in place. Throws HostError.
    void Commit();

    const std::filesystem::path& Target() const { return target_; }

private:
    [[noreturn]] void Fail(const std::string& why);
    void Flush();
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path target_real_;  // what the temporary file becomes: the target, or the file its link names
    std::filesystem::path written_;      // the temporary file, or the target itself when written straight through
    std::string what_;
    std::string shown_;    // the target's name in messages, when it cannot stand as it is
    std::string failure_;  // the message of the fault that ended the writing, once there was one
    bool straight_ = false;  // written straight into the target
    bool committed_ = false;
    std::string held_;  // bytes not yet handed to the system
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The kinds of file the host writes under names a user gives, each with the ending its name takes.
struct FileKind {
    std::string_view name;
    std::string_view ending;
};
inline constexpr FileKind kPngPicture{"PNG picture", ".png"};
inline constexpr FileKind kGifAnimation{"GIF animation", ".gif"};
inline constexpr FileKind kWavSound{"WAV sound", ".wav"};

// Where a file of one kind is asked for under the name of another ("out.gif"
// for a PNG picture): why, naming the file, the kind and the ending it takes.
// Nothing for a name with that ending, in any case, or with none.
std::optional<std::string> ForeignEnding(const std::filesystem::path& file, FileKind kind);

// A whole file at once through a FileWriter.
void WriteWholeFile(const std::filesystem::path& target, std::span<const std::byte> bytes, const std::string& what);

}  // namespace host
