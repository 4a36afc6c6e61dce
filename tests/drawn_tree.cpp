/*
 * Turns hand-made pictures and an element tree into a placement the renderer can draw. Pictures
 * must be registered first, because Install looks up each resource id the tree names and throws
 * when one has no picture. SetValue then fills in single records, and Draw hands the placement to
 * the renderer. A second Install replaces the records, so values set before it are lost.
 */
#include "drawn_tree.h"

#include <stdexcept>

#include "element_tree.h"
#include "renderer.h"

namespace testing_support {

void DrawnTree::Picture(std::uint32_t id, int width, int height, std::vector<host::Rgb> pixels) {
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) throw std::logic_error("picture size");
    Picture(id, host::MakeBitmap(width, height, std::move(pixels)));
}

void DrawnTree::Picture(std::uint32_t id, host::Bitmap bitmap) { pictures_[id] = std::move(bitmap); }

void DrawnTree::Install(gauge::ElementHeader* root) {
    placement.elements = host::WalkElementTree(root);
    for (host::ElementRecord& record : placement.elements)
        for (std::uint32_t id : host::PictureIds(*record.element)) {
            const auto found = pictures_.find(id);
            if (found == pictures_.end()) throw std::logic_error("no test picture " + std::to_string(id));
            // Map nodes stay put, so these pointers survive later additions; registering an id
            // again changes its picture in place.
            record.pictures.push_back(&found->second);
        }
    const host::Bitmap& background = *placement.elements.front().pictures.front();
    placement.picture = host::Canvas(background.width, background.height);
    placement.plot_memo.reset();
}

void DrawnTree::SetValue(const gauge::ElementHeader* element, double value) {
    host::ElementRecord* record = placement.Find(element);
    if (record == nullptr) throw std::logic_error("element is not in the tree");
    record->value = value;
    record->has_value = true;
}

bool DrawnTree::Draw() { return host::DrawGauge(placement); }

host::Bitmap Plain(int width, int height, host::Rgb colour) {
    return host::MakeBitmap(width, height, std::vector<host::Rgb>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour));
}

}  // namespace testing_support
