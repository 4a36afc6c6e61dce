// The PE reader distrusts its input: any cut or damaged file is refused with a
// message, never read past its end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "built_modules.h"
#include "pe_image.h"

namespace {

std::vector<unsigned char> GearDll() {
    std::ifstream in(pe_checks::WindowsBuild("bin/Gear.gau"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PeImage, RefusesFilesThatAreNotPe32) {
    EXPECT_THROW(pe::PeImage({}), pe::PeError);
    EXPECT_THROW(pe::PeImage(std::vector<unsigned char>(64, 0)), pe::PeError);
    std::vector<unsigned char> dos(256, 0);
    dos[0] = 'M';
    dos[1] = 'Z';
    dos[0x3C] = 0xF0;  // the PE header would start past the end
    EXPECT_THROW(pe::PeImage{dos}, pe::PeError);
}

TEST(PeImage, EveryCutOfARealDllIsRefusedOrReadWithinIt) {
    const auto whole = GearDll();
    ASSERT_GT(whole.size(), 4096u) << "build the windows-i686 preset first";
    const pe::PeImage full(whole);
    // Cuts through the headers, the section table and the sections. A cut that
    // leaves all the reader needs (say, through the relocations) reads the same.
    for (std::size_t length = 0; length < whole.size(); length += length < 1024 ? 7 : 509) {
        try {
            const pe::PeImage cut(std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            EXPECT_EQ(cut.exports().size(), full.exports().size()) << "cut at " << length;
            EXPECT_EQ(cut.imports().size(), full.imports().size()) << "cut at " << length;
            ASSERT_EQ(cut.resources().size(), full.resources().size()) << "cut at " << length;
            for (std::size_t i = 0; i < cut.resources().size(); ++i)
                EXPECT_TRUE(cut.resources()[i].data == full.resources()[i].data) << "cut at " << length;
        } catch (const pe::PeError& error) {
            EXPECT_NE(std::string(error.what()), "");
        }
    }
}

TEST(PeImage, DamagedDirectoriesAreRefused) {
    auto damaged = GearDll();
    ASSERT_GT(damaged.size(), 4096u);
    const std::uint32_t pe = damaged[0x3C] | damaged[0x3D] << 8;
    // Export directory address (optional header + 96) pointed far outside the image.
    const std::size_t exports = pe + 24 + 96;
    for (int i = 0; i < 4; ++i) damaged[exports + static_cast<std::size_t>(i)] = 0x7F;
    EXPECT_THROW(pe::PeImage{damaged}, pe::PeError);
}

TEST(VersionInfo, RefusesBlocksThatOverrunTheResource) {
    const unsigned char overrun[] = {0xFF, 0x00, 0x34, 0x00, 0x00, 0x00, 'V', 0, 0, 0};
    EXPECT_THROW(pe::ParseVersionInfo(overrun), pe::PeError);
    const unsigned char unterminated[] = {0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 'V', 0, 'S', 0};
    EXPECT_THROW(pe::ParseVersionInfo(unterminated), pe::PeError);
}

}  // namespace
