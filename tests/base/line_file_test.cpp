// The one reader of line files: comments, line ends, words, and errors naming the line.
#include <gtest/gtest.h>

#include <vector>

#include "host_error.h"
#include "line_file.h"

namespace {

// Holds the number and text of a line handed to the callback, so a test can look at them after
// ReadLines has returned.
struct Read {
    int number;
    std::string text;
};

std::vector<Read> Lines(const std::string& text, host::Comments comments) {
    std::vector<Read> lines;
    host::ReadLines(text, "f.txt", comments, [&](const host::TextLine& line) { lines.push_back({line.number, line.text}); });
    return lines;
}

TEST(ReadLines, CutsEachStyleOfCommentAndSkipsBlankLines) {
    // kHashWord starts a comment only at a '#' that opens a word and stands alone or begins the
    // line, so "#2" and "a#b" survive; kHash cuts at the '#' in "5#6" too. The blanks before a cut
    // stay in the text, while a line left with nothing but blanks is not delivered.
    const struct {
        host::Comments comments;
        const char* text;
        std::vector<std::string> kept;
    } cases[] = {
        {host::Comments::kHashWord, "# all of it\nexpect shown g #2  # why\n  #indented\nmoment a#b\n", {"expect shown g #2  ", "moment a#b"}},
        {host::Comments::kHashWord, "set 1 2 #\n", {"set 1 2 "}},
        {host::Comments::kHash, "10 20 30 # a point\n#\n5#6\n", {"10 20 30 ", "5"}},
        {host::Comments::kSemicolonOrSlashes, "a=1 ; one\n// all\nb=2//two\n;\n", {"a=1 ", "b=2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> kept;
        for (const Read& line : Lines(c.text, c.comments)) kept.push_back(line.text);
        EXPECT_EQ(kept, c.kept) << c.text;
    }
}

TEST(ReadLines, CountsEveryLineAndDropsTheCarriageReturn) {
    const auto lines = Lines("a\r\n\r\n  \nb\r\nc", host::Comments::kHash);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[2].number, 5);
    EXPECT_EQ(lines[2].text, "c");
}

TEST(ReadLines, AnErrorOnALineNamesTheFileAndTheLine) {
    try {
        // "good" is one word and passes the size test. The handler throws on "bad 0x1g", and since
        // FigureWord is given only the word and a label, the file and line must be added outside
        // it.
        host::ReadLines("good\n\nbad 0x1g\n", "f.txt", host::Comments::kHash, [](const host::TextLine& line) {
            const host::LineWords words = line.Words();
            if (words.Size() == 2) host::FigureWord(words[1], "figure");
        });
        FAIL() << "no error";
    } catch (const host::HostError& error) {
        EXPECT_STREQ(error.what(), "f.txt:3: figure '0x1g' is not a whole number from 0 to 0xFFFFFFFF");
    }
}

TEST(ReadLines, ANulIsAFaultOfItsLineNeverItsEnd) {
    // The explicit lengths matter: a std::string built from the bare literal would end at the NUL.
    // "snapshot a" fills columns 1 to 10, which puts the NUL at column 11.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {std::string("snapshot a\0.png\n", 16), "f.txt:1: a NUL byte at column 11"},
        {std::string("ok\n\0\n", 5), "f.txt:2: a NUL byte at column 1"},
    };
    for (const auto& c : cases) {
        try {
            host::ReadLines(c.text, "f.txt", host::Comments::kHash, [](const host::TextLine&) {});
            // ADD_FAILURE records the miss and lets the loop go on to the next case, where FAIL
            // would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const host::HostError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // In a comment it cuts nothing short and does no harm.
    EXPECT_EQ(Lines(std::string("a # \0\n", 6), host::Comments::kHash).size(), 1u);
}

TEST(LineWords, SplitsAtBlanksAndGivesTheRestAsWritten) {
    // The comma stays part of "down,", which makes five words. From keeps inner and trailing
    // blanks as they were, and the index one past the last word gives an empty text.
    const host::LineWords words("  moment \tgear down,  and locked  ");
    ASSERT_EQ(words.Size(), 5u);
    EXPECT_EQ(words[0], "moment");
    EXPECT_EQ(words[1], "gear");
    EXPECT_EQ(words[4], "locked");
    EXPECT_EQ(words.From(1), "gear down,  and locked  ");
    EXPECT_EQ(words.From(5), "");
    EXPECT_EQ(host::Trim(words.From(3)), "and locked");
    EXPECT_TRUE(host::LineWords(" \t ").Empty());
}

}  // namespace
