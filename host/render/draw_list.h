// What one draw of a gauge plots, step by step. The steps hold everything the
// pixels depend on, so two equal lists give the same picture and a frame
// whose list equals the last one drawn need not be drawn again.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "bitmap.h"
#include "canvas.h"
#include "gauge_plotter.h"
#include "panel_conditions.h"
#include "pixel_box.h"

namespace host {

enum class DrawKind : std::uint8_t {
    kPicture,      // a picture at its place (static images, icons)
    kNeedle,       // a picture turned about its pivot
    kMovingImage,  // a window onto a strip
};

struct DrawStep {
    DrawKind kind = DrawKind::kPicture;
    bool keyed = true;  // the picture's pure black shows what lies below; else it is drawn black
    const Bitmap* picture = nullptr;  // as it shows: at night an unlit element's is its night picture
    const Bitmap* mask = nullptr;  // moving image
    int x = 0, y = 0;              // top-left corner; a needle's pivot; a moving image's window
    int pivot_x = 0, pivot_y = 0;  // needle: the pivot inside the picture
    int tip_x = 0, tip_y = 0;      // needle: its far end inside the picture
    double direction = 0.0;        // needle: radians, see needle_drawing.h
    int offset = 0;                // moving image: the strip row at the window's top

    friend bool operator==(const DrawStep&, const DrawStep&) = default;
};

// What module code may change in an element between frames: its flags, its
// value and its place. While none changed, the picture cannot have.
struct ElementInputs {
    std::uint32_t flags = 0;
    int x = 0, y = 0;
    std::uint64_t value_bits = 0;  // the value's bits, so that NaN equals itself

    friend bool operator==(const ElementInputs&, const ElementInputs&) = default;
};

// One draw that changed a gauge's picture: the picture's revision before and
// after, and the part of it that the draw may have changed.
struct PictureRedraw {
    std::uint64_t revision = 0;
    std::uint64_t previous = 0;
    PixelBox box;
};

// What the renderer keeps of a gauge between its draws.
struct DrawList final : PlotMemo {
    std::vector<ElementInputs> inputs;  // of every element, as of the last draw
    PanelConditions conditions;         // the light and failures of the last draw
    std::vector<DrawStep> steps;    // what the gauge's picture shows now
    std::vector<DrawStep> planned;  // room to plan the next frame in, one step per element
    bool valid = false;             // false until drawn, and after the picture was replaced
    std::map<const Bitmap*, Bitmap> night_pictures;  // each picture's night picture, made once it is first needed
    std::map<const Bitmap*, Canvas> cleared_pictures;  // keyed pictures that cover a clear gauge, their black made clear
    // Every draw that changes the picture numbers it anew, from one count for
    // all gauges, so that a number never comes back; 0 before the first draw.
    std::uint64_t revision = 0;
    std::array<PictureRedraw, 16> redraws{};  // the last draws that changed the picture, the newest at `next_redraw` - 1
    std::size_t next_redraw = 0;
    PixelBox ink;  // the part of the picture that may hold a pixel that is not clear, as of the last draw
    // What the last draw laid first: the plain colour of its ground, where it laid one (clear, too, when it copied a
    // keyed picture over a clear ground); and the parts where its steps wrote anything else over that ground.
    std::optional<Rgb> plain_ground;
    std::vector<PixelBox> marks;
};

}  // namespace host
