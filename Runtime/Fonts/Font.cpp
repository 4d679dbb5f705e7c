#include "Runtime/Fonts/Font.h"

#include "Runtime/Fonts/FontsState.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const char* const kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// Order of the sorted list: index as unsigned, then size, then style.
bool KeyLess(const CharacterInfo& a, uint32_t index, int32_t size, int32_t style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

// A stored font size: truncated; values no int32 holds (or not numbers) read as 0.
int32_t TruncateStoredSize(float value)
{
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    return static_cast<int32_t>(value);
}
} // namespace

Font::Font(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_LowTable.fill(-1);
    m_FreePositions.insert(IntPoint{0, 0});
    m_SearchPosition = m_FreePositions.begin();
}

Font::~Font()
{
    // Faces read m_FontData: they are closed before anything else goes.
    CloseFontFaces(m_FaceCache);
    for (const int32_t owned : {m_OwnedMaterialID, m_OwnedTextureID})
        if (owned != 0)
            if (Object* object = PPtrToObject(owned))
                DeleteObject(object);
}

void Font::Reset()
{
    Super::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template <class TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (IsDynamic() && !TransferFunction::IsTypeTree())
    {
        // The glyph cache of a dynamic font is run-time state: written empty, read and dropped.
        std::vector<CharacterInfo> none;
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if constexpr (TransferFunction::IsReading())
        m_FontSize = TruncateStoredSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Align();
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

ZEMRA_IMPLEMENT_SERIALIZE(Font)

// Older fonts may name their texture only through their material's "_MainTex".
Texture* Font::GetDefaultMaterialMainTexture() const
{
    auto* material = dynamic_cast<Material*>(PPtrToObject(m_DefaultMaterial.GetInstanceID()));
    if (material == nullptr)
        return nullptr;
    const auto& texEnvs = material->GetSavedProperties().m_TexEnvs;
    auto found = texEnvs.find(FastPropertyName::Init("_MainTex"));
    if (found == texEnvs.end() || found->second.m_Texture == 0)
        return nullptr;
    return dynamic_cast<Texture*>(PPtrToObject(found->second.m_Texture));
}

void Font::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_PixelScale < 0.0f)
    {
        Texture* texture = m_Texture;
        if (texture == nullptr)
            texture = GetDefaultMaterialMainTexture();
        float scale = 1.0f;
        if (texture != nullptr && texture->GetDataWidth() > 0)
            scale = -m_PixelScale / static_cast<float>(texture->GetDataWidth());
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontFromMemory();
        (void)ResetCachedTexture();
    }
    if ((mode & kDidLoadFromDisk) == 0)
        ApplyAllTextMeshes();
}

void Font::LoadFontFromMemory()
{
    // A reload replaces the faces of the previous bytes.
    CloseFontFaces(m_FaceCache);
    if (m_FontData.empty())
        return;
    FontFace face = OpenMemoryFace(m_FontData.data(), m_FontData.size());
    if (face == nullptr)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    std::string family = GetFaceFamilyName(face);
    if (family.empty())
        family = "Unreadeable font name.";
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int32_t style = GetFaceStyle(face);
    FontFace& slot = m_FaceCache[FontFaceKey{family, style}];
    CloseFace(slot);
    slot = face;
    if (style != 0)
        if (FontFace plain = OpenMemoryFace(m_FontData.data(), m_FontData.size()))
        {
            FontFace& plainSlot = m_FaceCache[FontFaceKey{family, 0}];
            CloseFace(plainSlot);
            plainSlot = plain;
        }
}

int32_t Font::CharToIndex(uint32_t ch) const
{
    if (m_ConvertCase == 2 && ch >= 'A' && ch <= 'Z')
        ch += 'a' - 'A';
    else if (m_ConvertCase == 1 && ch >= 'a' && ch <= 'z')
        ch -= 'a' - 'A';
    return static_cast<int32_t>(ch - static_cast<uint32_t>(m_AsciiStartOffset));
}

void Font::NormalizeRequest(uint32_t ch, int32_t& size, int32_t& style, int32_t& index) const
{
    index = CharToIndex(ch);
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString(kOverrideError);
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindCharacter(int32_t index, int32_t size, int32_t style) const
{
    const uint32_t key = static_cast<uint32_t>(index);
    if (key <= 255 && size == 0 && style == 0)
    {
        const int32_t slot = m_LowTable[key];
        return slot >= 0 ? &m_CharacterRects[size_t(slot)] : nullptr;
    }
    auto found = std::lower_bound(m_SortedEntries.begin(), m_SortedEntries.end(), 0,
                                  [&](int32_t entry, int)
                                  { return KeyLess(m_CharacterRects[size_t(entry)], key, size, style); });
    if (found == m_SortedEntries.end())
        return nullptr;
    const CharacterInfo& info = m_CharacterRects[size_t(*found)];
    return info.index == key && info.size == size && info.style == style ? &info : nullptr;
}

CharacterInfo* Font::FindCharacterForUse(int32_t index, int32_t size, int32_t style)
{
    return const_cast<CharacterInfo*>(FindCharacter(index, size, style));
}

void Font::GetCharacterRenderInfo(uint32_t ch, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    int32_t index = 0;
    NormalizeRequest(ch, size, style, index);
    if (const CharacterInfo* info = FindCharacter(index, size, style))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        return;
    }
    vert = Rectf();
    uv = Rectf();
    flipped = false;
}

float Font::GetCharacterWidth(uint32_t ch, int32_t size, int32_t style) const
{
    int32_t index = 0;
    NormalizeRequest(ch, size, style, index);
    const CharacterInfo* info = FindCharacter(index, size, style);
    return info != nullptr ? info->width * m_Kerning : 0.0f;
}

bool Font::HasCharacter(uint32_t ch, int32_t size, int32_t style)
{
    if (IsDynamic())
        return ch >= 32;
    return HasCharacterInTexture(ch, size, style);
}

float Font::GetLineSpacing(int32_t size) const
{
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * static_cast<float>(size) / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

float Font::LineSpacingToFontSize(float lineSpacing) const
{
    return lineSpacing * static_cast<float>(m_FontSize) / m_LineSpacing;
}

Texture2D* Font::GetFontTexture() const
{
    Object* object = PPtrToObject(m_Texture.GetInstanceID());
    return object != nullptr && object->GetClassID() == ClassID(Texture2D) ? static_cast<Texture2D*>(object)
                                                                           : nullptr;
}

void Font::AddToCharacterLookup(size_t entry)
{
    const CharacterInfo& info = m_CharacterRects[entry];
    if (info.index <= 255 && info.size == 0 && info.style == 0)
    {
        m_LowTable[info.index] = static_cast<int32_t>(entry);
        return;
    }
    auto at = std::lower_bound(
        m_SortedEntries.begin(), m_SortedEntries.end(), 0,
        [&](int32_t other, int)
        { return KeyLess(m_CharacterRects[size_t(other)], info.index, info.size, info.style); });
    if (at != m_SortedEntries.end())
    {
        const CharacterInfo& there = m_CharacterRects[size_t(*at)];
        if (there.index == info.index && there.size == info.size && there.style == info.style)
            return;
    }
    m_SortedEntries.insert(at, static_cast<int32_t>(entry));
}

void Font::RebuildCharacterLookup()
{
    m_LowTable.fill(-1);
    m_SortedEntries.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        if (m_CharacterRects[i].index == 0xFFFFFFFFu)
            m_CharacterRects[i].index = static_cast<uint32_t>(i);
        AddToCharacterLookup(i);
    }
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    if (v == 0)
        return 0;
    --v;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback)
{
    if (Zemra::FontsState* area = Zemra::GetFontsState())
        area->textureRebuiltCallback = callback;
}

bool HasFontTextureRebuiltCallback()
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    return area != nullptr && area->textureRebuiltCallback != nullptr;
}

void InvokeFontTextureRebuilt(Font& font)
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    if (area != nullptr && area->textureRebuiltCallback != nullptr)
        area->textureRebuiltCallback(font);
}

void SetApplyAllTextMeshesHook(void (*hook)())
{
    if (Zemra::FontsState* area = Zemra::GetFontsState())
        area->applyAllTextMeshes = hook;
}

bool HasApplyAllTextMeshesHook()
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    return area != nullptr && area->applyAllTextMeshes != nullptr;
}

void ApplyAllTextMeshes()
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    if (area != nullptr && area->applyAllTextMeshes != nullptr)
        area->applyAllTextMeshes();
}

int32_t GetFontFrameCount()
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    if (area != nullptr && area->frameCountSource != nullptr)
        return area->frameCountSource();
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font* GetBuiltinFont()
{
    Zemra::FontsState* area = Zemra::GetFontsState();
    if (area == nullptr)
        return nullptr;
    if (area->builtinFontID != 0)
    {
        Object* object = PPtrToObject(area->builtinFontID);
        if (object != nullptr && object->GetClassID() == ClassID(Font) &&
            std::string_view(object->GetName()) == kBuiltinFontName)
            return static_cast<Font*>(object);
        area->builtinFontID = 0;
    }
    std::vector<Object*> fonts;
    FindObjectsOfClassId(ClassID(Font), &fonts, false);
    for (Object* object : fonts)
        if (std::string_view(object->GetName()) == kBuiltinFontName)
        {
            area->builtinFontID = object->GetInstanceID();
            return static_cast<Font*>(object);
        }
    return nullptr;
}
