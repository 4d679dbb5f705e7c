#pragma once
// The font asset every text drawer uses. A static font holds a fixed set of glyphs in a
// texture; a dynamic font (m_ConvertCase = -2) holds a TrueType/OpenType file and renders
// glyphs on demand into an Alpha8 texture it manages itself (DynamicFontCache.cpp), through
// the FreeType layer of FontEngine.h. Both kinds answer glyph queries from one lookup: a
// 256-slot table for low codes at the default size and style, and a sorted list for the
// rest. All of it runs on the main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/RichText.h"
#include "Runtime/Graphics/Texture.h"
#include "base/Math/Rectf.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Texture2D;

enum FontStyle : int32_t
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

constexpr int32_t kDynamicFontConvertCase = -2;

// One glyph. vert is in font units relative to the pen, height negative (y is the top);
// uv in texture-size units. Only index, uv, vert, width and flipped are stored.
struct CharacterInfo
{
    uint32_t index = 0xFFFFFFFFu;
    Rectf uv;
    Rectf vert;
    float width = 0.0f; // advance
    int32_t size = 0;   // 0: the font's own size
    int32_t style = 0;  // FontStyle
    uint32_t lastUsedInFrame = 0;
    bool flipped = false; // the texture image is turned (the glyph is wider than tall)

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};

// Kerning amounts by (previous, current) character, kept in stored order; stored as a map.
using KerningPair = std::pair<std::pair<uint16_t, uint16_t>, float>;
struct FontKerningValues
{
    std::vector<KerningPair> pairs;
};
template <> struct SerializeTraits<FontKerningValues>
{
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinByteSize = 4;
    template <class TransferFunction>
    static void Transfer(FontKerningValues& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.pairs);
    }
};

// The material class's name for the stored reference; the font keeps only its ID.
struct FontMaterialReference
{
    static const char* GetClassStringStatic() { return "Material"; }
};

struct IntRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};
struct IntPoint
{
    int32_t x = 0, y = 0;
};
// Free corners ordered by x + y, then x: the packer tries the ones nearest (0, 0) first.
struct IntPointByDistance
{
    bool operator()(const IntPoint& a, const IntPoint& b) const
    {
        const int64_t da = int64_t(a.x) + a.y, db = int64_t(b.x) + b.y;
        return da != db ? da < db : a.x < b.x;
    }
};

class Font : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Font, Font, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;

    // Glyph queries shared by both kinds; size 0 (or the font's own size) is the default.
    int32_t CharToIndex(uint32_t ch) const;
    void GetCharacterRenderInfo(uint32_t ch, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    float GetCharacterWidth(uint32_t ch, int32_t size = 0, int32_t style = 0) const;
    [[nodiscard]] bool HasCharacter(uint32_t ch, int32_t size = 0, int32_t style = 0);
    float GetLineSpacing(int32_t size = 0) const;
    float LineSpacingToFontSize(float lineSpacing) const;
    Texture2D* GetFontTexture() const;

    void RebuildCharacterLookup();
    void AddToCharacterLookup(size_t entry);

    // The dynamic glyph cache (DynamicFontCache.cpp).
    [[nodiscard]] bool CacheFontForText(const char16_t* text, int32_t length, int32_t size, int32_t style,
                                        const std::vector<TextFormatChange>& changes);
    [[nodiscard]] bool HasCharacterInTexture(uint32_t ch, int32_t size, int32_t style);
    [[nodiscard]] bool AddCharacterToTexture(uint32_t ch, int32_t size, int32_t style);
    [[nodiscard]] bool ResetCachedTexture();
    void GrowTexture(int32_t maxSize);
    // Before a rebuild: appends to `run` every glyph used this frame (its index as the
    // character), with its size and style in `sizes` and `styles`; the run's own characters
    // get -1 there (their size and style come from the markup).
    void CollectUsedCharacters(std::u16string& run, std::vector<int32_t>& sizes,
                               std::vector<int32_t>& styles) const;

    // Opens m_FontData and fills the face cache (FontEngine.cpp).
    void LoadFontFromMemory();

    [[nodiscard]] bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    float GetLineSpacingValue() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    int32_t GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int32_t convertCase) { m_ConvertCase = convertCase; }
    int32_t GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int32_t offset) { m_AsciiStartOffset = offset; }
    int32_t GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int32_t spacing) { m_CharacterSpacing = spacing; }
    int32_t GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int32_t padding) { m_CharacterPadding = padding; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }
    int32_t GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int32_t mode) { m_FontRenderingMode = mode; }
    int32_t GetDefaultMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialID(int32_t id) { m_DefaultMaterial = PPtr<FontMaterialReference>(id); }
    PPtr<Texture> GetTexturePPtr() const { return m_Texture; }
    void SetTexture(PPtr<Texture> texture) { m_Texture = texture; }
    std::vector<std::string>& GetFontNames() { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    std::vector<uint8_t>& GetFontData() { return m_FontData; }
    std::vector<KerningPair>& GetKerningValues() { return m_KerningValues.pairs; }
    const std::vector<KerningPair>& GetKerningValues() const { return m_KerningValues.pairs; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    FontFaceCache& GetFaceCache() { return m_FaceCache; }
    uint32_t GetTexWidth() const { return m_TexWidth; }
    uint32_t GetTexHeight() const { return m_TexHeight; }
    uint32_t GetCellSize() const { return m_CellSize; }

private:
    Texture* GetDefaultMaterialMainTexture() const;
    // The entry for (index, size, style), or null; size is already 0 for the default.
    const CharacterInfo* FindCharacter(int32_t index, int32_t size, int32_t style) const;
    CharacterInfo* FindCharacterForUse(int32_t index, int32_t size, int32_t style);
    // Static fonts know no size or style overrides: logged, and the defaults are used.
    void NormalizeRequest(uint32_t ch, int32_t& size, int32_t& style, int32_t& index) const;
    [[nodiscard]] bool IsRectFree(const IntRect& rect) const;
    void ResetPacker();
    void StartNextCell();
    [[nodiscard]] bool FindPlace(int32_t width, int32_t height, IntRect& placed);
    // The font texture; made anew when none is set or the set one is gone.
    Texture2D* GetOrCreateFontTexture();
    // The texture the font made becomes the "_MainTex" of the material it draws with: of its own
    // material, made now ("GUI/Text Shader", else the error shader) when it has none.
    void ShowOwnTextureInMaterial(Texture2D& texture);

    std::vector<KerningPair>& Kerning() { return m_KerningValues.pairs; }

    FontKerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    PPtr<FontMaterialReference> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    std::vector<uint8_t> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;

    // Lookups: positions in m_CharacterRects (-1 empty) for low codes at size 0, style 0,
    // and positions of every other entry ordered by (index, size, style).
    std::array<int32_t, 256> m_LowTable;
    std::vector<int32_t> m_SortedEntries;

    // Packer state.
    uint32_t m_TexWidth = 256;
    uint32_t m_TexHeight = 256;
    uint32_t m_CellSize = 1;
    uint32_t m_CellIndex = 0;
    std::vector<IntRect> m_PlacedRects;
    std::set<IntPoint, IntPointByDistance> m_FreePositions;
    std::set<IntPoint, IntPointByDistance>::iterator m_SearchPosition;
    // Set after a texture-size failure: the next request starts with a rebuild.
    bool m_TextureNeedsRebuild = false;
    // The texture the font made itself (none was given or it was lost), and the material it
    // made for it (none was given); deleted with it.
    int32_t m_OwnedTextureID = 0;
    int32_t m_OwnedMaterialID = 0;

    FontFaceCache m_FaceCache;
};

// Runs after a dynamic font rebuilt its texture, once per outermost rebuild, for the font
// whose request started it. The script layer installs the call of the font's script
// callback here; empty: nothing runs.
using FontTextureRebuiltCallback = void (*)(Font& font);
void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback);
[[nodiscard]] bool HasFontTextureRebuiltCallback();
void InvokeFontTextureRebuilt(Font& font);

// Regenerates every live TextMesh; installed by the TextMesh class start-up.
void SetApplyAllTextMeshesHook(void (*hook)());
[[nodiscard]] bool HasApplyAllTextMeshesHook();
void ApplyAllTextMeshes();

// The frame counter glyphs are stamped with: the time manager's frame count, or the font
// state's own source where one is set.
int32_t GetFontFrameCount();

// The built-in "Arial.ttf": the live Font of that name (looked up once and kept while alive).
Font* GetBuiltinFont();
constexpr const char* kBuiltinFontName = "Arial.ttf";

uint32_t NextPowerOfTwo(uint32_t v);
