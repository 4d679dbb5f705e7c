// A font from the bytes: a font file opened through FreeType by a dynamic font (byte 0 = 0),
// or a stored Font read by its transfer (byte 0 = 1); then requests, queries and a layout.

#include "fuzz/FuzzTarget.h"
#include "testing/font-fuzz/FontFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzFontRead(data, size);
}
