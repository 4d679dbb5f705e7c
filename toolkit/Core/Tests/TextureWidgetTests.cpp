// The texture widget: pixel-perfect sizes of an odd texture and the drawn rectangle with flips,
// the fixed aspect's draw region (the border ignored), a rectangle of the texture, material and
// shader replacing each other, and nothing drawn without a texture.

#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color32;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;
using WidgetFlip = UIBasicSprite::Flip;

class TextureWidgetTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Widget = ZemraEngine::GameObject::New("Texture")->AddComponent<UITexture>();
    }
    UITexture* m_Widget = nullptr;
};

TEST_F(TextureWidgetTest, AnOddTextureIsDrawnOnWholePixels)
{
    m_Widget->set_pivot(UIWidget::Pivot::BottomLeft);
    m_Widget->set_mainTexture(ZemraEngine::Texture2D::New(101, 51));
    m_Widget->MakePixelPerfect();
    EXPECT_EQ(m_Widget->width(), 102);
    EXPECT_EQ(m_Widget->height(), 52);
    const Vector4 d = m_Widget->drawingDimensions();
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.z, 102.0f - 102.0f / 101.0f);
    EXPECT_FLOAT_EQ(d.w, 52.0f - 52.0f / 51.0f);
    m_Widget->set_flip(WidgetFlip::Both);
    const Vector4 flipped = m_Widget->drawingDimensions();
    EXPECT_FLOAT_EQ(flipped.x, 102.0f / 101.0f);
    EXPECT_FLOAT_EQ(flipped.y, 52.0f / 51.0f);
    EXPECT_FLOAT_EQ(flipped.z, 102.0f);
}

TEST_F(TextureWidgetTest, AFixedAspectLetterboxesTheTexture)
{
    m_Widget->set_mainTexture(ZemraEngine::Texture2D::New(200, 100));
    m_Widget->set_border(Vector4(10.0f, 10.0f, 10.0f, 10.0f));
    m_Widget->set_fixedAspect(true);
    m_Widget->SetDimensions(400, 100);
    Frame();
    EXPECT_EQ(m_Widget->drawRegion(), Vector4(0.25f, 0.0f, 0.75f, 1.0f));
    EXPECT_EQ(m_Widget->drawingDimensions(), Vector4(-100.0f, -50.0f, 100.0f, 50.0f)) << "no border";
    m_Widget->SetDimensions(200, 200);
    Frame();
    EXPECT_EQ(m_Widget->drawRegion(), Vector4(0.0f, 0.25f, 1.0f, 0.75f));
}

TEST_F(TextureWidgetTest, ARectangleOfTheTextureAndItsSources)
{
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    m_Widget->OnFill(verts, uvs, BetterList<Color32>::New());
    EXPECT_EQ(verts->size, 0) << "neither texture nor material";
    EXPECT_EQ(m_Widget->mainTexture(), nullptr);

    m_Widget->set_mainTexture(ZemraEngine::Texture2D::New(64, 64));
    m_Widget->set_uvRect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    m_Widget->OnFill(verts, uvs, BetterList<Color32>::New());
    ASSERT_EQ(uvs->size, 4);
    EXPECT_EQ((*uvs)[0], Vector2(0.5f, 0.0f));
    EXPECT_EQ((*uvs)[2], Vector2(1.0f, 1.0f));

    // The material's main texture when there is no texture; material and shader replace each
    // other.
    m_Widget->set_mainTexture(nullptr);
    ZemraEngine::Material* material = NewMaterial("Unlit/Premultiplied Colored", 32, 16);
    m_Widget->set_shader(material->shader());
    m_Widget->set_material(material);
    EXPECT_EQ(m_Widget->mShader, nullptr);
    EXPECT_EQ(m_Widget->mainTexture()->width(), 32);
    EXPECT_TRUE(m_Widget->premultipliedAlpha());
    m_Widget->set_shader(material->shader());
    EXPECT_EQ(m_Widget->material(), nullptr);
}
} // namespace
