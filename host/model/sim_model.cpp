/*
 * Flies a simple aircraft by writing the host's variables. Advance moves the model's own scaled
 * clock, finishes a gear movement that is due and takes altitude and ground from the profile,
 * while events from the host's gauges reach OnEvent through the handler hooked in by the
 * constructor. Both paths share the gear's target and arrival time. The altitude and ground held
 * here are the master copy, which ApplyFlight writes out again at each advance, whatever the
 * flight mode.
 */
#include "sim_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace host {
namespace {

// The receivers tuned at start: ADF 344.5 kHz (main 344, extension 5), VOR1 111.30 MHz, VOR2 114.50 MHz.
constexpr std::uint32_t kStartAdfMain = 0x0344, kStartAdfExtension = 0x0005, kStartVor1 = 0x1130, kStartVor2 = 0x1450;

}  // namespace

SimModel::SimModel(PanelHost& host, FlightProfile profile) : host_(host), profile_(std::move(profile)) {
    previous_on_event_ = host_.on_event;
    // The handler keeps `this`, so the model must stay where it was built while hooked in. The
    // earlier handler runs first and sees the variables before the model changes them.
    host_.on_event = [this](const Event& event) {
        if (previous_on_event_) previous_on_event_(event);
        OnEvent(event);
    };
}

// Puts back the handler found at construction, so models stacked on one host must go in reverse
// order. The host must still be alive here.
SimModel::~SimModel() { host_.on_event = previous_on_event_; }

void SimModel::Start() {
    VariableStore& vars = host_.Variables();
    for (const char* name : kFrequencyNames)
        if (vars.Named(name) == nullptr) vars.Register(name, 0.0);
    // Stored as raw bits, one decimal digit per hex digit: 0x1130 is 111.30 MHz without its
    // leading 1.
    vars.SetRaw32(sim::kAdfMain, kStartAdfMain);
    vars.SetRaw32(sim::kAdfExtension, kStartAdfExtension);
    vars.SetRaw32(sim::kVor1, kStartVor1);
    vars.SetRaw32(sim::kVor2, kStartVor2);
    for (const LightEvent& light : kLightEvents) vars.SetFloat(light.token, 0.0);
    vars.SetFloat(sim::kGearPosition, 0.0);
    vars.SetFloat(sim::kUnits, sim::kUnitsMetres);
    started_ = true;
    RestartProfile();
}

void SimModel::Note(const std::string& text) {
    if (on_note) on_note(text);
}

const char* SimModel::FlightName(Flight flight) {
    switch (flight) {
        case Flight::kProfile: return "profile";
        case Flight::kHold: return "hold";
        case Flight::kManual: return "manual";
    }
    return "?";
}

void SimModel::OnEvent(const Event& event) {
    if (event.id == sim::kGearEvent) {
        gear_target_ = event.value != 0 ? 1.0 : 0.0;
        // Compared with the position variable, which changes only on arrival: gear sent down from
        // up and recalled on the way counts as up already, and the pending arrival is dropped.
        gear_moving_ = host_.Variables().Float(sim::kGearPosition) != gear_target_;
        // Due in model time: at a time scale of 4, a travel of 8 s is over after 2 s of frames.
        gear_arrives_ = clock_ + gear_travel_seconds;
        const char* where = gear_target_ != 0 ? "down" : "up";
        char text[96];
        if (gear_moving_) std::snprintf(text, sizeof text, "gear %s commanded, %s in %g s", where, where, gear_travel_seconds);
        else std::snprintf(text, sizeof text, "gear %s commanded, %s already", where, where);
        Note(text);
        return;
    }
    for (std::size_t i = 0; i < std::size(kLightEvents); ++i) {
        const LightEvent& light = kLightEvents[i];
        if (event.id != light.event) continue;
        // Toggles from the variable itself, so a change made elsewhere is respected.
        const double now = host_.Variables().Float(light.token) != 0 ? 0.0 : 1.0;
        host_.Variables().SetFloat(light.token, now);
        char text[64];
        std::snprintf(text, sizeof text, "light %zu %s (token %u)", i + 1, now != 0 ? "on" : "off", light.token);
        Note(text);
        return;
    }
}

void SimModel::Advance(double seconds) {
    // Negated so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    const double step = seconds * time_scale_;
    clock_ += step;
    if (gear_moving_ && clock_ >= gear_arrives_) {
        gear_moving_ = false;
        host_.Variables().SetFloat(sim::kGearPosition, gear_target_);
        Note(gear_target_ != 0 ? "gear down" : "gear up");
    }
    if (flight_ == Flight::kProfile) {
        // Stops at the profile's end, so the last point is held from then on.
        profile_time_ = std::min(profile_time_ + step, profile_.Duration());
        const ProfilePoint point = profile_.At(profile_time_);
        altitude_ = point.altitude;
        ground_ = point.ground;
    }
    ApplyFlight();
}

void SimModel::ApplyFlight() {
    host_.Variables().SetFloat(sim::kAltitude, altitude_);
    // The variable takes the elevation in 1/256 metre: 250 m is written as 64000.
    host_.Variables().SetFloat(sim::kGroundElevation, ground_ * 256.0);
}

void SimModel::SetProfile(FlightProfile profile) {
    profile_ = std::move(profile);
    RestartProfile();
}

void SimModel::FlyProfileFrom(double seconds) {
    // NaN would pass through clamp, so a value that is not finite starts the profile at 0.
    profile_time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, profile_.Duration());
    const ProfilePoint point = profile_.At(profile_time_);
    altitude_ = point.altitude;
    ground_ = point.ground;
    flight_ = Flight::kProfile;
    ApplyFlight();
}

std::optional<SimModel::Flight> SimModel::FlightNamed(std::string_view name) {
    for (const Flight flight : {Flight::kProfile, Flight::kHold, Flight::kManual})
        if (name == FlightName(flight)) return flight;
    return std::nullopt;
}

// Profile time stands still in the other modes, so coming back to the profile resumes where it was
// left, at the next advance.
void SimModel::CycleFlight() {
    flight_ = flight_ == Flight::kProfile ? Flight::kHold : flight_ == Flight::kHold ? Flight::kManual : Flight::kProfile;
}

void SimModel::SetAltitude(double metres) {
    // Leaving the profile first keeps the next advance from overwriting the altitude; the ground
    // stays as it was.
    flight_ = Flight::kManual;
    altitude_ = metres;
    ApplyFlight();
}

void SimModel::SetTimeScale(double scale) { time_scale_ = std::clamp(scale, 0.125, 64.0); }

void SimModel::SetUnitsMetres(bool metres) { host_.Variables().SetFloat(sim::kUnits, metres ? sim::kUnitsMetres : sim::kUnitsFeet); }

bool SimModel::UnitsMetres() const { return host_.Variables().Float(sim::kUnits) == sim::kUnitsMetres; }

}  // namespace host
