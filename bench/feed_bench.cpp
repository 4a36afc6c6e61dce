// What the live feed costs a frame under load: the datagrams of a frame's
// share of 10,000 a second sent to the feed's socket on the loopback, then
// the one poll of a frame that drains and applies them, timed alone (the
// sending is not).
//
//   build/bin/feed-bench [--benchmark_repetitions=N] [--benchmark_filter=...]
//
// Each benchmark takes its count of datagrams a second; at the viewer's 18
// frames a second a frame's share of 10,000 is 556. The counters give the
// cost of one datagram and the share of a frame's time (1/18 s) the poll took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "live_feed.h"
#include "feed_sender.h"
#include "variable_store.h"
#include "virtual_clock.h"

namespace {

enum class Lines { kTypical, kRefused, kNewTokens };

// A bridge's line of the simulator's state, or one that is refused, or one of a flood of new tokens.
std::string Line(Lines kind, std::uint64_t n) {
    switch (kind) {
        case Lines::kTypical: return "73=" + std::to_string(1200 + n % 500) + ".5 2=64000 335=2 24=bcd:0x1130\n";
        case Lines::kRefused: return "73=" + std::to_string(n) + " 2=oops\n";
        case Lines::kNewTokens: return std::to_string(100000 + n) + "=1\n";
    }
    return {};
}

void DrainAFrame(benchmark::State& state, Lines kind) {
    const auto per_second = static_cast<std::uint64_t>(state.range(0));
    const auto per_frame = static_cast<std::uint64_t>(static_cast<double>(per_second) / host::kDefaultRate + 0.5);
    host::VariableStore variables;
    variables.Register("VOR1_FREQ", 0.0);
    host::LiveFeed feed(host::ParseFeedAddress("udp:0"));
    std::uint64_t complaints = 0;
    // As the viewer reports them: every one counted, the first few and every hundredth told.
    feed.on_malformed = [&](const std::string& report) {
        if (++complaints <= 5 || complaints % 100 == 0) benchmark::DoNotOptimize(report.data());
    };
    const host::FeedSender sender(feed.Port());
    std::vector<std::string> lines;
    for (std::uint64_t i = 0; i < per_frame * 4; ++i) lines.push_back(Line(kind, i));
    std::uint64_t sent = 0;
    double polling = 0.0;  // seconds in Poll, all frames
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < per_frame; ++i)
            if (!sender.Send(kind == Lines::kNewTokens ? Line(kind, sent + i) : lines[(sent + i) % lines.size()])) state.SkipWithError("cannot send");
        sent += per_frame;
        const auto start = std::chrono::steady_clock::now();
        feed.Poll(variables);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        polling += took;
    }
    if (feed.Counts().datagrams + feed.Counts().dropped != sent) state.SkipWithError("datagrams went missing");
    const double frames = static_cast<double>(state.iterations());
    state.counters["datagrams_a_frame"] = static_cast<double>(per_frame);
    state.counters["ns_a_datagram"] = polling / static_cast<double>(sent) * 1e9;
    state.counters["percent_of_a_frame"] = polling / frames * host::kDefaultRate * 100.0;
    state.counters["dropped"] = static_cast<double>(feed.Counts().dropped);
}

void BM_FeedDrainTypical(benchmark::State& state) { DrainAFrame(state, Lines::kTypical); }
void BM_FeedDrainRefused(benchmark::State& state) { DrainAFrame(state, Lines::kRefused); }
void BM_FeedDrainNewTokens(benchmark::State& state) { DrainAFrame(state, Lines::kNewTokens); }

BENCHMARK(BM_FeedDrainTypical)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedDrainRefused)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeedDrainNewTokens)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
