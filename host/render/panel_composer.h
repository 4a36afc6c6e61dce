// A panel window's picture kept from frame to frame: only what changed is
// composed again. The window's picture (or colour), its placeholders and the
// night's dimming are kept as the ground; a gauge whose picture changed is
// laid again over the ground where its change reaches, with every gauge that
// lies there, in placing order; a scaled gauge's resized picture is kept and
// resized again only where its picture changed. The result equals a
// composition from nothing (ComposePanel) pixel for pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas.h"
#include "gauge_placement.h"
#include "panel_conditions.h"
#include "panel_scene.h"
#include "pixel_box.h"

namespace host {

class ScaledPicture;

class PanelComposer {
public:
    PanelComposer();
    ~PanelComposer();
    PanelComposer(const PanelComposer&) = delete;
    PanelComposer& operator=(const PanelComposer&) = delete;

    // Brings the picture up to date with the scene, the light and the last
    // picture of every live gauge of the window; returns the parts of it that
    // changed since the last call (all of it the first time). A scene's
    // picture is known by its address: one replaced at the same address needs
    // Invalidate.
    const std::vector<PixelBox>& Compose(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene,
                                         const PanelConditions& conditions);
    const Canvas& Picture() const { return canvas_; }
    Canvas TakePicture();
    // The next Compose makes everything anew: the ground, every scaled gauge's picture, the whole picture.
    void Invalidate() { invalid_ = true; }

private:
    struct Shown {
        GaugePlacement* placement = nullptr;
        gauge::PixelPoint at{};
        gauge::PixelSize size{}, own{};  // drawn, and the picture's
        std::uint64_t revision = 0;      // of the gauge's picture as last composed
        std::unique_ptr<ScaledPicture> scaled;  // for a gauge drawn at another size than its picture's
        PixelBox ink;  // the part of it, drawn, that may hold a pixel that is not clear, in its own coordinates

        // Where it is laid over the ground: elsewhere it is clear, and the ground shows.
        PixelBox InkBox() const { return ink.Moved(at.x, at.y); }
        bool Same(const GaugePlacement& other) const;
    };

    void LayGround(const PanelScene& scene, bool night);
    // Whether the gauges shown are the ones shown before, at the same places and sizes; if not, they are taken anew.
    bool SameGauges(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene);
    void AddChanged(PixelBox box);
    void ComposeBox(const PixelBox& box);
    void ComposeApart(const PixelBox& box);
    // Rows [top, bottom) of such a box, each crossing the gauges of crossing_ (from left to right); with memcpy
    // and the plain select, or the wide kernels' own (vector_kernels.h).
    template <typename Rows>
    void ComposeBand(const PixelBox& box, int top, int bottom);
    void ComposeBandPlain(const PixelBox& box, int top, int bottom);
    void ComposeBandWide(const PixelBox& box, int top, int bottom);
    const Rgb* GroundRow(int y) const { return ground_picture_ != nullptr ? ground_picture_->Row(y) : ground_.Row(y); }

    Canvas canvas_;
    Canvas ground_;                     // the scene without its gauges, when it is not the scene's picture as it stands
    const Bitmap* ground_picture_ = nullptr;  // the scene's picture, when it is the ground as it stands
    const Rgb* ground_pixels_ = nullptr;      // the picture's pixels, as they were when taken
    PanelScene scene_;
    bool night_ = false;
    bool invalid_ = true;
    std::vector<Shown> shown_;
    std::vector<PixelBox> changed_;
    std::vector<const Shown*> lying_, crossing_;  // room for the gauges in a box, and those rows of it cross
};

}  // namespace host
