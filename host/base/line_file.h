// Text files of lines, as the host reads its scenarios, panel files and
// flight profiles: each line with its number, cut at its comment, split into
// words, its numbers read by the rules of numbers.h, and every error on it
// naming the file and the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "numbers.h"

namespace host {

// What is wrong with one line; the reader makes it "FILE:LINE: what".
struct LineError {
    std::string what;
};

enum class Comments {
    kHashWord,            // '#' opening a line, or standing alone as a word, to the line's end ("#3" is a word)
    kHash,                // '#' anywhere to the line's end
    kSemicolonOrSlashes,  // ';' or "//" anywhere to the line's end
};

// A line's text split at blanks, each word knowing where it stands.
class LineWords {
public:
    explicit LineWords(std::string_view text);

    std::size_t Size() const { return words_.size(); }
    bool Empty() const { return words_.empty(); }
    std::string_view operator[](std::size_t index) const { return words_[index]; }
    // The line from word `first` to its end, as written; empty past the last word.
    std::string_view From(std::size_t first) const;

private:
    std::string_view text_;
    std::vector<std::string_view> words_;
};

struct TextLine {
    int number = 0;
    std::string text;  // as written up to its comment, without the line end

    LineWords Words() const { return LineWords(text); }
};

// Calls `take` with every line that holds more than blanks once its comment is
// cut off. A LineError thrown while taking it becomes the HostError "SOURCE:LINE: what".
void ReadLines(std::string_view text, const std::string& source, Comments comments, const std::function<void(const TextLine&)>& take);

// The most a scenario, panel file or flight profile may hold.
inline constexpr std::size_t kMostTextFileBytes = 16 * 1024 * 1024;

// The whole of a file; throws HostError "FILE: cannot open the <what> (why)",
// and one for a folder or a file larger than kMostTextFileBytes.
std::string ReadTextFile(const std::filesystem::path& file, const std::string& what);

std::string_view Trim(std::string_view text);
// In lower case, ASCII letters only: keys, section names and file names as Windows compares them.
std::string Lower(std::string_view text);

// A word read as a number, or a LineError naming `what` and the word.
std::int64_t WholeWord(std::string_view word, std::string_view what, WholeRange range = kAnyWhole);
std::uint32_t FigureWord(std::string_view word, std::string_view what);
double ValueWord(std::string_view word, std::string_view what);

}  // namespace host
