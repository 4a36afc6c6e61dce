// What loading a module and placing many gauges of it cost: the radio
// altimeter loaded once, then placed 10, 100 and 1,000 times on one panel,
// each placement installed and initialised. The time should grow with the
// number of placements, not faster.
//
//   build/bin/placement-bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <optional>

#include "module_finder.h"
#include "panel_host.h"
#include "renderer.h"

namespace {

std::filesystem::path Altimeter() {
    static const std::filesystem::path path = [] {
        host::ModuleFinder finder;
        finder.AddDefaultFolders();
        return finder.Find("Qarv.Lumo.Ralt", host::ProgramFolder());
    }();
    return path;
}

void LoadModule(benchmark::State& state) {
    for (auto _ : state) {
        host::PanelHost panel{host::DrawGauge};
        benchmark::DoNotOptimize(&panel.Load(Altimeter()));
    }
}
BENCHMARK(LoadModule)->Unit(benchmark::kMillisecond);

void LoadAndPlace(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::optional<host::PanelHost> panel;
    for (auto _ : state) {
        panel.emplace(host::DrawGauge);
        host::LoadedModule& module = panel->Load(Altimeter());
        for (int i = 0; i < count; ++i) panel->Place(module, "", {(i % 64) * 140, (i / 64) * 140});
        benchmark::DoNotOptimize(panel->Placements().data());
        state.PauseTiming();  // taking the gauges off again is not what is measured
        panel.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.counters["placements/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LoadAndPlace)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
