// The preference file read as a typed key-value store. What reads must write back to bytes
// that read to the same values.

#include "fuzz/FuzzTarget.h"
#include "platform/prefs/TypedKeyValueStore.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<std::string, TypedKeyValueStore::Value> values;
    if (!TypedKeyValueStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size), values))
        return 0;
    const std::string written = TypedKeyValueStore::Serialize(values);
    std::map<std::string, TypedKeyValueStore::Value> again;
    if (!TypedKeyValueStore::Parse(written, again) || TypedKeyValueStore::Serialize(again) != written)
        __builtin_trap();
    return 0;
}
