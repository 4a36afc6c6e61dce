// A contact sheet of every needle of a module across its scale, for checking
// a dial's calibration by eye: one frame at each scale point's value and one
// halfway to the next, the needle drawn as the host draws it over the
// background, every scale point and the pivot marked, the value written below.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"

namespace host::check {

struct SweptNeedle {
    std::string needle;  // record path, as findings name it
    int points = 0;
    int frames = 0;
};

// One frame of the sheet: which needle at which value, and where it lies on the sheet.
struct SweepFrame {
    int needle = 0;  // index into NeedleSweep::needles
    double value = 0.0;
    int x = 0, y = 0, width = 0, height = 0;  // the gauge picture, zoomed, without its label
};

struct NeedleSweep {
    Canvas sheet;  // empty when the module has no needle
    std::vector<SweptNeedle> needles;  // in the sheet's order, top to bottom
    std::vector<SweepFrame> frames;
};

// Reads the module's records and pictures without running any of its
// routines. Meant for a module `check` found clean. Throws HostError.
NeedleSweep SweepNeedles(const std::filesystem::path& module);

// How the frames are drawn and marked.
inline constexpr int kSweepZoom = 2;  // each gauge pixel as a 2 x 2 block
inline constexpr Rgb kSweepPointColour = 0x00C8FF;   // every scale point
inline constexpr Rgb kSweepTargetColour = 0xFFE000;  // the point the value lies on, or the two it lies between
inline constexpr Rgb kSweepPivotColour = 0xFF40FF;

}  // namespace host::check
