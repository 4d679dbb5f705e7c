#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Fonts/Tests/FontFixture.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <gmock/gmock.h>

#include <cstring>

namespace
{
using FontTesting::Read;
using FontTesting::Write;

class FontAssetTest : public FontTest
{
};

TEST_F(FontAssetTest, CharacterIndexesFollowOffsetAndCaseConversion)
{
    Font* font = static_cast<Font*>(Create(ClassID(Font)));
    font->Reset();
    font->SetAsciiStartOffset(32);
    EXPECT_EQ(font->CharToIndex(' '), 0);
    EXPECT_EQ(font->CharToIndex('A'), 33);
    font->SetConvertCase(1);
    EXPECT_EQ(font->CharToIndex('a'), font->CharToIndex('A'));
    EXPECT_EQ(font->CharToIndex(0xE9), 0xE9 - 32);
    font->SetConvertCase(2);
    EXPECT_EQ(font->CharToIndex('A'), 'a' - 32);
}

TEST_F(FontAssetTest, LookupPositionsDuplicatesAndOverrides)
{
    Font* font = static_cast<Font*>(Create(ClassID(Font)));
    font->Reset();
    font->SetFontSize(16);
    auto& rects = font->GetCharacterRects();
    rects.resize(8);
    for (CharacterInfo& info : rects)
        info.index = 0xFFFFFFFFu;
    rects[7].width = 7.0f;
    CharacterInfo first, second;
    first.index = 65;
    first.width = 1.0f;
    second.index = 65;
    second.width = 2.0f;
    rects.push_back(first);
    rects.push_back(second);
    font->RebuildCharacterLookup();
    EXPECT_EQ(font->GetCharacterWidth(7), 7.0f);   // stored index -1 at position 7
    EXPECT_EQ(font->GetCharacterWidth('A'), 2.0f); // the later duplicate wins
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter('B'));
    font->SetKerning(1.5f);
    EXPECT_EQ(font->GetCharacterWidth('A'), 3.0f);

    LogCapture log;
    EXPECT_EQ(font->GetCharacterWidth('A', 20, 0), 3.0f);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Font size and style overrides are only supported for dynamic fonts."));

    EXPECT_EQ(font->GetLineSpacing(0), 0.1f);
    font->SetLineSpacing(18.0f);
    EXPECT_EQ(font->GetLineSpacing(32), 36.0f);
    font->SetFontSize(0);
    EXPECT_EQ(font->GetLineSpacing(20), 18.0f);
}

TEST_F(FontAssetTest, StaticFontRoundTripsItsGlyphs)
{
    Font* font = NewStaticFont();
    font->SetName("static");
    font->GetKerningValues() = {{{'a', 'b'}, -1.5f}};
    font->GetFontNames() = {"Family"};
    const std::vector<uint8_t> bytes = Write(*font);
    Font* copy = static_cast<Font*>(Create(ClassID(Font)));
    Read(*copy, bytes);
    copy->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(copy->GetCharacterRects().size(), font->GetCharacterRects().size());
    EXPECT_EQ(copy->GetCharacterWidth('q'), 10.0f);
    EXPECT_EQ(copy->GetFontSize(), 10);
    ASSERT_EQ(copy->GetKerningValues().size(), 1u);
    EXPECT_EQ(copy->GetKerningValues()[0].second, -1.5f);
    EXPECT_THAT(copy->GetFontNames(), testing::ElementsAre("Family"));
    EXPECT_EQ(Write(*copy), bytes);
}

TEST_F(FontAssetTest, DynamicFontWritesNoGlyphsAndItsSizeAsAFloat)
{
    Font* font = NewDynamicFont(FontTesting::kLiberationSans, 16);
    ASSERT_TRUE(Request(*font, u"Hello"));
    ASSERT_FALSE(font->GetCharacterRects().empty());
    font->SetName("d");
    std::vector<uint8_t> bytes = Write(*font);

    // Name "d" (4 + 1 + 3 padding), six 4-byte fields, the material reference (8), then
    // the glyph count.
    const size_t rectsAt = 8 + 6 * 4 + 8;
    int32_t count = -1;
    std::memcpy(&count, bytes.data() + rectsAt, 4);
    EXPECT_EQ(count, 0);
    // The font size is stored as a float after the font data.
    const size_t dataAt = rectsAt + 4 + 8 + 4 + 4;
    int32_t dataSize = 0;
    std::memcpy(&dataSize, bytes.data() + dataAt, 4);
    ASSERT_EQ(size_t(dataSize), font->GetFontData().size());
    const size_t sizeAt = dataAt + 4 + ((size_t(dataSize) + 3) & ~size_t(3));
    float storedSize = 0.0f;
    std::memcpy(&storedSize, bytes.data() + sizeAt, 4);
    EXPECT_EQ(storedSize, 16.0f);

    // 13.7 on disk is 13 in memory; stored glyphs of a dynamic font are dropped.
    const float fractional = 13.7f;
    std::memcpy(bytes.data() + sizeAt, &fractional, 4);
    Font* copy = static_cast<Font*>(Create(ClassID(Font)));
    Read(*copy, bytes);
    EXPECT_EQ(copy->GetFontSize(), 13);
    EXPECT_TRUE(copy->IsDynamic());
    EXPECT_EQ(copy->GetFontData(), font->GetFontData());

    Font* fixed = NewStaticFont();
    fixed->SetName("d");
    const std::vector<uint8_t> staticBytes = Write(*fixed);
    Font* reread = static_cast<Font*>(Create(ClassID(Font)));
    reread->SetConvertCase(kDynamicFontConvertCase);
    std::vector<uint8_t> patched = staticBytes;
    const int32_t dynamic = kDynamicFontConvertCase;
    std::memcpy(patched.data() + 8 + 5 * 4, &dynamic, 4);
    Read(*reread, patched);
    EXPECT_TRUE(reread->GetCharacterRects().empty());
    EXPECT_EQ(reread->GetFontSize(), 10);
}

TEST_F(FontAssetTest, OlderDataWithANegativePixelScaleIsConverted)
{
    Font* font = NewStaticFont();
    font->SetPixelScale(-2.0f);
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(font->GetPixelScale(), 1.0f);
    EXPECT_EQ(font->GetCharacterRects()[0].vert.height, -1.0f);
}

// Older fonts that name their texture only through the material's "_MainTex" (the material's
// class comes with the shader area, below the fonts).
class FontMaterialTest : public FontTest
{
};

TEST_F(FontMaterialTest, OlderDataTakesTheMaterialsMainTextureWhenItHasNoTexture)
{
    auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatAlpha8));
    auto* material = static_cast<Material*>(Create(ClassID(Material)));
    material->GetSavedProperties().m_TexEnvs[FastPropertyName::Init("_MainTex")].m_Texture =
        texture->GetInstanceID();

    Font* font = NewStaticFont();
    font->SetDefaultMaterialID(material->GetInstanceID());
    font->SetPixelScale(-16.0f);
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(font->GetPixelScale(), 0.25f); // 16 / the texture's 64-texel width
    EXPECT_EQ(font->GetCharacterRects()[0].vert.height, -4.0f);
}

// A dynamic font made in code has no stored material: the one it makes goes with the texture it
// makes, as a stored font's material goes with its stored texture.
TEST_F(FontMaterialTest, ADynamicFontMadeInCodeDrawsWithAMaterialOverItsOwnTexture)
{
    const int mainTex = FastPropertyName::Init("_MainTex");
    auto* mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
    SetGameManager(ManagerContext_ScriptMapper, mapper);
    auto* textShader = static_cast<Shader*>(Create(ClassID(Shader)));
    mapper->AddShader(*textShader, "GUI/Text Shader");

    Font* font = NewDynamicFont(FontTesting::kLiberationSans, 16, "Sans");
    ASSERT_NE(font, nullptr);
    Object* found = PPtrToObject(font->GetDefaultMaterialID());
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetClassID(), ClassID(Material));
    auto* material = static_cast<Material*>(found);
    EXPECT_EQ(material->GetShaderPPtr().GetInstanceID(), textShader->GetInstanceID());
    EXPECT_STREQ(material->GetName(), "Sans Material");
    EXPECT_NE(material->GetHideFlags() & kDontSave, 0u);
    ASSERT_NE(font->GetFontTexture(), nullptr);
    EXPECT_EQ(material->GetTexture(mainTex), font->GetFontTexture()->GetInstanceID());

    // The texture made again after it was lost: the same material shows the new one.
    DeleteObject(font->GetFontTexture());
    ASSERT_TRUE(Request(*font, u"B"));
    ASSERT_NE(font->GetFontTexture(), nullptr);
    EXPECT_EQ(PPtrToObject(font->GetDefaultMaterialID()), material);
    EXPECT_EQ(material->GetTexture(mainTex), font->GetFontTexture()->GetInstanceID());

    // The font's own material goes with the font.
    const int32_t materialId = material->GetInstanceID();
    Delete(font);
    EXPECT_EQ(PPtrToObject(materialId), nullptr);

    // A material the font was given is kept as it is, also when the font makes its texture.
    auto* given = static_cast<Material*>(Create(ClassID(Material)));
    Font* stored = static_cast<Font*>(Create(ClassID(Font)));
    stored->Reset();
    stored->SetConvertCase(kDynamicFontConvertCase);
    stored->SetFontSize(16);
    stored->GetFontNames() = {"Liberation Sans"};
    stored->SetDefaultMaterialID(given->GetInstanceID());
    stored->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(stored->GetFontTexture(), nullptr);
    EXPECT_EQ(stored->GetDefaultMaterialID(), given->GetInstanceID());
    EXPECT_EQ(given->GetTexture(mainTex), 0);
}
} // namespace
