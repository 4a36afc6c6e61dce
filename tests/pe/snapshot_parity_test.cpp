// The Windows host under Wine draws what the Linux host draws: every snapshot
// of the Wine scenario run has the same pixels as the Linux run's.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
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
