// The frequency setter placed on a real panel host, with the simulator's four
// BCD tokens set and the named variables registered as the panel's other gauge would.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "module_paths.h"
#include "panel_host.h"
#include "renderer.h"

namespace kivo_testing {

// Raw 32-bit figures of tokens 16, 18, 24 and 27.
struct Tokens {
    std::uint32_t adf_main = 0;
    std::uint32_t adf_extension = 0;
    std::uint32_t vor1 = 0;
    std::uint32_t vor2 = 0;
};

inline const std::array<std::string, 4> kNames = {"ADF1_FREQ", "ADF2_FREQ", "VOR1_FREQ", "VOR2_FREQ"};

struct Point {
    int x, y;
};

// Where the drums' windows are, drum 1 to 16 (index 0 unused), and how wide.
inline constexpr std::array<Point, 17> kWindows = {{{0, 0},
                                                    {8, 16}, {26, 16}, {42, 16}, {68, 16},
                                                    {98, 16}, {116, 16}, {132, 16}, {158, 16},
                                                    {8, 51}, {26, 51}, {52, 51}, {68, 51},
                                                    {98, 51}, {116, 51}, {142, 51}, {158, 51}}};
inline constexpr int WindowWidth(int drum) { return (drum - 1) % 4 == 0 ? 15 : 13; }
inline constexpr int kWindowHeight = 13;
// The VOR hundredths drums take no clicks.
inline constexpr bool Settable(int drum) { return drum != 12 && drum != 16; }

// A point well inside the upper (raising) or lower (lowering) area over a drum.
inline Point Upper(int drum) { return {kWindows[drum].x + 5, kWindows[drum].y + 1}; }
inline Point Lower(int drum) { return {kWindows[drum].x + 5, kWindows[drum].y + 10}; }

using Frequencies = std::array<double, 4>;  // adf1, adf2, vor1, vor2 as published
using Digits = std::array<double, 4>;       // one receiver's four drums, left to right

class FrequencySetter : public ::testing::Test {
protected:
    // Sets the tokens, registers `registered`, places the gauge and runs a frame.
    void Place(const Tokens& tokens, const std::vector<std::string>& registered = {kNames.begin(), kNames.end()}) {
        panel.Variables().SetRaw32(16, tokens.adf_main);
        panel.Variables().SetRaw32(18, tokens.adf_extension);
        panel.Variables().SetRaw32(24, tokens.vor1);
        panel.Variables().SetRaw32(27, tokens.vor2);
        for (const std::string& name : registered) panel.Variables().Register(name, -1.0);
        module = &panel.Load(testing_support::ModulePath("kivo-set.gau"));
        gauge = &panel.Place(*module, "KIVO_SET", {0, 0});
        panel.RunFrame();
    }

    host::ClickResult Click(Point at) { return panel.Click(at.x, at.y); }

    double Named(const std::string& name) {
        const double* storage = panel.Variables().Named(name);
        EXPECT_NE(storage, nullptr) << name;
        return storage ? *storage : 0.0;
    }
    Frequencies Published() { return {Named(kNames[0]), Named(kNames[1]), Named(kNames[2]), Named(kNames[3])}; }

    // What drum 1 to 16 showed at the last update.
    double Drum(int drum) const {
        const auto& record = gauge->elements.at(drum);
        EXPECT_TRUE(record.has_value) << "drum " << drum;
        return record.value;
    }
    // The four drums of receiver 0 (ADF1) to 3 (VOR2).
    Digits Group(int receiver) const {
        const int first = 1 + 4 * receiver;
        return {Drum(first), Drum(first + 1), Drum(first + 2), Drum(first + 3)};
    }

    host::PanelHost panel{host::DrawGauge};
    host::LoadedModule* module = nullptr;
    host::GaugePlacement* gauge = nullptr;
};

}  // namespace kivo_testing
