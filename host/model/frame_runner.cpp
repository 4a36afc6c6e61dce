#include "frame_runner.h"

namespace host {

FrameRunner::FrameRunner(PanelHost& host, VirtualClock& clock, SoundDevice* sound) : host_(host), clock_(clock), sound_(sound) {
    if (sound_) sound_->SetTime(clock_.Seconds());
}

void FrameRunner::Run(SimModel* model, const std::function<void()>& arrive) {
    if (model) model->Advance(clock_.FrameSeconds());
    if (arrive) arrive();
    try {
        host_.RunFrame();
    } catch (...) {
        Tick();
        throw;
    }
    Tick();
}

// Sounds started during the frame start at its beginning; the next frame's at its end.
void FrameRunner::Tick() {
    clock_.Tick();
    if (sound_) sound_->SetTime(clock_.Seconds());
}

}  // namespace host
