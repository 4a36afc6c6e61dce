/*
 * Opens a module as a library, walks the element tree of each gauge for needles and draws each
 * needle at a series of values on one sheet. The work goes in two passes over the same rows: the
 * first adds up the sheet's size, the second draws and records the frames, so both must compute
 * cells alike. Needle records are used in place through pointers into the module, which is why the
 * library stays open until the sheet is done.
 */
#include "needle_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "blit.h"
#include "element_roles.h"
#include "host_error.h"
#include "module_library.h"
#include "module_resources.h"
#include "needle_drawing.h"
#include "records.h"
#include "text.h"

namespace host::check {
namespace {

constexpr int kZoom = kSweepZoom;
constexpr int kColumns = 6;      // frames per row of the sheet
constexpr int kGap = 8;          // between frames
constexpr int kNeedleGap = 24;   // between needles

constexpr Rgb kSheetColour = 0x303030;
constexpr Rgb kPointColour = kSweepPointColour;
constexpr Rgb kTargetColour = kSweepTargetColour;
constexpr Rgb kPivotColour = kSweepPivotColour;
constexpr Rgb kTextColour = 0xFFFFFF;

// Clips to the canvas, so callers may pass boxes that hang over an edge: x = -2 with width 6
// paints columns 0 to 3.
void Fill(Canvas& canvas, int x, int y, int width, int height, Rgb colour) {
    for (int row = std::max(y, 0); row < std::min(y + height, canvas.height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, canvas.width); ++column) canvas.At(column, row) = colour;
}

// The value below each frame, a few pixels under it.
constexpr int kLabelGap = 3;
int LabelHeight() { return kLabelGap + LineHeight(kLargeTextSize); }

// A cross of arm `arm` zoomed pixels centred on gauge pixel (x, y).
void Cross(Canvas& frame, int x, int y, int arm, Rgb colour) {
    const int cx = x * kZoom, cy = y * kZoom;
    // The bar is centred on the whole zoomed block of the gauge pixel. At zoom 2, x = 10 with arm
    // 1 gives cx = 20 and paints columns 18 to 23, two rows thick.
    Fill(frame, cx - arm * kZoom, cy, (2 * arm + 1) * kZoom, kZoom, colour);
    Fill(frame, cx, cy - arm * kZoom, kZoom, (2 * arm + 1) * kZoom, colour);
}

Canvas Zoomed(const Canvas& picture) {
    Canvas out(picture.width * kZoom, picture.height * kZoom);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.At(x, y) = picture.At(x / kZoom, y / kZoom);
    return out;
}

std::string ValueText(double value) {
    char text[32];
    // Six significant digits keep the label short: 12.5 stays "12.5", while 1234567 becomes
    // "1.23457e+06".
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

struct Needle {
    const gauge::NeedleElement* record;
    std::string path;
};

// Walks depth first, a parent before its children. `place` holds the child numbers, counted from
// 1, that lead to the current element; each push is undone after the call, so the caller gets it
// back unchanged.
void CollectNeedles(const std::string& gauge, const gauge::ElementHeader* element, std::vector<int>& place, const std::string& parent,
                    std::vector<Needle>& out) {
    const std::string name = ElementName(gauge, place, element->kind, element->bitmap_id);
    const std::string path = parent.empty() ? name : parent + " > " + name;
    if (element->kind == gauge::kNeedle) out.push_back({reinterpret_cast<const gauge::NeedleElement*>(element), gauge + ": " + path});
    // The depth limit also ends the recursion if the children lead back to an element above them.
    if (element->children == nullptr || place.size() >= 32) return;
    for (int i = 0; element->children[i] != nullptr && i < 256; ++i) {
        place.push_back(i + 1);
        CollectNeedles(gauge, element->children[i], place, path, out);
        place.pop_back();
    }
}

Bitmap Picture(gauge::ResourceHandle resources, std::uint32_t id, const std::string& module) {
    const auto bytes = FindBitmapResource(resources, id);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", id);
    if (!bytes) throw HostError(module + ": bitmap " + hex + ": no such bitmap resource");
    try {
        return DecodeDib(*bytes);
    } catch (const std::runtime_error& error) {
        // Decoding errors are rethrown as HostError, with the module and bitmap id put in front,
        // so callers have one type to catch.
        throw HostError(module + ": bitmap " + hex + ": " + error.what());
    }
}

// The values a needle is shown at: each point's, and halfway to the next.
std::vector<double> SweepValues(const gauge::NonlinearityPoint* scale, std::uint32_t size) {
    std::vector<double> values;
    for (std::uint32_t i = 0; i < size; ++i) {
        values.push_back(scale[i].value);
        // The last point has no successor, so n points give 2n - 1 values: 0, 50, 100 becomes 0,
        // 25, 50, 75, 100.
        if (i + 1 < size) values.push_back((scale[i].value + scale[i + 1].value) / 2.0);
    }
    return values;
}

// The needle is drawn at the gauge's own size and only then enlarged. The crosses go on the
// enlarged copy, so they lie over the needle and stay out of its drawing.
Canvas Frame(const Bitmap& background, const Bitmap& picture, const gauge::NeedleElement& needle, double value) {
    Canvas gauge(background.width, background.height);
    BlitOpaque(gauge, background, 0, 0);
    const gauge::PixelPoint pivot = needle.header.position;
    const std::span<const gauge::NonlinearityPoint> scale(needle.scale, needle.scale_size);
    DrawNeedle(gauge, picture, {.pivot = pivot, .picture_pivot = needle.header.offset, .tip = needle.tip,
                                .direction = ScaleDirection(scale, pivot, value)});
    Canvas frame = Zoomed(gauge);
    for (std::size_t i = 0; i < scale.size(); ++i) {
        // Exact comparison works because SweepValues copies the point values unchanged. For a
        // halfway value, `between` picks the point below and `after` the one above: with points 0,
        // 50, 100 and value 25, the first two are highlighted.
        const bool on = scale[i].value == value;
        const bool between = i + 1 < scale.size() && scale[i].value < value && value < scale[i + 1].value;
        const bool after = i > 0 && scale[i - 1].value < value && value < scale[i].value;
        Cross(frame, scale[i].x, scale[i].y, 1, on || between || after ? kTargetColour : kPointColour);
    }
    // Drawn last and with longer arms, so the pivot still shows where a scale point shares its
    // place.
    Cross(frame, pivot.x, pivot.y, 2, kPivotColour);
    return frame;
}

}  // namespace

NeedleSweep SweepNeedles(const std::filesystem::path& module) {
    const std::string file = module.filename().string();
    const auto library = ModuleLibrary::Open(module);
    const auto* linkage = static_cast<const gauge::ModuleLinkage*>(library->Symbol("Linkage"));
    if (linkage == nullptr) throw HostError(file + ": does not export 'Linkage'");

    struct Row {
        Needle needle;
        Bitmap background, picture;
        std::vector<double> values;
    };
    std::vector<Row> rows;
    for (int g = 0; g < 64 && linkage->gauges[g] != nullptr; ++g) {
        const gauge::GaugeHeader& header = *linkage->gauges[g];
        const gauge::ElementHeader* root = header.elements[0];
        std::vector<Needle> needles;
        std::vector<int> place;
        CollectNeedles(header.name, root, place, "", needles);
        for (const Needle& needle : needles) {
            // A needle with no scale or a single point gets no row, and so no entry in the result
            // either.
            if (needle.record->scale == nullptr || needle.record->scale_size < 2) continue;
            // The background comes from the gauge's root element, not from the needle's own
            // parent.
            rows.push_back({needle, Picture(library->Resources(), root->bitmap_id, file),
                            Picture(library->Resources(), needle.record->header.bitmap_id, file),
                            SweepValues(needle.record->scale, needle.record->scale_size)});
        }
    }

    NeedleSweep sweep;
    if (rows.empty()) return sweep;
    int width = 0, height = 0;
    for (const Row& row : rows) {
        const int cell_width = row.background.width * kZoom + kGap, cell_height = row.background.height * kZoom + LabelHeight() + kGap;
        const int count = static_cast<int>(row.values.size());
        width = std::max(width, std::min(count, kColumns) * cell_width + kGap);
        // Rounds up to whole rows: 7 values in 6 columns take (7 + 5) / 6 = 2 rows.
        height += ((count + kColumns - 1) / kColumns) * cell_height + kNeedleGap;
    }
    sweep.sheet = Canvas(width, height, kSheetColour);
    // This starting gap is not part of the measured height; the larger kNeedleGap counted after
    // the last needle leaves room for it.
    int top = kGap;
    for (const Row& row : rows) {
        // Must stay the same arithmetic as in the measuring loop, or frames would no longer fit
        // the sheet.
        const int cell_width = row.background.width * kZoom + kGap, cell_height = row.background.height * kZoom + LabelHeight() + kGap;
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            // Frames fill the rows from left to right: i = 7 lands in column 1 of row 1.
            const int x = kGap + static_cast<int>(i % kColumns) * cell_width;
            const int y = top + static_cast<int>(i / kColumns) * cell_height;
            const Canvas frame = Frame(row.background, row.picture, *row.needle.record, row.values[i]);
            CopyCanvas(sweep.sheet, frame, x, y);
            // The needle itself is added only after its frames, so the current size of `needles`
            // is already the index it will get.
            sweep.frames.push_back({static_cast<int>(sweep.needles.size()), row.values[i], x, y, frame.width, frame.height});
            DrawText(sweep.sheet, x, y + row.background.height * kZoom + kLabelGap, ValueText(row.values[i]), kTextColour, kLargeTextSize);
        }
        top += static_cast<int>((row.values.size() + kColumns - 1) / kColumns) * cell_height + kNeedleGap;
        sweep.needles.push_back({row.needle.path, static_cast<int>(row.needle.record->scale_size), static_cast<int>(row.values.size())});
    }
    return sweep;
}

}  // namespace host::check
