// The Windows host under Wine draws what the Linux host draws: every snapshot
// of the Wine scenario run has the same pixels as the Linux run's.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "built_modules.h"

namespace {

namespace fs = std::filesystem;

struct Pixels {
    std::uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Pixels Decode(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) throw std::runtime_error(file.string() + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    Pixels pixels{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(file.string() + ": " + image.message);
    }
    return pixels;
}

// Snapshot file name -> every copy a run wrote (the sound variants write one each).
std::map<std::string, std::vector<fs::path>> Snapshots(const fs::path& folder) {
    std::map<std::string, std::vector<fs::path>> found;
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            found[fs::relative(entry.path(), folder).filename().string()].push_back(entry.path());
    return found;
}

TEST(SnapshotParity, WineRunDrawsEverySnapshotPixelForPixelAsLinux) {
    const auto linux_shots = Snapshots(GAUGE_LINUX_SCENARIO_OUTPUT);
    const auto wine_shots = Snapshots(pe_checks::WindowsBuild("tests/wine/scenario-output"));
    ASSERT_FALSE(linux_shots.empty()) << "the Linux scenario run wrote no snapshot to " << GAUGE_LINUX_SCENARIO_OUTPUT;
    ASSERT_FALSE(wine_shots.empty()) << "the Wine scenario run wrote no snapshot: run ctest --preset windows-i686 first";

    for (const auto& [name, linux_copies] : linux_shots) {
        ASSERT_EQ(linux_copies.size(), 1u) << name;
        const auto wine = wine_shots.find(name);
        if (wine == wine_shots.end()) {
            ADD_FAILURE() << name << ": written on Linux but not under Wine";
            continue;
        }
        const Pixels expected = Decode(linux_copies.front());
        for (const fs::path& copy : wine->second) {
            const Pixels got = Decode(copy);
            ASSERT_EQ(got.width, expected.width) << copy;
            ASSERT_EQ(got.height, expected.height) << copy;
            std::size_t differing = 0, first = 0;
            for (std::size_t i = 0; i < got.rgb.size(); i += 3)
                if (got.rgb[i] != expected.rgb[i] || got.rgb[i + 1] != expected.rgb[i + 1] || got.rgb[i + 2] != expected.rgb[i + 2])
                    if (differing++ == 0) first = i / 3;
            EXPECT_EQ(differing, 0u) << copy << ": " << differing << " pixels differ from the Linux snapshot, the first at ("
                                     << first % got.width << ", " << first / got.width << ")";
        }
    }
    for (const auto& [name, copies] : wine_shots)
        EXPECT_TRUE(linux_shots.count(name)) << name << ": written under Wine but not on Linux";
}

}  // namespace

namespace {

std::vector<unsigned char> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::size_t kWaveHeader = 44;  // RIFF, "fmt " and "data" headers as the host writes them

// What the light switches played through the system's DirectSound under Wine is
// what they played through the Linux stand-in: with a device the same samples
// at the same times, without one silence of the same length.
TEST(SoundParity, WineRunPlaysWhatTheLinuxRunPlays) {
    const fs::path linux_folder = GAUGE_LINUX_SOUND_OUTPUT;
    const fs::path wine_folder = pe_checks::WindowsBuild("tests/wine/scenario-output");
    std::size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(linux_folder)) {
        if (entry.path().extension() != ".wav") continue;
        const auto expected = ReadBytes(entry.path());
        ASSERT_GE(expected.size(), kWaveHeader) << entry.path();
        const auto with_device = ReadBytes(wine_folder / "null-sound" / entry.path().filename());
        EXPECT_TRUE(with_device == expected) << entry.path().filename() << ": the Wine run with a sound device played otherwise";
        const auto without = ReadBytes(wine_folder / "no-sound" / entry.path().filename());
        ASSERT_EQ(without.size(), expected.size()) << entry.path().filename() << " without a sound device";
        EXPECT_TRUE(std::equal(without.begin(), without.begin() + kWaveHeader, expected.begin()));
        EXPECT_TRUE(std::all_of(without.begin() + kWaveHeader, without.end(), [](unsigned char b) { return b == 0; }))
            << entry.path().filename() << ": something sounded without a sound device";
        ++compared;
    }
    // Every module that plays sound has a scenario that plays it.
    if (fs::exists(pe_checks::WindowsBuild("bin/Qarv.Lumo.Lights.gau"))) {
        EXPECT_GT(compared, 0u) << "no light switch scenario wrote its sound";
    }
}

}  // namespace
