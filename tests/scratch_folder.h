// A folder of one test's own under the system's temporary folder. Its name is
// made unique when it is made, so that suites running side by side (two
// checkouts, two runs of one build) never write into each other's files.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class ScratchFolder {
public:
    // `purpose` begins the folder's name, to tell whose it is.
    explicit ScratchFolder(const std::string& purpose);
    // Takes everything in it along.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
