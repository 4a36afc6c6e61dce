/*
 * Turns the words of an expect line into a command, and the same words after 'wait until' into a
 * condition. The table kKinds drives both: the first word picks an entry, whose forms feed the
 * usage messages and whose one parser does the reading. Entries with a condition parser serve both
 * entry points, while those with only the other parser serve expect lines alone. Input that does
 * not fit leaves as a LineError.
 */
#include "expectation_lines.h"

namespace host::scenario {
namespace {

// The counts include the kind word itself, so 'var TOKEN VALUE' is 3 words.
void Need(const ExpectationWords& words, std::size_t at_least, std::size_t at_most, const ExpectationKind& kind) {
    NeedWords(words.Size(), at_least, at_most, kind.forms);
}

// VALUE [within TOLERANCE], from words[at] to the end.
Compared ReadCompared(const ExpectationWords& words, std::size_t at, const ExpectationKind& kind) {
    // Reads words[at] without a test, so callers first make sure through Need that it is there.
    Compared compared{.value = ValueWord(words[at], "value")};
    if (words.Size() == at + 1) return compared;
    // With at = 2, 3 words are an exact value and 5 a value with tolerance; 4 words pass Need(3,
    // 5) and are refused here.
    if (words.Size() != at + 3 || words[at + 1] != "within") throw LineError{Expected(kind.forms)};
    compared.tolerance = ValueWord(words[at + 2], "tolerance");
    // Written as a negation so that NaN, for which >= is false, is refused too.
    if (!(compared.tolerance >= 0)) throw LineError{"tolerance must not be negative"};
    return compared;
}

ElementSelector ReadElement(std::string_view word) {
    if (!word.empty() && word[0] == '#') return {true, FigureWord(word.substr(1), "element number")};
    return {false, FigureWord(word, "bitmap id")};
}

Condition ParseVar(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 3, 5, kind);
    return VarHolds{FigureWord(words[1], "token"), ReadCompared(words, 2, kind)};
}

Condition ParseNamed(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 3, 5, kind);
    const std::string name(words[1]);
    // Tested before the comparison, which would try to read the word as a number.
    if (words.Size() == 3 && words[2] == "unregistered") return NamedUnregistered{name};
    return NamedHolds{name, ReadCompared(words, 2, kind)};
}

Condition ParseValue(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 4, 6, kind);
    return ElementShows{std::string(words[1]), ReadElement(words[2]), ReadCompared(words, 3, kind)};
}

Condition ParseFlag(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 3, 3, kind);
    // shown and hidden share this parser; the kind's own word decides the flag.
    return ElementHidden{std::string(words[1]), ReadElement(words[2]), kind.word == "hidden"};
}

Command ParseEvent(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 3, 3, kind);
    return ExpectEvent{FigureWord(words[1], "event id"), FigureWord(words[2], "event value")};
}

Command ParseNoEvents(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 1, 1, kind);
    return ExpectNoEvents{};
}

Command ParseSounds(const ExpectationWords& words, const ExpectationKind& kind) {
    Need(words, 2, 2, kind);
    return ExpectSounds{static_cast<int>(WholeWord(words[1], "sound count", kAnyCount))};
}

// Each entry sets exactly one of the two parsers, since ParseExpectation calls other whenever
// condition is null. The order here is also the order of the kinds in messages.
const ExpectationKind kKinds[] = {
    {"event", {{"expect event ID VALUE", "the next event not yet expected was ID with VALUE"}}, nullptr, ParseEvent},
    {"no-events", {{"expect no-events", "no event was sent that was not expected"}}, nullptr, ParseNoEvents},
    {"var", {{"expect var TOKEN VALUE [within TOLERANCE]", "a variable holds VALUE, exactly or within TOLERANCE"}}, ParseVar},
    {"named",
     {{"expect named NAME VALUE [within TOLERANCE]", "a named variable holds VALUE"},
      {"expect named NAME unregistered", "no gauge registered NAME"}},
     ParseNamed},
    {"value", {{"expect value GAUGE ELEMENT VALUE [within TOLERANCE]", "the value an element showed at the last update"}}, ParseValue},
    {"shown", {{"expect shown GAUGE ELEMENT", "an element's hidden flag is clear (ELEMENT: a bitmap id, or #N in tree order)"}}, ParseFlag},
    {"hidden", {{"expect hidden GAUGE ELEMENT", "an element's hidden flag is set"}}, ParseFlag},
    {"sounds", {{"expect sounds COUNT", "COUNT sounds started since the last 'expect sounds'"}}, nullptr, ParseSounds},
};

std::string KindList() {
    std::string list;
    for (const ExpectationKind& kind : kKinds) list += (list.empty() ? "" : ", ") + std::string(kind.word);
    return list;
}

// The kind named by `word`; a LineError listing the kinds when there is none.
const ExpectationKind& KindNamed(std::string_view word) {
    for (const ExpectationKind& kind : kKinds)
        if (kind.word == word) return kind;
    throw LineError{"unknown expectation '" + std::string(word) + "' (" + KindList() + ")"};
}

}  // namespace

std::span<const ExpectationKind> ExpectationKinds() { return kKinds; }

std::string ConditionKindList() {
    std::vector<std::string_view> words;
    for (const ExpectationKind& kind : kKinds)
        if (kind.condition) words.push_back(kind.word);
    std::string list;
    // The i == 0 test comes first so that a lone kind gets no separator; of five kinds, the last
    // gets ' or ' and the middle three a comma.
    for (std::size_t i = 0; i < words.size(); ++i) list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
    return list;
}

Command ParseExpectation(const ExpectationWords& words) {
    if (words.Size() == 0) throw LineError{"expect what? (" + KindList() + ")"};
    const ExpectationKind& kind = KindNamed(words[0]);
    if (kind.condition) return Expect{kind.condition(words, kind)};
    return kind.other(words, kind);
}

Condition ParseCondition(const ExpectationWords& words) {
    // The caller must pass at least one word; unlike ParseExpectation, this does not test for it.
    const ExpectationKind& kind = KindNamed(words[0]);
    if (kind.condition == nullptr) throw LineError{"wait until takes " + ConditionKindList()};
    return kind.condition(words, kind);
}

}  // namespace host::scenario
