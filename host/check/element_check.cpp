// The element tree: the reader's rules for every record, and the pictures
// each element draws with, which only `check` reads ahead of drawing.
#include "check_context.h"
#include "element_tree.h"

namespace host::check {
namespace {

class PictureCheck {
public:
    explicit PictureCheck(CheckContext& context) : context_(context) {}

    // Picks the picture rule by the element's kind. A kind without a case here gets no picture
    // check, and its records have been through the reader already. `path` names the element at the
    // start of each finding's location.
    void Element(const ElementNode& node, const std::string& path) {
        const ElementView& element = node.view;
        switch (element.kind) {
            case gauge::kStaticImage:
            // A needle shares the static image's rule: both name one bitmap, which has to be
            // present.
            case gauge::kNeedle: OwnBitmap(element.bitmap_id, path); break;
            case gauge::kIcon: Icon(element, path); break;
            case gauge::kMovingImage: MovingImage(element, path); break;
        }
    }

private:
    void OwnBitmap(std::uint32_t id, const std::string& path) {
        if (!context_.UseBitmap(id, path).present)
            context_.Fault("bitmap-present", path + ".bitmap_id", "bitmap " + Hex(id) + " is not a bitmap resource of the module");
    }

    // Expands the icon's first bitmap id, mode and picture count into the list of ids it draws
    // with, then looks up each. One missing picture doesn't end the loop, so an icon lacking its
    // second and fourth pictures gets two findings, numbered from 1.
    void Icon(const ElementView& icon, const std::string& path) {
        // A count out of range is not expanded, so a wild value from the module can't turn into a
        // huge list of ids.
        if (icon.picture_count < 1 || icon.picture_count > kMaxIconPictures) return;  // the reader says so
        const std::vector<std::uint32_t> ids = PictureIds(gauge::kIcon, icon.bitmap_id, icon.mode, icon.picture_count);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::uint32_t id = ids[i];
            if (!context_.UseBitmap(id, path).present)
                context_.Fault("icon-pictures", path,
                               "picture " + std::to_string(i + 1) + " of " + std::to_string(icon.picture_count) + ", bitmap " + Hex(id) +
                                   ", is not a bitmap resource of the module");
        }
    }

    // A moving image draws with two bitmaps, the strip and then the mask, in the order PictureIds
    // lists them. Both are looked up before either is reported, so a module that lacks both gets
    // two findings.
    void MovingImage(const ElementView& image, const std::string& path) {
        const std::vector<std::uint32_t> ids = PictureIds(gauge::kMovingImage, image.bitmap_id, 0, 0);
        const std::uint32_t strip_id = ids[0], mask_id = ids[1];
        const Picture& strip = context_.UseBitmap(strip_id, path);
        const Picture& mask = context_.UseBitmap(mask_id, path);
        if (!strip.present) context_.Fault("bitmap-present", path + ".bitmap_id", "the strip, bitmap " + Hex(strip_id) + ", is not a bitmap resource of the module");
        if (!mask.present) context_.Fault("moving-image", path, "the mask, bitmap " + Hex(mask_id) + ", is not a bitmap resource of the module");
        // Being present is not enough to compare sizes: a resource can be there and still have no
        // `bitmap` to measure. The dimensions are read only when both have one.
        if (!strip.bitmap || !mask.bitmap) return;
        // The widths must be equal, while the strip may be as tall as the mask or taller. A strip
        // of 100 by 300 passes with a mask of 100 by 40; at 100 by 30 it is reported as shorter
        // than its window. Height is compared only when the widths agree.
        if (strip.bitmap->width != mask.bitmap->width)
            context_.Fault("moving-image", path,
                           "the strip " + Hex(strip_id) + " is " + std::to_string(strip.bitmap->width) + " pixels wide, its mask " + Hex(mask_id) + " " +
                               std::to_string(mask.bitmap->width));
        else if (strip.bitmap->height < mask.bitmap->height)
            context_.Fault("moving-image", path,
                           "the strip " + Hex(strip_id) + " is " + std::to_string(strip.bitmap->height) + " pixels tall, less than its window " +
                               std::to_string(mask.bitmap->height));
    }

    CheckContext& context_;
};

}  // namespace

// Reading the tree applies the record rules and yields a flat list of nodes, each with its own
// path. Every node returned is counted, whatever its pictures turn out to be.
void CheckElementTree(CheckContext& context, const GaugeRead& gauge) {
    const std::vector<ElementNode> nodes = context.Reader().ReadElementTree(gauge);
    context.counts.elements += static_cast<int>(nodes.size());
    PictureCheck pictures(context);
    for (const ElementNode& node : nodes) pictures.Element(node, gauge.label + ": " + node.path);
}

}  // namespace host::check
