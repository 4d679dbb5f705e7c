#pragma once
// The device's system fonts: font file base name -> face index -> the face's family,
// style and flags. The shell fills it; the font system looks a file's faces up in it.
// The texts are not copied: they are the program's constant texts.

#include <cstdint>
#include <map>
#include <string>

struct SystemFontFace
{
    const char* familyName = nullptr;
    const char* styleName = nullptr;
    int32_t styleFlags = 0; // 1 italic, 2 bold
    int32_t faceFlags = 0;
};

// Files ordered by byte comparison, faces by ascending index.
using SystemFontTable = std::map<std::string, std::map<int32_t, SystemFontFace>>;

// Creates the entries when missing and overwrites all four values.
void AddSystemFontEntry(SystemFontTable& table, const char* fileName, int32_t faceIndex,
                        const char* familyName, const char* styleName, int32_t styleFlags, int32_t faceFlags);
