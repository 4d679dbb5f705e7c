// Fuzzer binaries: expected failures of the readers log errors; printing each one would slow
// the run to a crawl and bury the sanitizer's report.

#include "base/Utilities/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogEntryObserver([](int, const char*, int, int, void*) { return true; }, nullptr);
    return 0;
}
