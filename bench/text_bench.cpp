// What the host's text costs: a line of the viewer's side bar drawn (every
// letter blended over the canvas, once the font has rendered it) and measured,
// at the host's text size and the zoomed one; the side bar draws some forty
// such lines a frame.
//
//   build/bin/text-bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "text.h"

namespace {

constexpr char kLine[] = "24  vor1      0x1130 = 111.30 MHz   ground 257.8 m";

void DrawLine(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    host::Canvas canvas(600, 40, 0x181A1C);
    host::DrawText(canvas, 4, 4, kLine, 0xD8D8D8, size);  // the letters rendered before timing
    for (auto _ : state) {
        host::DrawText(canvas, 4, 4, kLine, 0xD8D8D8, size);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizeof kLine - 1));
}

void MeasureLine(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(host::TextWidth(kLine, size));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizeof kLine - 1));
}

BENCHMARK(DrawLine)->Arg(host::kTextSize)->Arg(host::kLargeTextSize);
BENCHMARK(MeasureLine)->Arg(host::kTextSize)->Arg(host::kLargeTextSize);

}  // namespace

BENCHMARK_MAIN();
