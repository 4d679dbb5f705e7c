// The dynamic font's glyph cache: glyphs rendered on request into the font's Alpha8
// texture, packed into square cells, and the texture rebuilt (then grown) when full.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
constexpr int32_t kMaxDynamicFontTexture = 4096;

// What the font makes for itself is hidden, never saved and not editable.
constexpr uint32_t kOwnedAssetHideFlags = kHideInHierarchy | kDontSave | kNotEditable;
// The shader of the material a font makes, the one stored fonts' materials use.
constexpr const char* kFontMaterialShader = "GUI/Text Shader";

uint32_t CellSizeFor(int64_t pixels)
{
    return NextPowerOfTwo(static_cast<uint32_t>(std::clamp<int64_t>(pixels, 0, int64_t(1) << 30)));
}

void NotifyTextureRebuilt(Font& font)
{
    Zemra::FontsState* area = Zemra::GetFontsState();
    if (area == nullptr)
        return;
    ++area->notificationDepth;
    TextMeshGeneratorCache::Flush();
    ApplyAllTextMeshes();
    --area->notificationDepth;
    if (area->notificationDepth == 0)
        InvokeFontTextureRebuilt(font);
}
} // namespace

bool Font::HasCharacterInTexture(uint32_t ch, int32_t size, int32_t style)
{
    int32_t index = 0;
    NormalizeRequest(ch, size, style, index);
    const uint32_t key = static_cast<uint32_t>(index);
    const int32_t frame = GetFontFrameCount();
    if (key <= 255 && size == 0 && style == 0)
    {
        const int32_t slot = m_LowTable[key];
        if (slot >= 0 && m_CharacterRects[size_t(slot)].width != 0.0f)
        {
            m_CharacterRects[size_t(slot)].lastUsedInFrame = static_cast<uint32_t>(frame);
            return true;
        }
    }
    auto found = std::lower_bound(m_SortedEntries.begin(), m_SortedEntries.end(), 0,
                                  [&](int32_t entry, int)
                                  {
                                      const CharacterInfo& info = m_CharacterRects[size_t(entry)];
                                      if (info.index != key)
                                          return info.index < key;
                                      return info.size != size ? info.size < size : info.style < style;
                                  });
    if (found == m_SortedEntries.end())
        return false;
    CharacterInfo& info = m_CharacterRects[size_t(*found)];
    if (info.index != key || info.size != size || info.style != style)
        return false;
    info.lastUsedInFrame = static_cast<uint32_t>(frame);
    return true;
}

void Font::CollectUsedCharacters(std::u16string& run, std::vector<int32_t>& sizes,
                                 std::vector<int32_t>& styles) const
{
    sizes.assign(run.size(), -1);
    styles.assign(run.size(), -1);
    const uint32_t frame = static_cast<uint32_t>(GetFontFrameCount());
    for (const CharacterInfo& info : m_CharacterRects)
        if (info.lastUsedInFrame == frame)
        {
            run.push_back(static_cast<char16_t>(info.index));
            sizes.push_back(info.size);
            styles.push_back(info.style);
        }
}

bool Font::CacheFontForText(const char16_t* text, int32_t length, int32_t size, int32_t style,
                            const std::vector<TextFormatChange>& changes)
{
    if (!IsDynamic())
        return true;
    if (m_TextureNeedsRebuild || PPtrToObject(m_Texture.GetInstanceID()) == nullptr)
        if (!ResetCachedTexture())
            return false;

    std::u16string run(text != nullptr ? text : u"", text != nullptr ? size_t(std::max(length, 0)) : 0);
    std::vector<int32_t> sizes, styles; // per character after a rebuild; -1: from the markup
    bool rebuilt = false;
    int32_t maxSize = 0;
    for (;;)
    {
        TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), size, style);
        const int32_t runLength = static_cast<int32_t>(run.size());
        size_t r = 0;
        bool failed = false;
        for (int32_t e = 0; e < runLength;)
        {
            while (r < changes.size() && changes[r].startPosition <= e)
            {
                stack.Apply(changes[r]);
                e += changes[r].skipCharacters;
                ++r;
            }
            if (e >= runLength)
                break;
            int32_t charSize = stack.Top().size;
            int32_t charStyle = stack.Top().style;
            if (rebuilt && sizes[size_t(e)] != -1)
            {
                charSize = sizes[size_t(e)];
                charStyle = styles[size_t(e)];
            }
            if (charSize == 0)
                charSize = m_FontSize;
            maxSize = std::max(maxSize, charSize);
            const char16_t ch = run[size_t(e)];
            if (ch >= 32 && !HasCharacterInTexture(ch, charSize, charStyle))
            {
                if (!AddCharacterToTexture(ch, charSize, charStyle))
                {
                    failed = true;
                    break;
                }
            }
            ++e;
        }
        if (!failed)
            break;

        if (!rebuilt)
        {
            // Keep every glyph used this frame: it comes back after the rebuild.
            CollectUsedCharacters(run, sizes, styles);
            rebuilt = true;
        }
        else
            GrowTexture(maxSize);
        if (!ResetCachedTexture())
        {
            // The cache was emptied: whatever shows this font's glyphs must ask again.
            NotifyTextureRebuilt(*this);
            return false;
        }
    }
    if (rebuilt)
        NotifyTextureRebuilt(*this);
    return true;
}

bool Font::IsRectFree(const IntRect& r) const
{
    if (r.x < 0 || r.y < 0 || int64_t(r.x) + r.width > int64_t(m_CellSize) ||
        int64_t(r.y) + r.height > int64_t(m_CellSize))
        return false;
    for (const IntRect& p : m_PlacedRects)
        if (p.x < r.x + r.width && r.x < p.x + p.width && p.y < r.y + r.height && r.y < p.y + p.height)
            return false;
    return true;
}

void Font::ResetPacker()
{
    m_CellIndex = 0;
    StartNextCell();
}

void Font::StartNextCell()
{
    m_PlacedRects.clear();
    m_FreePositions.clear();
    m_FreePositions.insert(IntPoint{0, 0});
    m_SearchPosition = m_FreePositions.begin();
}

bool Font::FindPlace(int32_t width, int32_t height, IntRect& placed)
{
    const uint32_t cellCount = m_CellSize == 0 ? 0 : (m_TexWidth / m_CellSize) * (m_TexHeight / m_CellSize);
    if (m_CellIndex >= cellCount)
        return false;
    for (;;)
    {
        auto found = m_FreePositions.end();
        for (auto it = m_SearchPosition; it != m_FreePositions.end() && found == m_FreePositions.end(); ++it)
            if (IsRectFree(IntRect{it->x, it->y, width, height}))
                found = it;
        if (found == m_FreePositions.end() && m_SearchPosition != m_FreePositions.begin())
        {
            m_SearchPosition = m_FreePositions.begin();
            for (auto it = m_SearchPosition; it != m_FreePositions.end() && found == m_FreePositions.end();
                 ++it)
                if (IsRectFree(IntRect{it->x, it->y, width, height}))
                    found = it;
        }
        if (found == m_FreePositions.end())
        {
            if (m_CellIndex + 1 < cellCount)
            {
                ++m_CellIndex;
                StartNextCell();
                continue;
            }
            return false;
        }
        IntRect rect{found->x, found->y, width, height};
        // Slide towards the corner; a slide stops short of column and row 0.
        while (rect.x - 1 >= 1 && IsRectFree(IntRect{rect.x - 1, rect.y, width, height}))
            --rect.x;
        while (rect.y - 1 >= 1 && IsRectFree(IntRect{rect.x, rect.y - 1, width, height}))
            --rect.y;
        m_PlacedRects.push_back(rect);
        m_SearchPosition = m_FreePositions.erase(found);
        m_FreePositions.insert(IntPoint{rect.x + width, rect.y});
        m_FreePositions.insert(IntPoint{rect.x, rect.y + height});
        placed = rect;
        return true;
    }
}

bool Font::AddCharacterToTexture(uint32_t ch, int32_t size, int32_t style)
{
    GlyphBitmap glyph;
    const uint8_t* image =
        GetGlyphBitmap(*this, ch, size, style | static_cast<int32_t>(m_DefaultStyle), glyph);
    int32_t width = glyph.width, height = glyph.rows;
    if (image == nullptr && width * height != 0)
    {
        width = height = 0;
        glyph.advance = 0.0f;
    }
    // Every stored glyph is at most as wide as it is tall: a wider one is stored turned.
    bool flipped = false;
    std::vector<uint8_t> pixels;
    if (image != nullptr)
    {
        pixels.resize(size_t(width) * size_t(height));
        if (width > height)
        {
            for (int32_t j = 0; j < height; ++j)
                for (int32_t i = 0; i < width; ++i)
                    pixels[size_t(width - 1 - i) * size_t(height) + size_t(height - 1 - j)] =
                        image[size_t(j) * size_t(glyph.pitch) + size_t(i)];
            std::swap(width, height);
            flipped = true;
        }
        else
            for (int32_t j = 0; j < height; ++j)
                std::copy_n(image + size_t(j) * size_t(glyph.pitch), width,
                            pixels.data() + size_t(j) * size_t(width));
    }

    // Spacing and padding come from the font file: a cell that cannot fit any texture is refused
    // before the sizes are used in int arithmetic.
    const int64_t spaced = int64_t(m_CharacterSpacing) + 2 * int64_t(m_CharacterPadding);
    const int64_t w64 = width + spaced, h64 = height + spaced;
    if (std::abs(int64_t(m_CharacterPadding)) > kMaxDynamicFontTexture || w64 < 0 || h64 < 0 ||
        w64 > kMaxDynamicFontTexture || h64 > kMaxDynamicFontTexture)
        return false;
    const int32_t pad = m_CharacterPadding;
    const float fpad = float(pad);
    Rectf vert{glyph.vertX - fpad, glyph.vertY + fpad, glyph.vertWidth + 2.0f * fpad,
               glyph.vertHeight - 2.0f * fpad};
    const int32_t w = static_cast<int32_t>(w64);
    const int32_t h = static_cast<int32_t>(h64);
    IntRect placed;
    if (!FindPlace(w, h, placed))
        return false;

    const uint32_t base = m_CellIndex * m_CellSize;
    const int32_t tx = placed.x + static_cast<int32_t>(base % m_TexWidth);
    const int32_t ty = placed.y + static_cast<int32_t>(m_CellSize * (base / m_TexWidth));
    if (!pixels.empty())
        if (Texture2D* texture = GetFontTexture())
            GetGfxDevice().UploadTextureSubData2D(
                texture->GetTextureID(), pixels.data(), static_cast<int>(pixels.size()), 0, tx + pad,
                ty + pad, width, height, kTexFormatAlpha8, texture->GetActiveTextureColorSpace());

    CharacterInfo info;
    info.index = ch - static_cast<uint32_t>(m_AsciiStartOffset);
    info.uv =
        Rectf{float(tx) / float(m_TexWidth), float(ty + height + 2 * pad) / float(m_TexHeight),
              float(width + 2 * pad) / float(m_TexWidth), -float(height + 2 * pad) / float(m_TexHeight)};
    info.vert = vert;
    info.width = glyph.advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedInFrame = static_cast<uint32_t>(GetFontFrameCount());
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    AddToCharacterLookup(m_CharacterRects.size() - 1);
    return true;
}

Texture2D* Font::GetOrCreateFontTexture()
{
    Object* object = PPtrToObject(m_Texture.GetInstanceID());
    if (object != nullptr)
        return object->GetClassID() == ClassID(Texture2D) ? static_cast<Texture2D*>(object) : nullptr;
    // No texture, or it was destroyed: the font makes its own again.
    auto* texture = CreateObjectFromCode<Texture2D>(kMemFont);
    if (texture == nullptr)
        return nullptr;
    texture->SetName((std::string(GetName()) + " Texture").c_str());
    texture->SetHideFlags(kOwnedAssetHideFlags);
    m_Texture = PPtr<Texture>(texture);
    m_OwnedTextureID = texture->GetInstanceID();
    return texture;
}

void Font::ShowOwnTextureInMaterial(Texture2D& texture)
{
    Object* existing = PPtrToObject(m_DefaultMaterial.GetInstanceID());
    // A material the font was given is the data's: it stays as it is.
    if (existing != nullptr && existing->GetInstanceID() != m_OwnedMaterialID)
        return;
    auto* material = static_cast<Material*>(existing);
    if (material == nullptr)
    {
        // Without the shader system (no material class, no shader at all) nothing draws text.
        if (IsPlaceholderClass(ClassID(Material)))
            return;
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader(kFontMaterialShader) : nullptr;
        if (shader == nullptr)
            shader = Shader::GetDefault();
        if (shader == nullptr)
            return;
        material = Material::CreateMaterial(*shader, kOwnedAssetHideFlags);
        if (material == nullptr)
            return;
        material->SetName((std::string(GetName()) + " Material").c_str());
        m_DefaultMaterial = PPtr<FontMaterialReference>(material->GetInstanceID());
        m_OwnedMaterialID = material->GetInstanceID();
    }
    material->SetTexture(FastPropertyName::Init("_MainTex"), &texture, texture.GetInstanceID());
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterLookup();
    const int32_t limit = std::min(GetGraphicsCaps().maxTextureSize, kMaxDynamicFontTexture);
    if (int64_t(m_TexWidth) > limit || int64_t(m_TexHeight) > limit)
    {
        ErrorString(
            "Failed to generate dynamic font texture, because all the needed characters do not fit onto a "
            "single texture. Try using less text or a smaller font size.");
        m_TexWidth = m_TexHeight = static_cast<uint32_t>(std::max(limit, 1));
        // The texture still has its old size: the next request rebuilds it first, and no
        // glyph goes to a place worked out for the new size.
        ResetPacker();
        m_TextureNeedsRebuild = true;
        return false;
    }
    Texture2D* texture = GetOrCreateFontTexture();
    if (texture == nullptr)
        return false;
    texture->SetIsReadable(false);
    if (texture->GetDataWidth() != int(m_TexWidth) || texture->GetDataHeight() != int(m_TexHeight) ||
        !texture->IsUploaded())
    {
        if (!texture->SucceededOrLogged(
                texture->InitTexture(int32_t(m_TexWidth), int32_t(m_TexHeight), kTexFormatAlpha8, 0, 1)))
            return false;
        texture->Apply(false, false);
        // Only now a 2D texture: a material's 2D slot refuses one that has no dimension yet.
        if (texture->GetInstanceID() == m_OwnedTextureID)
            ShowOwnTextureInMaterial(*texture);
    }
    std::vector<uint8_t> zeros(size_t(m_TexWidth) * size_t(m_TexHeight), 0);
    GetGfxDevice().UploadTextureSubData2D(
        texture->GetTextureID(), zeros.data(), static_cast<int>(zeros.size()), 0, 0, 0, int(m_TexWidth),
        int(m_TexHeight), kTexFormatAlpha8, texture->GetActiveTextureColorSpace());
    ResetPacker();
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, CellSizeFor(int64_t(m_FontSize) * 8)));
    m_TextureNeedsRebuild = false;
    return true;
}

void Font::GrowTexture(int32_t maxSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, CellSizeFor(int64_t(maxSize) * 4)));
}
