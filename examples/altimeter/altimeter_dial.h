// The altimeter's dial in its gauge's pixels, shared by the gauge's records
// and the generator of its pictures, so that the hands point where the face
// has its marks.
#pragma once

namespace altimeter_dial {

// The gauge's size, and the pixel the hands turn about.
inline constexpr int kSize = 120;
inline constexpr int kPivotX = 60;
inline constexpr int kPivotY = 60;

struct Point {
    int x;
    int y;
};

// The dial's ten divisions, clockwise from the top, 50 pixels out from the
// pivot: where a hand points at 0, 1, ... 10 tenths of its turn. The last is
// the first again: a hand goes once round its dial.
inline constexpr Point kTenths[11] = {
    {60, 10}, {89, 20}, {108, 45}, {108, 75}, {89, 100}, {60, 110},
    {31, 100}, {12, 75}, {12, 45}, {31, 20}, {60, 10},
};

struct Area {
    int x;
    int y;
    int width;
    int height;
};

// The knob in the lower left corner, a disc that fills its click area, and
// the window below the pivot where the units flag shows.
inline constexpr Area kKnob = {5, 101, 15, 15};
inline constexpr Area kFlagWindow = {53, 73, 15, 9};

}  // namespace altimeter_dial
