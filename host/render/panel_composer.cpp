#include "panel_composer.h"

#include <algorithm>
#include <cstring>

#include "blit.h"
#include "night_light.h"
#include "picture_scaler.h"
#include "placeholder_drawing.h"
#include "renderer.h"
#include "vector_kernels.h"
#include "wide_rows.h"

namespace host {

PanelComposer::PanelComposer() = default;
PanelComposer::~PanelComposer() = default;

bool PanelComposer::Shown::Same(const GaugePlacement& other) const {
    const gauge::PixelSize drawn = other.DrawnSize();
    return placement == &other && at.x == other.at.x && at.y == other.at.y && size.width == drawn.width && size.height == drawn.height &&
           own.width == other.picture.width && own.height == other.picture.height;
}

void PanelComposer::LayGround(const PanelScene& scene, bool night) {
    if (canvas_.width != scene.size.width || canvas_.height != scene.size.height) canvas_ = Canvas(scene.size.width, scene.size.height);
    // A picture the window's size is the ground as it stands, unless something lies on it or the night dims it.
    const bool picture_alone = scene.picture != nullptr && scene.picture->width == scene.size.width && scene.picture->height == scene.size.height &&
                               scene.placeholders.empty() && !night;
    ground_picture_ = picture_alone ? scene.picture : nullptr;
    ground_pixels_ = picture_alone ? scene.picture->pixels.data() : nullptr;
    if (picture_alone) {
        ground_ = Canvas();
        return;
    }
    ground_ = Canvas(scene.size.width, scene.size.height, scene.background);
    if (scene.picture != nullptr) BlitOpaque(ground_, *scene.picture, 0, 0);
    for (const Placeholder& placeholder : scene.placeholders) DrawPlaceholder(ground_, placeholder.at, placeholder.size, placeholder.label);
    if (night) DimToNight(ground_);
}

bool PanelComposer::SameGauges(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene) {
    std::size_t next = 0;
    bool same = true;
    for (const auto& placement : placements) {
        if (!placement->Live() || !placement->OnWindow(scene.window)) continue;
        if (next >= shown_.size() || !shown_[next].Same(*placement)) {
            same = false;
            break;
        }
        ++next;
    }
    if (same && next == shown_.size()) return true;
    // Taken anew; a scaled picture of the same gauge at the same sizes is kept, its weights with it.
    std::vector<Shown> before = std::move(shown_);
    shown_.clear();
    for (const auto& placement : placements) {
        if (!placement->Live() || !placement->OnWindow(scene.window)) continue;
        Shown& shown = shown_.emplace_back();
        shown.placement = placement.get();
        shown.at = placement->at;
        shown.size = placement->DrawnSize();
        shown.own = placement->Size();
        if (shown.size.width == shown.own.width && shown.size.height == shown.own.height) continue;
        for (Shown& old : before)
            if (old.placement == shown.placement && old.scaled && old.scaled->Width() == shown.size.width && old.scaled->Height() == shown.size.height &&
                old.scaled->SourceWidth() == shown.own.width && old.scaled->SourceHeight() == shown.own.height)
                shown.scaled = std::move(old.scaled);
        if (!shown.scaled) shown.scaled = std::make_unique<ScaledPicture>(shown.own.width, shown.own.height, shown.size.width, shown.size.height);
    }
    return false;
}

void PanelComposer::AddChanged(PixelBox box) {
    box = Intersection(box, {0, 0, canvas_.width, canvas_.height});
    if (box.Empty()) return;
    // Boxes that overlap become one, so that no pixel is composed twice.
    for (std::size_t i = 0; i < changed_.size();) {
        if (!changed_[i].Overlaps(box)) {
            ++i;
            continue;
        }
        box = Union(box, changed_[i]);
        changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
    changed_.push_back(box);
}

const std::vector<PixelBox>& PanelComposer::Compose(const std::vector<std::unique_ptr<GaugePlacement>>& placements, const PanelScene& scene,
                                                    const PanelConditions& conditions) {
    changed_.clear();
    const bool fresh = invalid_;
    bool everything = fresh || !(scene == scene_) || night_ != conditions.night ||
                      (ground_picture_ != nullptr && ground_pixels_ != ground_picture_->pixels.data());
    if (everything) {
        scene_ = scene;
        night_ = conditions.night;
        LayGround(scene, conditions.night);
    }
    everything = !SameGauges(placements, scene) || everything;
    for (Shown& shown : shown_) {
        const PictureChange change = PictureChangeSince(*shown.placement, shown.revision);
        // A gauge taken anew has no picture of its own composed yet.
        const bool anew = fresh || shown.revision == 0;
        shown.revision = change.revision;
        const PixelBox box = anew ? PixelBox{0, 0, shown.own.width, shown.own.height} : change.box;
        if (box.Empty()) continue;
        const PixelBox reached = shown.scaled ? shown.scaled->Update(shown.placement->picture, box, change.ink) : box;
        shown.ink = shown.scaled ? shown.scaled->Reach(change.ink) : Intersection(change.ink, {0, 0, shown.size.width, shown.size.height});
        if (!everything) AddChanged(reached.Moved(shown.at.x, shown.at.y));
    }
    if (everything) {
        changed_.clear();
        AddChanged({0, 0, canvas_.width, canvas_.height});
    }
    for (const PixelBox& box : changed_) ComposeBox(box);
    invalid_ = false;
    return changed_;
}

void PanelComposer::ComposeBox(const PixelBox& box) {
    // The gauges that lie in the box, in placing order.
    lying_.clear();
    for (const Shown& shown : shown_)
        if (shown.InkBox().Overlaps(box)) lying_.push_back(&shown);
    bool apart = true;
    for (std::size_t i = 0; i < lying_.size() && apart; ++i)
        for (std::size_t j = i + 1; j < lying_.size() && apart; ++j) apart = !Intersection(lying_[i]->InkBox(), box).Overlaps(lying_[j]->InkBox());
    if (apart) return ComposeApart(box);

    // One over the other: the ground, then each gauge in turn.
    const std::size_t bytes = static_cast<std::size_t>(box.Width()) * sizeof(Rgb);
    for (int y = box.top; y < box.bottom; ++y) std::memcpy(canvas_.Row(y) + box.left, GroundRow(y) + box.left, bytes);
    for (const Shown* shown : lying_) {
        const PixelBox own = Intersection(shown->InkBox(), box).Moved(-shown->at.x, -shown->at.y);
        if (shown->scaled) shown->scaled->LayOver(canvas_, shown->at.x, shown->at.y, own);
        else CopyUnclear(canvas_, shown->placement->picture, shown->at.x, shown->at.y, own);
    }
}

namespace {

struct PlainRows {
    static void Copy(Rgb* out, const Rgb* from, int count) { std::memcpy(out, from, static_cast<std::size_t>(count) * sizeof(Rgb)); }
    static void Unclear(const Rgb* picture, const Rgb* below, Rgb* out, int count) { UnclearOver(picture, below, out, count); }
};

#if WIDE_KERNELS
// The copies and selects in the row itself, in 256-bit vectors: a row of a few short spans costs no call for each.
struct WideRows {
    WIDE_KERNEL static void Copy(Rgb* out, const Rgb* from, int count) { wide::CopyPixels(out, from, count); }
    WIDE_KERNEL static void Unclear(const Rgb* picture, const Rgb* below, Rgb* out, int count) { wide::UnclearOver(picture, below, out, count); }
};
#endif

}  // namespace

template <typename Rows>
[[gnu::always_inline]] inline void PanelComposer::ComposeBand(const PixelBox& box, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        const Rgb* below = GroundRow(y);
        Rgb* out = canvas_.Row(y);
        int x = box.left;
        for (const Shown* shown : crossing_) {
            const PixelBox ink = shown->InkBox();
            const int first = std::max(ink.left, box.left), end = std::min(ink.right, box.right);
            if (first > x) Rows::Copy(out + x, below + x, first - x);
            const int gauge_y = y - shown->at.y;
            if (shown->scaled) shown->scaled->LayRow(below + first, out + first, gauge_y, first - shown->at.x, end - shown->at.x);
            else Rows::Unclear(shown->placement->picture.Row(gauge_y) + (first - shown->at.x), below + first, out + first, end - first);
            x = end;
        }
        if (box.right > x) Rows::Copy(out + x, below + x, box.right - x);
    }
}

void PanelComposer::ComposeBandPlain(const PixelBox& box, int top, int bottom) { ComposeBand<PlainRows>(box, top, bottom); }

#if WIDE_KERNELS
WIDE_KERNEL void PanelComposer::ComposeBandWide(const PixelBox& box, int top, int bottom) { ComposeBand<WideRows>(box, top, bottom); }
#else
void PanelComposer::ComposeBandWide(const PixelBox& box, int top, int bottom) { ComposeBandPlain(box, top, bottom); }
#endif

// Where no gauge lies over another, each pixel is written once: the ground,
// or a gauge's pixel over the ground, and only the ground outside the part of
// a gauge that may hold ink. Between the top or bottom of one such part and
// the next, every row crosses the same gauges: they are found once for those
// rows.
void PanelComposer::ComposeApart(const PixelBox& box) {
    std::sort(lying_.begin(), lying_.end(), [](const Shown* a, const Shown* b) { return a->InkBox().left < b->InkBox().left; });
    for (int y = box.top; y < box.bottom;) {
        // The rows from y on that cross the same gauges' ink as y does.
        int band_end = box.bottom;
        crossing_.clear();
        for (const Shown* shown : lying_) {
            const PixelBox ink = shown->InkBox();
            const int top = ink.top, bottom = ink.bottom;
            if (top > y) band_end = std::min(band_end, top);
            else if (bottom > y) band_end = std::min(band_end, bottom), crossing_.push_back(shown);
        }
        if (WideKernels()) ComposeBandWide(box, y, band_end);
        else ComposeBandPlain(box, y, band_end);
        y = band_end;
    }
}

Canvas PanelComposer::TakePicture() {
    invalid_ = true;
    return std::move(canvas_);
}

}  // namespace host
