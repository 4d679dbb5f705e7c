// What the shared modes (FuzzMain.cpp) need of their target, from the target's build.

#include <cstddef>

extern const size_t kFuzzMaxLen = ZEMRA_FUZZ_MAX_LEN;
extern const char* const kFuzzRegressions = ZEMRA_FUZZ_REGRESSIONS;
