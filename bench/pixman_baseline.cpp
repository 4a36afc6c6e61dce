/*
 * Turns the host's recorded draw steps into pixman layers once, in the constructor, and replays
 * them in Composite. AddLayers chooses an operation, source and mask for each step, Converted and
 * WindowMask prepare the pixels, and Keep records each image for the destructor to release. The
 * images borrow their pixels from canvas_ and buffers_, which must outlive them. The host must
 * have drawn the gauges before the constructor runs; its later draws do not reach the layers, so a
 * changed panel needs a new PixmanPanel.
 */
#include "pixman_baseline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "needle_drawing.h"
#include "renderer.h"

namespace bench {
namespace {

// pixman's fixed point has 16 bits before the point and 16 after: 1.5 becomes 0x18000.
pixman_fixed_t Fixed(double v) { return pixman_double_to_fixed(v); }

pixman_color_t ColourOf(host::Rgb rgb) {
    // Times 257 repeats the byte in both halves of the 16 bits, so full stays full: 0xFF becomes
    // 0xFFFF, and 0x80 becomes 0x8080.
    const auto wide = [](host::Rgb channel) { return static_cast<std::uint16_t>(channel * 257); };
    return {wide((rgb >> 16) & 0xFF), wide((rgb >> 8) & 0xFF), wide(rgb & 0xFF), 0xFFFF};
}

// Subsample phases of the convolution: with 256 of them each target pixel's
// weights are those of its own position within a 512th of a source pixel.
constexpr int kSubsampleBits = 8;

}  // namespace

// Takes over the caller's reference, which the destructor drops; callers must not release the
// image themselves.
pixman_image_t* PixmanPanel::Keep(pixman_image_t* image) {
    if (image == nullptr) throw std::runtime_error("pixman could not make an image");
    images_.push_back(image);
    return image;
}

pixman_image_t* PixmanPanel::Converted(const host::Bitmap& bitmap, bool keyed) {
    // Premultiplied ARGB: a keyed picture's black is fully transparent, everything else opaque. Converted
    // once for every gauge that shows it, as the host keeps one picture; each layer has an image of its own
    // (a needle's carries its turn).
    std::vector<std::uint32_t>*& buffer = converted_[{&bitmap, keyed}];
    // A new map entry starts as null. The vectors are held through unique_ptr, so their addresses
    // stay good while buffers_ grows. The key is the bitmap's address, so a bitmap changed later
    // would still show its old pixels.
    if (buffer == nullptr) {
        buffer = buffers_.emplace_back(std::make_unique<std::vector<std::uint32_t>>(bitmap.pixels.size())).get();
        for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
            const host::Rgb colour = bitmap.pixels[i];
            (*buffer)[i] = keyed && colour == 0 ? 0u : 0xFF000000u | colour;
        }
    }
    return Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.width, bitmap.height, buffer->data(), bitmap.width * 4));
}

pixman_image_t* PixmanPanel::WindowMask(const host::Bitmap& mask) {
    // pixman wants rows of whole 32-bit words, so a mask 5 pixels wide takes 8 bytes a row. The
    // words of the vector also give the alignment.
    const int stride = (mask.width + 3) & ~3;
    auto& bits = *buffers_.emplace_back(std::make_unique<std::vector<std::uint32_t>>(static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(mask.height)));
    auto* bytes = reinterpret_cast<std::uint8_t*>(bits.data());
    // Black in the mask is the opening and becomes full coverage; any other colour hides the image
    // behind it.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) bytes[y * stride + x] = mask.At(x, y) == 0 ? 0xFF : 0x00;
    return Keep(pixman_image_create_bits(PIXMAN_a8, mask.width, mask.height, bits.data(), stride));
}

// dx and dy lead from the gauge's own coordinates to those of its target image. Layers are added
// in step order, which is the order they cover one another.
void PixmanPanel::AddLayers(Gauge& gauge, const host::GaugePlacement& placement, int dx, int dy) {
    const gauge::PixelSize own = placement.Size();
    // The cast is there because DrawListOf takes a gauge that is not const; the steps are only
    // read.
    const auto& steps = host::DrawListOf(const_cast<host::GaugePlacement&>(placement)).steps;
    for (const host::DrawStep& step : steps) {
        const host::Bitmap& picture = *step.picture;
        switch (step.kind) {
            case host::DrawKind::kPicture: {
                Layer layer{.x = step.x + dx, .y = step.y + dy, .width = picture.width, .height = picture.height};
                if (picture.plain) {
                    // One colour: a fill, or nothing at all for a transparent black.
                    if (step.keyed && picture.plain_colour == 0) break;
                    layer.colour = ColourOf(picture.plain_colour);
                } else if (!step.keyed || picture.solid) {
                    // The operation stays SRC: with every pixel opaque, a plain copy gives what a
                    // blend would.
                    layer.source = Converted(picture, false);
                } else {
                    // Only the part that is not black can show.
                    layer.op = PIXMAN_OP_OVER;
                    layer.source = Converted(picture, true);
                    // Source and target move by the same amount, so the trimmed picture stays in
                    // place: with drawn columns 4 to 19, the layer starts 4 further right and is
                    // 16 wide.
                    layer.source_x = picture.first_drawn_column, layer.source_y = picture.first_drawn_row;
                    layer.x += layer.source_x, layer.y += layer.source_y;
                    layer.width = picture.end_drawn_column - picture.first_drawn_column, layer.height = picture.end_drawn_row - picture.first_drawn_row;
                    if (layer.width <= 0 || layer.height <= 0) break;
                }
                gauge.layers.push_back(layer);
                break;
            }
            case host::DrawKind::kNeedle: {
                const host::NeedlePose pose{.pivot = {step.x, step.y}, .picture_pivot = {step.pivot_x, step.pivot_y}, .tip = {step.tip_x, step.tip_y}, .direction = step.direction};
                // In the gauge's own coordinates, without dx and dy; a needle that reaches no
                // pixel adds no layer.
                const host::PixelBox reach = host::NeedleReach(own, picture, pose, step.keyed);
                if (reach.Empty()) break;
                // pixman maps each target pixel centre back into the picture, as the host does: u = o + R(-turn) (d - p).
                pixman_image_t* image = Converted(picture, step.keyed);
                // The picture already shows the needle pointing some way, so only the difference
                // from that is turned.
                const double own_direction = host::PointDirection(pose.picture_pivot, pose.tip);
                const double turn = step.direction - own_direction, c = std::cos(turn), s = std::sin(turn);
                // The halves move both pivots to pixel centres, where pixman samples. With a
                // quarter turn (c = 0, s = 1), a target point 10 right of the pivot reads u = ox,
                // v = oy - 10: what lay above the pivot in the picture now lies to its right.
                const double ox = step.pivot_x + 0.5, oy = step.pivot_y + 0.5, px = step.x + 0.5, py = step.y + 0.5;
                pixman_transform_t transform = {{{Fixed(c), Fixed(s), Fixed(ox - c * px - s * py)},
                                                 {Fixed(-s), Fixed(c), Fixed(oy + s * px - c * py)},
                                                 {0, 0, pixman_fixed_1}}};
                pixman_image_set_transform(image, &transform);
                pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
                // OVER even when the needle is not keyed, since target pixels that map outside the
                // picture read as transparent and must leave the gauge alone. The source position
                // is the reach without dx and dy, because the transform expects gauge coordinates.
                gauge.layers.push_back({.op = PIXMAN_OP_OVER,
                                        .source = image,
                                        .source_x = reach.left,
                                        .source_y = reach.top,
                                        .x = reach.left + dx,
                                        .y = reach.top + dy,
                                        .width = reach.Width(),
                                        .height = reach.Height()});
                break;
            }
            case host::DrawKind::kMovingImage: {
                const host::Bitmap& mask = *step.mask;
                // The offset chooses the strip's first visible row: with offset 40 and a mask 20
                // high, rows 40 to 59 show.
                Layer layer{.source_x = 0, .source_y = step.offset, .x = step.x + dx, .y = step.y + dy, .width = std::min(picture.width, mask.width), .height = mask.height};
                if (mask.AllBlack() && (picture.solid || !step.keyed)) {
                    layer.source = Converted(picture, false);  // an open window onto a strip without transparent black: a copy
                } else {
                    layer.op = PIXMAN_OP_OVER;
                    layer.source = Converted(picture, step.keyed);
                    // A fully open mask would change nothing, so it is left out and only the
                    // strip's transparent black needs the blend.
                    if (!mask.AllBlack()) layer.mask = WindowMask(mask);
                }
                gauge.layers.push_back(layer);
                break;
            }
        }
    }
}

PixmanPanel::PixmanPanel(const host::PanelScene& scene, const std::vector<host::GaugePlacement*>& gauges)
    : canvas_(scene.size.width, scene.size.height), background_(scene.background) {
    if (!scene.placeholders.empty()) throw std::runtime_error("the pixman peer composes panels without placeholders");
    // Lies directly over the canvas's pixels, so what is composed here is what Picture returns.
    canvas_image_ = Keep(pixman_image_create_bits(PIXMAN_x8r8g8b8, canvas_.width, canvas_.height, canvas_.pixels.data(), canvas_.width * 4));
    if (scene.picture != nullptr) window_picture_ = Converted(*scene.picture, false);
    for (const host::GaugePlacement* placement : gauges) {
        const gauge::PixelSize own = placement->Size(), drawn = placement->DrawnSize();
        Gauge& gauge = gauges_.emplace_back();
        gauge.x = placement->at.x, gauge.y = placement->at.y, gauge.width = drawn.width, gauge.height = drawn.height;
        if (own.width == drawn.width && own.height == drawn.height) {
            // The gauge's part of the panel as an image of its own: the layers are clipped to it.
            const host::PixelBox part = host::Intersection({gauge.x, gauge.y, gauge.x + own.width, gauge.y + own.height}, {0, 0, canvas_.width, canvas_.height});
            // Wholly off the panel: the entry just added is taken back, and `gauge` must not be
            // used after that.
            if (part.Empty()) {
                gauges_.pop_back();
                continue;
            }
            // Points into the canvas and keeps its row length, so layers land on the panel without
            // a copy. A gauge 100 wide at x = -10 gets a part 90 wide from column 0, and a dx of
            // -10 so its layers keep their place.
            gauge.target = Keep(pixman_image_create_bits(PIXMAN_x8r8g8b8, part.Width(), part.Height(), canvas_.Row(part.top) + part.left, canvas_.width * 4));
            AddLayers(gauge, *placement, gauge.x - part.left, gauge.y - part.top);
            continue;
        }
        // A picture of its own, clear to begin with, then averaged over the panel.
        auto& buffer = *buffers_.emplace_back(std::make_unique<std::vector<std::uint32_t>>(static_cast<std::size_t>(own.width) * static_cast<std::size_t>(own.height)));
        gauge.target = Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, own.width, own.height, buffer.data(), own.width * 4));
        // A fill, as it has no source. It runs first in each frame; without it the blended layers
        // would pile up on the last frame's picture.
        gauge.layers.push_back({.colour = {0, 0, 0, 0}, .x = 0, .y = 0, .width = own.width, .height = own.height});
        AddLayers(gauge, *placement, 0, 0);
        // A second image over the same pixels carries the scale and filter, leaving the target a
        // plain surface to draw on.
        gauge.picture = Keep(pixman_image_create_bits(PIXMAN_a8r8g8b8, own.width, own.height, buffer.data(), own.width * 4));
        // Source pixels per target pixel, as pixman maps from target to source: 200 shown at 150
        // gives 1.333.
        const double scale_x = static_cast<double>(own.width) / drawn.width, scale_y = static_cast<double>(own.height) / drawn.height;
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, Fixed(scale_x), Fixed(scale_y));
        pixman_image_set_transform(gauge.picture, &transform);
        int count = 0;
        pixman_fixed_t* params = pixman_filter_create_separable_convolution(&count, Fixed(scale_x), Fixed(scale_y), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
                                                                            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, kSubsampleBits, kSubsampleBits);
        pixman_image_set_filter(gauge.picture, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
        // pixman_image_set_filter keeps its own copy of the parameters.
        std::free(params);
        // Not clipped to the canvas, so a box can reach past its edge.
        scaled_boxes_.push_back({gauge.x, gauge.y, gauge.x + drawn.width, gauge.y + drawn.height});
    }
}

PixmanPanel::~PixmanPanel() {
    // Runs before the members are destroyed, so the images go before the pixels they borrow.
    for (pixman_image_t* image : images_) pixman_image_unref(image);
}

void PixmanPanel::Composite() {
    // A picture of exactly the canvas's size hides the background, so the fill is skipped.
    // Otherwise the background goes down first and the picture is copied from the top left corner.
    // Either way nothing of the last frame remains.
    if (window_picture_ != nullptr && canvas_.width == pixman_image_get_width(window_picture_) && canvas_.height == pixman_image_get_height(window_picture_)) {
        pixman_image_composite32(PIXMAN_OP_SRC, window_picture_, nullptr, canvas_image_, 0, 0, 0, 0, 0, 0, canvas_.width, canvas_.height);
    } else {
        const pixman_color_t colour = ColourOf(background_);
        const pixman_box32_t all{0, 0, canvas_.width, canvas_.height};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, canvas_image_, &colour, 1, &all);
        if (window_picture_ != nullptr)
            pixman_image_composite32(PIXMAN_OP_SRC, window_picture_, nullptr, canvas_image_, 0, 0, 0, 0, 0, 0, pixman_image_get_width(window_picture_),
                                     pixman_image_get_height(window_picture_));
    }
    // In the order given to the constructor, so a later gauge covers an earlier one where they
    // overlap.
    for (const Gauge& gauge : gauges_) {
        for (const Layer& layer : gauge.layers) {
            if (layer.source == nullptr) {
                const pixman_box32_t box{layer.x, layer.y, layer.x + layer.width, layer.y + layer.height};
                pixman_image_fill_boxes(PIXMAN_OP_SRC, gauge.target, &layer.colour, 1, &box);
                continue;
            }
            pixman_image_composite32(layer.op, layer.source, layer.mask, gauge.target, layer.source_x, layer.source_y, 0, 0, layer.x, layer.y, layer.width,
                                     layer.height);
        }
        // After the gauge's last layer, since this averages its finished picture. Where that is
        // still clear, the panel shows through.
        if (gauge.picture != nullptr)
            pixman_image_composite32(PIXMAN_OP_OVER, gauge.picture, nullptr, canvas_image_, 0, 0, 0, 0, gauge.x, gauge.y, gauge.width, gauge.height);
    }
}

}  // namespace bench
