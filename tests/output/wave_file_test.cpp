// The WAV file that --sound-out writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "scratch_folder.h"
#include "wave_file.h"

namespace {

// Writes three samples to a scratch folder and compares the whole file with the expected bytes,
// header included, then checks that writing into a folder that does not exist throws.
TEST(WriteWaveFile, WritesAPlainMonoPcmFile) {
    const testing_support::ScratchFolder folder("gauge-wave-file");
    const auto file = folder / "written.wav";
    const std::vector<std::int16_t> samples{1, -1, 256};
    host::WriteWaveFile(file, samples, 22050);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Numbers are little-endian. 42 is the 36 header bytes after that field plus 6 of samples,
    // 22050 is 0x5622, and 2 bytes a sample make 44100, or 0xAC44, bytes a second.
    const std::vector<std::uint8_t> expected{'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                                             0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0,
                                             1, 0, 0xFF, 0xFF, 0, 1};
    EXPECT_EQ(bytes, expected);
    EXPECT_THROW(host::WriteWaveFile("/nonexistent-folder/x.wav", samples, 22050), std::exception);
}

}  // namespace
