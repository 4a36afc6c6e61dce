/*
 * Turns the words of one scenario line into a typed command and writes the usage help, both from a
 * single table of verbs. ParseLine looks up the first word and calls that row's parser with the
 * words and the row itself, so an error can quote the row's own usage. Parsers check counts,
 * ranges and file endings and throw LineError on a bad line; they carry nothing out. Word 0 is the
 * verb, so arguments start at 1 and word counts include it. The table is built on first use and
 * stays unchanged, which lets pointers and spans into it be handed out.
 */
#include "scenario_verbs.h"

#include <cmath>

#include "expectation_lines.h"
#include "file_writer.h"
#include "panel_file.h"
#include "virtual_clock.h"

namespace host::scenario {
namespace {

// Waits take at most a virtual day.
constexpr double kLongestWait = 86400.0;
// What `wait until` allows when no limit is given.
constexpr double kDefaultWaitLimit = 600.0;
constexpr std::uint32_t kLongestFrameDelay = 65535;  // hundredths of a second, what a GIF frame can hold

std::string Expected(const Verb& verb) { return Expected(verb.forms); }

// Both bounds include the verb: 2 and 2 means the verb and exactly one argument.
void Need(const LineWords& words, std::size_t at_least, std::size_t at_most, const Verb& verb) {
    NeedWords(words.Size(), at_least, at_most, verb.forms);
}

// No range is passed, so WholeWord's default one applies before the value is narrowed to int.
int Whole(std::string_view word, std::string_view what) { return static_cast<int>(WholeWord(word, what)); }

void NeedEnding(std::string_view file, FileKind kind) {
    // A wrong ending is found while the line is read, before a run has spent time on a picture it
    // could not write.
    if (auto why = ForeignEnding(std::filesystem::path(file), kind)) throw LineError{*why};
}

// Seconds of virtual time for the line `form`: from 0 to a day, or for a limit from just above 0.
double SecondsWord(std::string_view word, std::string_view form, bool zero_allowed = true) {
    const double seconds = ValueWord(word, "seconds");
    // Zero is fine for a plain wait, which then asks for no time, but a limit of 0 is refused.
    const bool from_low = zero_allowed ? seconds >= 0 : seconds > 0;
    // Written as a negated "in range" so that a NaN, which fails every comparison, is refused too.
    if (!(from_low && seconds <= kLongestWait)) throw LineError{std::string(form) + ": seconds from 0 to " + NumberText(kLongestWait)};
    return seconds;
}

Command ParsePlace(const LineWords& words, const Verb& verb) {
    // The short form has 5 words and the one with "as NAME" has 7; 6 is an error. The count is
    // tested first, so words 2 and 5 exist when they are read.
    if (!(words.Size() == 5 || words.Size() == 7) || words[2] != "at" || (words.Size() == 7 && words[5] != "as")) throw LineError{Expected(verb)};
    Place place;
    const std::string_view named = words[1];
    const auto bang = named.find('!');
    // Split at the first '!': "fuel!left" gives module "fuel" and gauge "left". Without a '!',
    // find returns npos and substr takes the whole word, leaving the gauge name unset.
    place.module = std::string(named.substr(0, bang));
    if (bang != std::string_view::npos) place.gauge = std::string(named.substr(bang + 1));
    // Catches a name such as "!left", where nothing stands before the mark.
    if (place.module.empty()) throw LineError{"no module named"};
    place.x = Whole(words[3], "x");
    place.y = Whole(words[4], "y");
    if (words.Size() == 7) place.alias = std::string(words[6]);
    return place;
}

Command ParseSet(const LineWords& words, const Verb& verb) {
    // Tried first, as it is the one form with 4 words. "set T bcd" without a figure has 3, so it
    // goes on below and "bcd" is read as the value.
    if (words.Size() == 4 && words[2] == "bcd") return SetFigure{FigureWord(words[1], "token"), FigureWord(words[3], "figure")};
    Need(words, 3, 3, verb);
    return SetValue{FigureWord(words[1], "token"), ValueWord(words[2], "value")};
}

Command ParseRegister(const LineWords& words, const Verb& verb) {
    Need(words, 2, 3, verb);
    // A variable registered without a value starts at 0.
    return Register{std::string(words[1]), words.Size() == 3 ? ValueWord(words[2], "value") : 0.0};
}

Command ParseClick(const LineWords& words, const Verb& verb) {
    Need(words, 3, 4, verb);
    const std::size_t last = words.Size() - 1;
    // The point is the last two words in both forms, so it is read once: in "click 10 20" they are
    // words 1 and 2, in "click fuel 10 20" words 2 and 3, with word 1 left over as the gauge.
    const int x = Whole(words[last - 1], "x"), y = Whole(words[last], "y");
    if (words.Size() == 4) return ClickGauge{std::string(words[1]), x, y};
    return ClickPanel{x, y};
}

Command ParseFrame(const LineWords& words, const Verb& verb) {
    Need(words, 1, 2, verb);
    // The count is held to kAnyCount here; how many frames one line may run depends on the run's
    // options and is checked when the line is carried out.
    return RunFrames{words.Size() == 2 ? static_cast<int>(WholeWord(words[1], "frame count", kAnyCount)) : 1};
}

Command ParseQuery(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    return Query{std::string(words[1])};
}

Command ParseKill(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    return Kill{std::string(words[1])};
}

Command ParseSnapshot(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    NeedEnding(words[1], kPngPicture);
    return Snapshot{std::string(words[1])};
}

Command ParsePrint(const LineWords& words, const Verb& verb) {
    Need(words, 3, 3, verb);
    if (words[1] == "var") return PrintVar{FigureWord(words[2], "token")};
    if (words[1] == "named") return PrintNamed{std::string(words[2])};
    throw LineError{Expected(verb)};
}

// The words after "expect" go to the expectation parser, which has its own forms and errors, so
// the verb's row is not needed.
Command ParseExpect(const LineWords& words, const Verb&) { return ParseExpectation(ExpectationWords(words, 1)); }

Command ParseWindow(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    const auto kind = ParseHostWindowKind(std::string(words[1]));
    // An unknown kind gets a message with the permitted words in place of the general usage text.
    if (!kind) throw LineError{"window '" + std::string(words[1]) + "' is not 98, 2000 or none"};
    return OpenWindow{*kind};
}

// panel FILE.cfg, then "window N" and "allow-missing" in either order, each at most once.
Command ParsePanel(const LineWords& words, const Verb& verb) {
    if (words.Size() < 2) throw LineError{Expected(verb)};
    PlacePanel panel{.file = std::string(words[1])};
    for (std::size_t i = 2; i < words.Size(); ++i) {
        // A second "allow-missing" fails this test and the next one and ends in the usage error; a
        // second "window" does the same.
        if (words[i] == "allow-missing" && !panel.allow_missing) {
            panel.allow_missing = true;
        } else if (words[i] == "window" && !panel.window && i + 1 < words.Size()) {
            // The number is taken by moving i on, so the loop does not see it as an option: in
            // "panel a.cfg window 2 allow-missing", i goes from 2 to 3 here and then to 4. A
            // "window" with nothing after it fails the length test above.
            panel.window = static_cast<int>(WholeWord(words[++i], "window", {0, kLastWindowNumber}));
        } else {
            throw LineError{Expected(verb)};
        }
    }
    return panel;
}

Command ParseLights(const LineWords& words, const Verb& verb) {
    // Other words are refused here, so anything that is not "night" below must be "day".
    if (words.Size() != 2 || (words[1] != "night" && words[1] != "day")) throw LineError{Expected(verb)};
    return Lights{words[1] == "night"};
}

// Shared by fail and repair, so both refuse key 0, which marks the end of a failure list and
// cannot be a key.
std::uint32_t FailureKey(std::string_view word) {
    const std::uint32_t key = FigureWord(word, "failure key");
    if (key == 0) throw LineError{"failure key 0 ends a failure list; keys are 1 or more"};
    return key;
}

Command ParseFail(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    return FailKey{FailureKey(words[1])};
}

Command ParseRepair(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    return RepairKey{FailureKey(words[1])};
}

Command ParseModel(const LineWords& words, const Verb& verb) {
    if (words.Size() >= 2 && words[1] == "on") {
        // "model on" checks its own count and returns; the other forms test theirs in the
        // conditions, and whatever matches none of them reaches the usage error at the end.
        Need(words, 2, 3, verb);
        // An empty name stands for no profile given, and the runner then leaves the model's own in
        // place.
        return ModelOn{words.Size() == 3 ? std::string(words[2]) : std::string()};
    }
    if (words.Size() == 3 && words[1] == "units" && (words[2] == "metres" || words[2] == "feet")) return ModelUnits{words[2] == "metres"};
    // A flight name that is not known makes the inner test fail, and the line falls through to the
    // usage error.
    if (words.Size() == 3 && words[1] == "flight")
        if (const auto flight = SimModel::FlightNamed(words[2])) return ModelFlight{*flight};
    if (words.Size() == 3 && words[1] == "time") return ModelTime{SecondsWord(words[2], "model time")};
    if (words.Size() == 3 && words[1] == "altitude") {
        const double metres = ValueWord(words[2], "altitude");
        // Infinity and NaN are kept out here, since the altitude has no other range check on its
        // way to the model.
        if (!std::isfinite(metres)) throw LineError{"model altitude: metres must be a finite number"};
        return ModelAltitude{metres};
    }
    throw LineError{Expected(verb)};
}

Command ParseReinstall(const LineWords& words, const Verb& verb) {
    Need(words, 1, 1, verb);
    return Reinstall{};
}

Command ParseRate(const LineWords& words, const Verb& verb) {
    Need(words, 2, 2, verb);
    const double rate = ValueWord(words[1], "rate");
    // Negated for the same reason as the seconds test: a NaN rate must not pass.
    if (!(rate >= kLowestRate && rate <= kHighestRate))
        throw LineError{"the rate must be from " + NumberText(kLowestRate) + " to " + NumberText(kHighestRate) + " frames a second"};
    return SetRate{rate};
}

// wait SECONDS | wait [up to SECONDS] until CONDITION
Command ParseWait(const LineWords& words, const Verb& verb) {
    // Two words are taken as the plain form, so a bare "wait until" is refused as bad seconds.
    if (words.Size() == 2) return Wait{SecondsWord(words[1], "wait")};
    // Index of the word "until": 1 in the short form, 4 after "up to SECONDS".
    std::size_t until = 1;
    double limit = kDefaultWaitLimit;
    // More than 4 words guarantees that word 4 exists before it is compared with "until".
    if (words.Size() > 4 && words[1] == "up" && words[2] == "to") {
        limit = SecondsWord(words[3], "wait up to", false);
        until = 4;
    }
    // At least one word must follow "until". In "wait up to 5 until ..." the condition starts at
    // word 5, so 5 words are too few.
    if (words.Size() <= until + 1 || words[until] != "until") throw LineError{Expected(verb)};
    // The condition is kept twice: parsed, to be tested between frames, and as written, for the
    // log and the message when the limit runs out.
    return WaitUntil{ParseCondition(ExpectationWords(words, until + 1)), std::string(Trim(words.From(until + 1))), limit};
}

int Delay(std::string_view word) {
    const std::uint32_t delay = FigureWord(word, "delay");
    // Tested while still unsigned, so the narrowing to int cannot change the value. A delay of 0
    // passes, and the runner then works one out from the clock's rate.
    if (delay > kLongestFrameDelay) throw LineError{"record delay: at most " + std::to_string(kLongestFrameDelay) + " hundredths of a second"};
    return static_cast<int>(delay);
}

Command ParseRecord(const LineWords& words, const Verb& verb) {
    // Looked for before the file name, which would otherwise fail on its ending.
    if (words.Size() == 2 && words[1] == "end") return RecordEnd{};
    // The verb and file make two words and each option adds a pair, so the total is even. This
    // also guarantees that words[i + 1] exists in the loop.
    if (words.Size() < 2 || words.Size() % 2 != 0) throw LineError{Expected(verb)};
    NeedEnding(words[1], kGifAnimation);
    Record record{.file = std::string(words[1])};
    for (std::size_t i = 2; i < words.Size(); i += 2) {
        // Options may come in either order; one given twice keeps its last value.
        if (words[i] == "every") record.every = Whole(words[i + 1], "frame count");
        else if (words[i] == "delay") record.delay = Delay(words[i + 1]);
        else throw LineError{Expected(verb)};
    }
    // A count below 1 would name no frame to record, and the runner multiplies by it to get the
    // delay.
    if (record.every < 1) throw LineError{"record every: the count must be 1 or more"};
    return record;
}

Command ParseMoment(const LineWords& words, const Verb& verb) {
    if (words.Size() < 2) throw LineError{Expected(verb)};
    // Taken from the line's text rather than joined from words, so spacing inside the caption is
    // kept and just its ends are trimmed.
    return Moment{std::string(Trim(words.From(1)))};
}

Command ParseSheet(const LineWords& words, const Verb& verb) {
    if (!(words.Size() == 2 || (words.Size() == 4 && words[2] == "columns"))) throw LineError{Expected(verb)};
    NeedEnding(words[1], kPngPicture);
    // Two columns unless given; the test below keeps out zero and negative counts.
    const int columns = words.Size() == 4 ? Whole(words[3], "columns") : 2;
    if (columns < 1) throw LineError{"sheet columns: 1 or more"};
    return Sheet{std::string(words[1]), columns};
}

// Collected from the expectation kinds themselves, so a new kind appears in the help and in usage
// errors without a change to the table.
std::vector<LineForm> ExpectForms() {
    std::vector<LineForm> forms;
    for (const ExpectationKind& kind : ExpectationKinds()) forms.insert(forms.end(), kind.forms.begin(), kind.forms.end());
    return forms;
}

const std::vector<Verb>& Table() {
    // A row holds the verb, its forms, its parser and, for frame, a second spelling. Rows are
    // listed in the help in this order. Being static, the vector is built once, and because it is
    // const its rows do not move. A new verb needs a row and a parser here, and a handler in the
    // runner for its command type.
    static const std::vector<Verb> verbs = {
        {"place",
         {{"place MODULE[!GAUGE] at X Y [as NAME]", "load a module and place its gauge (the first unless named) at panel point X, Y"}},
         ParsePlace},
        {"panel",
         {{"panel FILE.cfg [window N] [allow-missing]",
           "place the gauges of a panel file's window N (its first unless given); allow-missing shows one that cannot be placed as a placeholder"}},
         ParsePanel},
        {"lights", {{"lights night|day", "night dims the panel and every element that is not lit; day, as at the start, shows all as drawn"}}, ParseLights},
        {"fail", {{"fail KEY", "fail a failure key (1: the instruments' electrical power): elements that list it take their action"}}, ParseFail},
        {"repair", {{"repair KEY", "repair a failed key"}}, ParseRepair},
        {"set",
         {{"set TOKEN VALUE", "set a simulator variable to a 64-bit float"},
          {"set TOKEN bcd FIGURE", "set a variable to a raw 32-bit figure, such as a BCD frequency"}},
         ParseSet},
        {"register", {{"register NAME [VALUE]", "register a named variable, as another gauge of the panel would"}}, ParseRegister},
        {"click",
         {{"click X Y", "a left-button press at a panel point"}, {"click GAUGE X Y", "a left-button press at a point of a gauge, in its own coordinates"}},
         ParseClick},
        {"frame", {{"frame [COUNT]", "COUNT frames (1 unless given): update, generate and draw of every gauge"}}, ParseFrame, "frames"},
        {"query", {{"query GAUGE", "run the gauge's query routine"}}, ParseQuery},
        {"kill", {{"kill GAUGE", "run the gauge's kill routine"}}, ParseKill},
        {"window", {{"window 98|2000|none", "the simulator main window the host has from now on"}}, ParseWindow},
        {"print", {{"print var TOKEN", "print a variable's value"}, {"print named NAME", "print a named variable's value"}}, ParsePrint},
        {"expect", ExpectForms(), ParseExpect},
        {"model",
         {{"model on [PROFILE]", "start the simulator model, before any gauge installs"},
          {"model units metres|feet", "set the units variable"},
          {"model flight profile|hold|manual", "what drives the altitude: the profile's clock, nothing (it holds), or model altitude lines"},
          {"model time SECONDS", "fly the profile from that time on, where a flight from its start would be then"},
          {"model altitude METRES", "put the aircraft at that altitude, in manual flight"}},
         ParseModel},
        {"reinstall", {{"reinstall", "kill every gauge and install it again where it stands, the variables kept"}}, ParseReinstall},
        {"rate", {{"rate FRAMES-PER-SECOND", "frames a second of virtual time from now on (" + NumberText(kDefaultRate) + " unless given)"}}, ParseRate},
        {"wait",
         {{"wait SECONDS", "run frames for that much virtual time"},
          {"wait [up to SECONDS] until CONDITION",
           "run frames until a condition (" + ConditionKindList() + ", as after expect) holds; " + NumberText(kDefaultWaitLimit) + " s at most unless given"}},
         ParseWait},
        {"snapshot", {{"snapshot FILE.png", "write the panel as last drawn"}}, ParseSnapshot},
        {"record",
         {{"record FILE.gif [every N] [delay CENTISECONDS]", "record every N-th frame into an animated GIF"},
          {"record end", "write the animation being recorded"}},
         ParseRecord},
        {"moment", {{"moment CAPTION", "keep the panel as it is now, with a caption, for a contact sheet"}}, ParseMoment},
        {"sheet", {{"sheet FILE.png [columns N]", "write the moments so far side by side"}}, ParseSheet},
    };
    return verbs;
}

const Verb* FindVerb(std::string_view word) {
    // Words must match exactly, capitals included. The test for an empty second spelling keeps an
    // empty word from matching rows that have none.
    for (const Verb& verb : Table())
        if (verb.word == word || (!verb.also.empty() && verb.also == word)) return &verb;
    return nullptr;
}

}  // namespace

// The span views the static table, so callers may keep it after the call.
std::span<const Verb> Verbs() { return Table(); }

std::string Expected(std::span<const LineForm> forms) {
    std::string text = "expected: ";
    // The bar goes before every form but the first: for set this gives "expected: set TOKEN VALUE
    // | set TOKEN bcd FIGURE".
    for (std::size_t i = 0; i < forms.size(); ++i) text += (i ? " | " : "") + forms[i].usage;
    return text;
}

// Takes the forms rather than a verb, so a caller with forms but no table row can use it too. Both
// bounds are inclusive.
void NeedWords(std::size_t count, std::size_t at_least, std::size_t at_most, std::span<const LineForm> forms) {
    if (count < at_least || count > at_most) throw LineError{Expected(forms)};
}

// Two lines for each form, the usage and, indented further, what it does. It reads the same table
// as ParseLine, so help and accepted verbs stay in step.
std::string LineFormsHelp() {
    std::string help;
    for (const Verb& verb : Table())
        for (const LineForm& form : verb.forms) help += "  " + form.usage + "\n      " + form.does + "\n";
    return help;
}

Command ParseLine(const LineWords& words) {
    // The line must have at least one word; blank lines have to be dropped before this is called.
    const Verb* verb = FindVerb(words[0]);
    if (verb == nullptr) throw LineError{"unknown command '" + std::string(words[0]) + "'"};
    // The row goes along with the words because the parsers quote its forms in their errors.
    return verb->parse(words, *verb);
}

}  // namespace host::scenario
