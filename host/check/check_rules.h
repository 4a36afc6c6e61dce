// The rules `gauge-host check` holds a module's static records to, each with
// a name that findings carry and a hint on how to mend a record that breaks it.
#pragma once

#include <span>
#include <string>

namespace host::check {

struct CheckRule {
    const char* name;  // "needle-scale"
    std::string rule;  // what a sound module has
    std::string fix;   // what to change when it has not
};

std::span<const CheckRule> CheckRules();
const CheckRule* FindRule(const std::string& name);  // NULL for a name not in the table

// What one check found: which rule, which record, and what is wrong with it.
// A note is no fault of the module: what could not be checked, or what a
// record does that its author may have meant.
struct Finding {
    std::string rule;
    std::string where;  // "Qarv.Lumo.Ralt: background > height needle > scale[6]"
    std::string what;
    bool note = false;
};

}  // namespace host::check
