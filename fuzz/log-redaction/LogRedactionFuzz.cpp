// Lines of the game's logger, which carry server replies and payloads: the masking of secret
// values runs over any text.

#include "fuzz/FuzzTarget.h"
#include "game/Framework/DebugLog.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = debug::Redact(text);
    // Masking what is already masked changes nothing.
    if (debug::Redact(shown) != shown)
        __builtin_trap();
    return 0;
}
