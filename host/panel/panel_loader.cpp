/*
 * Turns a parsed panel into a layout ready to be drawn. For each window PlacePanel reads the
 * picture, takes from it the scale from window units to pixels, places the gauges on the host at
 * that scale and works out the window's size last. That order is needed: the scale depends on the
 * picture, and the size on the gauges placed. A part that fails either ends the load as
 * PanelPartMissing or, where missing parts are allowed, stays in the layout as a text. The layout
 * points into the PanelFile and at the host's placements, so it must not be used once either is
 * gone.
 */
#include "panel_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "any_case_entry.h"
#include "host_error.h"
#include "line_file.h"
#include "module_finder.h"
#include "renderer.h"

namespace host {
namespace {

int Scaled(int units, double scale) { return static_cast<int>(std::lround(units * scale)); }

// The window's picture, or a HostError naming the line and why it cannot be shown.
Bitmap ReadPicture(const PanelFile& panel, const PanelWindow& window, std::filesystem::path& file) {
    // Set before the file is opened, so the layout keeps the path of a picture that was found but
    // could not be opened or decoded. It stays as it was when the search itself throws.
    file = FindPanelPicture(panel, window);
    const std::string where = panel.Where(window.picture_line) + "file=" + window.picture + ": ";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError(where + "cannot open " + file.string());
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // PlacePanel catches HostError only. A decoder's plain runtime_error would pass it by and end
    // the load even where missing parts are allowed.
    try {
        return DecodeBitmapFile(bytes);
    } catch (const std::runtime_error& error) {
        throw HostError(where + file.filename().string() + " " + error.what());
    }
}

WindowScale ScaleOf(const PanelWindow& window, const std::optional<Bitmap>& picture) {
    // Without a picture the window's coordinates are its pixels.
    if (!picture || window.width <= 0) return {};
    // A picture 840 x 304 on size_mm=420,152 gives 2 pixels per unit both ways. With no height
    // given, y takes the scale of x, so the gauges keep their proportions.
    const double x = static_cast<double>(picture->width) / window.width;
    return {x, window.height > 0 ? static_cast<double>(picture->height) / window.height : x};
}

// Where a gauge that could not be placed stands, in pixels: at its width, or a default size.
Placeholder PlaceholderOf(const PanelGauge& line, const WindowScale& scale) {
    // Both sides are in window units until the last step: with no size given, at scale 2, the
    // placeholder is 64 units and 128 pixels square. The floor of 1 keeps a small scale from
    // rounding it away.
    const int width = line.width > 0 ? line.width : kPlaceholderSide;
    const int height = line.height > 0 ? line.height : width;
    return {line.Name(), scale.At(line.at), {std::max(1, scale.X(width)), std::max(1, scale.Y(height))}};
}

gauge::PixelSize SizeOf(const WindowLayout& layout) {
    if (layout.picture) return {layout.picture->width, layout.picture->height};
    gauge::PixelSize extent{0, 0};
    // Measured from the window's origin to the far edge of each part: a gauge at x 213 that is
    // drawn 92 wide needs a width of 305.
    const auto hold = [&](gauge::PixelPoint at, gauge::PixelSize size) {
        extent.width = std::max(extent.width, at.x + size.width);
        extent.height = std::max(extent.height, at.y + size.height);
    };
    for (const PlacedPanelGauge& gauge : layout.gauges)
        if (gauge.placement != nullptr && gauge.placement->Live()) hold(gauge.placement->at, gauge.placement->DrawnSize());
    for (const Placeholder& placeholder : layout.Placeholders()) hold(placeholder.at, placeholder.size);
    const PanelWindow& window = *layout.window;
    // Each side is settled on its own, so a window may take its width from size_mm and its height
    // from its gauges. Units serve as pixels here because the scale is 1 without a picture. A
    // window with nothing in it comes out as 1 x 1.
    return {window.width > 0 ? window.width : std::clamp(extent.width, 1, kMaxPanelSide),
            window.height > 0 ? window.height : std::clamp(extent.height, 1, kMaxPanelSide)};
}

}  // namespace

int WindowScale::X(int units) const { return Scaled(units, x); }
int WindowScale::Y(int units) const { return Scaled(units, y); }

std::vector<Placeholder> WindowLayout::Placeholders() const {
    std::vector<Placeholder> placeholders;
    for (const PlacedPanelGauge& gauge : gauges)
        if (gauge.placement == nullptr) placeholders.push_back(PlaceholderOf(*gauge.line, scale));
    return placeholders;
}

PanelScene WindowLayout::Scene() const {
    return {.size = size,
            .background = window->background,
            .picture = picture ? &*picture : nullptr,
            .placeholders = Placeholders(),
            .window = window->number};
}

std::string WindowLayout::Describe() const {
    std::string text = window->Label() + ": " + std::to_string(size.width) + " x " + std::to_string(size.height);
    if (const std::string settings = window->SettingsText(); !settings.empty()) text += ", " + settings;
    if (!window->Visible()) text += " (hidden until called up)";
    if (!picture_problem.empty()) text += "; no picture: " + picture_problem;
    return text;
}

// Gives null for a window the file has but the load left out, as when the options ask for another
// one.
const WindowLayout* PanelLayout::Find(int window) const {
    for (const WindowLayout& layout : windows)
        if (layout.window->number == window) return &layout;
    return nullptr;
}

std::vector<std::string> PanelLayout::Missing() const {
    std::vector<std::string> lines;
    for (const WindowLayout& window : windows)
        for (const PlacedPanelGauge& gauge : window.gauges)
            if (gauge.placement == nullptr) lines.push_back(gauge.problem);
    return lines;
}

std::filesystem::path FindPanelPicture(const PanelFile& panel, const PanelWindow& window) {
    std::string written = window.picture;
    std::replace(written.begin(), written.end(), '\\', '/');
    const std::filesystem::path relative(written);
    // An absolute path is walked from its own root, any other from the panel's folder; an empty
    // folder means the current directory.
    std::filesystem::path path = relative.is_absolute() ? relative.root_path() : panel.folder;
    if (path.empty()) path = ".";
    for (const auto& part : relative.relative_path()) {
        // One part at a time, because each directory on the way may differ in case too: for
        // Pics\Radio.bmp, "Pics" is looked up in the panel's folder, then "Radio.bmp" in whatever
        // directory that gave. The dot parts are steps, not names to look up.
        const std::filesystem::path found = part == ".." || part == "." ? path / part : EntryInAnyCase(path, part.string());
        if (found.empty())
            throw HostError(panel.Where(window.picture_line) + "file=" + window.picture + ": no such picture (looked for " + (path / part).string() + ")");
        path = found;
    }
    return path;
}

gauge::PixelSize PanelGaugeSize(const PanelGauge& line, const GaugePlacement& placement, const WindowScale& scale) {
    const gauge::PixelSize own = placement.Size();
    if (line.own_size) return own;
    // In the window's units first, then onto its pixels.
    double width = line.width;
    // The line's own width comes first, then the module's nominal width, then the picture's.
    if (width == 0) width = placement.header->nominal_width > 0 ? static_cast<double>(placement.header->nominal_width) : own.width;
    width = std::min(width, static_cast<double>(kMaxPanelSide));
    double height = line.height;
    // Follows from the capped width: a picture of 100 x 50 shown 80 units wide is 40 high, and at
    // scale 2 takes 160 x 80 pixels. A picture of no width has no proportions to keep, so its
    // height is used as it is.
    if (height == 0) height = own.width > 0 ? static_cast<double>(own.height) * width / own.width : own.height;
    const auto pixels = [](double units, double per_unit) { return std::clamp(static_cast<int>(std::lround(units * per_unit)), 1, kMaxPanelSide); };
    return {pixels(width, scale.x), pixels(height, scale.y)};
}

GaugePlacement& PlacePanelGauge(PanelHost& host, const PanelFile& panel, const WindowLayout& window, const PanelGauge& line, LoadedModule& module) {
    try {
        GaugePlacement& placed = host.Place(module, line.gauge, window.scale.At(line.at));
        // Only possible after Place, since the size is worked out from the placement's picture and
        // header.
        placed.shown_size = PanelGaugeSize(line, placed, window.scale);
        placed.window = window.window->number;
        return placed;
    } catch (const HostError& error) {
        throw HostError(panel.Where(line) + error.what());
    }
}

namespace {

// Finds the line's module, into `module_file`, loads it as the options say and
// places its gauge; a HostError names the line.
GaugePlacement& FindAndPlace(PanelHost& host, const PanelFile& panel, const WindowLayout& window, const PanelGauge& line, const ModuleFinder& finder,
                             const PanelLoadOptions& options, std::filesystem::path& module_file) {
    LoadedModule* module = nullptr;
    try {
        module_file = finder.Find(line.module, panel.folder);
        module = options.load ? &options.load(module_file) : &host.Load(module_file);
    } catch (const HostError& error) {
        throw HostError(panel.Where(line) + error.what());
    }
    // Outside the try above, because PlacePanelGauge puts the line in its own errors; inside, the
    // message would name it twice.
    return PlacePanelGauge(host, panel, window, line, *module);
}

}  // namespace

std::string WithoutMissingPart(const PanelPartMissing& missing, const std::string& option) {
    return std::string(missing.what()) + "; " + option + (missing.picture ? " draws the window without it" : " draws such a gauge as a placeholder");
}

PanelLayout PlacePanel(PanelHost& host, const PanelFile& panel, const ModuleFinder& finder, const PanelLoadOptions& options) {
    if (options.window) panel.Window(*options.window);  // a window that is not there is named before anything is placed
    PanelLayout layout;
    for (const PanelWindow& window : panel.windows) {
        if (options.window && window.number != *options.window) continue;
        // This reference holds for the current turn only: adding the next window may move the
        // earlier ones.
        WindowLayout& placed = layout.windows.emplace_back(WindowLayout{.window = &window});
        if (!window.picture.empty()) {
            try {
                placed.picture = ReadPicture(panel, window, placed.picture_file);
            } catch (const HostError& error) {
                if (!options.allow_missing) throw PanelPartMissing(error.what(), true);
                placed.picture_problem = error.what();
            }
        }
        // A picture that failed is absent here, so its window falls back to one pixel per unit.
        placed.scale = ScaleOf(window, placed.picture);
        for (const PanelGauge& line : window.gauges) {
            // Added before the attempt, so that a gauge that fails still has an entry. Its null
            // placement is what Placeholders and Missing look for.
            PlacedPanelGauge& entry = placed.gauges.emplace_back(PlacedPanelGauge{.line = &line});
            try {
                entry.placement = &FindAndPlace(host, panel, placed, line, finder, options, entry.module_file);
            } catch (const HostError& error) {
                if (!options.allow_missing) throw PanelPartMissing(error.what(), false);
                entry.problem = error.what();
            }
        }
        placed.size = SizeOf(placed);
    }
    return layout;
}

}  // namespace host
