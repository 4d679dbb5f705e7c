// What the shared replay test (ReplayTests.cpp) needs of its target, from the target's build.

#include <cstddef>

extern const size_t kFuzzMaxLen = ZEMRA_FUZZ_MAX_LEN;
extern const char* const kFuzzRegressions = ZEMRA_FUZZ_REGRESSIONS;
