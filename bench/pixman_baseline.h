// The peer baseline: the layers of a drawn gauge composited with pixman into a
// picture of the gauge's size, the way a general compositor would do the frame.
#pragma once

#include <pixman.h>

#include <memory>
#include <vector>

#include "canvas.h"
#include "draw_list.h"

namespace bench {

class PixmanGauge {
public:
    // Turns each step of `steps` into a pixman layer (pictures converted once,
    // here, so a frame costs only the compositing).
    PixmanGauge(const std::vector<host::DrawStep>& steps, int width, int height);
    ~PixmanGauge();
    PixmanGauge(const PixmanGauge&) = delete;
    PixmanGauge& operator=(const PixmanGauge&) = delete;

    void Composite();
    const host::Canvas& Picture() const { return target_; }

private:
    struct Layer {
        pixman_op_t op;
        pixman_image_t* source = nullptr;
        pixman_image_t* mask = nullptr;
        int source_x = 0, source_y = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    pixman_image_t* Image(const host::Bitmap& bitmap, bool keyed);

    host::Canvas target_;
    pixman_image_t* target_image_ = nullptr;
    std::vector<Layer> layers_;
    std::vector<std::unique_ptr<std::vector<std::uint32_t>>> buffers_;
    std::vector<pixman_image_t*> images_;
};

}  // namespace bench
