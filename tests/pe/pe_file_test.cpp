// The PE reader distrusts its input: any cut or damaged file is refused with a
// message, or read as far as it is whole, never past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "built_modules.h"
#include "pe_file.h"
#include "pe_version.h"

namespace {

namespace pe = host::pe;

std::vector<unsigned char> GearDll() {
    std::ifstream in(pe_checks::WindowsBuild("bin/Gear.gau"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PeFile, RefusesFilesThatAreNotPe32) {
    EXPECT_THROW(pe::PeFile({}), pe::PeError);
    EXPECT_THROW(pe::PeFile(std::vector<unsigned char>(64, 0)), pe::PeError);
    std::vector<unsigned char> dos(256, 0);
    dos[0] = 'M';
    dos[1] = 'Z';
    dos[0x3C] = 0xF0;  // the PE header would start past the end
    EXPECT_THROW(pe::PeFile{dos}, pe::PeError);
}

TEST(PeFile, EveryCutOfARealDllIsRefusedOrReadWithinIt) {
    const auto whole = GearDll();
    ASSERT_GT(whole.size(), 4096u) << "build the windows-i686 preset first";
    const pe::PeFile full(whole);
    // Cuts through the headers, the section table and the sections. A cut that
    // leaves all the reader needs reads the same.
    for (std::size_t length = 1; length < whole.size(); length += length < 1024 ? 7 : 509) {
        try {
            const pe::PeFile cut(std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            EXPECT_EQ(cut.Exports().size(), full.Exports().size()) << "cut at " << length;
            EXPECT_EQ(cut.Imports().size(), full.Imports().size()) << "cut at " << length;
            ASSERT_EQ(cut.Resources().size(), full.Resources().size()) << "cut at " << length;
            for (std::size_t i = 0; i < cut.Resources().size(); ++i) {
                const auto& a = cut.Resources()[i].data;
                const auto& b = full.Resources()[i].data;
                EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "cut at " << length;
            }
        } catch (const pe::PeError& error) {
            EXPECT_NE(std::string(error.what()).find("cut short at " + std::to_string(length) + " of "), std::string::npos)
                << "cut at " << length << ": " << error.what();
        }
    }
}

// One damaged directory is a fault of its own; the others are read whole.
TEST(PeFile, ADamagedDirectoryLeavesTheOthersReadable) {
    auto damaged = GearDll();
    ASSERT_GT(damaged.size(), 4096u);
    const pe::PeFile full(damaged);
    const std::uint32_t pe = damaged[0x3C] | damaged[0x3D] << 8;
    // Export directory address (optional header + 96) pointed far outside the image.
    const std::size_t exports = pe + 24 + 96;
    for (int i = 0; i < 4; ++i) damaged[exports + static_cast<std::size_t>(i)] = 0x7F;
    const pe::PeFile file(damaged);
    EXPECT_NE(file.ExportFault().find("lies in no section"), std::string::npos) << file.ExportFault();
    EXPECT_TRUE(file.Exports().empty());
    EXPECT_EQ(file.Resources().size(), full.Resources().size());
    EXPECT_EQ(file.Relocations(), full.Relocations());
    EXPECT_TRUE(file.ResourceFault().empty()) << file.ResourceFault();
}

TEST(VersionInfo, RefusesBlocksThatOverrunTheResource) {
    const unsigned char overrun[] = {0xFF, 0x00, 0x34, 0x00, 0x00, 0x00, 'V', 0, 0, 0};
    EXPECT_THROW(pe::ParseVersionInfo(overrun), pe::PeError);
    const unsigned char unterminated[] = {0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 'V', 0, 'S', 0};
    EXPECT_THROW(pe::ParseVersionInfo(unterminated), pe::PeError);
}

}  // namespace
