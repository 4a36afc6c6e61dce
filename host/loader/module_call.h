// Which module code runs, so that a crash in it is reported rather than
// merely suffered: the host marks every call into a module with the module,
// the gauge, the routine and what the call is for, and a crash while such a
// call runs prints them with the signal and ends the process with a status
// of its own. Nothing is resumed after such a crash: the module may have
// written anywhere, so the process state is not to be trusted.
#pragma once

namespace host {

// The exit status of a process that stopped at a crash in module code.
inline constexpr int kModuleCrashExitStatus = 3;

struct ModuleCallSite {
    const char* module;
    const char* gauge;
    const char* routine;
    const char* detail;
    const ModuleCallSite* outer;  // the call this one runs inside, if any
    int outer_host_depth;         // how deep in host code the outer call was
};

// While it lives, module code runs for this call. The texts must outlive the
// scope (they are read when the module crashes, without copying). Scopes nest.
class ModuleCallScope {
public:
    // `gauge` and `detail` may be NULL: a module's own load, a callback of no element.
    ModuleCallScope(const char* module, const char* gauge, const char* routine, const char* detail = nullptr);
    ~ModuleCallScope();
    ModuleCallScope(const ModuleCallScope&) = delete;
    ModuleCallScope& operator=(const ModuleCallScope&) = delete;

private:
    ModuleCallSite site_;
};

// While it lives, the host's own code runs inside a module call (a service
// the module called): a crash there is the host's fault, not the module's, and
// goes to whatever handled crashes before.
class HostCodeScope {
public:
    HostCodeScope();
    ~HostCodeScope();
    HostCodeScope(const HostCodeScope&) = delete;
    HostCodeScope& operator=(const HostCodeScope&) = delete;
};

// From now on a crash in module code prints, on standard error,
//   gauge-host: module code crashed: MODULE, gauge GAUGE, ROUTINE (DETAIL): SIGNAL
// and ends the process with kModuleCrashExitStatus. A crash anywhere else
// goes on to the handler there was before.
void ReportModuleCrashes();

// The report's first line for a crash at `signal_text` in the call running
// now, written into `buffer` without allocating (a signal handler writes it);
// 0 when no module code runs, or host code runs inside it. For the platform's handler.
unsigned long ComposeCrashReport(char* buffer, unsigned long size, const char* signal_text);

}  // namespace host
