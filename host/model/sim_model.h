// A small simulator of our own behind the panel host, so that a panel behaves
// as in flight: it carries out the gauges' events, flies a profile and keeps
// the variables the gauges read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "flight_profile.h"
#include "panel_host.h"

namespace host {

// The simulator's variables and events the model gives a meaning to.
namespace sim {
inline constexpr std::uint32_t kGroundElevation = 2;  // metres x 256
inline constexpr std::uint32_t kLight1 = 10, kLight2 = 11, kLight4 = 13, kLight3 = 14;
inline constexpr std::uint32_t kAdfMain = 16, kAdfExtension = 18, kVor1 = 24, kVor2 = 27;  // BCD
inline constexpr std::uint32_t kAltitude = 73;  // metres above sea level
inline constexpr std::uint32_t kGearPosition = 331;  // 0 up, 1 down
inline constexpr std::uint32_t kUnits = 335;  // 2 metres, anything else feet
inline constexpr std::uint32_t kGearEvent = 0x10022;  // value 1 down, 0 up
inline constexpr double kUnitsMetres = 2.0, kUnitsFeet = 0.0;
}  // namespace sim

struct LightEvent {
    std::uint32_t event;
    std::uint32_t token;
};
// Each light switch's event and the variable it toggles.
inline constexpr LightEvent kLightEvents[] = {
    {0x100D6, sim::kLight1},
    {0x10018, sim::kLight2},
    {0x100D7, sim::kLight3},
    {0x10142, sim::kLight4},
};

inline constexpr const char* kFrequencyNames[] = {"ADF1_FREQ", "ADF2_FREQ", "VOR1_FREQ", "VOR2_FREQ"};

class SimModel {
public:
    // What drives the altitude: the profile's clock, nothing (the aircraft holds
    // its altitude), or the user's nudges alone.
    enum class Flight { kProfile, kHold, kManual };

    // Listens to the host's events for as long as it lives.
    explicit SimModel(PanelHost& host, FlightProfile profile = ApproachProfile());
    ~SimModel();
    SimModel(const SimModel&) = delete;
    SimModel& operator=(const SimModel&) = delete;

    // Registers the four named frequency variables, as the panel's radio gauge
    // would, and sets every variable to its starting value. Call it before the
    // gauges install, so that they find the names and the receivers' frequencies.
    void Start();
    bool Started() const { return started_; }

    // Moves virtual time on: the gear travels, the profile flies.
    void Advance(double seconds);
    double Clock() const { return clock_; }

    void SetProfile(FlightProfile profile);
    const FlightProfile& Profile() const { return profile_; }
    // Flies the profile from `seconds` on (held to its start and end): the
    // profile is a function of its time, so the aircraft is where it would be
    // had it flown there. The gear and the lights stay as they are.
    void FlyProfileFrom(double seconds);
    void RestartProfile() { FlyProfileFrom(0.0); }
    double ProfileTime() const { return profile_time_; }
    void SetFlight(Flight flight) { flight_ = flight; }
    Flight CurrentFlight() const { return flight_; }
    void CycleFlight();
    // Puts the aircraft at an altitude, or changes it by `metres`, and leaves the profile for manual flight.
    void SetAltitude(double metres);
    void NudgeAltitude(double metres) { SetAltitude(altitude_ + metres); }
    void SetTimeScale(double scale);
    double TimeScale() const { return time_scale_; }

    void SetUnitsMetres(bool metres);
    bool UnitsMetres() const;

    double Altitude() const { return altitude_; }
    double Ground() const { return ground_; }
    bool GearMoving() const { return gear_moving_; }
    double gear_travel_seconds = 4.0;  // how long the gear takes to go up or down

    // Called with a line of text for what the model makes of each event it
    // knows ("gear down commanded, down in 4 s") and for everything it does on
    // its own ("gear down").
    std::function<void(const std::string&)> on_note;

    static const char* FlightName(Flight flight);
    // The flight of a name as FlightName gives it; nothing for another word.
    static std::optional<Flight> FlightNamed(std::string_view name);

private:
    void OnEvent(const Event& event);
    void ApplyFlight();
    void Note(const std::string& text);

    PanelHost& host_;
    std::function<void(const Event&)> previous_on_event_;
    FlightProfile profile_;
    Flight flight_ = Flight::kProfile;
    bool started_ = false;
    double clock_ = 0.0;
    double profile_time_ = 0.0;
    double time_scale_ = 1.0;
    double altitude_ = 0.0;
    double ground_ = 0.0;
    bool gear_moving_ = false;
    double gear_target_ = 0.0;
    double gear_arrives_ = 0.0;
};

}  // namespace host
