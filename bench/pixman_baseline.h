// The peer baseline: a whole panel frame composed with pixman from the same
// layers the host draws, into a canvas of the window's size, as a competent
// pixman user would compose it. The window's picture is copied in; a gauge
// shown at its own size has its layers composited straight onto the panel,
// clipped to the gauge; a scaled gauge's layers go into a picture of its own,
// which pixman's separable convolution (a box of one source pixel sampled by
// a box of one target pixel: the area average) lays over the panel. Each layer
// takes pixman's cheapest way to its pixels: a fill for a picture of one
// colour, SRC for one without transparent black, OVER of a keyed picture only
// over the part of it that is not black, a needle only over the part of the
// gauge it can reach, a drum window without a mask where the mask is open.
#pragma once

#include <pixman.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "canvas.h"
#include "gauge_placement.h"
#include "panel_scene.h"
#include "pixel_box.h"

namespace bench {

class PixmanPanel {
public:
    // Takes each gauge's layers as the host last drew them; the pictures are converted once, here.
    PixmanPanel(const host::PanelScene& scene, const std::vector<host::GaugePlacement*>& gauges);
    ~PixmanPanel();
    PixmanPanel(const PixmanPanel&) = delete;
    PixmanPanel& operator=(const PixmanPanel&) = delete;

    // One frame from nothing: the window's picture, then every gauge's layers.
    void Composite();
    const host::Canvas& Picture() const { return canvas_; }
    // The panel's parts that scaled gauges cover: there pixman rounds each covering
    // pixel to 8 bits before it blends, and its weights are 16-bit fractions.
    const std::vector<host::PixelBox>& ScaledBoxes() const { return scaled_boxes_; }

private:
    struct Layer {
        pixman_op_t op = PIXMAN_OP_SRC;
        pixman_image_t* source = nullptr;  // NULL: a fill of `colour`
        pixman_image_t* mask = nullptr;
        pixman_color_t colour{};
        int source_x = 0, source_y = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Gauge {
        pixman_image_t* target = nullptr;   // the gauge's part of the panel, or its own picture when scaled
        pixman_image_t* picture = nullptr;  // the scaled gauge's own picture, laid over the panel
        int x = 0, y = 0, width = 0, height = 0;  // where it lies on the panel, at its drawn size
        std::vector<Layer> layers;
    };

    pixman_image_t* Keep(pixman_image_t* image);
    // A module picture as premultiplied ARGB: its pure black transparent when `keyed`.
    pixman_image_t* Converted(const host::Bitmap& bitmap, bool keyed);
    pixman_image_t* WindowMask(const host::Bitmap& mask);
    void AddLayers(Gauge& gauge, const host::GaugePlacement& placement, int dx, int dy);

    host::Canvas canvas_;
    pixman_image_t* canvas_image_ = nullptr;
    pixman_image_t* window_picture_ = nullptr;
    host::Rgb background_ = 0;
    std::vector<Gauge> gauges_;
    std::vector<host::PixelBox> scaled_boxes_;
    std::vector<std::unique_ptr<std::vector<std::uint32_t>>> buffers_;
    std::map<std::pair<const host::Bitmap*, bool>, std::vector<std::uint32_t>*> converted_;
    std::vector<pixman_image_t*> images_;
};

}  // namespace bench
