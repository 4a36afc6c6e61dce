#include "pixman_baseline.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

pixman_fixed_t Fixed(double v) { return pixman_double_to_fixed(v); }

}  // namespace

pixman_image_t* PixmanGauge::Image(const host::Bitmap& bitmap, bool keyed) {
    // Premultiplied ARGB: a keyed picture's black is fully transparent.
    auto& buffer = *buffers_.emplace_back(std::make_unique<std::vector<std::uint32_t>>(bitmap.pixels.size()));
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const host::Rgb colour = bitmap.pixels[i];
        buffer[i] = keyed && colour == 0 ? 0u : 0xFF000000u | colour;
    }
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.width, bitmap.height, buffer.data(), bitmap.width * 4);
    images_.push_back(image);
    return image;
}

PixmanGauge::PixmanGauge(const std::vector<host::DrawStep>& steps, int width, int height) : target_(width, height) {
    target_image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, target_.pixels.data(), width * 4);
    for (const host::DrawStep& step : steps) {
        const host::Bitmap& picture = *step.picture;
        switch (step.kind) {
            case host::DrawKind::kPicture: {
                const bool keyed = step.keyed;
                layers_.push_back({.op = keyed ? PIXMAN_OP_OVER : PIXMAN_OP_SRC,
                                   .source = Image(picture, keyed),
                                   .x = step.x,
                                   .y = step.y,
                                   .width = picture.width,
                                   .height = picture.height});
                break;
            }
            case host::DrawKind::kNeedle: {
                // pixman maps each target pixel centre back into the picture, as the host does.
                pixman_image_t* image = Image(picture, step.keyed);
                const double own = std::atan2(step.tip_y - step.pivot_y, step.tip_x - step.pivot_x);
                const double turn = step.direction - own, c = std::cos(turn), s = std::sin(turn);
                const double ox = step.pivot_x + 0.5, oy = step.pivot_y + 0.5, px = step.x + 0.5, py = step.y + 0.5;
                // u = o + R(-turn) (d - p)
                pixman_transform_t transform = {{{Fixed(c), Fixed(s), Fixed(ox - c * px - s * py)},
                                                 {Fixed(-s), Fixed(c), Fixed(oy + s * px - c * py)},
                                                 {0, 0, pixman_fixed_1}}};
                pixman_image_set_transform(image, &transform);
                pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
                const double reach = std::hypot(std::max(ox, picture.width - ox), std::max(oy, picture.height - oy)) + 1.0;
                const int left = static_cast<int>(std::floor(px - reach)), top = static_cast<int>(std::floor(py - reach));
                const int side = static_cast<int>(std::ceil(2.0 * reach));
                layers_.push_back({.op = PIXMAN_OP_OVER, .source = image, .source_x = left, .source_y = top, .x = left, .y = top, .width = side, .height = side});
                break;
            }
            case host::DrawKind::kMovingImage: {
                const host::Bitmap& mask_picture = *step.mask;
                auto& mask_bits = *buffers_.emplace_back(std::make_unique<std::vector<std::uint32_t>>((mask_picture.pixels.size() + 3) / 4 + mask_picture.height));
                const int stride = (mask_picture.width + 3) & ~3;
                auto* bytes = reinterpret_cast<std::uint8_t*>(mask_bits.data());
                for (int y = 0; y < mask_picture.height; ++y)
                    for (int x = 0; x < mask_picture.width; ++x) bytes[y * stride + x] = mask_picture.At(x, y) == 0 ? 0xFF : 0x00;
                pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, mask_picture.width, mask_picture.height, mask_bits.data(), stride);
                images_.push_back(mask);
                layers_.push_back({.op = PIXMAN_OP_OVER,
                                   .source = Image(picture, step.keyed),
                                   .mask = mask,
                                   .source_x = 0,
                                   .source_y = step.offset,
                                   .x = step.x,
                                   .y = step.y,
                                   .width = mask_picture.width,
                                   .height = mask_picture.height});
                break;
            }
        }
    }
}

PixmanGauge::~PixmanGauge() {
    for (pixman_image_t* image : images_) pixman_image_unref(image);
    pixman_image_unref(target_image_);
}

void PixmanGauge::Composite() {
    for (const Layer& layer : layers_)
        pixman_image_composite32(layer.op, layer.source, layer.mask, target_image_, layer.source_x, layer.source_y, 0, 0, layer.x, layer.y,
                                 layer.width, layer.height);
}

}  // namespace bench
