// What each line of a scenario says, as a small record of its own: the parser
// gives one of these for every line, the runner carries it out. No field
// means one thing for one kind of line and another for the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "condition.h"
#include "host_window.h"
#include "sim_model.h"

namespace host::scenario {

// place MODULE[!GAUGE] at X Y [as NAME]
struct Place {
    std::string module;
    std::string gauge;  // empty: the module's first
    std::string alias;  // empty: the gauge's own name
    int x = 0, y = 0;
};

// set TOKEN VALUE
struct SetValue {
    std::uint32_t token = 0;
    double value = 0.0;
};

// set TOKEN bcd FIGURE
struct SetFigure {
    std::uint32_t token = 0;
    std::uint32_t figure = 0;
};

// register NAME [VALUE]
struct Register {
    std::string name;
    double value = 0.0;
};

// click X Y
struct ClickPanel {
    int x = 0, y = 0;
};

// click GAUGE X Y
struct ClickGauge {
    std::string gauge;
    int x = 0, y = 0;
};

// frame [COUNT]
struct RunFrames {
    int count = 1;
};

// query GAUGE
struct Query {
    std::string gauge;
};

// kill GAUGE
struct Kill {
    std::string gauge;
};

// snapshot FILE.png
struct Snapshot {
    std::string file;
};

// print var TOKEN
struct PrintVar {
    std::uint32_t token = 0;
};

// print named NAME
struct PrintNamed {
    std::string name;
};

// expect var | named | hidden | shown | value ...
struct Expect {
    Condition condition;
};

// expect event ID VALUE
struct ExpectEvent {
    std::uint32_t id = 0;
    std::uint32_t value = 0;
};

// expect no-events
struct ExpectNoEvents {};

// expect sounds COUNT
struct ExpectSounds {
    int count = 0;
};

// window 98|2000|none
struct OpenWindow {
    HostWindowKind kind = HostWindowKind::kNone;
};

// panel FILE.cfg [window N] [allow-missing]
struct PlacePanel {
    std::string file;
    std::optional<int> window;  // the file's first window unless given
    bool allow_missing = false;
};

// lights night|day
struct Lights {
    bool night = false;
};

// fail KEY
struct FailKey {
    std::uint32_t key = 0;
};

// repair KEY
struct RepairKey {
    std::uint32_t key = 0;
};

// model on [PROFILE]
struct ModelOn {
    std::string profile;  // empty: the built-in approach
};

// model units metres|feet
struct ModelUnits {
    bool metres = false;
};

// model flight profile|hold|manual
struct ModelFlight {
    SimModel::Flight flight = SimModel::Flight::kProfile;
};

// model time SECONDS
struct ModelTime {
    double seconds = 0.0;
};

// model altitude METRES
struct ModelAltitude {
    double metres = 0.0;
};

// reinstall
struct Reinstall {};

// rate FRAMES-PER-SECOND
struct SetRate {
    double frames_per_second = 0.0;
};

// wait SECONDS
struct Wait {
    double seconds = 0.0;
};

// wait [up to SECONDS] until CONDITION
struct WaitUntil {
    Condition condition;
    std::string condition_text;  // as written, for the log
    double limit_seconds = 0.0;
};

// record FILE.gif [every N] [delay CENTISECONDS]
struct Record {
    std::string file;
    int every = 1;
    int delay = 0;  // hundredths of a second a frame shows; 0: as long as it lasted
};

// record end
struct RecordEnd {};

// moment CAPTION
struct Moment {
    std::string caption;
};

// sheet FILE.png [columns N]
struct Sheet {
    std::string file;
    int columns = 2;
};

using Command = std::variant<Place, SetValue, SetFigure, Register, ClickPanel, ClickGauge, RunFrames, Query, Kill, Snapshot, PrintVar,
                             PrintNamed, Expect, ExpectEvent, ExpectNoEvents, ExpectSounds, OpenWindow, PlacePanel, Lights, FailKey, RepairKey,
                             ModelOn, ModelUnits, ModelFlight, ModelTime, ModelAltitude, Reinstall, SetRate, Wait, WaitUntil, Record, RecordEnd,
                             Moment, Sheet>;

}  // namespace host::scenario
