// Decoding bitmaps as untrusted input: every fault is a message, never a bad read.
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap.h"

namespace {

// A device-independent bitmap as a module stores it: header, palette, bottom-up rows.
std::vector<unsigned char> Dib(int width, int height, int colours, const std::vector<unsigned char>& top_down_indexes) {
    const int stride = (width + 3) & ~3;
    std::vector<unsigned char> out(40 + colours * 4 + stride * std::abs(height), 0);
    const auto put32 = [&](int at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    out[12] = 1;
    out[14] = 8;
    put32(32, static_cast<std::uint32_t>(colours));
    for (int i = 0; i < colours; ++i) {  // colour i is (i, 2i, 3i)
        out[40 + i * 4 + 2] = static_cast<unsigned char>(i);
        out[40 + i * 4 + 1] = static_cast<unsigned char>(2 * i);
        out[40 + i * 4 + 0] = static_cast<unsigned char>(3 * i);
    }
    const int rows = 40 + colours * 4;
    for (int y = 0; y < std::abs(height); ++y)
        for (int x = 0; x < width; ++x) {
            const int stored = height > 0 ? std::abs(height) - 1 - y : y;
            out[rows + stored * stride + x] = top_down_indexes[y * width + x];
        }
    return out;
}

TEST(DecodeDib, ReadsBottomUpRowsThroughThePalette) {
    const auto bytes = Dib(3, 2, 8, {1, 2, 3, 4, 5, 6});
    const host::Bitmap bitmap = host::DecodeDib(bytes);
    ASSERT_EQ(bitmap.width, 3);
    ASSERT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.At(0, 0), 0x010203u);
    EXPECT_EQ(bitmap.At(2, 0), 0x030609u);
    EXPECT_EQ(bitmap.At(0, 1), 0x04080Cu);
    EXPECT_EQ(bitmap.At(2, 1), 0x060C12u);
}

TEST(DecodeDib, RefusesWhatItCannotTrust) {
    const auto good = Dib(5, 4, 16, std::vector<unsigned char>(20, 1));
    const auto with = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    const auto put32 = [](std::vector<unsigned char>& b, int at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "shorter than its 40-byte header"},
        {"header size", with([&](auto& b) { put32(b, 0, 12); }), "header size 12"},
        {"depth", with([&](auto& b) { b[14] = 24; }), "24 bits per pixel"},
        {"planes", with([&](auto& b) { b[12] = 2; }), "plane count"},
        {"compressed", with([&](auto& b) { put32(b, 16, 1); }), "compressed"},
        {"zero width", with([&](auto& b) { put32(b, 4, 0); }), "width 0"},
        {"huge width", with([&](auto& b) { put32(b, 4, 5000); }), "width 5000"},
        {"huge height", with([&](auto& b) { put32(b, 8, static_cast<std::uint32_t>(-5000)); }), "height -5000"},
        {"palette too large", with([&](auto& b) { put32(b, 32, 300); }), "more than 256"},
        {"palette past end", with([&](auto& b) { b.resize(40 + 20); }), "palette runs past"},
        {"rows past end", with([&](auto& b) { b.pop_back(); }), "rows run past"},
        {"index past palette", with([&](auto& b) { b[40 + 16 * 4] = 16; }), "past its palette of 16"},
    };
    for (const auto& c : cases) {
        try {
            host::DecodeDib(c.bytes);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

TEST(DecodeDib, ZeroColoursUsedMeansAFullPalette) {
    auto bytes = Dib(1, 1, 256, {255});
    std::memset(bytes.data() + 32, 0, 4);
    EXPECT_EQ(host::DecodeDib(bytes).At(0, 0), 0xFFFEFDu);
}

}  // namespace
