/*
 * Keeps a chain of the module calls now running and composes the crash text from the innermost.
 * ModuleCallScope links its site in at the head, and HostCodeScope counts the host code running
 * inside that call. Both undo their change on destruction, so scopes must end in the reverse order
 * of their start.
 */
#include "module_call.h"

namespace host {
namespace {

// Read by the crash handler, so plain words it can read at any moment.
const ModuleCallSite* volatile current_site = nullptr;
volatile int host_code_depth = 0;

// Put leaves room for the closing NUL and cuts what does not fit: a 10-byte buffer takes 9
// characters.
struct Writer {
    char* at;
    char* end;
    void Put(const char* text) {
        while (text != nullptr && *text != '\0' && at + 1 < end) *at++ = *text++;
    }
};

}  // namespace

ModuleCallScope::ModuleCallScope(const char* module, const char* gauge, const char* routine, const char* detail)
    : site_{module, gauge, routine, detail, current_site, host_code_depth} {
    // The module is what runs now, even when host code made the call, so counting starts again at
    // 0 and the destructor restores the outer depth.
    host_code_depth = 0;
    current_site = &site_;
}

ModuleCallScope::~ModuleCallScope() {
    current_site = site_.outer;
    host_code_depth = site_.outer_host_depth;
}

HostCodeScope::HostCodeScope() { host_code_depth = host_code_depth + 1; }
HostCodeScope::~HostCodeScope() { host_code_depth = host_code_depth - 1; }

unsigned long ComposeCrashReport(char* buffer, unsigned long size, const char* signal_text) {
    const ModuleCallSite* site = current_site;
    if (site == nullptr || host_code_depth > 0 || size == 0) return 0;
    Writer out{buffer, buffer + size};
    out.Put("gauge-host: module code crashed: ");
    out.Put(site->module);
    if (site->gauge != nullptr) {
        out.Put(", gauge ");
        out.Put(site->gauge);
    }
    out.Put(", ");
    out.Put(site->routine);
    if (site->detail != nullptr) {
        out.Put(" (");
        out.Put(site->detail);
        out.Put(")");
    }
    out.Put(": ");
    out.Put(signal_text);
    out.Put("\ngauge-host: stopped: after a crash in module code nothing of the process can be trusted (exit status 3)\n");
    *out.at = '\0';
    return static_cast<unsigned long>(out.at - buffer);
}

static_assert(kModuleCrashExitStatus == 3, "the report's text gives the status");

}  // namespace host
