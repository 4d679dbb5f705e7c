#pragma once
// A test's player runs keep their preferences in a file of the test's own, never in the
// developer's: the setting "prefs.file" through its environment variable, which the player
// started in this process reads at its start-up and every player executable the test starts
// inherits. Each run's test names a file in its own temporary folder and forgets it at the
// end (a later run of the same test reading the same file sees what the earlier one wrote).

#include <cstdlib>
#include <string>

namespace PlayerTesting
{
constexpr const char* kPreferenceFileVariable = "ZEMRA_PREFS_FILE";

inline void UsePreferenceFile(const std::string& path)
{
    setenv(kPreferenceFileVariable, path.c_str(), 1);
}

inline void ForgetPreferenceFile()
{
    unsetenv(kPreferenceFileVariable);
}
} // namespace PlayerTesting
