// A material's saved property sheet read from the bytes.

#include "fuzz/FuzzTarget.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartPropertyNamesOnce();
    return FuzzSavedPropertySheet(data, size);
}
