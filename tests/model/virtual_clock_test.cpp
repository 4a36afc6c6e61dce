// The one clock of a run, and the frame that moves it: the model, the gauges
// and the sound device all keep its time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame_runner.h"
#include "host_error.h"
#include "renderer.h"
#include "sim_model.h"
#include "virtual_clock.h"

namespace {

TEST(VirtualClock, CountsFramesAtARateThatMayChange) {
    host::VirtualClock clock;
    EXPECT_EQ(clock.Rate(), host::kDefaultRate);
    for (int i = 0; i < 9; ++i) clock.Tick();
    EXPECT_EQ(clock.Seconds(), 9 / 18.0);  // at one rate, exactly frames / rate
    clock.SetRate(36);
    EXPECT_EQ(clock.Seconds(), 0.5);
    EXPECT_EQ(clock.FramesIn(1.0), 36);
    for (int i = 0; i < 36; ++i) clock.Tick();
    EXPECT_DOUBLE_EQ(clock.Seconds(), 1.5);
    EXPECT_EQ(clock.Frames(), 45);
    EXPECT_EQ(clock.FramesIn(0.02), 1);  // to the nearest frame
    EXPECT_EQ(clock.FramesIn(0.01), 0);
}

TEST(VirtualClock, HoldsARateToTheRatesThereAre) {
    const struct {
        double asked, got;
    } cases[] = {{0.5, host::kLowestRate}, {5000, host::kHighestRate}, {NAN, host::kDefaultRate}, {25, 25}};
    for (const auto& c : cases) EXPECT_EQ(host::VirtualClock(c.asked).Rate(), c.got) << c.asked;
}

// A sound device that notes the times it is told.
class NotedSound final : public host::SoundDevice {
public:
    void SetTime(double seconds) override { times.push_back(seconds); }
    host::SoundCounts Counts() const override { return {}; }
    std::string SystemAnswer() const override { return {}; }
    bool SystemHasNoDevice() const override { return false; }
    std::vector<double> times;
};

TEST(FrameRunner, TheModelFliesAFrameAndTheSoundKeepsTheClocksTime) {
    host::PanelHost host(host::DrawGauge);
    host::SimModel model(host);
    model.Start();
    host::VirtualClock clock(10);
    NotedSound sound;
    host::FrameRunner frames(host, clock, &sound);
    EXPECT_EQ(sound.times, (std::vector<double>{0.0}));
    frames.Run(&model);
    frames.Run(nullptr);  // a frame without the model: paused
    frames.Run(&model);
    EXPECT_DOUBLE_EQ(model.Clock(), 0.2);
    EXPECT_EQ(clock.Frames(), 3);
    EXPECT_EQ(sound.times, (std::vector<double>{0.0, 0.1, 0.2, 0.3}));
}

TEST(FrameRunner, WhatArrivesDuringTheFrameHasTheLastWordOverTheModel) {
    host::PanelHost host(host::DrawGauge);
    host::SimModel model(host);
    model.Start();
    host::VirtualClock clock;
    host::FrameRunner frames(host, clock, nullptr);
    frames.Run(&model, [&] { host.Variables().SetFloat(73, 1234.5); });
    EXPECT_EQ(host.Variables().Float(73), 1234.5);
}

}  // namespace
