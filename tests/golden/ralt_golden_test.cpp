// The radio altimeter as gauge-host draws it, against committed pictures; and
// in each picture, the needle and the marker point the way the dial's marks
// say, and the lamp and arc show exactly when the warning is on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

#include "golden.h"
#include "module_finder.h"
#include "module_paths.h"
#include "png_reader.h"
#include "scenario.h"

namespace {

const std::filesystem::path kOutput = testing_support::GoldenOutputFolder();

constexpr host::Rgb kMarkerFill = 0xA82828;  // 168, 40, 40
constexpr host::Rgb kLampFill = 0xFF0606;    // 255, 6, 6
constexpr double kPivotX = 67.0, kPivotY = 70.0;

int Red(host::Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(host::Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(host::Rgb c) { return static_cast<int>(c & 0xFF); }

// Clockwise from straight up, as the dial's marks are given.
double DegreesFromPivot(double x, double y) {
    const double degrees = std::atan2(x - kPivotX, kPivotY - y) * 180.0 / M_PI;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double AngleBetween(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Where the needle points: its grey pixel farthest from the pivot.
std::optional<double> NeedleDegrees(const host::Canvas& picture) {
    double farthest = 0.0;
    std::optional<double> degrees;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const host::Rgb c = picture.At(x, y);
            if (c == 0 || Red(c) != Green(c) || Green(c) != Blue(c)) continue;
            const double distance = std::hypot(x - kPivotX, y - kPivotY);
            if (distance > farthest) farthest = distance, degrees = DegreesFromPivot(x, y);
        }
    return degrees;
}

// Where the marker's arrowhead sits: the middle of its fill.
std::optional<double> MarkerDegrees(const host::Canvas& picture) {
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == kMarkerFill) sx += x, sy += y, ++count;
    if (count == 0) return std::nullopt;
    return DegreesFromPivot(sx / count, sy / count);
}

bool LampLit(const host::Canvas& picture) { return picture.At(108 + 8, 104 + 8) == kLampFill; }

// The arc's dark reds within its picture's place.
int ArcPixels(const host::Canvas& picture) {
    int count = 0;
    for (int y = 19; y < 19 + 19; ++y)
        for (int x = 34; x < 34 + 29; ++x) {
            const host::Rgb c = picture.At(x, y);
            if (c != 0 && Red(c) <= 90 && Red(c) > 3 * Green(c)) ++count;
        }
    return count;
}

struct DialPicture {
    const char* name;
    double needle_degrees;  // from the dial's marks, between two marks in proportion
    double marker_degrees;
    bool warned;
};

void CheckDial(const DialPicture& expected) {
    SCOPED_TRACE(expected.name);
    const std::filesystem::path file = kOutput / (std::string(expected.name) + ".png");
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " was not written";
    const host::Canvas picture = testing_support::ReadPng(file);
    EXPECT_EQ(testing_support::GoldenMismatch(picture, expected.name), "");
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 128);
    const auto needle = NeedleDegrees(picture), marker = MarkerDegrees(picture);
    ASSERT_TRUE(needle.has_value());
    ASSERT_TRUE(marker.has_value());
    EXPECT_LE(AngleBetween(*needle, expected.needle_degrees), 3.0) << "needle points at " << *needle << "°";
    EXPECT_LE(AngleBetween(*marker, expected.marker_degrees), 3.0) << "marker points at " << *marker << "°";
    EXPECT_EQ(LampLit(picture), expected.warned);
    if (expected.warned) {
        EXPECT_GT(ArcPixels(picture), 150);
    } else {
        EXPECT_EQ(ArcPixels(picture), 0);
    }
}

void RunApproach(const char* scenario_file, std::initializer_list<DialPicture> pictures) {
    for (const auto& picture : pictures) std::filesystem::remove(kOutput / (std::string(picture.name) + ".png"));
    std::ostringstream err;
    const auto outcome = testing_support::RunGoldenScenario(host::ReadScenario(testing_support::SourcePath(scenario_file)), err);
    EXPECT_EQ(outcome.failures, 0) << err.str();
    for (const auto& picture : pictures) CheckDial(picture);
}

// Listed from the ground up: the needle turns clockwise as the height grows.
TEST(RaltGolden, ApproachInMetres) {
    RunApproach("tests/scenarios/ralt-approach-metres.txt",
                {
                    {"ralt-metres-touchdown", 354, 73, true},
                    {"ralt-metres-68-below-danger", 71, 73, true},
                    {"ralt-metres-70-level-with-danger", 73, 73, false},
                    {"ralt-metres-100", 105, 63, false},
                    {"ralt-metres-300", 224, 63, false},
                    {"ralt-metres-600", 278, 63, false},
                    {"ralt-metres-1000", 304, 63, false},
                    {"ralt-metres-1450", 311, 63, false},
                    {"ralt-metres-beyond-the-dial", 354, 63, true},
                });
}

TEST(RaltGolden, ApproachInFeet) {
    RunApproach("tests/scenarios/ralt-approach-feet.txt",
                {
                    {"ralt-feet-touchdown", 354, 63, true},
                    {"ralt-feet-59-below-danger", 62, 63, true},
                    {"ralt-feet-66-above-danger", 69, 63, false},
                    {"ralt-feet-328", 231, 63, false},
                    {"ralt-feet-984", 303, 63, false},
                    {"ralt-feet-1476", 312, 63, false},
                    {"ralt-feet-beyond-the-dial", 354, 63, true},
                });
}

// Needle and marker each on one of the dial's marks, the marker set by clicks on the knob.
TEST(RaltGolden, NeedleAndMarkerPointAtTheirMarks) {
    const struct {
        DialPicture picture;
        double units;
        double height;  // in the units shown
        int clicks;     // on the knob from 60: up when positive
    } cases[] = {
        {{"ralt-marks-metres-20-danger-40", 21, 42, true}, 2, 20, -10},
        {{"ralt-marks-metres-200-danger-100", 188, 105, false}, 2, 200, 20},
        {{"ralt-marks-metres-1000-danger-1500", 304, 312, true}, 2, 1000, 720},
        {{"ralt-marks-feet-80-danger-600", 83, 278, true}, 0, 80, 270},
        {{"ralt-marks-feet-400-danger-20", 248, 21, false}, 0, 400, -20},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(kOutput / (std::string(c.picture.name) + ".png"));
        std::ostringstream text;
        text.precision(17);
        const double metres = c.units == 2 ? c.height : c.height / 3.28084;
        text << "place Qarv.Lumo.Ralt at 0 0\nset 335 " << c.units << "\nset 2 0\nset 73 " << metres << "\n";
        for (int i = 0; i < std::abs(c.clicks); ++i) text << (c.clicks > 0 ? "click 24 110\n" : "click 12 110\n");
        text << "frame\nsnapshot " << c.picture.name << ".png\n";
        std::ostringstream err;
        EXPECT_EQ(testing_support::RunGoldenScenario(host::ParseScenario(text.str(), "marks.txt", GAUGE_MODULE_DIR), err).failures, 0) << err.str();
        CheckDial(c.picture);
    }
}

}  // namespace
