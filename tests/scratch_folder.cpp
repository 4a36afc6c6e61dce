#include "scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace testing_support {

ScratchFolder::ScratchFolder(const std::string& purpose) {
    std::string pattern = (std::filesystem::temp_directory_path() / (purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(pattern + ": cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;  // nothing to throw from here: what cannot go stays behind
    std::filesystem::remove_all(path_, error);
}

}  // namespace testing_support
