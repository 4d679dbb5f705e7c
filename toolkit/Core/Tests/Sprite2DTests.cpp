// Engine-sprite widgets: the trimmed margins of the engine sprite moving the drawn rectangle
// in, a fixed aspect shrinking the draw region, the texture rectangle and border as texture
// coordinates, pixel-perfect sizes and the sprite switched on the next update.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Sprites/UI2DSprite.h"

#include <gtest/gtest.h>

namespace
{
using ZemraEngine::Color32;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

class Sprite2DTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Texture = ZemraEngine::Texture2D::New(128, 64);
        m_Widget = ZemraEngine::GameObject::New("Sprite")->AddComponent<UI2DSprite>();
    }
    // A sprite of `width` x `height` pixels trimmed to `trimmedWidth` x `trimmedHeight` at
    // (`offsetX`, `offsetY`), placed at (64, 32) of the 128 x 64 texture.
    ZemraEngine::Sprite* NewSprite(float width, float height, float trimmedWidth, float trimmedHeight,
                                   float offsetX, float offsetY)
    {
        auto* sprite = CreateObjectFromCode<::Sprite>();
        sprite->SetRect(Rectf{0, 0, width, height});
        SpriteMeshData& data = sprite->GetRenderData();
        data.texture = PPtr<::Texture2D>(ScriptingWrapperToNative<::Texture2D>(m_Texture));
        data.textureRect = Rectf{64, 32, trimmedWidth, trimmedHeight};
        data.textureRectOffset = Vector2f(offsetX, offsetY);
        data.settingsRaw = 2;
        return zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(sprite));
    }

    ZemraEngine::Texture2D* m_Texture = nullptr;
    UI2DSprite* m_Widget = nullptr;
};

TEST_F(Sprite2DTest, TrimmingMovesTheRectangleInAndTheTextureRectangleIsSampled)
{
    // 40 x 30 trimmed to 30 x 20 at (5, 6): margins left 5, bottom 6, right 5, top 4.
    m_Widget->set_sprite2D(NewSprite(40.0f, 30.0f, 30.0f, 20.0f, 5.0f, 6.0f));
    m_Widget->set_type(UIBasicSprite::Type::Sliced);
    m_Widget->SetDimensions(100, 50);
    EXPECT_EQ(m_Widget->drawingDimensions(), Vector4(-45.0f, -19.0f, 45.0f, 21.0f));
    EXPECT_EQ(m_Widget->mainTexture(), m_Texture);

    m_Widget->set_border(Vector4(2.0f, 3.0f, 4.0f, 5.0f));
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    m_Widget->OnFill(verts, uvs, BetterList<Color32>::New());
    ASSERT_EQ(verts->size, 36);
    EXPECT_EQ((*uvs)[0], Vector2(64.0f / 128.0f, 32.0f / 64.0f));
    EXPECT_EQ((*uvs)[2], Vector2(66.0f / 128.0f, 35.0f / 64.0f));

    // Pixel perfect: a sliced sprite with a border keeps its size; a simple one takes the
    // sprite's, made even.
    m_Widget->MakePixelPerfect();
    EXPECT_EQ(m_Widget->width(), 100);
    m_Widget->set_type(UIBasicSprite::Type::Simple);
    m_Widget->set_sprite2D(NewSprite(41.0f, 30.0f, 41.0f, 30.0f, 0.0f, 0.0f));
    m_Widget->MakePixelPerfect();
    EXPECT_EQ(m_Widget->width(), 42);
    EXPECT_EQ(m_Widget->height(), 30);
}

TEST_F(Sprite2DTest, AFixedAspectKeepsTheSpriteProportions)
{
    m_Widget->mFixedAspect = true;
    m_Widget->set_sprite2D(NewSprite(100.0f, 100.0f, 100.0f, 100.0f, 0.0f, 0.0f));
    m_Widget->SetDimensions(200, 100);
    Frame();
    EXPECT_EQ(m_Widget->drawRegion(), Vector4(0.25f, 0.0f, 0.75f, 1.0f));
    m_Widget->SetDimensions(100, 200);
    Frame();
    EXPECT_EQ(m_Widget->drawRegion(), Vector4(0.0f, 0.25f, 1.0f, 0.75f));

    // The next sprite takes over at the next update.
    ZemraEngine::Sprite* next = NewSprite(20.0f, 20.0f, 20.0f, 20.0f, 0.0f, 0.0f);
    m_Widget->nextSprite = next;
    Frame();
    EXPECT_EQ(m_Widget->sprite2D(), next);
    EXPECT_EQ(m_Widget->nextSprite, nullptr);
}
} // namespace
