// The SQLite ODBC driver leaks what it reads of a data source's settings when it connects by
// DSN: it loads the driver manager's setup library (libodbcinst) for that and unloads it
// again, so the leak would be reported against an unknown module. Keeping the library loaded
// names it, and the leak sanitizer asks the hook below for the leaks that are not ours.

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() { return "leak:libodbcinst.so\n"; }

namespace {
[[maybe_unused]] void* const kSetupLibrary = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
}  // namespace
