// A service table that records every call a module makes, for checking the
// order of the frame's routines without a real host.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "services.h"

namespace testing_support {

struct ServiceCall {
    std::string service;
    std::vector<std::uintptr_t> args;
};

class RecordingServices {
public:
    RecordingServices();
    ~RecordingServices();
    gauge::PanelServices* Table() { return &table_; }

    std::vector<ServiceCall> calls;
    // What ElementListInstall stores into a static image's `image` field.
    gauge::ImageRecordHead image{0, {65, 149}};
    // Value LookupVar and InitializeVar give every variable.
    double variable_value = 0.0;

    std::vector<std::string> Names() const;
    void Clear() { calls.clear(); }

private:
    gauge::PanelServices table_;
};

}  // namespace testing_support
