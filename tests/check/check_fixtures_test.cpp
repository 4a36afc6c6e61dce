// `gauge-host check` on fixture modules that each break one rule: the one
// finding names the rule and the record, and nothing else is reported.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <map>
#include <vector>

#include "module_check.h"
#include "module_paths.h"
#include "scratch_folder.h"

namespace {

using host::check::CheckModule;
using host::check::CheckReport;

// Puts the findings into one text for failure messages, one to a line with place, note mark, text
// and rule, so a wrong count shows what was found.
std::string Describe(const CheckReport& report) {
    std::string text;
    for (const auto& finding : report.findings)
        text += "\n  " + finding.where + ": " + (finding.note ? "note: " : "") + finding.what + " [" + finding.rule + "]";
    return text.empty() ? " (nothing)" : text;
}

// The pointers are not owned, so the texts behind them must outlive the test run.
struct FaultCase {
    const char* file;
    const char* rule;
    const char* where;  // the finding's record path begins with this
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.file; }

class OneFault : public testing::TestWithParam<FaultCase> {};

// Runs once for each row of kFaults. The count of one matters as much as the rule: a single broken
// record must not set off further findings.
TEST_P(OneFault, IsTheOnlyFindingAndNamesItsRecord) {
    const FaultCase& c = GetParam();
    // The time of two seconds is given here explicitly, while the other tests leave that argument
    // at its default.
    const CheckReport report = CheckModule(testing_support::ModulePath(c.file), std::chrono::seconds(2));
    // Has to be an ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(report.findings.size(), 1u) << c.file << ":" << Describe(report);
    const auto& finding = report.findings.front();
    EXPECT_EQ(finding.rule, c.rule) << Describe(report);
    // rfind with position 0 can match only at the start, so this is a prefix test. A row may give
    // just the beginning of a path and leave out its tail.
    EXPECT_EQ(finding.where.rfind(c.where, 0), 0u) << Describe(report);
    EXPECT_FALSE(finding.note);
    // The rule's name must also be one that FindRule knows, so a finding cannot carry a name
    // missing from the rule list.
    EXPECT_NE(host::check::FindRule(finding.rule), nullptr) << finding.rule;
    // Faults leaves out notes: one fault gives 1 here, and the lone note of the stripped module
    // further down gives 0.
    EXPECT_EQ(report.Faults(), 1);
}

// Paths run from the gauge's name down through its elements, each step giving the kind, the id
// and, in brackets, the index among its parent's children. The three constants go one level deeper
// each time.
constexpr const char* kNeedle = "Check.Fixture: background > needle 0x2000 [1]";
constexpr const char* kMarker = "Check.Fixture: background > needle 0x2000 [1] > needle 0x2100 [1]";
constexpr const char* kLamp = "Check.Fixture: background > needle 0x2000 [1] > needle 0x2100 [1] > icon 0x2200 [1]";

std::string Join(const char* a, const char* b) { return std::string(a) + b; }
// The table keeps its where texts alive for the whole run.
const std::string kScale7 = Join(kNeedle, " > scale[7]");
const std::string kScale4 = Join(kNeedle, " > scale[4]");
const std::string kNeedleScaleSize = Join(kNeedle, ".scale_size");
const std::string kMarkerScale = Join(kMarker, ".scale");
const std::string kMarkerChild2 = Join(kMarker, ".children[2]");
const std::string kLampFailures = Join(kLamp, ".failures");
const std::string kLampCount = Join(kLamp, ".picture_count");

// Must stay below the strings whose c_str() it stores: objects in one source file are initialised
// in order of definition, so a table placed higher would read strings not yet built. A path starts
// with the file name when the fault concerns the module or a gauge whose name cannot be used, and
// with the gauge's name otherwise. Several rows share a rule, such as icon-pictures, and only the
// path tells which record is meant.
const FaultCase kFaults[] = {
    {"check-linkage-id.gau", "linkage-module-id", "check-linkage-id.gau: Linkage.module_id"},
    {"check-linkage-unended.gau", "linkage-gauges", "check-linkage-unended.gau: Linkage.gauges"},
    {"check-import-no-services.gau", "import-table", "check-import-no-services.gau: ImportTable"},
    {"check-import-pointer-set.gau", "import-table", "check-import-pointer-set.gau: ImportTable[1].pointer"},
    {"check-import-unended.gau", "import-table", "check-import-unended.gau: ImportTable"},
    {"check-header-outside.gau", "header-record", "check-header-outside.gau: Linkage.gauges[1]"},
    {"check-header-version.gau", "header-version", "Check.Fixture: header.version"},
    {"check-header-name-empty.gau", "header-name", "check-header-name-empty.gau: gauge 1: header.name"},
    {"check-header-routine-missing.gau", "header-routines", "Check.Fixture: header.draw"},
    {"check-root-two.gau", "root-list", "Check.Fixture: header.elements"},
    {"check-element-outside.gau", "element-record", "Check.Fixture: background.children[4]"},
    {"check-element-twice.gau", "element-once", "Check.Fixture: background.children[4]"},
    {"check-element-cycle.gau", "element-cycle", kMarkerChild2.c_str()},
    {"check-children-shared.gau", "element-once", "Check.Fixture: background > icon 0x4000 [2].children"},
    {"check-element-gauge.gau", "element-gauge", "Check.Fixture: background > moving image 0x3000 [3].gauge"},
    {"check-failures-unended.gau", "failures-end", kLampFailures.c_str()},
    {"check-callback-outside.gau", "callback-code", "Check.Fixture: background > moving image 0x3000 [3].value_callback"},
    {"check-icon-picture-missing.gau", "icon-pictures", kLamp},
    {"check-icon-no-pictures.gau", "icon-pictures", kLampCount.c_str()},
    {"check-scale-descending.gau", "needle-scale", kScale7.c_str()},
    {"check-scale-size.gau", "needle-scale", kNeedleScaleSize.c_str()},
    {"check-scale-shared.gau", "needle-scale-own", kMarkerScale.c_str()},
    {"check-scale-on-pivot.gau", "needle-scale", kScale4.c_str()},
    {"check-mask-missing.gau", "moving-image", "Check.Fixture: background > moving image 0x2200 [3]"},
    {"check-mask-width.gau", "moving-image", "Check.Fixture: background > moving image 0x5000 [3]"},
    {"check-drum-range.gau", "moving-image", "Check.Fixture: background > moving image 0x3000 [3].max_value"},
    {"check-bitmap-missing.gau", "bitmap-present", "Check.Fixture: background > needle 0x2700 [1].bitmap_id"},
    {"check-bitmap-palette.gau", "bitmap-palette", "Check.Fixture: background > icon 0x6000 [2]: bitmap 0x6000"},
    {"check-mouse-extra-close.gau", "mouse-nesting", "Check.Fixture: mouse list[7]"},
    {"check-mouse-parent-callback.gau", "mouse-callbacks", "Check.Fixture: mouse list[2].callback"},
    {"check-mouse-no-callback.gau", "mouse-callbacks", "Check.Fixture: mouse list[3].callback"},
    {"check-mouse-cursor.gau", "mouse-cursor", "Check.Fixture: mouse list[4].cursor"},
    {"check-mouse-kind.gau", "mouse-kind", "Check.Fixture: mouse list[5]"},
    {"check-mouse-unended.gau", "mouse-list-end", "Check.Fixture: mouse list"},
    {"check-crash-on-load.gau", "module-survives", "check-crash-on-load.gau"},
    {"check-hang-on-load.gau", "module-survives", "check-hang-on-load.gau"},
    // The fixtures the host's own refusal tests use.
    {"no-linkage.gau", "module-loads", "no-linkage.gau"},
    {"broken-kind.gau", "element-kind", "Broken: background > element 0x1000 [1]"},
    {"broken-children.gau", "children-end", "Broken: background.children"},
    {"broken-missing-bitmap.gau", "icon-pictures", "Broken: background > icon 0x2222 [1]"},
    {"broken-bitmap.gau", "bitmap-valid", "Broken: background: bitmap 0x1000"},
    {"broken-mouse.gau", "mouse-nesting", "Broken: mouse list[4]"},
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and names must be
// unique. "check-linkage-id.gau" loses its extension and becomes "check_linkage_id". Two fixtures
// whose names differ only in punctuation would collide.
std::string CaseName(const testing::TestParamInfo<FaultCase>& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Each row becomes a test of its own, so one failing fixture does not hide the rest and can be run
// alone by its name.
INSTANTIATE_TEST_SUITE_P(Fixtures, OneFault, testing::ValuesIn(kFaults), CaseName);

TEST(CheckModule, TheCleanFixtureHasNoFindingAndEveryRecordWasRead) {
    const CheckReport report = CheckModule(testing_support::ModulePath("check-clean.gau"));
    EXPECT_TRUE(report.findings.empty()) << Describe(report);
    // An empty list of findings would also come from a check that stopped early. The exact counts
    // show that the walk reached the records, and they must be changed along with the fixture.
    EXPECT_EQ(report.counts.gauges, 1);
    EXPECT_EQ(report.counts.elements, 6);
    EXPECT_EQ(report.counts.mouse_records, 7);
    EXPECT_EQ(report.counts.bitmaps, 8);
}

TEST(CheckModule, AStrippedModuleIsCleanWithANoteThatItsMouseListWentUnchecked) {
    const CheckReport report = CheckModule(testing_support::ModulePath("check-stripped.gau"));
    // The single finding is the note itself, so a clean result here is not an empty list.
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    EXPECT_TRUE(report.findings[0].note);
    EXPECT_EQ(report.findings[0].rule, "mouse-list-found");
    EXPECT_EQ(report.Faults(), 0);
    // The same number of elements as in the clean fixture: only the mouse list goes unchecked, and
    // the element tree is still walked.
    EXPECT_EQ(report.counts.elements, 6);
}

TEST(CheckModule, AFileThatIsNoLibraryOrIsMissingIsAFinding) {
    const testing_support::ScratchFolder folder("gauge-check");
    const auto path = folder / "gauge-check-not-a-library.gau";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before CheckModule opens it.
    std::ofstream(path) << "just text\n";
    CheckReport report = CheckModule(path);
    // Removing the file sets up the second half of the test, where the same path names nothing.
    std::filesystem::remove(path);
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    EXPECT_EQ(report.findings[0].rule, "module-loads");
    EXPECT_NE(report.findings[0].what.find("is not a module: no ELF library header"), std::string::npos);

    report = CheckModule(path);
    ASSERT_EQ(report.findings.size(), 1u) << Describe(report);
    // The two cases are told apart by their message: a file with the wrong content lacks an ELF
    // header, while an absent one is reported as missing.
    EXPECT_NE(report.findings[0].what.find("no such module file"), std::string::npos);
}

// Clean, with notes only where the records, as they are meant, have parent
// areas reaching past the gauge: the light switches' four help-id parents,
// stored as right and bottom edges, and the altimeter's knob.
TEST(CheckModule, EveryBuiltModuleIsCleanAndNotesAreasReachingOutside) {
    // Keyed by file name. The places are compared as a vector, so their order counts too: they
    // must come in the order in which the check reports them, here by rising list index. A module
    // without an entry must have no such note.
    const std::map<std::string, std::vector<std::string>> notes = {
        {"Qarv.Lumo.Lights.gau",
         {"Qarv.Lumo.Lights: mouse list[2]", "Qarv.Lumo.Lights: mouse list[5]", "Qarv.Lumo.Lights: mouse list[8]", "Qarv.Lumo.Lights: mouse list[11]"}},
        {"Qarv.Lumo.Ralt.gau", {"Qarv.Lumo.Ralt: mouse list[2]"}},
    };
    for (const auto& entry : std::filesystem::directory_iterator(GAUGE_MODULE_DIR)) {
        // Other files in the build's module folder are passed over.
        if (entry.path().extension() != ".gau") continue;
        const CheckReport report = CheckModule(entry.path());
        std::vector<std::string> noted;
        for (const auto& finding : report.findings) {
            // A finding that is not a note fails the test whatever its rule. Notes of rules other
            // than mouse-area-inside are allowed but are not compared with the table.
            EXPECT_TRUE(finding.note) << entry.path().filename() << Describe(report);
            if (finding.rule == "mouse-area-inside") noted.push_back(finding.where);
        }
        const auto wanted = notes.find(entry.path().filename().string());
        EXPECT_EQ(noted, wanted == notes.end() ? std::vector<std::string>{} : wanted->second) << entry.path().filename();
        // These two guard against a module that looks clean because nothing in it was read.
        EXPECT_GT(report.counts.elements, 0) << entry.path().filename();
        EXPECT_GT(report.counts.mouse_records, 0) << entry.path().filename();
    }
}

}  // namespace
