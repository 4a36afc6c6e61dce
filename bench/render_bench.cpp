// What a frame of the panel costs: each gauge drawn alone, a whole panel frame
// (update, generate and draw of every gauge) with everything drawn anew and
// with nothing changed, against one copy of the panel's pixels (the memory
// floor) and against pixman compositing the same layers (the peer baseline).
//
//   build/bin/render-bench [--benchmark_repetitions=N] [--benchmark_filter=...]
//
// The panel holds every module of the project that is built, side by side.
// The memory floor copies as many pixels as the gauges' pictures hold, in one
// block. Ratios are of CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "module_finder.h"
#include "panel_host.h"
#include "pixman_baseline.h"
#include "renderer.h"

namespace {

const char* const kModules[] = {"Gear", "kivo-set", "Qarv.Lumo.Lights", "Qarv.Lumo.Ralt"};

struct Panel {
    host::PanelHost host{host::DrawGauge};
    std::vector<host::GaugePlacement*> gauges;
    std::size_t pixels = 0;  // of all the gauges' pictures: what a full frame must write

    void ForgetDrawings() {
        for (host::GaugePlacement* gauge : gauges) host::DrawListOf(*gauge).valid = false;
    }
};

void DrawGaugeAnew(benchmark::State& state, host::GaugePlacement& gauge) {
    for (auto _ : state) {
        host::DrawListOf(gauge).valid = false;
        host::DrawGauge(gauge);
        benchmark::DoNotOptimize(gauge.picture.pixels.data());
    }
}

void DrawGaugeUnchanged(benchmark::State& state, host::GaugePlacement& gauge) {
    host::DrawGauge(gauge);
    for (auto _ : state) benchmark::DoNotOptimize(host::DrawGauge(gauge));
}

void FullFrame(benchmark::State& state, Panel& panel) {
    for (auto _ : state) {
        panel.ForgetDrawings();
        panel.host.RunFrame();
        benchmark::ClobberMemory();
    }
}

void UnchangedFrame(benchmark::State& state, Panel& panel) {
    panel.host.RunFrame();
    for (auto _ : state) {
        panel.host.RunFrame();
        benchmark::ClobberMemory();
    }
}

void MemoryFloor(benchmark::State& state, Panel& panel) {
    std::vector<host::Rgb> from(panel.pixels, 0x123456), to(panel.pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), panel.pixels * sizeof(host::Rgb));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void PixmanFrame(benchmark::State& state, Panel& panel) {
    std::vector<std::unique_ptr<bench::PixmanGauge>> gauges;
    std::size_t differing = 0;
    for (host::GaugePlacement* gauge : panel.gauges) {
        gauges.push_back(std::make_unique<bench::PixmanGauge>(host::DrawListOf(*gauge).steps, gauge->picture.width, gauge->picture.height));
        gauges.back()->Composite();
        // Where the host's picture is clear, pixman's shows the black it started on.
        for (std::size_t i = 0; i < gauge->picture.pixels.size(); ++i) {
            const host::Rgb own = gauge->picture.pixels[i];
            differing += (gauges.back()->Picture().pixels[i] & 0xFFFFFF) != (host::IsClear(own) ? 0 : own);
        }
    }
    // A peer that draws other pixels is timing other work: no figure for it.
    if (differing > 0) {
        state.SkipWithError((std::to_string(differing) + " pixels unlike the host's").c_str());
        return;
    }
    for (auto _ : state) {
        for (auto& gauge : gauges) gauge->Composite();
        benchmark::ClobberMemory();
    }
}

// Keeps each benchmark's time per iteration, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median counts.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && !medians.count(name)) nanoseconds[name] = run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds[name] = run.GetAdjustedCPUTime();
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    Panel panel;
    panel.host.on_warning = [](const std::string& message) { std::cerr << "warning: " << message << "\n"; };
    const std::filesystem::path folder = host::ProgramFolder();
    int x = 0;
    for (const char* name : kModules) {
        const auto file = folder / (std::string(name) + ".gau");
        if (!std::filesystem::exists(file)) {
            std::cout << "(" << name << ".gau is not built: left out)\n";
            continue;
        }
        host::GaugePlacement& gauge = panel.host.Place(panel.host.Load(file), "", {x, 0});
        x += gauge.picture.width;
        panel.gauges.push_back(&gauge);
        panel.pixels += gauge.picture.pixels.size();
        benchmark::RegisterBenchmark((std::string("draw/") + name).c_str(), DrawGaugeAnew, std::ref(gauge))->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((std::string("draw/") + name + "/unchanged").c_str(), DrawGaugeUnchanged, std::ref(gauge))
            ->Unit(benchmark::kNanosecond);
    }
    if (panel.gauges.empty()) {
        std::cerr << "no module is built beside " << folder.string() << "\n";
        return 1;
    }
    panel.host.RunFrame();
    benchmark::RegisterBenchmark("panel/full-frame", FullFrame, std::ref(panel))->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("panel/unchanged-frame", UnchangedFrame, std::ref(panel))->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("panel/memory-floor", MemoryFloor, std::ref(panel))->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("panel/pixman-baseline", PixmanFrame, std::ref(panel))->Unit(benchmark::kNanosecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& ns = reporter.nanoseconds;
    const auto ratio = [&](const char* a, const char* b, const char* what, const char* target) {
        if (!ns.count(a) || !ns.count(b)) return;
        std::printf("%-42s %6.3f   (target %s)\n", what, ns.at(a) / ns.at(b), target);
    };
    std::printf("\npanel of %zu gauge(s), %zu pixels\n", panel.gauges.size(), panel.pixels);
    ratio("panel/full-frame", "panel/memory-floor", "full frame / memory floor", "at most 2");
    ratio("panel/full-frame", "panel/pixman-baseline", "full frame / pixman baseline", "below 1");
    ratio("panel/unchanged-frame", "panel/full-frame", "unchanged frame / full frame", "at most 0.05");
    return 0;
}
