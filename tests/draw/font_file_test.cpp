// The host's font is found through fontconfig, or at Debian's path; without
// either the error names the package to install.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "font_file.h"
#include "host_error.h"
#include "scratch_folder.h"

namespace {

// Points fontconfig at a configuration of its own for the life of the object.
class FontconfigFile {
public:
    explicit FontconfigFile(const std::filesystem::path& file) {
        if (const char* before = std::getenv("FONTCONFIG_FILE")) before_ = before;
        ::setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~FontconfigFile() {
        if (before_) ::setenv("FONTCONFIG_FILE", before_->c_str(), 1);
        else ::unsetenv("FONTCONFIG_FILE");
    }

private:
    std::optional<std::string> before_;
};

TEST(FontFile, IsDejaVuSansAsFontconfigOrDebianHasIt) {
    const std::filesystem::path file = host::FindHostFont();
    EXPECT_EQ(file.filename(), "DejaVuSans.ttf");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(FontFile, FontconfigWithoutTheFamilyFallsBackAndThenNamesThePackage) {
    testing_support::ScratchFolder folder("font-file");
    // A configuration with a font folder holding nothing: fontconfig knows no font at all.
    std::filesystem::create_directories(folder / "fonts");
    std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (folder / "fonts").string()
                                         << "</dir><cachedir>" << (folder / "cache").string() << "</cachedir></fontconfig>\n";
    const FontconfigFile config(folder / "fonts.conf");
    EXPECT_EQ(host::FindHostFont(host::kHostFontDebianPath), host::kHostFontDebianPath);
    try {
        host::FindHostFont(folder / "DejaVuSans.ttf");
        FAIL() << "found a font where there is none";
    } catch (const host::HostError& error) {
        EXPECT_EQ(std::string(error.what()), "no font for the host's text: fontconfig knows no DejaVu Sans and " + (folder / "DejaVuSans.ttf").string() +
                                                 " is missing (install the Debian package fonts-dejavu-core)");
    }
}

}  // namespace
