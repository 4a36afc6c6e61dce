// What a frame of the panel as it is shown costs, for the default panel and
// for panels of 52 and 200 gauges:
//
//   PANEL/full       update, generate and draw of every gauge and the whole
//                    window composed, everything changed: every gauge drawn
//                    anew, each step of it (as when every input of it
//                    changed), every scaled gauge resized anew, the window's
//                    picture laid anew under all of them
//   PANEL/unchanged  the same frame when nothing changed
//   PANEL/floor      one copy of every pixel the full frame writes: the
//                    gauges' pictures (a scaled gauge's two), and the window
//   PANEL/pixman     pixman composing the same layers into the same window,
//                    scaling included (the peer; its pixels are checked
//                    against the host's first)
//   draw/GAUGE/...   each gauge of the default panel drawn anew alone, and with nothing changed
//   resize/Gear      the gear's picture resized whole to the size the default panel shows it at,
//                    told where its ink may lie as the panel composer is
//
//   build/bin/render-bench [--benchmark_repetitions=N] [--benchmark_filter=...] [--benchmark_format=json]
//
// The ratios of the medians (of CPU time) are printed on standard error at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bench_panels.h"
#include "panel_composer.h"
#include "picture_scaler.h"
#include "pixman_baseline.h"
#include "renderer.h"

namespace {

using bench::BenchPanel;
using bench::PanelChoice;

void Compose(BenchPanel& panel, host::PanelComposer& composer) { composer.Compose(panel.host.Placements(), panel.scene, panel.host.Conditions()); }

void FullFrame(benchmark::State& state, const PanelChoice* choice) {
    BenchPanel& panel = bench::Panel(*choice);
    host::PanelComposer composer;
    Compose(panel, composer);
    for (auto _ : state) {
        panel.ForgetDrawings();
        composer.Invalidate();
        panel.host.RunFrame();
        Compose(panel, composer);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(panel.gauges.size()) + " gauges, " + std::to_string(panel.scene.size.width) + " x " + std::to_string(panel.scene.size.height));
}

void UnchangedFrame(benchmark::State& state, const PanelChoice* choice) {
    BenchPanel& panel = bench::Panel(*choice);
    host::PanelComposer composer;
    panel.host.RunFrame();
    Compose(panel, composer);
    for (auto _ : state) {
        panel.host.RunFrame();
        Compose(panel, composer);
        benchmark::ClobberMemory();
    }
}

void MemoryFloor(benchmark::State& state, const PanelChoice* choice) {
    BenchPanel& panel = bench::Panel(*choice);
    const std::size_t pixels = panel.GaugePixels() + panel.CanvasPixels();
    std::vector<host::Rgb> from(pixels, 0x123456), to(pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * sizeof(host::Rgb));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(pixels) + " pixels");
}

// The most a channel of pixman's may differ from the host's where a scaled
// gauge lies: pixman rounds each covering pixel's colour and cover to 8 bits
// before it blends (half a step each), and blends with rounding of its own.
constexpr int kScaledRounding = 2;

void PixmanFrame(benchmark::State& state, const PanelChoice* choice) {
    BenchPanel& panel = bench::Panel(*choice);
    panel.host.RunFrame();
    const host::Canvas own = host::ComposePanel(panel.host.Placements(), panel.scene, panel.host.Conditions());
    bench::PixmanPanel peer(panel.scene, panel.gauges);
    peer.Composite();
    const host::Canvas& theirs = peer.Picture();
    std::size_t differing = 0, rounded = 0;
    int most = 0;
    for (int y = 0; y < own.height; ++y)
        for (int x = 0; x < own.width; ++x) {
            const host::Rgb a = own.At(x, y), b = theirs.At(x, y) & 0xFFFFFF;
            if (a == b) continue;
            int apart = 0;
            for (int shift : {16, 8, 0}) apart = std::max(apart, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            const bool scaled = std::any_of(peer.ScaledBoxes().begin(), peer.ScaledBoxes().end(), [&](const host::PixelBox& box) { return box.Holds({x, y, x + 1, y + 1}); });
            if (scaled && apart <= kScaledRounding) ++rounded, most = std::max(most, apart);
            else ++differing;
        }
    // A peer that draws other pixels is timing other work: no figure for it.
    if (differing > 0) {
        state.SkipWithError((std::to_string(differing) + " pixels unlike the host's").c_str());
        return;
    }
    // Told once, though the benchmark is run again for its repetitions.
    static std::set<const PanelChoice*> told;
    if (told.insert(choice).second)
        std::fprintf(stderr, "%s/pixman: its pixels are the host's, but for %zu of scaled gauges up to %d apart in a channel (of %zu pixels)\n",
                     choice->name, rounded, most, own.pixels.size());
    for (auto _ : state) {
        peer.Composite();
        benchmark::ClobberMemory();
    }
}

host::GaugePlacement& DefaultPanelGauge(const char* module) {
    BenchPanel& panel = bench::Panel(bench::kPanels[0]);
    for (host::GaugePlacement* gauge : panel.gauges)
        if (gauge->module->FileName() == std::string(module) + ".gau") return *gauge;
    throw std::runtime_error(std::string("the default panel has no ") + module);
}

void DrawGaugeAnew(benchmark::State& state, const char* module) {
    host::GaugePlacement& gauge = DefaultPanelGauge(module);
    for (auto _ : state) {
        bench::ForgetDrawing(gauge);
        host::DrawGauge(gauge);
        benchmark::DoNotOptimize(gauge.picture.pixels.data());
    }
}

void DrawGaugeUnchanged(benchmark::State& state, const char* module) {
    host::GaugePlacement& gauge = DefaultPanelGauge(module);
    host::DrawGauge(gauge);
    for (auto _ : state) benchmark::DoNotOptimize(host::DrawGauge(gauge));
}

void ResizeGear(benchmark::State& state) {
    BenchPanel& panel = bench::Panel(bench::kPanels[0]);
    host::GaugePlacement& gear = DefaultPanelGauge("Gear");
    panel.host.RunFrame();
    const gauge::PixelSize shown = gear.DrawnSize();
    host::ScaledPicture scaled(gear.picture.width, gear.picture.height, shown.width, shown.height);
    // Told where the picture may hold ink, as the panel composer is.
    const host::PixelBox ink = host::PictureChangeSince(gear, 0).ink;
    for (auto _ : state) {
        scaled.Update(gear.picture, {0, 0, gear.picture.width, gear.picture.height}, ink);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(gear.picture.width) + " x " + std::to_string(gear.picture.height) + " to " + std::to_string(shown.width) + " x " +
                   std::to_string(shown.height));
}

// Passes every report on to the reporter --benchmark_format asks for, and
// keeps each benchmark's CPU time per iteration (the median, with repetitions)
// for the ratios.
class RatioKeeper : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override {
        shown_->SetOutputStream(&GetOutputStream());
        shown_->SetErrorStream(&GetErrorStream());
        return shown_->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && !medians_.count(name)) nanoseconds[name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds[name] = run.GetAdjustedCPUTime();
                medians_[name] = true;
            }
        }
        shown_->ReportRuns(runs);
    }
    void Finalize() override { shown_->Finalize(); }

    std::map<std::string, double> nanoseconds;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> shown_{benchmark::CreateDefaultDisplayReporter()};
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    for (const PanelChoice& choice : bench::kPanels) {
        const std::string name = choice.name;
        benchmark::RegisterBenchmark((name + "/full").c_str(), FullFrame, &choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/unchanged").c_str(), UnchangedFrame, &choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), MemoryFloor, &choice)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/pixman").c_str(), PixmanFrame, &choice)->Unit(benchmark::kMicrosecond);
    }
    for (const bench::BenchModule& drawn : bench::kModules) {
        const char* module = drawn.module;
        benchmark::RegisterBenchmark((std::string("draw/") + module + "/anew").c_str(), DrawGaugeAnew, module)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("draw/") + module + "/unchanged").c_str(), DrawGaugeUnchanged, module)->Unit(benchmark::kNanosecond);
    }

    benchmark::RegisterBenchmark("resize/Gear", ResizeGear)->Unit(benchmark::kNanosecond);

    RatioKeeper reporter;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render-bench: %s\n", error.what());
        bench::ReleasePanel();
        return 1;
    }
    bench::ReleasePanel();
    benchmark::Shutdown();

    // On standard error, so that standard output stays what the format asked for.
    const auto& ns = reporter.nanoseconds;
    bool heading = false;
    // A target of 0 is none: the ratio is told for what it shows.
    const auto ratio = [&](const std::string& panel, const char* a, const char* b, double at_most) {
        const std::string first = panel + "/" + a, second = panel + "/" + b;
        if (!ns.count(first) || !ns.count(second)) return;
        if (!heading) std::fprintf(stderr, "\nratios of CPU time (medians with --benchmark_repetitions):\n");
        heading = true;
        const double measured = ns.at(first) / ns.at(second);
        const std::string pair = std::string(a) + " / " + b;
        if (at_most > 0)
            std::fprintf(stderr, "  %-8s %-20s %7.3f   target at most %g: %s\n", panel.c_str(), pair.c_str(), measured, at_most,
                         measured <= at_most ? "met" : "NOT MET");
        else
            std::fprintf(stderr, "  %-8s %-20s %7.3f\n", panel.c_str(), pair.c_str(), measured);
    };
    for (const PanelChoice& choice : bench::kPanels) {
        ratio(choice.name, "full", "pixman", 0.5);
        ratio(choice.name, "unchanged", "full", 0.05);
        ratio(choice.name, "full", "floor", choice.generated_gauges == 0 ? 2.0 : 0.0);
    }
    return 0;
}
