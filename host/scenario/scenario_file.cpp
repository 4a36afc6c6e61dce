/*
 * Turns a scenario's text into its list of commands, one ScenarioLine for each line ReadLines
 * hands over; for a scenario read from disk, the file's own folder becomes the scenario's folder.
 */
#include "line_file.h"
#include "scenario.h"
#include "scenario_verbs.h"

namespace host {

Scenario ParseScenario(const std::string& text, const std::string& source, const std::filesystem::path& folder) {
    Scenario scenario{source, folder, {}};
    ReadLines(text, source, Comments::kHashWord, [&](const TextLine& line) {
        scenario.lines.push_back({line.number, std::string(Trim(line.text)), scenario::ParseLine(line.Words())});
    });
    return scenario;
}

Scenario ReadScenario(const std::filesystem::path& file) {
    return ParseScenario(ReadTextFile(file, "scenario"), file.string(), file.parent_path());
}

}  // namespace host
