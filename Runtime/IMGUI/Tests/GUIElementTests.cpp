#include "Runtime/Camera/Camera.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/LogCapture.h"
#include "testing/TestClassIDs.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GUIElementTesting
{
std::vector<std::string>& Drawn()
{
    static std::vector<std::string> drawn;
    return drawn;
}

// A GUI element with a fixed screen rectangle that logs its draws by game object name.
class RecordingElement : public Zemra::GUIElement
{
    ZEMRA_DECLARE_OBJECT(RecordingElement, RecordingGUIElement, Zemra::GUIElement, false)
public:
    RecordingElement(MemoryLabel label, ObjectCreationMode mode) : Zemra::GUIElement(label, mode) {}
    void Render(const Rectf&) override { Drawn().push_back(GetGameObject().GetName()); }
    Rectf GetScreenRect(const Rectf&) override { return rect; }
    Rectf rect{0, 0, 100, 100};
};
} // namespace GUIElementTesting

class GUIElementTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        Zemra::RegisterFontStartup();
        Zemra::RegisterIMGUIStartup();
        ProvideClassImplementation(ClassID(RecordingGUIElement),
                                   &GUIElementTesting::RecordingElement::RegisterClass);
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
        GUIElementTesting::Drawn().clear();
    }
    void TearDown() override
    {
        Zemra::GetBuiltinResourceManager().Clear();
        RenderTest::TearDown();
    }
    GUIElementTesting::RecordingElement* NewElement(const char* name, float z, uint32_t layer)
    {
        Zemra::GameObject* go = NewGameObject(name, Vector3f(0.5f, 0.5f, z));
        go->SetLayer(layer);
        auto* element = Add<GUIElementTesting::RecordingElement>(go, ClassID(RecordingGUIElement));
        element->SetEnabled(true);
        return element;
    }
    Zemra::GUITexture* NewTextureElement(const Vector3f& position, const Vector3f& scale)
    {
        Zemra::GameObject* go = NewGameObject("texture", position);
        go->QueryTransform()->SetLocalScale(scale);
        return Add<Zemra::GUITexture>(go, ClassID(GUITexture));
    }
};

TEST_F(GUIElementTest, TheLayerDrawsByLocalZInItsMaskAndHitsTheTopmostOutsideLayerTwo)
{
    ASSERT_TRUE(Zemra::HasGUILayerRenderer());
    Zemra::Camera* camera = NewCamera("camera", 0);
    camera->SetCullingMask(~(1u << 5));
    auto* layer = Add<Zemra::GUILayer>(&camera->GetGameObject(), ClassID(GUILayer));
    layer->SetEnabled(true);
    NewElement("top", 1.0f, 0);
    NewElement("bottom", 0.0f, 0);
    NewElement("ignore raycast", 2.0f, 2);
    NewElement("culled", 0.5f, 5);

    // Enabled this frame: nothing to hit before a layer has drawn.
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), nullptr);
    layer->Render();
    EXPECT_THAT(GUIElementTesting::Drawn(), testing::ElementsAre("bottom", "top", "ignore raycast"));

    Zemra::GUIElement* hit = layer->HitTest(Vector2f(10, 10));
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->GetGameObject().GetName(), "top");
    // Outside every element's rectangle, and outside the camera's viewport (the right half).
    EXPECT_EQ(layer->HitTest(Vector2f(200, 10)), nullptr);
    camera->SetNormalizedViewportRect(Rectf{0.5f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), nullptr);
}

TEST_F(GUIElementTest, ADisabledElementLeavesAtTheNextRender)
{
    Zemra::Camera* camera = NewCamera("camera", 0);
    auto* layer = Add<Zemra::GUILayer>(&camera->GetGameObject(), ClassID(GUILayer));
    auto* element = NewElement("only", 0.0f, 0);
    layer->Render();
    element->SetEnabled(false);
    EXPECT_NE(layer->HitTest(Vector2f(10, 10)), nullptr) << "the removal waits for the render";
    GUIElementTesting::Drawn().clear();
    layer->Render();
    EXPECT_TRUE(GUIElementTesting::Drawn().empty());
    EXPECT_EQ(layer->HitTest(Vector2f(10, 10)), nullptr);
}

TEST_F(GUIElementTest, ATextureRectangleSpansHalfItsScaleAroundThePositionPlusTheInset)
{
    Zemra::GUITexture* texture = NewTextureElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1));
    const Rectf r = texture->GetScreenRect(Rectf{0, 0, 200, 100});
    EXPECT_FLOAT_EQ(r.x, 50);
    EXPECT_FLOAT_EQ(r.y, 25);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);

    Zemra::GUITexture* fixed = NewTextureElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1));
    fixed->SetPixelInset(Rectf{-16, -16, 32, 32});
    const Rectf square = fixed->GetScreenRect(Rectf{0, 0, 200, 100});
    EXPECT_FLOAT_EQ(square.x, 84);
    EXPECT_FLOAT_EQ(square.y, 34);
    EXPECT_FLOAT_EQ(square.width, 32);
    EXPECT_FLOAT_EQ(square.height, 32);
}

TEST_F(GUIElementTest, NineSliceBordersKeepTheirPixelsAndUvs)
{
    const float columns[4] = {0, 8, 192, 200};
    const float us[4] = {0, 0.125f, 0.875f, 1};
    const float rows[4] = {0, 8, 92, 100};
    const float vs[4] = {0, 0.125f, 0.875f, 1};
    Zemra::GUITextureVertex vertices[16];
    uint16_t indices[54];
    Zemra::BuildNineSlice(columns, us, rows, vs, ColorRGBA32(1, 2, 3, 4), vertices, indices);
    EXPECT_FLOAT_EQ(vertices[5].x, 8);
    EXPECT_FLOAT_EQ(vertices[5].y, 8);
    EXPECT_FLOAT_EQ(vertices[5].u, 0.125f);
    EXPECT_FLOAT_EQ(vertices[10].x, 192);
    EXPECT_FLOAT_EQ(vertices[10].v, 0.875f);
    EXPECT_EQ(vertices[15].color.a, 4);
    // The first cell and the last.
    EXPECT_THAT(std::vector<uint16_t>(indices, indices + 6), testing::ElementsAre(0, 4, 1, 1, 4, 5));
    EXPECT_THAT(std::vector<uint16_t>(indices + 48, indices + 54),
                testing::ElementsAre(10, 14, 11, 11, 14, 15));
}

TEST_F(GUIElementTest, DrawGUITextureWithoutATextureLogsAndDrawsNothing)
{
    LogCapture log;
    device->ClearLog();
    Zemra::DrawGUITexture(Rectf{0, 0, 10, 10}, nullptr, Rectf{0, 0, 1, 1}, 0, 0, 0, 0,
                          ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "DrawGUITexture: texture is null"));
    EXPECT_TRUE(device->Calls("DynamicVBO.DrawChunk").empty());
}

TEST_F(GUIElementTest, DrawGUITextureShowsTheSourceRectangle)
{
    auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32));
    device->ClearLog();
    Zemra::DrawGUITexture(Rectf{10.4f, 20.6f, 100, 50}, texture, Rectf{0, 0, 0.5f, 1}, 0, 0, 0, 0,
                          ColorRGBA32(255, 255, 255, 255), nullptr);
    ASSERT_EQ(device->Calls("DynamicVBO.DrawChunk").size(), 1u);
    auto& vbo = static_cast<RecordingDynamicVBO&>(device->GetDynamicVBO());
    ASSERT_EQ(vbo.m_Vertices.size(), 4 * sizeof(Zemra::GUITextureVertex));
    Zemra::GUITextureVertex corners[4];
    std::memcpy(corners, vbo.m_Vertices.data(), sizeof(corners));
    // (x0, y1, uLeft, vLow), (x1, y1, uRight, vLow), (x0, y0, uLeft, vHigh), (x1, y0, uRight, vHigh).
    EXPECT_FLOAT_EQ(corners[0].x, 10);
    EXPECT_FLOAT_EQ(corners[0].y, 71);
    EXPECT_FLOAT_EQ(corners[1].x, 110);
    EXPECT_FLOAT_EQ(corners[1].u, 0.5f);
    EXPECT_FLOAT_EQ(corners[3].y, 21);
    EXPECT_FLOAT_EQ(corners[3].v, 1);
    EXPECT_FLOAT_EQ(corners[2].u, 0);
}
