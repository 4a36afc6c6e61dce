/*
 * Reads a scenario into a list of commands. ReadScenario loads the file; ParseScenario goes
 * through it line by line, cuts off the comment, splits the rest into words and hands them to
 * ParseLine, which chooses by the first word and passes expect and wait on to ParseExpect and
 * ParseWait. One Command record serves all verbs, so what a field such as value, count or figure
 * means depends on the command's kind. Parsing stops at the first bad line.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host_error.h"
#include "host_window.h"
#include "scenario.h"

namespace host {
namespace {

// Holds the message alone, since the helpers that throw it do not know the line; ParseScenario
// adds file and number and throws a HostError instead.
struct LineError {
    std::string what;
};

// Base 0 lets the word choose its notation: 0x10 is 16, 10 is ten and 010, read as octal, is 8.
std::uint32_t ParseUnsigned(const std::string& word, const char* what) {
    // strtoull accepts a sign and would wrap -1 to a huge value, so signs are refused first.
    if (word.empty() || word[0] == '-' || word[0] == '+') throw LineError{std::string(what) + " '" + word + "' is not a whole number"};
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(word.c_str(), &end, 0);
    // end stops at the first character not read, which refuses 12x; the value test keeps
    // 0x100000000 from being cut to 0 by the cast.
    if (*end != '\0' || errno == ERANGE || value > 0xFFFFFFFFull)
        throw LineError{std::string(what) + " '" + word + "' is not a whole number from 0 to 0xFFFFFFFF"};
    return static_cast<std::uint32_t>(value);
}

// Always base 10, so 010 is 10 here. The bound of a million either way also keeps the cast from
// long to int within range.
int ParseInt(const std::string& word, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno == ERANGE || value < -1000000 || value > 1000000)
        throw LineError{std::string(what) + " '" + word + "' is not a whole number"};
    return static_cast<int>(value);
}

// strtod also takes exponents, hex, inf and nan, so callers that need a range check it themselves.
double ParseValue(const std::string& word, const char* what) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') throw LineError{std::string(what) + " '" + word + "' is not a number"};
    return value;
}

ElementSelector ParseElement(const std::string& word) {
    // #3 gives {true, 3}, an element by number; 0x1A gives {false, 26}, a bitmap id.
    if (!word.empty() && word[0] == '#') return {true, ParseUnsigned(word.substr(1), "element number")};
    return {false, ParseUnsigned(word, "bitmap id")};
}

void Need(const std::vector<std::string>& words, std::size_t at_least, std::size_t at_most, const char* usage) {
    if (words.size() < at_least || words.size() > at_most) throw LineError{std::string("expected: ") + usage};
}

// VALUE [within TOLERANCE], starting at words[at].
void ParseCompared(const std::vector<std::string>& words, std::size_t at, Command& command, const char* usage) {
    // Makes sure words[at] exists. For expect var, at is 3: 4 words are a plain value, 6 a value
    // with tolerance, and 5 fall through to the error below.
    Need(words, at + 1, at + 3, usage);
    command.value = ParseValue(words[at], "value");
    if (words.size() == at + 3) {
        if (words[at + 1] != "within") throw LineError{std::string("expected: ") + usage};
        command.tolerance = ParseValue(words[at + 2], "tolerance");
        // The negated test also refuses nan, for which >= is false.
        if (!(command.tolerance >= 0)) throw LineError{"tolerance must not be negative"};
    } else if (words.size() != at + 1) {
        throw LineError{std::string("expected: ") + usage};
    }
}

// Takes the command by value, with its line and text already set, and returns the filled copy.
// ParseWait calls it too, with a word list it builds itself; words[0] is not looked at here.
Command ParseExpect(const std::vector<std::string>& words, Command command) {
    if (words.size() < 2) throw LineError{"expect what? (event, no-events, var, named, hidden, shown, value, sounds)"};
    const std::string& what = words[1];
    if (what == "event") {
        Need(words, 4, 4, "expect event ID VALUE");
        command.kind = CommandKind::kExpectEvent;
        command.token = ParseUnsigned(words[2], "event id");
        command.figure = ParseUnsigned(words[3], "event value");
    } else if (what == "no-events") {
        Need(words, 2, 2, "expect no-events");
        command.kind = CommandKind::kExpectNoEvents;
    } else if (what == "var") {
        command.kind = CommandKind::kExpectVar;
        Need(words, 4, 6, "expect var TOKEN VALUE [within TOLERANCE]");
        command.token = ParseUnsigned(words[2], "token");
        ParseCompared(words, 3, command, "expect var TOKEN VALUE [within TOLERANCE]");
    } else if (what == "named") {
        Need(words, 4, 6, "expect named NAME VALUE [within TOLERANCE] | expect named NAME unregistered");
        command.name = words[2];
        // Only the four-word form means this; with 'within' after it, the word goes to
        // ParseCompared and is refused as not a number.
        if (words[3] == "unregistered" && words.size() == 4) {
            command.kind = CommandKind::kExpectUnregistered;
        } else {
            command.kind = CommandKind::kExpectNamed;
            ParseCompared(words, 3, command, "expect named NAME VALUE [within TOLERANCE]");
        }
    } else if (what == "hidden" || what == "shown") {
        Need(words, 4, 4, "expect hidden|shown GAUGE ELEMENT (a bitmap id, or #N in tree order)");
        command.kind = what == "hidden" ? CommandKind::kExpectHidden : CommandKind::kExpectShown;
        command.name = words[2];
        command.element = ParseElement(words[3]);
    } else if (what == "value") {
        Need(words, 5, 7, "expect value GAUGE ELEMENT VALUE [within TOLERANCE]");
        command.kind = CommandKind::kExpectValue;
        command.name = words[2];
        command.element = ParseElement(words[3]);
        ParseCompared(words, 4, command, "expect value GAUGE ELEMENT VALUE [within TOLERANCE]");
    } else if (what == "sounds") {
        Need(words, 3, 3, "expect sounds COUNT");
        command.kind = CommandKind::kExpectSounds;
        command.count = ParseInt(words[2], "sound count");
        if (command.count < 0) throw LineError{"sound count must not be negative"};
    } else {
        throw LineError{"unknown expectation '" + what + "' (event, no-events, var, named, hidden, shown, value, sounds)"};
    }
    return command;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text has no last character to cut at, so it ends here as an empty string.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// wait SECONDS | wait [up to SECONDS] until EXPECTATION
void ParseWait(const std::vector<std::string>& words, Command& command) {
    const char* usage = "wait SECONDS | wait [up to SECONDS] until var|named|value|shown|hidden ...";
    // Two words are always read as wait SECONDS, so a bare 'wait until' is refused as not a
    // number.
    if (words.size() == 2) {
        command.kind = CommandKind::kWait;
        command.value = ParseValue(words[1], "seconds");
        // Zero is allowed here, unlike for the limit of 'up to' below; nan fails the negated test.
        if (!(command.value >= 0 && command.value <= 86400)) throw LineError{"wait: seconds from 0 to 86400"};
        return;
    }
    // Index of the word 'until': 1, or 4 when 'up to SECONDS' stands before it. The limit is 600
    // seconds unless given.
    std::size_t until = 1;
    command.value = 600.0;
    if (words.size() > 4 && words[1] == "up" && words[2] == "to") {
        command.value = ParseValue(words[3], "seconds");
        if (!(command.value > 0 && command.value <= 86400)) throw LineError{"wait up to: seconds from 0 to 86400"};
        until = 4;
    }
    if (words.size() <= until + 1 || words[until] != "until") throw LineError{std::string("expected: ") + usage};
    // Rebuilds an expect line so that ParseExpect's word positions fit: 'wait up to 5 until var
    // 0x10 1' gives 'expect var 0x10 1'.
    std::vector<std::string> expectation{"expect"};
    expectation.insert(expectation.end(), words.begin() + static_cast<std::ptrdiff_t>(until) + 1, words.end());
    // Works on a copy, so a VALUE read into the condition does not overwrite the time limit in
    // command.value.
    Command condition = ParseExpect(expectation, command);
    if (condition.kind == CommandKind::kExpectEvent || condition.kind == CommandKind::kExpectNoEvents)
        throw LineError{"wait until takes var, named, value, shown or hidden"};
    command.kind = CommandKind::kWaitUntil;
    command.condition.push_back(std::move(condition));
}

// Needs at least one word; ParseScenario skips lines that have none. Every verb's branch sets the
// kind, replacing the one the command came with.
Command ParseLine(const std::vector<std::string>& words, Command command) {
    const std::string& verb = words[0];
    if (verb == "place") {
        // place MODULE[!GAUGE] at X Y [as NAME]
        if (!(words.size() == 5 || words.size() == 7) || words[2] != "at" || (words.size() == 7 && words[5] != "as"))
            throw LineError{"expected: place MODULE[!GAUGE] at X Y [as NAME]"};
        command.kind = CommandKind::kPlace;
        const auto bang = words[1].find('!');
        // Without a '!', bang is npos and substr takes the whole word. 'panel!clock' gives name
        // 'panel' and gauge 'clock', while '!clock' has an empty name and is refused.
        command.name = words[1].substr(0, bang);
        if (bang != std::string::npos) command.gauge = words[1].substr(bang + 1);
        if (command.name.empty()) throw LineError{"no module named"};
        command.x = ParseInt(words[3], "x");
        command.y = ParseInt(words[4], "y");
        if (words.size() == 7) command.alias = words[6];
    } else if (verb == "set") {
        // Tried first, as its four words would fail the check for the plain form.
        if (words.size() == 4 && words[2] == "bcd") {
            command.kind = CommandKind::kSetBcd;
            command.token = ParseUnsigned(words[1], "token");
            command.figure = ParseUnsigned(words[3], "figure");
        } else {
            Need(words, 3, 3, "set TOKEN VALUE | set TOKEN bcd FIGURE");
            command.kind = CommandKind::kSet;
            command.token = ParseUnsigned(words[1], "token");
            command.value = ParseValue(words[2], "value");
        }
    } else if (verb == "register") {
        Need(words, 2, 3, "register NAME [VALUE]");
        command.kind = CommandKind::kRegister;
        command.name = words[1];
        if (words.size() == 3) command.value = ParseValue(words[2], "value");
    } else if (verb == "click") {
        Need(words, 3, 4, "click X Y | click GAUGE X Y");
        command.kind = words.size() == 3 ? CommandKind::kClick : CommandKind::kClickGauge;
        if (words.size() == 4) command.name = words[1];
        // Counted from the end, x and y sit in the same place in both forms.
        command.x = ParseInt(words[words.size() - 2], "x");
        command.y = ParseInt(words[words.size() - 1], "y");
    } else if (verb == "panel") {
        if (!(words.size() == 2 || (words.size() == 3 && words[2] == "allow-missing"))) throw LineError{"expected: panel FILE.cfg [allow-missing]"};
        command.kind = CommandKind::kPanel;
        command.name = words[1];
        command.flag = words.size() == 3;
    } else if (verb == "model") {
        if (words.size() >= 2 && words[1] == "on") {
            Need(words, 2, 3, "model on [PROFILE]");
            command.kind = CommandKind::kModelOn;
            if (words.size() == 3) command.name = words[2];
        } else if (words.size() == 3 && words[1] == "units" && (words[2] == "metres" || words[2] == "feet")) {
            command.kind = CommandKind::kModelUnits;
            command.flag = words[2] == "metres";
        } else {
            throw LineError{"expected: model on [PROFILE] | model units metres|feet"};
        }
    } else if (verb == "rate") {
        Need(words, 2, 2, "rate FRAMES-PER-SECOND");
        command.kind = CommandKind::kRate;
        command.value = ParseValue(words[1], "rate");
        if (!(command.value >= 1 && command.value <= 1000)) throw LineError{"the rate must be from 1 to 1000 frames a second"};
    } else if (verb == "wait") {
        ParseWait(words, command);
    } else if (verb == "record") {
        // Tested first, so 'record end' alone is never taken as a file to record.
        if (words.size() == 2 && words[1] == "end") {
            command.kind = CommandKind::kRecordEnd;
        } else {
            // record FILE.gif [every N] [delay CENTISECONDS]
            if (words.size() < 2 || words.size() % 2 != 0) throw LineError{"expected: record FILE.gif [every N] [delay CENTISECONDS] | record end"};
            command.kind = CommandKind::kRecord;
            command.name = words[1];
            command.count = 1;
            command.figure = 0;
            // The word count is even here, so words[i + 1] exists for each option. They may come
            // in either order, and a repeated one takes its last value.
            for (std::size_t i = 2; i < words.size(); i += 2) {
                if (words[i] == "every") command.count = ParseInt(words[i + 1], "frame count");
                else if (words[i] == "delay") command.figure = ParseUnsigned(words[i + 1], "delay");
                else throw LineError{"expected: record FILE.gif [every N] [delay CENTISECONDS]"};
            }
            if (command.count < 1) throw LineError{"record every: the count must be 1 or more"};
            // A GIF stores a frame's delay in 16 bits, so 65535 is the largest it can hold.
            if (command.figure > 65535) throw LineError{"record delay: at most 65535 hundredths of a second"};
        }
    } else if (verb == "moment") {
        if (words.size() < 2) throw LineError{"expected: moment CAPTION"};
        command.kind = CommandKind::kMoment;
        // Cut from the text rather than joined from words, to keep the caption's inner spacing.
        // The verb is the line's first word, so find meets it first, and 6 is its length.
        command.name = Trim(command.text.substr(command.text.find("moment") + 6));
    } else if (verb == "sheet") {
        if (!(words.size() == 2 || (words.size() == 4 && words[2] == "columns"))) throw LineError{"expected: sheet FILE.png [columns N]"};
        command.kind = CommandKind::kSheet;
        command.name = words[1];
        command.count = words.size() == 4 ? ParseInt(words[3], "columns") : 2;
        if (command.count < 1) throw LineError{"sheet columns: 1 or more"};
    } else if (verb == "frame" || verb == "frames") {
        Need(words, 1, 2, "frame [COUNT]");
        command.kind = CommandKind::kFrame;
        if (words.size() == 2) command.count = ParseInt(words[1], "count");
        if (command.count < 0) throw LineError{"frame count must not be negative"};
    } else if (verb == "query" || verb == "kill") {
        Need(words, 2, 2, verb == "query" ? "query GAUGE" : "kill GAUGE");
        command.kind = verb == "query" ? CommandKind::kQuery : CommandKind::kKill;
        command.name = words[1];
    } else if (verb == "snapshot") {
        Need(words, 2, 2, "snapshot FILE.png");
        command.kind = CommandKind::kSnapshot;
        command.name = words[1];
    } else if (verb == "print") {
        Need(words, 3, 3, "print var TOKEN | print named NAME");
        if (words[1] == "var") {
            command.kind = CommandKind::kPrintVar;
            command.token = ParseUnsigned(words[2], "token");
        } else if (words[1] == "named") {
            command.kind = CommandKind::kPrintNamed;
            command.name = words[2];
        } else {
            throw LineError{"expected: print var TOKEN | print named NAME"};
        }
    } else if (verb == "window") {
        Need(words, 2, 2, "window 98|2000|none");
        // The kind found here only checks the word; the command keeps the word itself.
        const auto kind = ParseHostWindowKind(words[1]);
        if (!kind) throw LineError{"window '" + words[1] + "' is not 98, 2000 or none"};
        command.kind = CommandKind::kWindow;
        command.name = words[1];
    } else if (verb == "expect") {
        return ParseExpect(words, command);
    } else {
        throw LineError{"unknown command '" + verb + "'"};
    }
    return command;
}

// A comment is a '#' that begins a line, or a '#' standing alone as a word and
// what follows it; "#3" names an element.
std::size_t CommentStart(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    // At the start of a line even '#3' begins a comment.
    if (first != std::string::npos && line[first] == '#') return first;
    // Starts at 1 because line[i - 1] is read; a '#' at 0 was caught above. In 'snapshot a.png #
    // after' this returns 15, while the '#3' in 'expect shown G #3' is kept.
    for (std::size_t i = 1; i < line.size(); ++i) {
        const bool alone = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
        if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t') && alone) return i;
    }
    return std::string::npos;
}

}  // namespace

Scenario ParseScenario(const std::string& text, const std::string& source, const std::filesystem::path& folder) {
    Scenario scenario{source, folder, {}};
    std::istringstream in(text);
    std::string line;
    // Counts blank and comment lines too, so the numbers match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // getline cuts at the line feed only, which leaves the carriage return of a CRLF ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string content = line.substr(0, CommentStart(line));
        std::istringstream split(content);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        try {
            // kFrame only fills the field until ParseLine sets the real kind; text is the line
            // without its comment, which moment captions are cut from.
            scenario.commands.push_back(ParseLine(words, Command{.kind = CommandKind::kFrame, .line = number, .text = content}));
        } catch (const LineError& error) {
            throw HostError(source + ":" + std::to_string(number) + ": " + error.what);
        }
    }
    return scenario;
}

Scenario ReadScenario(const std::filesystem::path& file) {
    // Binary, so line endings arrive unchanged and ParseScenario deals with them.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw HostError(file.string() + ": cannot open the scenario");
    std::ostringstream text;
    // An empty file leaves text empty, which parses to a scenario with no commands.
    text << in.rdbuf();
    return ParseScenario(text.str(), file.string(), file.parent_path());
}

}  // namespace host
