// Every file gauge-host writes (a rendered picture, a snapshot, an animation,
// a contact sheet, a sound file, a value trace) is written whole or not at
// all: a file size limit, a full disk, a target that is a folder and a folder
// the user may not write into each end the run with a message naming the
// file and why, an exit status of 1 and no signal, and leave no file behind
// and an older file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "child_process.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Output {
    const char* name;
    const char* what;      // the file's name in the message
    const char* scenario;           // with TARGET where the file goes; empty for `render`
    const char* option = nullptr;   // the option of `run` that names the file, when no line does
};

void PrintTo(const Output& output, std::ostream* out) { *out << output.name; }

const Output kOutputs[] = {
    {"render", "picture", ""},
    {"snapshot", "picture", "place Gear at 0 0\nframe\nsnapshot TARGET\n"},
    {"animation", "animation", "place Gear at 0 0\nrecord TARGET\nclick 30 70\nframe 3\nrecord end\n"},
    {"sheet", "picture", "place Gear at 0 0\nframe\nmoment up\nclick 30 70\nframe\nmoment down\nsheet TARGET\n"},
    {"sound", "sound file", "place Qarv.Lumo.Lights at 0 0\nclick 25 26\nwait 1\n", "--sound-out"},
    {"values", "value trace", "place Gear at 0 0\nframe 5\n", "--values-out"},
};

enum class Failure { kFileSizeLimit, kFullDisk, kTargetIsAFolder, kUnwritableFolder };

struct FailureCase {
    Failure failure;
    const char* name;
    const char* why;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

const FailureCase kFailures[] = {
    {Failure::kFileSizeLimit, "file_size_limit", "File too large"},
    {Failure::kFullDisk, "full_disk", "No space left on device"},
    {Failure::kTargetIsAFolder, "target_is_a_folder", "it is a folder"},
    {Failure::kUnwritableFolder, "unwritable_folder", "Permission denied"},
};

std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) text.replace(at, mark.size(), by);
    return text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name under `folder`, folders with a trailing slash.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    return names;
}

class FileWriting : public ::testing::TestWithParam<std::tuple<Output, FailureCase>> {};

TEST_P(FileWriting, FailsWithAMessageAndLeavesNoFileBehind) {
    const auto& [output, failure] = GetParam();
    const testing_support::ScratchFolder scratch("gauge-host-file-writing");
    fs::permissions(scratch.Path(), fs::perms(0755));  // an ordinary user must reach in
    testing_support::ChildLimits limits;
    fs::path target = scratch / (std::string("out-") + output.name);
    std::set<std::string> left{"scenario.txt"};
    switch (failure.failure) {
        case Failure::kFileSizeLimit:
            // An older file of that name stays as it was.
            std::ofstream(target) << "old";
            left.insert(target.filename().string());
            limits.file_size_bytes = 200;
            break;
        case Failure::kFullDisk: target = "/dev/full"; break;
        case Failure::kTargetIsAFolder:
            fs::create_directory(target);
            left.insert(target.filename().string() + "/");
            break;
        case Failure::kUnwritableFolder:
            fs::create_directory(scratch / "locked");
            fs::permissions(scratch / "locked", fs::perms(0555));
            left.insert("locked/");
            target = scratch / "locked" / "out";
            limits.ordinary_user = true;
            break;
    }
    std::vector<std::string> arguments;
    if (output.option == nullptr && std::string(output.scenario).empty()) {
        arguments = {"render", "Gear", "-o", target.string()};
        left.erase("scenario.txt");
    } else {
        std::ofstream(scratch / "scenario.txt") << Replaced(output.scenario, "TARGET", target.string());
        arguments = {"run", (scratch / "scenario.txt").string()};
        if (output.option != nullptr) arguments.insert(arguments.end(), {output.option, target.string()});
    }

    const testing_support::ChildRun run = testing_support::RunChild(GAUGE_HOST_PROGRAM, arguments, limits);

    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.output;
    EXPECT_EQ(run.exit_code, 1) << run.output;
    const std::string message = target.string() + ": cannot write the " + output.what + " (" + failure.why + ")";
    EXPECT_NE(run.output.find(message), std::string::npos) << "wanted: " << message << "\n" << run.output;
    EXPECT_EQ(Names(scratch.Path()), left);
    if (failure.failure == Failure::kFileSizeLimit) {
        EXPECT_EQ(Read(target), "old");
    }
    if (failure.failure == Failure::kFullDisk) {
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, FileWriting, ::testing::Combine(::testing::ValuesIn(kOutputs), ::testing::ValuesIn(kFailures)),
                         [](const auto& test) { return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name; });

}  // namespace
