#include "Runtime/Fonts/FontEngine.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontsState.h"
#include "base/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
// Glyphs above this many pixels are not rendered: no texture could hold them, and the
// 26.6 size passed to FreeType must stay within 32 bits.
constexpr int32_t kMaxGlyphPixelSize = 2048;

struct SystemFontLocation
{
    std::string path;
    int32_t faceIndex = 0;
};
using SystemFontTable = std::map<FontFaceKey, SystemFontLocation>;

std::vector<std::string> DefaultFontFolders()
{
    return {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/wqy",
            "/usr/share/fonts/truetype/dejavu"};
}
} // namespace

struct FontEngineState
{
    FT_Library library = nullptr;
    FT_Memory memory = nullptr; // the record FreeType keeps, in a block of ours
    bool started = false;
    FT_Bitmap conversion{};
    bool conversionCreated = false;
    // What the device was told (SetSystemFontFolders, SetBuiltinSystemFontList), and what the
    // running engine scanned and keeps.
    std::vector<std::string> configuredFolders = DefaultFontFolders();
    BuiltinSystemFontList configuredBuiltinList;
    std::vector<std::string> folders;
    std::unique_ptr<BuiltinSystemFontList> builtinList;
    std::unique_ptr<std::vector<std::string>> fallbackFamilies;
    std::unique_ptr<SystemFontTable> systemTable;
};

namespace
{
// Null while the font area is not started.
FontEngineState* RunningFontEngine()
{
    Zemra::FontsState* area = Zemra::GetFontsState();
    return area != nullptr ? area->engine : nullptr;
}

// Only reached below an entry point that found the engine's state.
FontEngineState& State()
{
    return *RunningFontEngine();
}

void* FreeTypeAllocate(FT_Memory, long size)
{
    return MemoryAllocate(static_cast<size_t>(size), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory,
                          __FILE__, __LINE__);
}
void FreeTypeFree(FT_Memory, void* block)
{
    MemoryFree(block, kMemFont);
}
void* FreeTypeReallocate(FT_Memory, long, long newSize, void* block)
{
    return MemoryReallocate(block, static_cast<size_t>(newSize), 16, kMemFont,
                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

int InitFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& record)
{
    FontEngineState& state = State();
    state.memory = static_cast<FT_Memory>(FreeTypeAllocate(nullptr, sizeof(FT_MemoryRec_)));
    if (state.memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *state.memory = record;
    const FT_Error error = FT_New_Library(state.memory, &library);
    if (error != 0)
    {
        FreeTypeFree(nullptr, state.memory);
        state.memory = nullptr;
        library = nullptr;
        return error;
    }
    FT_Add_Default_Modules(library);
    return 0;
}

const std::vector<std::string>& GetFallbackFontFamilies()
{
    FontEngineState& state = State();
    if (!state.fallbackFamilies)
        state.fallbackFamilies = std::make_unique<std::vector<std::string>>();
    if (state.fallbackFamilies->empty())
        *state.fallbackFamilies = {"Arial",
                                   "Arial Unicode MS",
                                   "Microsoft Sans Serif",
                                   "Microsoft YaHei",
                                   "Gulim",
                                   "MS Gothic",
                                   "Hiragino Kaku Gothic ProN",
                                   "Heiti TC",
                                   "AppleGothic",
                                   ".LastResort",
                                   "LastResort"};
    return *state.fallbackFamilies;
}

std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<std::string> GetSystemFontFiles()
{
    FontEngineState& state = State();
    state.folders = state.configuredFolders;
    std::vector<std::string> files;
    for (const std::string& folder : state.folders)
    {
        std::error_code error;
        std::filesystem::directory_iterator it(folder, error);
        if (error)
            continue;
        std::vector<std::string> entries;
        for (; it != std::filesystem::directory_iterator(); it.increment(error))
        {
            if (error)
                break;
            entries.push_back(it->path().string());
        }
        std::sort(entries.begin(), entries.end());
        for (const std::string& path : entries)
        {
            std::string extension = std::filesystem::path(path).extension().string();
            if (!extension.empty())
                extension = LowerCase(extension.substr(1));
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                files.push_back(path);
        }
    }
    return files;
}

const char* CanonicalStyleName(int32_t style)
{
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

bool ReadFontFileFaceInfo(const std::string& path, int32_t faceIndex, SystemFontFaceInfo& info,
                          int32_t& faceCount)
{
    FontEngineState& state = State();
    const std::string baseName = std::filesystem::path(path).stem().string();
    if (state.builtinList)
    {
        auto file = state.builtinList->find(baseName);
        if (file != state.builtinList->end() && !file->second.empty())
        {
            faceCount = file->second.rbegin()->first + 1;
            auto face = file->second.find(faceIndex);
            if (face == file->second.end())
                return false;
            info = face->second;
            return true;
        }
    }
    if (state.library == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(state.library, path.c_str(), faceIndex, &face) != 0)
        return false;
    faceCount = static_cast<int32_t>(face->num_faces);
    const bool named = face->family_name != nullptr;
    if (named)
    {
        info.family = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        info.styleFlags = static_cast<int32_t>(face->style_flags & 3);
        info.faceFlags = static_cast<int32_t>(face->face_flags);
    }
    FT_Done_Face(face);
    return named;
}

int32_t StyleFromFlags(int32_t styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) ? 1 : 0) | ((styleFlags & FT_STYLE_FLAG_ITALIC) ? 2 : 0);
}

void BuildSystemFontTable()
{
    FontEngineState& state = State();
    state.systemTable = std::make_unique<SystemFontTable>();
    for (const std::string& path : GetSystemFontFiles())
    {
        int32_t faceCount = 1;
        for (int32_t j = 0; j < faceCount; ++j)
        {
            SystemFontFaceInfo info;
            if (!ReadFontFileFaceInfo(path, j, info, faceCount) ||
                (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const FontFaceKey key{info.family, StyleFromFlags(info.styleFlags)};
            auto found = state.systemTable->find(key);
            if (found == state.systemTable->end())
                state.systemTable->emplace(key, SystemFontLocation{path, j});
            else if ((found->second.path != path || found->second.faceIndex != j) &&
                     info.styleName == CanonicalStyleName(key.style))
                found->second = SystemFontLocation{path, j};
        }
    }
}

FontFace FindFontFace(FontFaceCache& cache, const FontFaceKey& key, const std::vector<PPtr<Font>>& fallbacks)
{
    auto own = cache.find(key);
    if (own != cache.end())
        return own->second;
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback;
        if (font == nullptr)
            continue;
        auto found = font->GetFaceCache().find(key);
        if (found != font->GetFaceCache().end())
            return found->second;
    }
    FontEngineState& state = State();
    if (!state.systemTable)
        BuildSystemFontTable();
    auto listed = state.systemTable->find(key);
    if (listed == state.systemTable->end() || listed->second.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (state.library == nullptr ||
        FT_New_Face(state.library, listed->second.path.c_str(), listed->second.faceIndex, &face) != 0)
        face = nullptr;
    cache[key] = face;
    return face;
}

FontFace FindFontFaceWithGlyph(FontFaceCache& cache, const FontFaceKey& key,
                               const std::vector<PPtr<Font>>& fallbacks, uint32_t ch)
{
    FontFace face = FindFontFace(cache, key, fallbacks);
    if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
        return face;
    if (key.style != 0)
    {
        face = FindFontFace(cache, FontFaceKey{key.family, 0}, fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, ch) != 0)
            return face;
    }
    return nullptr;
}

// Removes the first occurrence of word from name; true when it was there.
bool StripWord(std::string& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::char_traits<char>::length(word));
    return true;
}
} // namespace

bool SetSystemFontFolders(const std::vector<std::string>& folders)
{
    FontEngineState* state = RunningFontEngine();
    if (state == nullptr)
    {
        ErrorString("The system font folders are set while the font area runs");
        return false;
    }
    state->configuredFolders = folders;
    state->systemTable.reset();
    return true;
}

bool SetBuiltinSystemFontList(const BuiltinSystemFontList& list)
{
    FontEngineState* state = RunningFontEngine();
    if (state == nullptr)
    {
        ErrorString("The built-in system font list is set while the font area runs");
        return false;
    }
    state->configuredBuiltinList = list;
    if (state->builtinList)
        *state->builtinList = list;
    state->systemTable.reset();
    return true;
}

void CloseFontFaces(FontFaceCache& cache)
{
    for (auto& entry : cache)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    cache.clear();
}

void InitializeFontEngine()
{
    Zemra::EnsureFontsState();
    if (RunningFontEngine() == nullptr)
    {
        ErrorString("Could not initialize FreeType: the engine has not started");
        return;
    }
    FontEngineState& state = State();
    state.folders.clear();
    state.builtinList = std::make_unique<BuiltinSystemFontList>(state.configuredBuiltinList);
    state.fallbackFamilies = std::make_unique<std::vector<std::string>>();
    FT_MemoryRec_ record{};
    record.user = nullptr;
    record.alloc = &FreeTypeAllocate;
    record.free = &FreeTypeFree;
    record.realloc = &FreeTypeReallocate;
    if (InitFreeTypeLibrary(state.library, record) != 0)
        ErrorString("Could not initialize FreeType");
    state.started = true;
}

void CleanupFontEngine()
{
    if (RunningFontEngine() == nullptr)
        return;
    FontEngineState& state = State();
    if (state.conversionCreated && state.library != nullptr)
        FT_Bitmap_Done(state.library, &state.conversion);
    state.conversionCreated = false;
    if (state.started)
    {
        if (state.library != nullptr)
            FT_Done_Library(state.library);
        state.library = nullptr;
        if (state.memory != nullptr)
            FreeTypeFree(nullptr, state.memory);
        state.memory = nullptr;
    }
    state.started = false;
    state.systemTable.reset();
    state.builtinList.reset();
    state.fallbackFamilies.reset();
    state.folders.clear();
}

namespace Zemra
{
FontEngineState* CreateFontEngineState()
{
    return new FontEngineState;
}

void DestroyFontEngineState(FontEngineState* state)
{
    delete state;
}
} // namespace Zemra

bool IsFontEngineStarted()
{
    const FontEngineState* state = RunningFontEngine();
    return state != nullptr && state->started && state->library != nullptr;
}

FontFace GetFontFaceForCharacter(FontFaceCache& cache, const std::vector<std::string>& names,
                                 const std::vector<PPtr<Font>>& fallbacks, int32_t style, uint32_t ch)
{
    if (!IsFontEngineStarted())
        return nullptr;
    for (const std::string& name : names)
    {
        if (FontFace face = FindFontFaceWithGlyph(cache, FontFaceKey{name, style}, fallbacks, ch))
            return face;
        std::string stripped = name;
        int32_t strippedStyle = style;
        if (StripWord(stripped, " Bold"))
            strippedStyle |= 1;
        if (StripWord(stripped, " Italic"))
            strippedStyle |= 2;
        if (FontFace face = FindFontFaceWithGlyph(cache, FontFaceKey{stripped, strippedStyle}, fallbacks, ch))
            return face;
    }
    for (const std::string& family : GetFallbackFontFamilies())
        if (FontFace face = FindFontFaceWithGlyph(cache, FontFaceKey{family, style}, fallbacks, ch))
            return face;
    return nullptr;
}

int32_t GetFreeTypeLoadFlags(int32_t renderingMode)
{
    switch (renderingMode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ErrorString("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

const uint8_t* GetGlyphBitmap(Font& font, uint32_t ch, int32_t size, int32_t style, GlyphBitmap& out)
{
    out = GlyphBitmap();
    if (!IsFontEngineStarted())
        return nullptr;
    FontEngineState& state = State();
    if (size == 0)
        size = font.GetFontSize();
    if (size <= 0 || size > kMaxGlyphPixelSize || state.library == nullptr)
        return nullptr;

    FontFace face =
        GetFontFaceForCharacter(font.GetFaceCache(), font.GetFontNames(), font.GetFallbackFonts(), style, ch);
    if (face == nullptr)
    {
        Font* builtin = GetBuiltinFont();
        if (builtin != nullptr && builtin != &font)
            face = GetFontFaceForCharacter(builtin->GetFaceCache(), font.GetFontNames(),
                                           builtin->GetFallbackFonts(), style, ch);
    }
    if (face == nullptr)
        return nullptr;

    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    if ((style & 1) && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0)
        matrix.xx = 0x14000;
    if ((style & 2) && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0)
        matrix.xy = 0x4000;
    FT_Set_Transform(face, &matrix, nullptr);
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0), 72, 72) != 0)
        return nullptr;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, ch);
    if (glyphIndex == 0)
        return nullptr;
    const int32_t flags = GetFreeTypeLoadFlags(font.GetFontRenderingMode());
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>((flags >> 16) & 15)) != 0)
        return nullptr;

    FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!state.conversionCreated)
        {
            FT_Bitmap_New(&state.conversion);
            state.conversionCreated = true;
        }
        if (FT_Bitmap_Convert(state.library, bitmap, &state.conversion, 4) != 0)
            return nullptr;
        if (state.conversion.num_grays != 256 && state.conversion.num_grays > 1)
        {
            const float factor = (1.0f / static_cast<float>(state.conversion.num_grays - 1)) * 255.0f;
            // Only the pixels of each row: the conversion leaves the row padding unset.
            const size_t pitch = size_t(std::abs(state.conversion.pitch));
            for (size_t row = 0; row < size_t(state.conversion.rows); ++row)
            {
                uint8_t* pixels = state.conversion.buffer + row * pitch;
                for (size_t k = 0; k < size_t(state.conversion.width); ++k)
                    pixels[k] = static_cast<uint8_t>(factor * pixels[k]);
            }
        }
        bitmap = &state.conversion;
    }
    out.width = static_cast<int32_t>(bitmap->width);
    out.rows = static_cast<int32_t>(bitmap->rows);
    out.pitch = bitmap->pitch;
    out.vertX = static_cast<float>(slot->bitmap_left);
    out.vertY = static_cast<float>(slot->bitmap_top) - font.GetAscent();
    out.vertWidth = static_cast<float>(bitmap->width);
    out.vertHeight = -static_cast<float>(bitmap->rows);
    out.advance = static_cast<float>(std::floor(static_cast<double>(slot->metrics.horiAdvance) / 64.0 + 0.5));
    // Rows stored bottom-up (negative pitch) are not produced by the gray renderers; such
    // an image is treated as empty rather than read backwards.
    if (out.width * out.rows == 0 || bitmap->buffer == nullptr || out.pitch < out.width)
        return nullptr;
    return bitmap->buffer;
}

FontFace OpenMemoryFace(const uint8_t* data, size_t size)
{
    if (!IsFontEngineStarted() || data == nullptr || size == 0)
        return nullptr;
    FontEngineState& state = State();
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(state.library, data, static_cast<FT_Long>(size), 0, &face) != 0)
        return nullptr;
    return face;
}

std::string GetFaceFamilyName(FontFace face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}

int32_t GetFaceStyle(FontFace face)
{
    return face != nullptr ? StyleFromFlags(static_cast<int32_t>(face->style_flags)) : 0;
}

void CloseFace(FontFace face)
{
    if (face != nullptr)
        FT_Done_Face(face);
}

bool MeasureFontFileMetrics(const uint8_t* data, size_t size, int32_t pixelSize, std::string& family,
                            float& ascent, float& lineHeight)
{
    FontFace face = OpenMemoryFace(data, size);
    if (face == nullptr)
        return false;
    family = GetFaceFamilyName(face);
    const bool sized = pixelSize > 0 && pixelSize <= kMaxGlyphPixelSize &&
                       FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 72, 72) == 0;
    if (sized)
    {
        ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
        lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    }
    FT_Done_Face(face);
    return sized;
}
