// An element tree built in a test and drawn by the renderer without a module:
// the pictures are given by resource id, the records are walked and given
// their pictures the way ElementListInstall does.
#pragma once

#include <map>

#include "bitmap.h"
#include "gauge_placement.h"
#include "records.h"

namespace testing_support {

class DrawnTree {
public:
    // A picture for resource `id`, from rows of pixels written top row first.
    void Picture(std::uint32_t id, int width, int height, std::vector<host::Rgb> pixels);
    void Picture(std::uint32_t id, host::Bitmap bitmap);

    // Walks the tree from `root`, gives each element its pictures and sizes the canvas by the root's picture.
    void Install(gauge::ElementHeader* root);

    // What the last update would have left as the element's value.
    void SetValue(const gauge::ElementHeader* element, double value);

    bool Draw();
    const host::Canvas& Picture() const { return placement.picture; }

    host::GaugePlacement placement;

private:
    std::map<std::uint32_t, host::Bitmap> pictures_;
};

// A picture of one colour.
host::Bitmap Plain(int width, int height, host::Rgb colour);

}  // namespace testing_support
