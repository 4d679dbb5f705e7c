// The vertex effects on the script player: the shadow and outline copies with their offsets and
// colours, the UV rewrite, the settings' limits and the effects' part in a graphic's rebuild.

#include "scripting-api/UI/Graphics/VertexEffects.h"
#include "scripting-api/UI/Tests/GraphicTestClasses.h"

#include "Runtime/UI/CanvasRenderer.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NativeOf;
using UITesting::NewCanvas;
using UITesting::NewRect;

namespace
{
using VertexEffectTest = UITesting::UIScriptTest;

// One quad from (x0, y0) to (x1, y1), opaque white, in the graphics' vertex order.
VertexList* Quad(float x0, float y0, float x1, float y1, uint8_t alpha = 255)
{
    VertexList* verts = VertexList::New();
    const Vector2 corners[4] = {Vector2(x0, y0), Vector2(x0, y1), Vector2(x1, y1), Vector2(x1, y0)};
    for (const Vector2& corner : corners)
    {
        UIVertex vertex = UIVertex::simpleVert();
        vertex.position = Vector3(corner);
        vertex.color.a = alpha;
        verts->Add(vertex);
    }
    return verts;
}

template <class T> T* NewEffect(const char* name)
{
    return NewRect(name)->gameObject()->AddComponent<T>();
}

TEST_F(VertexEffectTest, AShadowPutsARecolouredOffsetCopyUnderTheGraphic)
{
    auto* shadow = NewEffect<Shadow>("Shadow");
    VertexList* verts = Quad(0, 0, 10, 20);
    shadow->ModifyVertices(verts);
    ASSERT_EQ(verts->Count(), 8);
    EXPECT_GE(verts->Capacity(), 8);
    for (int32_t i = 0; i < 4; ++i)
    {
        const UIVertex& shade = (*verts)[i];
        const UIVertex& original = (*verts)[i + 4];
        EXPECT_EQ(shade.position.x, original.position.x + 1.0f) << i;
        EXPECT_EQ(shade.position.y, original.position.y - 1.0f) << i;
        EXPECT_TRUE(shade.color.Equals(Color32(0, 0, 0, 127))) << "0.5 times 255, truncated";
        EXPECT_TRUE(original.color.Equals(Color32(255, 255, 255, 255)));
    }
    EXPECT_EQ((*verts)[6].position.x, 10.0f);
    EXPECT_EQ((*verts)[6].position.y, 20.0f);

    // The vertex's own alpha scales the shadow's, in whole steps.
    for (const auto& [vertexAlpha, expected] : {std::pair<uint8_t, uint8_t>{255, 128}, {128, 64}, {0, 0}})
    {
        VertexList* faded = Quad(0, 0, 1, 1, vertexAlpha);
        shadow->ApplyShadow(faded, Color32(10, 20, 30, 128), 0, 4, 2, 3);
        EXPECT_EQ((*faded)[0].color.a, expected) << int(vertexAlpha);
        EXPECT_EQ((*faded)[0].color.r, 10);
    }
    shadow->set_useGraphicAlpha(false);
    VertexList* plain = Quad(0, 0, 1, 1, 64);
    shadow->ApplyShadow(plain, Color32(10, 20, 30, 128), 0, 4, 2, 3);
    EXPECT_EQ((*plain)[0].color.a, 128);

    shadow->set_effectDistance(Vector2(1000, -1000));
    EXPECT_TRUE(shadow->effectDistance().Equals(Vector2(600, -600)));
}

TEST_F(VertexEffectTest, AnOutlineDrawsFourShadowsThenTheGraphicAndEffectsStackInOrder)
{
    GameObject* go = NewRect("Outlined")->gameObject();
    auto* outline = go->AddComponent<Outline>();
    outline->set_effectDistance(Vector2(2, 3));
    VertexList* verts = Quad(0, 0, 10, 10);
    outline->ModifyVertices(verts);
    ASSERT_EQ(verts->Count(), 20);
    const Vector2 offsets[5] = {Vector2(2, 3), Vector2(2, -3), Vector2(-2, 3), Vector2(-2, -3),
                                Vector2(0, 0)};
    for (int32_t block = 0; block < 5; ++block)
    {
        const UIVertex& corner = (*verts)[block * 4 + 2];
        EXPECT_EQ(corner.position.x, 10.0f + offsets[block].x) << block;
        EXPECT_EQ(corner.position.y, 10.0f + offsets[block].y) << block;
    }

    // A shadow after the outline shadows all five blocks.
    auto* shadow = go->AddComponent<Shadow>();
    shadow->ModifyVertices(verts);
    EXPECT_EQ(verts->Count(), 40);

    // Disabled effects leave the vertices alone.
    outline->set_enabled(false);
    VertexList* untouched = Quad(0, 0, 10, 10);
    outline->ModifyVertices(untouched);
    EXPECT_EQ(untouched->Count(), 4);
}

TEST_F(VertexEffectTest, PositionAsUV1CopiesEachPositionIntoTheSecondUV)
{
    auto* effect = NewEffect<PositionAsUV1>("UV");
    VertexList* verts = Quad(0, -5, 10, 5);
    effect->ModifyVertices(verts);
    ASSERT_EQ(verts->Count(), 4);
    EXPECT_TRUE((*verts)[0].uv1.Equals(Vector2(0, -5)));
    EXPECT_TRUE((*verts)[1].uv1.Equals(Vector2(0, 5)));
    EXPECT_TRUE((*verts)[2].uv1.Equals(Vector2(10, 5)));
    EXPECT_TRUE((*verts)[3].uv1.Equals(Vector2(10, -5)));
    EXPECT_TRUE((*verts)[0].uv0.Equals(Vector2(0, 0))) << "the first UV stays";
}

TEST_F(VertexEffectTest, EffectsRewriteTheGraphicsVerticesInItsRebuildAndLeaveWhenDisabled)
{
    Canvas* canvas = NewCanvas("Canvas");
    RectTransform* rect = NewRect("Quad", canvas->transform());
    rect->gameObject()->AddComponent<CanvasRenderer>();
    auto* graphic = rect->gameObject()->AddComponent<TestGraphic>();
    auto* shadow = rect->gameObject()->AddComponent<Shadow>();
    Canvas::ForceUpdateCanvases();
    Zemra::UI::CanvasRenderer* renderer = NativeOf<Zemra::UI::CanvasRenderer>(graphic->canvasRenderer());
    EXPECT_EQ(renderer->GetVertexCount(), 8);

    // A setting change and a disable both rebuild the vertices.
    shadow->set_effectColor(Color::red());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 2);
    shadow->set_effectDistance(Vector2(1, -1));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 2) << "the same distance changes nothing";
    shadow->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 3);
    EXPECT_EQ(renderer->GetVertexCount(), 4);
}
} // namespace
