// Crashes in module code, caught as the system's exceptions before any
// handler of the module's or the runtime's sees them.
#include <cstdio>

#include "module_call.h"
#include "winapi/platform.h"

namespace host {
namespace {

// Null marks an exception the handler leaves alone. A vectored handler also sees exceptions that
// are raised and handled in normal running, such as C++ throws, so a code belongs here only if it
// means a crash.
const char* ExceptionText(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "exception 0xC0000005 (an access violation: memory it may not touch)";
        case EXCEPTION_IN_PAGE_ERROR: return "exception 0xC0000006 (a page that could not be read, such as a file cut short under its mapping)";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "exception 0xC000001D (an illegal instruction: code that is not code)";
        case EXCEPTION_PRIV_INSTRUCTION: return "exception 0xC0000096 (a privileged instruction)";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "exception 0xC0000094 (a whole-number division by zero)";
        case EXCEPTION_INT_OVERFLOW: return "exception 0xC0000095 (a whole-number overflow)";
        case EXCEPTION_STACK_OVERFLOW: return "exception 0xC00000FD (a stack overflow)";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "exception 0x80000002 (a misaligned access)";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "exception 0xC000008C (array bounds exceeded)";
        default: return nullptr;
    }
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
    const char* text = ExceptionText(exception->ExceptionRecord->ExceptionCode);
    if (text == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    char report[1024];
    const unsigned long length = ComposeCrashReport(report, sizeof report, text);
    // No module code was running, or host code was running inside it, so the search goes on to the
    // other handlers.
    if (length == 0) return EXCEPTION_CONTINUE_SEARCH;
    std::fflush(stdout);  // what the command printed before the crash comes first
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), report, static_cast<DWORD>(length), &wrote, nullptr);
    // Ends the process without running exit handlers or the DLLs' detach code, which after the
    // crash could run the broken module again.
    TerminateProcess(GetCurrentProcess(), kModuleCrashExitStatus);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// The flag keeps a second call from registering the handler twice.
void ReportModuleCrashes() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The 1 puts the handler at the front of the list, ahead of vectored handlers registered
    // earlier.
    AddVectoredExceptionHandler(1, OnException);
}

}  // namespace host
