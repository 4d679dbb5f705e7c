#include "base/Utilities/StateField.h"

#include "base/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void AbortOutsideRun(const char* what, const char* area)
{
    const std::string message = std::string(what) + " was used outside a run" +
                                (area != nullptr ? std::string(" of ") + area : std::string()) +
                                ": its area's state is made by its start-up step and ends with its clean-up";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, LogModeError | LogModeNoStackTrace, 0, 0);
    // Also straight to the error stream: a log observer (a test's capture) may keep the entry.
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
}
