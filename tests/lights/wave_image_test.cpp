// The chunk walk of ParseWaveImage, called directly: which chunks it takes,
// which it steps over, where it gives up, and that it never leaves the image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "module_paths.h"
#include "switch_sound.h"
#include "wave_images.h"

// Beside the platform's record, where the test's comparisons look for them.
static bool operator==(const WAVEFORMATEX& a, const WAVEFORMATEX& b) {
    return a.wFormatTag == b.wFormatTag && a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.nAvgBytesPerSec == b.nAvgBytesPerSec && a.nBlockAlign == b.nBlockAlign && a.wBitsPerSample == b.wBitsPerSample &&
           a.cbSize == b.cbSize;
}

static void PrintTo(const WAVEFORMATEX& f, std::ostream* out) {
    *out << "{tag " << f.wFormatTag << ", " << f.nChannels << " channels, " << f.nSamplesPerSec << "/s, " << f.nAvgBytesPerSec
         << " bytes/s, align " << f.nBlockAlign << ", " << f.wBitsPerSample << " bits, extra " << f.cbSize << "}";
}

namespace {

using testing_support::BuildWaveImage;
using testing_support::DataChunk;
using testing_support::FormatChunk;
using testing_support::OtherChunk;
using testing_support::WaveChunk;
using testing_support::WaveImageLayout;

enum Wants : unsigned { kFormat = 1, kData = 2, kLength = 4, kAll = 7 };

struct Outs {
    WAVEFORMATEX format = {};
    const BYTE* data = nullptr;
    DWORD length = 0;
};

bool Parse(const std::vector<std::uint8_t>& image, unsigned wants, Outs& outs, std::size_t size) {
    return lights::ParseWaveImage(image.data(), static_cast<DWORD>(size), wants & kFormat ? &outs.format : nullptr,
                                  wants & kData ? &outs.data : nullptr, wants & kLength ? &outs.length : nullptr);
}

struct ParseCase {
    const char* name;
    WaveImageLayout image;
    bool parses;
    int format_chunk = -1;  // which chunk the format is read from
    int data_chunk = -1;    // which chunk's body the data points into
    DWORD length = 0;
    unsigned wants = kAll;
    int cut = 0;  // bytes the image's size falls short of the bytes built
};

WAVEFORMATEX ClickFormat(std::uint16_t channels) {
    const auto align = static_cast<WORD>(2 * channels);
    return {.wFormatTag = 1, .nChannels = channels, .nSamplesPerSec = 22050, .nAvgBytesPerSec = 22050u * align, .nBlockAlign = align,
            .wBitsPerSample = 16, .cbSize = 0};
}

WaveChunk Unpadded(WaveChunk chunk) {
    chunk.pad = false;
    return chunk;
}

WaveChunk Claiming(WaveChunk chunk, std::uint32_t length) {
    chunk.length = length;
    return chunk;
}

const ParseCase kCases[] = {
    {"FormatThenData", {.chunks = {FormatChunk(), DataChunk(100)}}, true, 0, 1, 100},
    {"TagNotRiff", {.tag = "RIFX", .chunks = {FormatChunk(), DataChunk(100)}}, false},
    {"FormNotWave", {.form = "AVI ", .chunks = {FormatChunk(), DataChunk(100)}}, false},
    {"FormatOf13BytesBeforeData", {.chunks = {FormatChunk(13), DataChunk(10)}}, false},
    {"FormatOf13BytesAfterData", {.chunks = {DataChunk(10), FormatChunk(13)}}, false},
    {"FormatOfExactly14Bytes", {.chunks = {FormatChunk(14), DataChunk(10)}}, true, 0, 1, 10},
    // Nothing after the header in the image: the bits per sample come from the block alignment.
    {"FormatOf14BytesEndsTheImage", {.chunks = {DataChunk(10), FormatChunk(14, 2)}}, true, 1, 0, 10},
    {"FormatNotWantedIsSkippedWhateverItsLength", {.chunks = {FormatChunk(13), DataChunk(10)}}, true, -1, 1, 10, kData | kLength},
    {"FormatOf3BytesNotWanted", {.chunks = {FormatChunk(3), DataChunk(10)}}, true, -1, 1, 10, kData | kLength},
    {"DataBeforeFormat", {.chunks = {DataChunk(10), FormatChunk()}}, true, 1, 0, 10},
    {"OddChunkIsFollowedByItsPadByte", {.chunks = {OtherChunk("LIST", 5), FormatChunk(), DataChunk(10)}}, true, 1, 2, 10},
    {"OddDataChunkThenFormat", {.chunks = {DataChunk(7), FormatChunk()}}, true, 1, 0, 7},
    {"MissingPadByteLosesTheNextChunk", {.chunks = {Unpadded(OtherChunk("LIST", 5)), FormatChunk(), DataChunk(10)}}, false},
    {"OtherChunksAreSkipped", {.chunks = {OtherChunk("fact", 4), FormatChunk(), OtherChunk("LIST", 9), DataChunk(10)}}, true, 1, 3, 10},
    {"OnlyTheFirstFormatCounts", {.chunks = {FormatChunk(16, 1), FormatChunk(16, 2), DataChunk(10)}}, true, 0, 2, 10},
    {"ALaterShortFormatIsNotLookedAt", {.chunks = {FormatChunk(), FormatChunk(13), DataChunk(10)}}, true, 0, 2, 10},
    {"EmptyDataIsReplacedByALaterOne", {.chunks = {DataChunk(0), DataChunk(50), FormatChunk()}}, true, 2, 1, 50},
    {"DataWithALengthIsKept", {.chunks = {DataChunk(50), DataChunk(60), FormatChunk()}}, true, 2, 0, 50},
    // Both are found once the empty data chunk is: the walk does not go on to look for a longer one.
    {"EmptyDataAfterTheFormatEndsTheWalk", {.chunks = {FormatChunk(), DataChunk(0), DataChunk(50)}}, true, 0, 1, 0},
    {"ChunksAfterBothAreNeverRead", {.chunks = {FormatChunk(), DataChunk(10), Claiming(OtherChunk("junk", 2), 0xFFFFFF00)}}, true, 0, 1, 10},
    {"NoDataChunk", {.chunks = {FormatChunk(), OtherChunk("LIST", 8)}}, false},
    {"NoFormatChunk", {.chunks = {DataChunk(10), OtherChunk("LIST", 8)}}, false},
    {"NothingWanted", {.chunks = {FormatChunk(), DataChunk(10)}}, false, -1, -1, 0, 0},
    {"OnlyTheLengthWanted", {.chunks = {FormatChunk(), DataChunk(10)}}, true, -1, -1, 10, kLength},
    {"WalkEndsAtTheRiffLength", {.chunks = {FormatChunk(), DataChunk(10)}, .riff_length = 4 + 8 + 16}, false},
    {"RiffLengthPastTheImageWhileTheChunksFit", {.chunks = {FormatChunk(), DataChunk(10)}, .riff_length = 0xFFFFFFF0}, true, 0, 1, 10},
    // The image's size bounds the walk.
    {"DataLengthPastTheImageEnd", {.chunks = {FormatChunk(), Claiming(DataChunk(10), 11)}}, false},
    {"DataLengthThatWouldWrapAnAddress", {.chunks = {FormatChunk(), Claiming(DataChunk(10), 0xFFFFFFF8)}}, false},
    {"FormatLengthPastTheImageEnd", {.chunks = {DataChunk(10), Claiming(FormatChunk(), 17)}}, false},
    {"SkippedChunkPastTheImageEnd", {.chunks = {Claiming(OtherChunk("LIST", 4), 4000), FormatChunk(), DataChunk(10)}}, false},
    {"RiffLengthPastTheImageWithoutData", {.chunks = {FormatChunk()}, .riff_length = 0xFFFFFFF0}, false},
    {"ChunkHeaderCutByTheImageEnd", {.chunks = {FormatChunk(), OtherChunk("LIST", 0), DataChunk(10)}, .riff_length = 0xFFFF}, false, -1, -1, 0, kAll, 22},
    {"LastOddChunkNeedsNoPadInTheImage", {.chunks = {FormatChunk(), DataChunk(7)}}, true, 0, 1, 7, kAll, 1},
    {"ImageShorterThanItsHeader", {.chunks = {}}, false, -1, -1, 0, kAll, 1},
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }


class ParseWaveImage : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWaveImage, TakesTheChunksTheRulesSay) {
    const ParseCase& c = GetParam();
    const auto image = BuildWaveImage(c.image);
    const std::size_t size = image.bytes.size() - static_cast<std::size_t>(c.cut);
    // Past the image's size the bytes would parse, so reading there shows.
    Outs outs;
    const bool parsed = Parse(image.bytes, c.wants, outs, size);
    ASSERT_EQ(parsed, c.parses);
    if (!parsed) return;
    const BYTE* base = image.bytes.data();
    // Every format chunk of the table is the click's header for its channel count, whole or cut.
    if (c.format_chunk < 0)
        EXPECT_EQ(outs.format, WAVEFORMATEX{});
    else
        EXPECT_EQ(outs.format, ClickFormat(c.image.chunks[static_cast<std::size_t>(c.format_chunk)].body[2]));
    EXPECT_EQ(outs.data, c.data_chunk < 0 ? nullptr : base + image.bodies[static_cast<std::size_t>(c.data_chunk)]);
    EXPECT_EQ(outs.length, c.length);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseWaveImage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& c) { return std::string(c.param.name); });

TEST(ParseWaveImageOuts, AreClearedBeforeAnyCheck) {
    auto image = BuildWaveImage({.tag = "RIFX", .chunks = {FormatChunk(), DataChunk(10)}}).bytes;
    const Outs stale{ClickFormat(2), image.data(), 99};
    Outs outs = stale;
    EXPECT_FALSE(Parse(image, kAll, outs, image.size()));
    EXPECT_EQ(outs.format, WAVEFORMATEX{});
    EXPECT_EQ(outs.data, nullptr);
    EXPECT_EQ(outs.length, 0u);
    outs = stale;
    EXPECT_FALSE(lights::ParseWaveImage(nullptr, 100, &outs.format, &outs.data, &outs.length));
    EXPECT_EQ(outs.format, WAVEFORMATEX{});
    EXPECT_EQ(outs.length, 0u);
}

// The format header read from a "fmt " chunk of each length it may have: always
// whole, and naming no extra bytes for a reader to go on to.
struct FormatCase {
    const char* name;
    std::vector<std::uint8_t> body;
    WAVEFORMATEX format;
};

std::vector<std::uint8_t> Body(WaveChunk chunk) { return chunk.body; }

std::vector<std::uint8_t> WithBytes(std::vector<std::uint8_t> body, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), body.begin() + static_cast<std::ptrdiff_t>(at));
    return body;
}

WAVEFORMATEX WithBits(WAVEFORMATEX format, WORD bits) {
    format.wBitsPerSample = bits;
    return format;
}

WAVEFORMATEX WithTag(WAVEFORMATEX format, WORD tag) {
    format.wFormatTag = tag;
    return format;
}

const FormatCase kFormats[] = {
    {"Whole", Body(FormatChunk(16)), ClickFormat(1)},
    {"WithoutBitsMono", Body(FormatChunk(14, 1)), ClickFormat(1)},
    {"WithoutBitsStereo", Body(FormatChunk(14, 2)), ClickFormat(2)},
    {"WithoutBitsEightBitBlocks", WithBytes(Body(FormatChunk(14, 2)), 12, {2, 0}), [] {
         WAVEFORMATEX format = WithBits(ClickFormat(2), 8);
         format.nBlockAlign = 2;
         return format;
     }()},
    // One byte of the field is no field: the bits come from the block alignment.
    {"HalfABitsField", WithBytes(Body(FormatChunk(15)), 14, {8}), ClickFormat(1)},
    {"WithoutBitsOrChannels", WithBytes(Body(FormatChunk(14)), 2, {0, 0}), [] {
         WAVEFORMATEX format = WithBits(ClickFormat(1), 0);
         format.nChannels = 0;
         return format;
     }()},
    // Not PCM: its bits per sample mean what the format says, so none are made up.
    {"NotPcmWithoutBits", WithBytes(Body(FormatChunk(14)), 0, {2, 0}), WithBits(WithTag(ClickFormat(1), 2), 0)},
    {"NotPcmWithBits", WithBytes(Body(FormatChunk(16)), 0, {2, 0}), WithTag(ClickFormat(1), 2)},
    {"ExtraBytesAreNotNamed", WithBytes(Body(FormatChunk(22)), 16, {4, 0, 9, 9, 9, 9}), ClickFormat(1)},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class ParseWaveFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ParseWaveFormat, IsAWholeHeader) {
    const FormatCase& c = GetParam();
    // The format chunk last, so that nothing the walk could read follows it.
    const auto image = BuildWaveImage({.chunks = {DataChunk(10), {"fmt ", c.body}}}).bytes;
    Outs outs;
    ASSERT_TRUE(Parse(image, kAll, outs, image.size()));
    EXPECT_EQ(outs.format, c.format);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ParseWaveFormat, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& c) { return std::string(c.param.name); });

TEST(ParseWaveImageOuts, TheSwitchClickParsesAsItsFormatSays) {
    std::ifstream in(testing_support::SourcePath("lights/art/stop.wav"), std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(file.size(), 5796u);
    Outs outs;
    ASSERT_TRUE(Parse(file, kAll, outs, file.size()));
    EXPECT_EQ(outs.format.wFormatTag, 1);
    EXPECT_EQ(outs.format.nChannels, 1);
    EXPECT_EQ(outs.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(outs.format.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(outs.format.nBlockAlign, 2);
    EXPECT_EQ(outs.format.wBitsPerSample, 16);
    EXPECT_EQ(outs.format.cbSize, 0);
    EXPECT_EQ(outs.data, file.data() + 44);
    EXPECT_EQ(outs.length, 5752u);
}

// Whatever the bytes, a parse that succeeds points inside the image: checked
// on the fuzzer's seeds and on many damaged copies of them.
TEST(ParseWaveImageBounds, WhatASuccessfulParseGivesLiesInsideTheImage) {
    std::vector<std::filesystem::path> files{testing_support::SourcePath("lights/art/stop.wav")};
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::SourcePath("fuzz/corpus/wave-image")))
        files.push_back(entry.path());
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GE(seeds.size(), 4u);
    std::mt19937 random(6);
    int parsed = 0;
    for (int round = 0; round < 4000; ++round) {
        auto image = seeds[static_cast<std::size_t>(round) % seeds.size()];
        if (round >= static_cast<int>(seeds.size()) && !image.empty()) {
            for (unsigned hits = 1 + random() % 2; hits > 0; --hits) {
                const std::size_t at = random() % image.size();
                image[at] = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : image[at] + 1);
            }
            if (random() % 2) image.resize(image.size() - random() % std::min<std::size_t>(image.size(), 24));
        }
        // The image alone in its own block, so a reader past its end would leave it.
        const std::vector<std::uint8_t> exact(image);
        Outs outs;
        if (!Parse(exact, kAll, outs, exact.size())) continue;
        ++parsed;
        // The format is a copy, read under the same bound.
        const BYTE* begin = exact.data();
        const BYTE* end = begin + exact.size();
        ASSERT_TRUE(outs.data >= begin + 20 && outs.data + outs.length <= end) << "round " << round;
    }
    EXPECT_GT(parsed, 400);  // the damage leaves enough images whole to mean something
}

}  // namespace
