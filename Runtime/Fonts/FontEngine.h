#pragma once
// The layer between fonts and FreeType: the library's start and stop with the engine's
// allocator, the faces of a font's own file, the search for a face that has a character
// (the font's names, its fallback fonts, the device's system fonts by family and style, a
// fixed list of fallback families), and the rendering of one glyph into 8-bit coverage.
// Main thread only; the library and the system font table belong to the font area's state and
// end with its clean-up.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FT_FaceRec_;
using FontFace = FT_FaceRec_*;
class Font;
template <class T> class PPtr;

struct FontFaceKey
{
    std::string family;
    int32_t style = 0; // FontStyle bits
    bool operator<(const FontFaceKey& o) const
    {
        return family != o.family ? family < o.family : style < o.style;
    }
};

// The faces one font opened, by family and style; a null face remembers a failed open.
using FontFaceCache = std::map<FontFaceKey, FontFace>;
void CloseFontFaces(FontFaceCache& cache);

// What the device knows of one face of a system font file without opening it.
struct SystemFontFaceInfo
{
    std::string family;
    std::string styleName;
    int32_t styleFlags = 0; // FreeType style flags: 1 italic, 2 bold
    int32_t faceFlags = 0;  // FreeType face flags: 1 scalable
};
// File base name -> face index -> information.
using BuiltinSystemFontList = std::map<std::string, std::map<int32_t, SystemFontFaceInfo>>;

// The device's font folders (scanned, not recursively, for .ttf .ttc .otf .dfont) and its
// list of known faces. The defaults are Debian's Liberation, WenQuanYi and DejaVu folders
// and an empty list. Set while the font area runs (false, with an error, when it does not),
// before the first face search; the table is built once.
[[nodiscard]] bool SetSystemFontFolders(const std::vector<std::string>& folders);
[[nodiscard]] bool SetBuiltinSystemFontList(const BuiltinSystemFontList& list);

// Start-up and shutdown of the font engine (the Font class's callbacks).
void InitializeFontEngine();
void CleanupFontEngine();
[[nodiscard]] bool IsFontEngineStarted();

FontFace GetFontFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                                 const std::vector<PPtr<Font>>& fallbacks, int32_t style, uint32_t ch);

struct GlyphBitmap
{
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    float vertX = 0.0f, vertY = 0.0f, vertWidth = 0.0f, vertHeight = 0.0f;
    float advance = 0.0f;
};
// The coverage image of ch at size pixels (0: the font's size) and style, valid until the
// next call; null when nothing can be rendered or the glyph is empty (metrics still set).
const uint8_t* GetGlyphBitmap(Font& font, uint32_t ch, int32_t size, int32_t style, GlyphBitmap& out);

int32_t GetFreeTypeLoadFlags(int32_t renderingMode);

// Opens face 0 of a font file in memory; null when FreeType cannot read it. The bytes
// must outlive the face.
FontFace OpenMemoryFace(const uint8_t* data, size_t size);
std::string GetFaceFamilyName(FontFace face);
int32_t GetFaceStyle(FontFace face);
void CloseFace(FontFace face);

// The family and line metrics of face 0 of a font file at a pixel size: ascender and line
// height in pixels. False when FreeType cannot read the file.
[[nodiscard]] bool MeasureFontFileMetrics(const uint8_t* data, size_t size, int32_t pixelSize,
                                          std::string& family, float& ascent, float& lineHeight);
