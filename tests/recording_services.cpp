/*
 * Stands in for the host's service table: each service writes its name and arguments to the live
 * recorder, and a few also write a value back into the module's record. The constructor fills the
 * table and makes its object the active one, which the free functions reach through a shared
 * pointer. A module must therefore call the table only while that recorder lives, and only one may
 * exist at a time. Tests read the calls afterwards, in the order they were made.
 */
#include "recording_services.h"

#include <stdexcept>

namespace testing_support {
namespace {

using namespace gauge;

RecordingServices* active = nullptr;

template <class... Args>
void Record(const char* service, Args... args) {
    // Arguments are pointers and integers alike, so one C-style cast turns either into an integer.
    // For a pointer only the address is kept, not what it points to.
    active->calls.push_back({service, {(std::uintptr_t)(args)...}});
}

void GAUGE_CALL Query(ElementHeader* root) { Record("ElementListQuery", root); }
void GAUGE_CALL Install(ElementHeader* root, ResourceHandle resources) {
    Record("ElementListInstall", root, resources);
    // The kind is checked before the cast because the root may be another sort of element, without
    // this image field.
    if (root->kind == kStaticImage) reinterpret_cast<StaticImageElement*>(root)->image = &active->image;
}
void GAUGE_CALL Initialize(ElementHeader* root) { Record("ElementListInitialize", root); }
void GAUGE_CALL Update(ElementHeader* root) { Record("ElementListUpdate", root); }
void GAUGE_CALL Generate(ElementHeader* root, u32 phase) { Record("ElementListGenerate", root, phase); }
void GAUGE_CALL Plot(ElementHeader* root) { Record("ElementListPlot", root); }
void GAUGE_CALL Kill(ElementHeader* root) { Record("ElementListKill", root); }
void GAUGE_CALL MouseInstall(MouseRect* list, GaugeHeader* header, PixelSize* size) { Record("MouseListInstall", list, header, size); }
void GAUGE_CALL MouseRegister(MouseRect* list, GaugeHeader* header) { Record("MouseListRegister", list, header); }
void GAUGE_CALL MouseUnregister(MouseRect* list, GaugeHeader* header) { Record("MouseListUnregister", list, header); }
void GAUGE_CALL KeyEvent(u32 id, u32 value) { Record("TriggerKeyEvent", id, value); }
void GAUGE_CALL InitVar(ModuleVar* var) {
    Record("InitializeVar", var, var->token);
    var->value = active->variable_value;
}
void GAUGE_CALL InitVarByName(ModuleVar* var, const char* name) { Record("InitializeVarByName", var, name); }
void GAUGE_CALL Lookup(ModuleVar* var) {
    Record("LookupVar", var, var->token);
    var->value = active->variable_value;
}
// Fills the slots that have no recording function of their own, so that a call to one appears as
// "unsupported" in the list instead of jumping through an unset pointer.
void GAUGE_CALL Unexpected() { Record("unsupported"); }

}  // namespace

RecordingServices::RecordingServices() {
    // Throws before active changes, and a failed constructor runs no destructor, so the first
    // recorder stays in force.
    if (active) throw std::logic_error("one recording table at a time");
    active = this;
    for (auto& slot : table_.slots_0_23) slot = Unexpected;
    table_.slot_30 = table_.slot_35 = table_.slot_37 = Unexpected;
    for (auto& slot : table_.slots_41_63) slot = Unexpected;
    table_.ElementListQuery = Query;
    table_.ElementListInstall = Install;
    table_.ElementListInitialize = Initialize;
    table_.ElementListUpdate = Update;
    table_.ElementListGenerate = Generate;
    table_.ElementListPlot = Plot;
    table_.ElementListKill = Kill;
    table_.MouseListInstall = MouseInstall;
    table_.MouseListRegister = MouseRegister;
    table_.MouseListUnregister = MouseUnregister;
    table_.TriggerKeyEvent = KeyEvent;
    table_.InitializeVar = InitVar;
    table_.InitializeVarByName = InitVarByName;
    table_.LookupVar = Lookup;
}

RecordingServices::~RecordingServices() { active = nullptr; }

std::vector<std::string> RecordingServices::Names() const {
    std::vector<std::string> names;
    for (const auto& call : calls) names.push_back(call.service);
    return names;
}

}  // namespace testing_support
