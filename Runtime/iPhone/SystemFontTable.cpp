#include "Runtime/iPhone/SystemFontTable.h"

void AddSystemFontEntry(SystemFontTable& table, const char* fileName, int32_t faceIndex,
                        const char* familyName, const char* styleName, int32_t styleFlags, int32_t faceFlags)
{
    table[fileName][faceIndex] = SystemFontFace{familyName, styleName, styleFlags, faceFlags};
}
