// Scenarios: plain-text scripts that place gauges, set variables, click and
// check what happened. The whole file is read and checked before any line runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class CommandKind {
    kPlace,
    kSet,
    kSetBcd,
    kRegister,
    kClick,
    kFrame,
    kQuery,
    kKill,
    kSnapshot,
    kPrintVar,
    kPrintNamed,
    kExpectEvent,
    kExpectNoEvents,
    kExpectVar,
    kExpectNamed,
    kExpectUnregistered,
    kExpectHidden,
    kExpectShown,
    kExpectValue,
    kPanel,
    kModelOn,
    kModelUnits,
    kRate,
    kWait,
    kWaitUntil,
    kClickGauge,
    kRecord,
    kRecordEnd,
    kMoment,
    kSheet,
    kWindow,
    kExpectSounds,
};

// An element of a placed gauge: by bitmap id, or by its number in tree order (#0 the background).
struct ElementSelector {
    bool by_index = false;
    std::uint32_t value = 0;
};

struct Command {
    CommandKind kind;
    int line = 0;
    std::string text;        // the line as written, for messages
    std::string name;        // module, gauge placement, variable name or file
    std::string gauge;       // place: the gauge within the module, empty for its first
    std::string alias;       // place: the placement's name, empty for the gauge's
    std::uint32_t token = 0; // variable token or event id
    std::uint32_t figure = 0;
    double value = 0.0;
    double tolerance = 0.0;
    int x = 0, y = 0;
    int count = 1;
    ElementSelector element;
    bool flag = false;               // panel: allow-missing; model units: metres
    std::vector<Command> condition;  // wait until: the expectation waited for
};

struct Scenario {
    std::string source;              // file name for messages
    std::filesystem::path folder;    // where relative names are looked up
    std::vector<Command> commands;
};

// Throws HostError "FILE:LINE: what is wrong" for the first line that does not parse.
Scenario ParseScenario(const std::string& text, const std::string& source, const std::filesystem::path& folder);
Scenario ReadScenario(const std::filesystem::path& file);

class ModuleFinder;

struct RunOptions {
    const ModuleFinder& finder;
    std::filesystem::path output_folder;  // where snapshots go unless their path is absolute
    std::filesystem::path sound_out;      // where what was played is written as WAV; empty for nowhere
    std::filesystem::path panel;          // a panel file placed before the first line, if any
    bool model = false;                   // the simulator model runs from the start
    double rate = 18.0;                   // frames per second of virtual time
};

struct RunOutcome {
    int expectations = 0;
    int failures = 0;
};

// Runs the scenario on a fresh panel host, writing its log to `out` and
// failed expectations to `err`. Throws HostError when a line cannot be carried out.
RunOutcome RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
