// The one writer of the host's files: a file appears whole when it is
// committed and not before, replaces an older one in one step, and leaves
// nothing behind when it is given up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "file_writer.h"
#include "host_error.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Returns the bytes unchanged; a file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists the bare names directly inside the folder, so a temporary file left behind shows up as an
// extra name.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(FileWriter, TheFileAppearsWholeOnlyWhenCommittedAndReplacesTheOldInOneStep) {
    const testing_support::ScratchFolder folder("gauge-file-writer");
    const fs::path target = folder / "trace.txt";
    // The unnamed stream is closed at the end of this statement, so the old text is in the file
    // before the writer starts.
    std::ofstream(target) << "old";
    {
        host::FileWriter writer(target, "trace");
        writer.Write("first ");
        writer.Write(std::string(200000, 'x'));  // past what the writer holds before it writes
        EXPECT_EQ(Read(target), "old") << "the old file stays until the new one is whole";
        EXPECT_EQ(Names(folder.Path()).size(), 2u) << "the new one is written beside it";
        writer.Commit();
    }
    EXPECT_EQ(Read(target), "first " + std::string(200000, 'x'));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"trace.txt"});
    // The new file has the rights any new file gets, not those of a private temporary one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask call reveals the mask only by setting a new one, so the lines above zero it and
    // put it straight back, as it belongs to the whole process. With a mask of 022 the file must
    // have rights 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(target).permissions()), 0666 & ~mask);
}

// One writer aims at a name not yet taken and the other at an existing file, since giving up must
// neither create the first nor touch the second.
TEST(FileWriter, GivenUpItLeavesNothingAndTheOldFileAsItWas) {
    const testing_support::ScratchFolder folder("gauge-file-writer");
    const fs::path fresh = folder / "fresh.png", older = folder / "older.png";
    std::ofstream(older) << "old";
    {
        host::FileWriter a(fresh, "picture"), b(older, "picture");
        a.Write(std::string(100000, 'a'));
        b.Write(std::string(100000, 'b'));
        // destroyed uncommitted, as when an exception passes
    }
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"older.png"});
    EXPECT_EQ(Read(older), "old");
}

TEST(FileWriter, WritersOfOneTargetAtOnceNeverShareATemporaryFile) {
    const testing_support::ScratchFolder folder("gauge-file-writer");
    const fs::path target = folder / "shot.png";
    // Both writers stay open together, and the first commits while the second is still pending.
    // With a shared temporary file, that commit would carry off or mix in the bytes of the second.
    host::FileWriter first(target, "picture"), second(target, "picture");
    first.Write("first");
    second.Write("second");
    first.Commit();
    EXPECT_EQ(Read(target), "first");
    second.Commit();
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"shot.png"});
}

TEST(FileWriter, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    const testing_support::ScratchFolder folder("gauge-file-writer");
    fs::create_directory(folder / "real");
    std::ofstream(folder / "real" / "shot.png") << "old";
    // A relative link is resolved from the folder the link is in, not from the working directory.
    fs::create_symlink("real/shot.png", folder / "link.png");
    // The length 3 leaves out the closing NUL of the literal, which would otherwise be written
    // too.
    host::WriteWholeFile(folder / "link.png", std::as_bytes(std::span("new", 3)), "picture");
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    EXPECT_EQ(Read(folder / "real" / "shot.png"), "new");
    EXPECT_EQ(Names(folder / "real"), std::set<std::string>{"shot.png"});
}

TEST(FileWriter, ADeviceIsWrittenStraightThroughAndAFolderOrALoopIsRefused) {
    // Renaming a new file over the device would put a regular file in its place, so the next line
    // checks that it is still a character device.
    host::WriteWholeFile("/dev/null", std::as_bytes(std::span("bytes", 5)), "picture");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const testing_support::ScratchFolder folder("gauge-file-writer");
    // A link may name something that does not exist yet; the next line closes the loop.
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    // Each target is refused for a different reason, and the whole message is compared, system
    // error text included. The 300-character name is past the usual limit of 255. The explicit
    // length 3 keeps the last name from ending at its NUL, which the message must show as the text
    // \x00.
    const struct {
        fs::path target;
        std::string message;
    } refused[] = {
        {folder.Path(), folder.Path().string() + ": cannot write the picture (it is a folder)"},
        {folder / "loop-a", (folder / "loop-a").string() + ": cannot write the picture (Too many levels of symbolic links)"},
        {folder / "missing" / "x.png", (folder / "missing" / "x.png").string() + ": cannot write the picture (there is no folder " + (folder / "missing").string() + ")"},
        {folder / std::string(300, 'n'), (folder / std::string(300, 'n')).string() + ": cannot write the picture (File name too long)"},
        {folder / std::string("a\0b", 3), (folder / "a\\x00b").string() + ": cannot write the picture (its name holds a NUL byte)"},
    };
    for (const auto& c : refused) {
        // Construction and commit are both inside the try, so a refusal may come from either; an
        // exception of another type still fails the test.
        try {
            host::FileWriter writer(c.target, "picture");
            writer.Commit();
            ADD_FAILURE() << c.target << " was written";
        } catch (const host::HostError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"loop-a", "loop-b"}));
}

// A file the host writes keeps the ending its kind takes, in any case, or
// none (a device, a pipe, a name chosen so); another kind's ending is refused
// with the file, the kind and the ending named.
TEST(FileWriter, AFileOfOneKindIsRefusedUnderTheEndingOfAnother) {
    // A dot in a folder name is no ending, so pictures.v2/out counts as having none.
    for (const char* taken : {"out.png", "OUT.Png", "out", "/dev/stdout", ".png", "pictures.v2/out", "a b/c d.png"})
        EXPECT_FALSE(host::ForeignEnding(taken, host::kPngPicture)) << taken;
    const struct {
        const char* file;
        host::FileKind kind;
        const char* message;
    } refused[] = {
        {"out.gif", host::kPngPicture, "out.gif: would hold a PNG picture under another kind's name; end it in .png (or give it no ending)"},
        {"out.png.tmp", host::kPngPicture, "out.png.tmp: would hold a PNG picture under another kind's name; end it in .png (or give it no ending)"},
        {"landing.png", host::kGifAnimation, "landing.png: would hold a GIF animation under another kind's name; end it in .gif (or give it no ending)"},
        {"click.mp3", host::kWavSound, "click.mp3: would hold a WAV sound under another kind's name; end it in .wav (or give it no ending)"},
    };
    // An accepted name yields no message, and value_or turns that into "taken", which shows up as
    // a plain mismatch. For out.png.tmp the last ending decides, so the .png before it does not
    // help.
    for (const auto& c : refused) EXPECT_EQ(host::ForeignEnding(c.file, c.kind).value_or("taken"), c.message) << c.file;
}

}  // namespace
