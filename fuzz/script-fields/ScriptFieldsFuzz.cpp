// A script instance's serialized fields read from the bytes (every field kind, nested classes,
// arrays and lists), then written, remapped and described.

#include "fuzz/FuzzTarget.h"
#include "testing/script-classes/ScriptFieldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzScriptFieldsRead(data, size);
}
