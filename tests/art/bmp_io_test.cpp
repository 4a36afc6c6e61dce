/*
 * Checks the 8-bit and 24-bit bitmap writers and readers against each other and against byte
 * offsets written out by hand. The writer tests pin the exact layout, the round trips show that
 * the reader undoes the writer for several row paddings, and the rejection tests damage one field
 * of a good file and expect BmpFormatError. The two depths share the Corruption table type, and a
 * last test makes sure neither reader takes the other's files.
 */
#include <gtest/gtest.h>

#include "core/bmp_reader.h"
#include "core/bmp_writer.h"

namespace art {
namespace {

// A bitmap whose every pixel differs, so a flipped or shifted row shows.
IndexedBitmap numbered(int width, int height) {
    std::vector<Rgb> palette;
    for (int i = 0; i < 256; ++i) {
        // Red alone tells the 256 entries apart, so two different indices never share a colour.
        palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    }
    IndexedBitmap b(width, height, palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Counting starts at 1, so the first pixel differs from a bitmap left at index 0. The
            // largest bitmap made here is 65 by 3, or 195 pixels, so the remainder never makes an
            // index repeat.
            b.set(x, y, std::uint8_t((1 + x + y * width) % 256));
        }
    }
    return b;
}

TEST(BmpWriter, WritesHeadersPaletteAndBottomUpPaddedRows) {
    IndexedBitmap b(3, 2, {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}});
    b.set(0, 0, 1);  // top row: 1 0 2
    b.set(2, 0, 2);
    b.set(1, 1, 2);  // bottom row: 0 2 0
    const Bytes file = encode_bmp(b);

    const std::size_t palette_bytes = 3 * 4;
    // Three one-byte pixels round up to a row of 4 bytes. The pixels start at 14 + 40 + 12 = 66,
    // so the whole file is 74 bytes.
    const std::size_t stride = 4;
    const std::size_t pixels_at = 14 + 40 + palette_bytes;
    ASSERT_EQ(file.size(), pixels_at + 2 * stride);

    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(get_u32(file, 2), file.size());
    EXPECT_EQ(get_u32(file, 6), 0u);
    EXPECT_EQ(get_u32(file, 10), pixels_at);
    EXPECT_EQ(get_u32(file, 14), 40u);
    EXPECT_EQ(get_u32(file, 18), 3u);
    EXPECT_EQ(get_u32(file, 22), 2u);
    EXPECT_EQ(get_u16(file, 26), 1u);
    EXPECT_EQ(get_u16(file, 28), 8u);
    EXPECT_EQ(get_u32(file, 30), 0u);
    EXPECT_EQ(get_u32(file, 34), 2 * stride);
    EXPECT_EQ(get_u32(file, 38), 2835u);
    EXPECT_EQ(get_u32(file, 42), 2835u);
    EXPECT_EQ(get_u32(file, 46), 3u);
    EXPECT_EQ(get_u32(file, 50), 0u);

    // Entries are stored blue, green, red and a zero byte, so {10, 20, 30} comes out as 30, 20,
    // 10, 0.
    const Bytes palette(file.begin() + 54, file.begin() + 54 + long(palette_bytes));
    EXPECT_EQ(palette, (Bytes{0, 0, 0, 0, 30, 20, 10, 0, 50, 100, 200, 0}));

    const Bytes rows(file.begin() + long(pixels_at), file.end());
    EXPECT_EQ(rows, (Bytes{0, 2, 0, 0, /* then the top row */ 1, 0, 2, 0}));
}

TEST(BmpWriter, SameBitmapGivesSameBytes) { EXPECT_EQ(encode_bmp(numbered(7, 5)), encode_bmp(numbered(7, 5))); }

class BmpRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(BmpRoundTrip, ReaderGetsBackWhatWriterWrote) {
    const int width = GetParam();
    const IndexedBitmap original = numbered(width, 3);
    const Bytes file = encode_bmp(original);
    EXPECT_EQ(get_u32(file, 34) % 4, 0u) << "rows are padded to whole 32-bit words";
    EXPECT_EQ(decode_bmp(file), original);
}

// Widths 1, 2, 3 and 4 need 3, 2, 1 and 0 padding bytes, which covers each possible remainder; the
// larger widths repeat one of these with longer rows.
INSTANTIATE_TEST_SUITE_P(EveryPadding, BmpRoundTrip, ::testing::Values(1, 2, 3, 4, 5, 13, 65));

// One damaged field: the low `width` bytes of `value` overwrite the file from `offset` on. The
// name becomes the test's name, so it must be unique within its suite and hold only letters,
// digits and underscores.
struct Corruption {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    int width;  // bytes written at offset: 1, 2 or 4

    friend void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }
};

class BmpReaderRejects : public ::testing::TestWithParam<Corruption> {};

TEST_P(BmpReaderRejects, MalformedField) {
    // 3 wide: one padding byte per row; 4 colours so index 9 is out of range.
    IndexedBitmap b(3, 2, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    Bytes file = encode_bmp(b);
    // The file must decode before it is damaged; otherwise the throw below could come from
    // something other than the patched field.
    ASSERT_NO_THROW(decode_bmp(file));
    const Corruption& c = GetParam();
    // Bytes go in lowest first, as the format stores its numbers: 999 is 0x3E7 and is written as
    // E7 03 00 00.
    for (int i = 0; i < c.width; ++i) {
        file.at(c.offset + std::size_t(i)) = std::uint8_t(c.value >> (8 * i));
    }
    EXPECT_THROW(decode_bmp(file), BmpFormatError);
}

// Matches the bitmap in MalformedField: two headers and four palette entries put the first pixel
// at byte 70. A change to that palette's length must be made here too.
constexpr std::size_t pixels_at = 14 + 40 + 4 * 4;

// Many values are plausible but disagree with the rest of the file. An image size of 6 counts the
// pixels without padding, where the padded rows take 8; a palette count of 3 contradicts pixels
// that start after four entries. The last two cases hit the bottom row, which is stored first: its
// second pixel at byte 71 and its padding at byte 73.
INSTANTIATE_TEST_SUITE_P(
    EveryHeaderField, BmpReaderRejects,
    ::testing::Values(Corruption{"signature", 0, 'X', 1}, Corruption{"file_size", 2, 999, 4},
                      Corruption{"reserved", 6, 1, 2}, Corruption{"pixel_offset", 10, 54, 4},
                      Corruption{"info_size", 14, 108, 4}, Corruption{"zero_width", 18, 0, 4},
                      Corruption{"top_down_rows", 22, std::uint32_t(-2), 4}, Corruption{"planes", 26, 2, 2},
                      Corruption{"bits_per_pixel", 28, 24, 2}, Corruption{"compressed", 30, 1, 4},
                      Corruption{"image_size", 34, 6, 4}, Corruption{"x_resolution", 38, 3780, 4},
                      Corruption{"y_resolution", 42, 0, 4}, Corruption{"no_palette", 46, 0, 4},
                      Corruption{"palette_too_long", 46, 257, 4}, Corruption{"palette_count_mismatch", 46, 3, 4},
                      Corruption{"important_colours", 50, 4, 4}, Corruption{"palette_fourth_byte", 54 + 4 + 3, 7, 1},
                      Corruption{"index_outside_palette", pixels_at + 1, 9, 1},
                      Corruption{"row_padding", pixels_at + 3, 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BmpReader, RejectsTruncatedAndOverlongFiles) {
    const Bytes file = encode_bmp(numbered(5, 4));
    // The cuts fall before any header, inside the 14-byte file header, one byte short of the 54
    // header bytes, and one byte short of the end.
    for (std::size_t length : {std::size_t(0), std::size_t(10), std::size_t(53), file.size() - 1}) {
        EXPECT_THROW(decode_bmp(Bytes(file.begin(), file.begin() + long(length))), BmpFormatError) << length;
    }
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_THROW(decode_bmp(longer), BmpFormatError);
}

// Every pixel differs in every channel, so swapped channels or rows show.
RgbImage numbered_rgb(int width, int height) {
    RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The largest image made here has 39 pixels, so n stops at 38 and no channel wraps:
            // green reaches 214 and blue falls to 174.
            const int n = x + y * width;
            image.set(x, y, {std::uint8_t(1 + n), std::uint8_t(100 + 3 * n), std::uint8_t(250 - 2 * n)});
        }
    }
    return image;
}

TEST(Bmp24Writer, WritesHeadersWithoutPaletteAndBottomUpBgrRows) {
    RgbImage image(2, 2);
    image.set(0, 0, {10, 20, 30});  // top row
    image.set(1, 0, {40, 50, 60});
    image.set(0, 1, {70, 80, 90});  // bottom row
    image.set(1, 1, {1, 2, 3});
    const Bytes file = encode_bmp24(image);

    const std::size_t stride = 8;  // 6 bytes of pixels, padded to a word
    ASSERT_EQ(file.size(), 54 + 2 * stride);
    EXPECT_EQ(get_u32(file, 2), file.size());
    EXPECT_EQ(get_u32(file, 10), 54u) << "pixels follow the headers directly";
    EXPECT_EQ(get_u32(file, 18), 2u);
    EXPECT_EQ(get_u32(file, 22), 2u) << "positive height: bottom-up";
    EXPECT_EQ(get_u16(file, 28), 24u);
    EXPECT_EQ(get_u32(file, 30), 0u) << "no compression";
    EXPECT_EQ(get_u32(file, 34), 2 * stride);
    EXPECT_EQ(get_u32(file, 46), 0u) << "no palette";

    const Bytes rows(file.begin() + 54, file.end());
    EXPECT_EQ(rows, (Bytes{90, 80, 70, 3, 2, 1, 0, 0, /* then the top row */ 30, 20, 10, 60, 50, 40, 0, 0}));
}

class Bmp24RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(Bmp24RoundTrip, ReaderGetsBackWhatWriterWrote) {
    const RgbImage original = numbered_rgb(GetParam(), 3);
    const Bytes file = encode_bmp24(original);
    EXPECT_EQ(get_u32(file, 34) % 4, 0u) << "rows are padded to whole 32-bit words";
    EXPECT_EQ(decode_bmp24(file), original);
}

// At three bytes per pixel, widths 1 to 4 leave 1, 2, 3 and 0 bytes of padding.
INSTANTIATE_TEST_SUITE_P(EveryPadding, Bmp24RoundTrip, ::testing::Values(1, 2, 3, 4, 5, 13));

class Bmp24ReaderRejects : public ::testing::TestWithParam<Corruption> {};

TEST_P(Bmp24ReaderRejects, MalformedField) {
    Bytes file = encode_bmp24(numbered_rgb(3, 2));  // three bytes of padding per row
    ASSERT_NO_THROW(decode_bmp24(file));
    const Corruption& c = GetParam();
    for (int i = 0; i < c.width; ++i) {
        file.at(c.offset + std::size_t(i)) = std::uint8_t(c.value >> (8 * i));
    }
    EXPECT_THROW(decode_bmp24(file), BmpFormatError);
}

// The image size of 18 is two rows of 9 bytes without their padding, where 24 is right. Row
// padding is hit at byte 63, the first after the bottom row's 9 pixel bytes.
INSTANTIATE_TEST_SUITE_P(
    EveryHeaderField, Bmp24ReaderRejects,
    ::testing::Values(Corruption{"signature", 1, 'X', 1}, Corruption{"file_size", 2, 10, 4},
                      Corruption{"pixel_offset", 10, 58, 4}, Corruption{"top_down_rows", 22, std::uint32_t(-2), 4},
                      Corruption{"bits_per_pixel", 28, 8, 2}, Corruption{"compressed", 30, 3, 4},
                      Corruption{"image_size", 34, 18, 4}, Corruption{"a_palette", 46, 1, 4},
                      Corruption{"row_padding", 54 + 9, 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Bmp24Reader, TakesNeitherAnEightBitFileNorAnEightBitReaderA24BitOne) {
    EXPECT_THROW(decode_bmp24(encode_bmp(numbered(4, 2))), BmpFormatError);
    EXPECT_THROW(decode_bmp(encode_bmp24(numbered_rgb(4, 2))), BmpFormatError);
}

}  // namespace
}  // namespace art
