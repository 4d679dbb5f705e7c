#include "Runtime/Fonts/Tests/FontFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using FontTesting::Read;
using FontTesting::Write;

class TextMeshTest : public FontTest
{
protected:
    Zemra::TextMesh* NewTextMesh(Zemra::GameObject* go, Font* font, const char* text)
    {
        auto* textMesh = Add<Zemra::TextMesh>(go, ClassID(TextMesh));
        textMesh->Reset();
        textMesh->SetFont(font);
        textMesh->SetText(text);
        return textMesh;
    }
};

TEST_F(TextMeshTest, DrawsItsTextThroughTheMeshRenderer)
{
    Font* font = NewStaticFont(); // glyphs 10 x 10
    Zemra::GameObject* go = NewGameObject("label");
    auto* renderer = Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
    Zemra::TextMesh* textMesh = NewTextMesh(go, font, "ab");
    EXPECT_TRUE(textMesh->GetRichText());
    EXPECT_EQ(textMesh->GetColor(), ColorRGBA32(255, 255, 255, 255));
    textMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    Mesh* mesh = textMesh->GetExistingMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(renderer->GetSharedMeshID().GetInstanceID(), mesh->GetInstanceID());
    ASSERT_EQ(mesh->GetVertexCount(), 12u);
    // Pixel scale 0.1 and character size 1: a 10-pixel glyph is 1 unit, y mirrored.
    std::vector<Vector3f> positions;
    mesh->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(positions[0].y, 0.0f);
    EXPECT_FLOAT_EQ(positions[2].y, -1.0f);
    EXPECT_FLOAT_EQ(positions[5].x, 2.0f);
    // The bounds follow the same transform.
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.y, -0.5f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 1.0f);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);

    // Right alignment adds the text width before scaling.
    textMesh->SetAlignment(2);
    textMesh->ApplyToMesh();
    mesh->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[0].x, 0.0f);
    textMesh->SetAlignment(0);
    textMesh->SetAnchor(2);
    textMesh->ApplyToMesh();
    mesh->ExtractVertices(positions);
    EXPECT_FLOAT_EQ(positions[0].x, -2.0f);
}

TEST_F(TextMeshTest, AMeshRendererAddedLaterGetsTheTextMesh)
{
    Font* font = NewStaticFont();
    Zemra::GameObject* go = NewGameObject("label");
    Zemra::TextMesh* textMesh = NewTextMesh(go, font, "a");
    textMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    auto* renderer = Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
    EXPECT_EQ(renderer->GetSharedMeshID().GetInstanceID(), textMesh->GetExistingMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, FontTextureRebuildRegeneratesTextMeshes)
{
    Font* font = NewDynamicFont(FontTesting::kMicroHei, 16);
    Zemra::GameObject* go = NewGameObject("label");
    Zemra::TextMesh* textMesh = NewTextMesh(go, font, "中文");
    textMesh->SetFontSize(24);
    textMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    CharacterInfo info;
    std::u16string run;
    for (char16_t ch = 0x4E00; ch < 0x4E00 + 200; ++ch)
        run.push_back(ch);
    ASSERT_TRUE(Request(*font, run, 24));
    // The text mesh asked for its glyphs again after the rebuild.
    EXPECT_TRUE(GetCharacterInfo(*font, u'文', info, 24, 0));
    std::vector<Vector2f> uvs;
    textMesh->GetExistingMesh()->ExtractUV(0, uvs);
    Rectf vert, uv;
    bool flipped = false;
    font->GetCharacterRenderInfo(u'中', 24, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uvs[3].x, uv.x);
    EXPECT_FLOAT_EQ(uvs[3].y, uv.y);
}

TEST_F(TextMeshTest, SerializedLayoutRoundTrips)
{
    Font* font = NewStaticFont();
    Zemra::GameObject* go = NewGameObject("label");
    Zemra::TextMesh* textMesh = NewTextMesh(go, font, "hi");
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(1);
    textMesh->SetFontSize(12);
    textMesh->SetColor(ColorRGBA32(1, 2, 3, 4));
    textMesh->SetRichText(false);
    const std::vector<uint8_t> bytes = Write(*textMesh);
    // After the game object reference (8) and the text (4 + 2 + 2 padding): three floats,
    // then the anchor before the alignment.
    int16_t anchor = 0, alignment = 0;
    std::memcpy(&anchor, bytes.data() + 8 + 8 + 12, 2);
    std::memcpy(&alignment, bytes.data() + 8 + 8 + 14, 2);
    EXPECT_EQ(anchor, 4);
    EXPECT_EQ(alignment, 1);
    uint32_t color = 0;
    std::memcpy(&color, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(color, ColorRGBA32(1, 2, 3, 4).GetUInt32());

    auto* copy = static_cast<Zemra::TextMesh*>(Create(ClassID(TextMesh)));
    Read(*copy, bytes);
    EXPECT_EQ(copy->GetText(), "hi");
    EXPECT_EQ(copy->GetFontSize(), 12);
    EXPECT_FALSE(copy->GetRichText());
    EXPECT_EQ(copy->GetFont(), font);
    EXPECT_EQ(Write(*copy), bytes);
}
} // namespace

// Text meshes whose settings are valid to store but degenerate to build with: a character size,
// font size or line spacing of 0, tabs of 0, of NaN or beyond any width, no text at all. Each
// builds a mesh with finite vertices and bounds.
TEST_F(TextMeshTest, DegenerateSettingsBuildFiniteMeshes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        const char* text;
        float characterSize, lineSpacing, tabSize;
        int32_t fontSize;
    };
    const Case cases[] = {
        {"character size 0", "ab", 0, 1, 4, 0},
        {"line spacing 0", "a\nb", 1, 0, 4, 0},
        {"tab size 0", "a\tb", 1, 1, 0, 0},
        {"tab size NaN", "a\tb", 1, 1, nan, 0},
        {"tab size 1e30", "a\tb", 1, 1, 1e30f, 0},
        {"tab size -1e30", "a\tb", 1, 1, -1e30f, 0},
        {"no text", "", 1, 1, 4, 0},
        {"a newline only", "\n", 1, 1, 4, 0},
    };
    Font* font = NewStaticFont();
    for (const Case& c : cases)
    {
        Zemra::GameObject* go = NewGameObject(c.what);
        Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
        Zemra::TextMesh* textMesh = NewTextMesh(go, font, c.text);
        textMesh->SetCharacterSize(c.characterSize);
        textMesh->SetLineSpacing(c.lineSpacing);
        textMesh->SetTabSize(c.tabSize);
        textMesh->SetFontSize(c.fontSize);
        textMesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Mesh* mesh = textMesh->GetExistingMesh();
        ASSERT_NE(mesh, nullptr) << c.what;
        std::vector<Vector3f> positions;
        mesh->ExtractVertices(positions);
        for (const Vector3f& p : positions)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
        const AABB bounds = mesh->GetBounds();
        EXPECT_TRUE(std::isfinite(bounds.m_Center.x) && std::isfinite(bounds.m_Center.y) &&
                    std::isfinite(bounds.m_Extent.x) && std::isfinite(bounds.m_Extent.y))
            << c.what;
    }
}
