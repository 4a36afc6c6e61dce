/*
 * Builds and keeps one gauge panel at a time for the benchmarks. Panel compares the choice asked
 * for with the one in `kept`, the state it shares with ReleasePanel; on a change it takes the old
 * panel down, writes a panel file if the choice has a gauge count, and loads the file as a
 * BenchPanel. WriteManyGaugePanel first places each module's gauge on a probe host to learn its
 * size, then lays out rows, paints the picture and writes the configuration. The probe is gone
 * before the panel's own host is made.
 */
#include "bench_panels.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

#include "core/bmp_writer.h"
#include "host_error.h"
#include "module_finder.h"
#include "renderer.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Of each four gauges, two at their picture's width, one at three quarters and one at one and a half, turn by turn.
constexpr double kScales[] = {1.0, 0.75, 1.0, 1.5};
// Twice the 3 pixels a well reaches beyond its gauge, so neighbouring wells meet without
// overlapping; with a smaller gap the shared pixels would be halved twice.
constexpr int kGap = 6;

host::ModuleFinder Finder() {
    host::ModuleFinder finder;
    finder.AddFolder(host::ProgramFolder());
    return finder;
}

// The pictures' sizes, from the modules themselves.
std::vector<gauge::PixelSize> PictureSizes() {
    // No drawing function is given, as only the sizes are wanted. They come out in the order of
    // kModules, so one module number indexes both.
    host::PanelHost probe{nullptr};
    probe.on_warning = nullptr;
    std::vector<gauge::PixelSize> sizes;
    for (const BenchModule& m : kModules) {
        const fs::path file = host::ProgramFolder() / (std::string(m.module) + ".gau");
        if (!fs::exists(file)) throw host::HostError(file.string() + " is not built");
        sizes.push_back(probe.Place(probe.Load(file), m.gauge, {0, 0}).Size());
    }
    return sizes;
}

struct KeptPanel {
    const PanelChoice* choice = nullptr;
    std::unique_ptr<BenchPanel> panel;
    fs::path folder;  // what was written for it
};
KeptPanel kept;

}  // namespace

BenchPanel::BenchPanel(const fs::path& panel_file) : file(host::ReadPanelFile(panel_file)) {
    // Set before PlacePanel, so that a warning raised during loading is printed too.
    host.on_warning = [](const std::string& message) { std::fprintf(stderr, "warning: %s\n", message.c_str()); };
    layout = host::PlacePanel(host, file, Finder(), {.window = file.windows.front().number, .allow_missing = false, .load = {}});
    scene = layout.windows.front().Scene();
    // Borrowed pointers: the host owns the placements, so these hold no longer than it does.
    for (const auto& placement : host.Placements()) gauges.push_back(placement.get());
    host.RunFrame();
}

std::size_t BenchPanel::GaugePixels() const {
    std::size_t pixels = 0;
    for (const host::GaugePlacement* gauge : gauges) {
        pixels += gauge->picture.pixels.size();
        const gauge::PixelSize drawn = gauge->DrawnSize();
        // A gauge shown at another size counts both pictures: 100x80 shown at 75x60 gives 8000 +
        // 4500 = 12500.
        if (drawn.width != gauge->picture.width || drawn.height != gauge->picture.height)
            pixels += static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height);
    }
    return pixels;
}

std::size_t BenchPanel::CanvasPixels() const { return static_cast<std::size_t>(scene.size.width) * static_cast<std::size_t>(scene.size.height); }

void ForgetDrawing(host::GaugePlacement& gauge) {
    host::DrawList& drawn = host::DrawListOf(gauge);
    drawn.inputs.clear();
    drawn.steps.clear();
}

void BenchPanel::ForgetDrawings() {
    for (host::GaugePlacement* gauge : gauges) ForgetDrawing(*gauge);
}

BenchPanel& Panel(const PanelChoice& choice) {
    // Choices are told apart by address, so pass an element of kPanels: a copy with the same
    // values would rebuild the panel.
    if (kept.choice == &choice) return *kept.panel;
    ReleasePanel();
    fs::path panel_file = GAUGE_DEFAULT_PANEL;
    if (choice.generated_gauges > 0) {
        // Noted before anything is written, so that ReleasePanel can remove the folder even if the
        // writing or loading below throws. The process number keeps simultaneous runs apart.
        kept.folder = fs::temp_directory_path() / ("render-bench-" + std::to_string(getpid()) + "-" + choice.name);
        fs::create_directories(kept.folder);
        panel_file = WriteManyGaugePanel(kept.folder, choice.generated_gauges);
    }
    kept.panel = std::make_unique<BenchPanel>(panel_file);
    // Set last: if loading throws, the choice stays null and the next call starts afresh.
    kept.choice = &choice;
    return *kept.panel;
}

void ReleasePanel() {
    kept.panel.reset();
    kept.choice = nullptr;
    std::error_code error;
    // Empty for the default panel, whose file is not ours to delete. The error code keeps a failed
    // removal from throwing.
    if (!kept.folder.empty()) fs::remove_all(kept.folder, error);
    kept.folder.clear();
}

fs::path WriteManyGaugePanel(const fs::path& folder, int count) {
    const std::vector<gauge::PixelSize> own = PictureSizes();
    struct Placed {
        int module, x, y, width, height;
    };
    std::vector<Placed> placed;
    long long area = 0;
    for (int i = 0; i < count; ++i) {
        const int module = i % 4;
        // i / 4 shifts the scales by one each round, so that a module meets all of them: module 0
        // gets 1.0 at gauge 0, 0.75 at gauge 4, 1.0 at gauge 8 and 1.5 at gauge 12.
        const double scale = kScales[(i + i / 4) % 4];
        const gauge::PixelSize size = own[static_cast<std::size_t>(module)];
        const int width = static_cast<int>(std::lround(size.width * scale));
        // As the panel loader makes the height: the picture's proportions.
        const int height = static_cast<int>(std::lround(static_cast<double>(size.height) * width / size.width));
        placed.push_back({module, 0, 0, width, height});
        area += static_cast<long long>(width + kGap) * (height + kGap);
    }
    // In rows, left to right, as wide as a square panel of their area would be.
    const int panel_width = static_cast<int>(std::sqrt(static_cast<double>(area)) * 1.1);
    int x = kGap, y = kGap, row_height = 0;
    for (Placed& gauge : placed) {
        // The second test keeps a gauge wider than the panel from opening an endless run of empty
        // rows: at the start of a row it is placed regardless.
        if (x + gauge.width + kGap > panel_width && x > kGap) x = kGap, y += row_height + kGap, row_height = 0;
        gauge.x = x, gauge.y = y;
        x += gauge.width + kGap;
        row_height = std::max(row_height, gauge.height);
    }
    const int panel_height = y + row_height + kGap;

    // A grey panel with a grain, each gauge in a darker well a little larger than itself.
    art::RgbImage picture(panel_width, panel_height);
    // A fixed seed, so that each run paints the same picture.
    std::minstd_rand grain(16);
    for (int py = 0; py < panel_height; ++py)
        for (int px = 0; px < panel_width; ++px) {
            // From 58 to 66: the diagonal stripes add 0 to 2 and the grain 0 to 6, so the
            // additions below stay within a byte.
            const auto level = static_cast<std::uint8_t>(58 + (px + py) % 23 / 11 + static_cast<int>(grain() % 7));
            picture.set(px, py, {level, static_cast<std::uint8_t>(level + 3), static_cast<std::uint8_t>(level + 6)});
        }
    for (const Placed& gauge : placed)
        for (int py = std::max(0, gauge.y - 3); py < std::min(panel_height, gauge.y + gauge.height + 3); ++py)
            for (int px = std::max(0, gauge.x - 3); px < std::min(panel_width, gauge.x + gauge.width + 3); ++px) {
                const art::Rgb p = picture.at(px, py);
                picture.set(px, py, {static_cast<std::uint8_t>(p.r / 2), static_cast<std::uint8_t>(p.g / 2), static_cast<std::uint8_t>(p.b / 2)});
            }
    art::write_file_bytes(folder / "panel.bmp", art::encode_bmp24(picture));

    std::ofstream out(folder / "panel.cfg");
    out << "// " << count << " gauges, written by the benchmark\n[Window00]\nfile=panel.bmp\nsize_mm=" << panel_width << "," << panel_height << "\n";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& gauge = placed[i];
        const BenchModule& m = kModules[static_cast<std::size_t>(gauge.module)];
        // Only the width is written. The loader derives the height, so the rounding above must
        // agree with it or the wells would not fit.
        out << "gauge" << (i < 10 ? "0" : "") << i << "=" << m.module << "!" << m.gauge << ", " << gauge.x << ", " << gauge.y << ", " << gauge.width << "\n";
    }
    if (!out) throw host::HostError("cannot write " + (folder / "panel.cfg").string());
    return folder / "panel.cfg";
}

}  // namespace bench
