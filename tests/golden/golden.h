// Golden images: a picture is checked pixel for pixel against a committed PNG
// in tests/golden. With GAUGE_REGENERATE_GOLDEN=1 in the environment (the
// build's `regenerate-golden` target sets it) the PNG is written instead.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "canvas.h"
#include "scenario.h"

namespace testing_support {

// Empty when `actual` matches tests/golden/NAME.png. Otherwise says how it
// differs, having written NAME.actual.png and NAME.diff.png into the build's
// golden-mismatch folder.
std::string GoldenMismatch(const host::Canvas& actual, const std::string& name);

bool RegeneratingGolden();

// Where scenarios run by the golden tests write their snapshots.
std::filesystem::path GoldenOutputFolder();

// Runs a scenario on a fresh host with the built modules, snapshots going to
// GoldenOutputFolder(); its log is dropped, failed expectations go to `err`.
host::RunOutcome RunGoldenScenario(const host::Scenario& scenario, std::ostream& err);

// Runs the real command line, `gauge-host render ARGUMENTS -o FILE` with FILE
// in GoldenOutputFolder(), and reads what it drew; a command that fails is a
// failure of the test, named by the command.
host::Canvas RenderThroughCommandLine(const std::string& arguments, const std::string& file);

}  // namespace testing_support
