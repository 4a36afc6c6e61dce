// Reading the receiver frequencies once at install and handing them to the
// panel's other gauge, by name, on every update.
#include "bcd_number.h"
#include "frequencies.h"
#include "gauge_frame.h"

namespace gauge::kivo {

FrequencySet ReceiverFrequencies = {};

namespace {

// The simulator's BCD frequency variables: ADF main part and extension, VOR1, VOR2.
ModuleVar AdfMainVar = {.token = 16};
ModuleVar AdfExtensionVar = {.token = 18};
ModuleVar Vor1Var = {.token = 24};
ModuleVar Vor2Var = {.token = 27};

ModuleVar* const TokenVars[] = {&AdfMainVar, &AdfExtensionVar, &Vor1Var, &Vor2Var};

struct FrequencyBinding {
    const char* name;
    FrequencyField field;
    ModuleVar var;  // handed to the host with the name
    f64* value;     // the named variable's storage; NULL while nobody registered the name
};

FrequencyBinding Bindings[] = {
    {.name = "ADF1_FREQ", .field = &FrequencySet::adf1, .var = {}, .value = nullptr},
    {.name = "ADF2_FREQ", .field = &FrequencySet::adf2, .var = {}, .value = nullptr},
    {.name = "VOR1_FREQ", .field = &FrequencySet::vor1, .var = {}, .value = nullptr},
    {.name = "VOR2_FREQ", .field = &FrequencySet::vor2, .var = {}, .value = nullptr},
};

void DecodeFrequencies() {
    for (ModuleVar* var : TokenVars) Host().LookupVar(var);
    const f64 main_part = ReadBcdNumber(AdfMainVar);
    const f64 extension = ReadBcdNumber(AdfExtensionVar);
    // An extension of 100 or more carries the thousands digit.
    ReceiverFrequencies.adf1 = extension < 100.0 ? main_part + extension / 10.0 : (main_part + 1000.0) + (extension - 100.0) / 10.0;
    ReceiverFrequencies.adf2 = ReceiverFrequencies.adf1;
    ReceiverFrequencies.vor1 = (ReadBcdNumber(Vor1Var) + 10000.0) / 100.0;
    ReceiverFrequencies.vor2 = (ReadBcdNumber(Vor2Var) + 10000.0) / 100.0;
}

}  // namespace

void BindAndDecode() {
    for (ModuleVar* var : TokenVars) Host().InitializeVar(var);
    for (FrequencyBinding& binding : Bindings) Host().InitializeVarByName(&binding.var, binding.name);
    for (FrequencyBinding& binding : Bindings) binding.value = static_cast<f64*>(binding.var.value_ptr);
    DecodeFrequencies();
}

void PublishFrequencies() {
    for (const FrequencyBinding& binding : Bindings)
        if (binding.value != nullptr) *binding.value = ReceiverFrequencies.*binding.field;
}

}  // namespace gauge::kivo
