// The one table of scenario verbs: the scenario page's tables of lines and
// `gauge-host run --help` list exactly its forms.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "child_process.h"
#include "module_paths.h"
#include "scenario_verbs.h"

namespace {

// Compares the table of scenario verbs with the two places that describe it to a reader, the
// scenario page and the output of `run --help`. TableForms gathers the usage text of every form,
// and PageForms reads the same kind of set out of the page, with FirstCell to undo the escaping of
// a table row. The page is compared both ways, so a form missing from it and a form left behind in
// it both fail. The last test checks the table itself.
std::set<std::string> TableForms() {
    std::set<std::string> forms;
    for (const host::scenario::Verb& verb : host::scenario::Verbs())
        for (const host::scenario::LineForm& form : verb.forms) forms.insert(form.usage);
    return forms;
}

// The first cell of a table row, with "\|" read as "|".
std::string FirstCell(const std::string& row) {
    std::string cell;
    // Starts past the row's opening bar. A cell `window 98\|2000\|none` comes out as `window
    // 98|2000|none`, the way the table of verbs spells it.
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            break;
        } else {
            cell += row[i];
        }
    }
    return cell;
}

// Every `code` in the first column of the scenario page's tables of lines.
std::set<std::string> PageForms() {
    std::ifstream in(testing_support::SourcePath("docs/scenarios.md"));
    std::set<std::string> forms;
    bool in_fence = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) in_fence = !in_fence;
        // Tables inside a fenced block are examples and are passed over, as are heading and ruler
        // rows, which do not begin with a code cell.
        if (in_fence || line.rfind("| `", 0) != 0) continue;
        const std::string cell = FirstCell(line);
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            forms.insert(cell.substr(open + 1, close - open - 1));
            // Moves on to the closing tick, so the next search starts after it and the words
            // between two codes are not read as a code.
            open = close;
        }
    }
    return forms;
}

TEST(ScenarioVerbs, TheScenarioPageListsEveryFormOfTheTableAndNoOther) {
    const std::set<std::string> page = PageForms();
    // A page that cannot be opened also gives an empty set; stopping here reports that once, not
    // once for each form.
    ASSERT_FALSE(page.empty()) << "no table of scenario lines found in docs/scenarios.md";
    for (const std::string& form : TableForms()) EXPECT_TRUE(page.contains(form)) << "docs/scenarios.md does not list: " << form;
    for (const std::string& form : page) EXPECT_TRUE(TableForms().contains(form)) << "docs/scenarios.md lists what no verb reads: " << form;
}

TEST(ScenarioVerbs, RunHelpListsEveryForm) {
    const testing_support::ChildRun help = testing_support::RunChild(GAUGE_HOST_PROGRAM, {"run", "--help"});
    ASSERT_EQ(help.exit_code, 0) << help.output;
    const std::string& text = help.output;
    // The line breaks and indents on both sides make the form fill a whole line, so one that
    // merely begins a longer form is not counted as listed.
    for (const std::string& form : TableForms()) EXPECT_NE(text.find("\n  " + form + "\n      "), std::string::npos) << form;
}

TEST(ScenarioVerbs, EachVerbIsListedOnceAndEachFormBeginsWithIt) {
    std::set<std::string_view> words;
    for (const host::scenario::Verb& verb : host::scenario::Verbs()) {
        EXPECT_FALSE(verb.forms.empty()) << verb.word;
        EXPECT_NE(verb.parse, nullptr) << verb.word;
        // The insertion reports false for a word already in the set, which is how a second entry
        // for a verb shows.
        EXPECT_TRUE(words.insert(verb.word).second) << verb.word << " twice";
        for (const auto& form : verb.forms)
            EXPECT_TRUE(form.usage == verb.word || form.usage.rfind(std::string(verb.word) + " ", 0) == 0) << form.usage;
    }
}

}  // namespace
