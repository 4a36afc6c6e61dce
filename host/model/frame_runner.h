// One frame of virtual time, as every driver of a panel runs it: the model
// flies the frame, every gauge runs, and the clock moves on, the sound device
// keeping the clock's time.
#pragma once

#include <functional>

#include "panel_host.h"
#include "sim_model.h"
#include "sound_device.h"
#include "virtual_clock.h"

namespace host {

class FrameRunner {
public:
    // The sound device, when there is one, keeps the clock's time from now on.
    FrameRunner(PanelHost& host, VirtualClock& clock, SoundDevice* sound);

    // The model, when given, flies first; then `arrive`, when given, brings
    // what else changes the variables (a live feed), so that it has the last
    // word over the model. A gauge that fails the frame is thrown about once
    // the clock has moved on all the same.
    void Run(SimModel* model, const std::function<void()>& arrive = nullptr);

private:
    void Tick();

    PanelHost& host_;
    VirtualClock& clock_;
    SoundDevice* sound_;
};

}  // namespace host
