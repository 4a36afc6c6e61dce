// What the viewer costs a frame, from its screen into an SDL renderer, the
// same code path as the window's but into an offscreen target (the software
// renderer drawing into a surface), for the default panel and the panel of
// 200 gauges, at two window pixels a panel pixel:
//
//   PANEL/changed    a frame of the approach: the model flies, every gauge
//                    runs, and the window's layers are brought up to date and
//                    drawn (the panel where it changed, the side bar where its
//                    text changed, the zoom left to the renderer); "drawn" is
//                    the share of frames in which anything changed
//   PANEL/unchanged  a frame when nothing changed (paused): the layers are
//                    brought up to date and nothing is drawn
//   PANEL/whole      every layer uploaded and drawn anew, as after a resize
//   PANEL/host-zoom  the window zoomed on the host's side and uploaded whole,
//                    as the viewer drew before its layers (for comparison)
//
//   build/bin/viewer-bench [--benchmark_repetitions=N] [--benchmark_filter=...]
//
// The ratios of the medians (of CPU time) are printed on standard error at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "bench_panels.h"
#include "live_panel.h"
#include "module_finder.h"
#include "sim_model.h"
#include "viewer_screen.h"
#include "virtual_clock.h"
#include "window_presenter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kZoom = 2;
// The panels the viewer is measured on, of the benchmarks' panels.
constexpr const char* kViewedPanels[] = {"default", "many200"};

// A viewer on a panel file, drawing into a surface of its window's size.
struct OffscreenViewer {
    explicit OffscreenViewer(const fs::path& panel_file) {
        finder.AddFolder(host::ProgramFolder());
        host.on_warning = [](const std::string& message) { std::fprintf(stderr, "warning: %s\n", message.c_str()); };
        model.Start();
        panel = std::make_unique<host::LivePanel>(host, host::ReadPanelFile(panel_file), finder);
        panel->Load();
        screen = std::make_unique<host::ViewerScreen>(host, *panel, clock, nullptr, &model, nullptr, host::ViewerOptions{.zoom = kZoom});
        const gauge::PixelSize size = screen->WindowSize();
        surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer == nullptr) throw std::runtime_error(std::string("no offscreen renderer: ") + SDL_GetError());
        presenter = std::make_unique<host::WindowPresenter>(renderer);
        screen->Frame();
        presenter->Present(screen->Layers());
    }
    ~OffscreenViewer() {
        presenter.reset();
        screen.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    std::string Label() const {
        const gauge::PixelSize size = screen->WindowSize();
        return std::to_string(host.Placements().size()) + " gauges, window " + std::to_string(size.width) + " x " + std::to_string(size.height);
    }

    host::ModuleFinder finder;
    host::VirtualClock clock;
    host::PanelHost host{host::DrawGauge};
    host::SimModel model{host};
    std::unique_ptr<host::LivePanel> panel;
    std::unique_ptr<host::ViewerScreen> screen;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<host::WindowPresenter> presenter;
};

// One viewer at a time, taken down before the program ends: its gauges are
// killed while the platform's stand-ins they call are still there. A generated
// panel is written into a folder of its own, taken away at the end.
const bench::PanelChoice* kept_choice = nullptr;
std::unique_ptr<OffscreenViewer> kept;
fs::path written_folder;

OffscreenViewer& Viewer(const bench::PanelChoice& choice) {
    if (kept_choice != &choice) {
        kept.reset();
        fs::path file = GAUGE_DEFAULT_PANEL;
        if (choice.generated_gauges > 0) {
            written_folder = fs::temp_directory_path() / ("viewer-bench-" + std::to_string(::getpid()) + "-" + choice.name);
            fs::create_directories(written_folder);
            file = bench::WriteManyGaugePanel(written_folder, choice.generated_gauges);
        }
        kept = std::make_unique<OffscreenViewer>(file);
        kept_choice = &choice;
    }
    return *kept;
}

void ChangedFrame(benchmark::State& state, const bench::PanelChoice* choice) {
    OffscreenViewer& viewer = Viewer(*choice);
    if (viewer.screen->Paused()) viewer.screen->Key(host::ViewerKey::kChar, ' ');
    long long drawn = 0;
    for (auto _ : state) {
        // The approach flown again from its start once it is down: on the ground nothing moves.
        if (viewer.model.ProfileTime() >= viewer.model.Profile().Duration()) viewer.screen->JumpProfile(0.0);
        viewer.screen->Frame();
        drawn += viewer.presenter->Present(viewer.screen->Layers());
    }
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    state.SetLabel(viewer.Label());
}

void UnchangedFrame(benchmark::State& state, const bench::PanelChoice* choice) {
    OffscreenViewer& viewer = Viewer(*choice);
    if (!viewer.screen->Paused()) viewer.screen->Key(host::ViewerKey::kChar, ' ');
    viewer.presenter->Present(viewer.screen->Layers());
    long long drawn = 0;
    for (auto _ : state) {
        viewer.screen->Frame();
        drawn += viewer.presenter->Present(viewer.screen->Layers());
    }
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
    viewer.screen->Key(host::ViewerKey::kChar, ' ');
}

void WholeFrame(benchmark::State& state, const bench::PanelChoice* choice) {
    OffscreenViewer& viewer = Viewer(*choice);
    for (auto _ : state) {
        viewer.screen->Frame();
        viewer.presenter->Present(viewer.screen->Layers(), true);
    }
}

// The window's picture made on the host's side, every pixel zoomed there, and uploaded whole.
void HostZoomFrame(benchmark::State& state, const bench::PanelChoice* choice) {
    OffscreenViewer& viewer = Viewer(*choice);
    const gauge::PixelSize size = viewer.screen->WindowSize();
    SDL_Texture* texture = SDL_CreateTexture(viewer.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
    for (auto _ : state) {
        viewer.screen->Frame();
        const host::Canvas window = viewer.screen->Render();
        SDL_UpdateTexture(texture, nullptr, window.pixels.data(), window.width * 4);
        SDL_RenderCopy(viewer.renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(viewer.renderer);
    }
    SDL_DestroyTexture(texture);
}

const bench::PanelChoice* Choice(const char* name) {
    for (const bench::PanelChoice& choice : bench::kPanels)
        if (std::string(choice.name) == name) return &choice;
    return nullptr;
}

// Keeps each run's median CPU time for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name.empty() || run.aggregate_name == "median") medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    void PrintRatios() const {
        for (const char* panel : kViewedPanels) {
            const auto changed = medians_.find(std::string(panel) + "/changed"), unchanged = medians_.find(std::string(panel) + "/unchanged");
            if (changed != medians_.end() && unchanged != medians_.end() && changed->second > 0)
                std::fprintf(stderr, "%s: unchanged frame / changed frame %.3f (at most 0.05), changed frame %.2f ms (at most 10)\n", panel,
                             unchanged->second / changed->second, changed->second / 1e3);
        }
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : kViewedPanels) {
        const bench::PanelChoice* choice = Choice(name);
        if (choice == nullptr) continue;
        const std::string panel = name;
        benchmark::RegisterBenchmark((panel + "/changed").c_str(), ChangedFrame, choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((panel + "/unchanged").c_str(), UnchangedFrame, choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((panel + "/whole").c_str(), WholeFrame, choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((panel + "/host-zoom").c_str(), HostZoomFrame, choice)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    kept.reset();
    std::error_code error;
    if (!written_folder.empty()) fs::remove_all(written_folder, error);
    return 0;
}
