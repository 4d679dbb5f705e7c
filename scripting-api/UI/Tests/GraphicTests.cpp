// Graphics on the script player with the engine's canvases: what a rebuild hands to the canvas
// renderer and the canvas then batches, dirty marking, hit tests through the raycast filters up
// the hierarchy, colour cross-fades on the renderer and the move to a new canvas.

#include "scripting-api/UI/Events/GraphicRaycaster.h"
#include "scripting-api/UI/Events/PhysicsRaycaster.h"
#include "scripting-api/UI/Graphics/GraphicRegistry.h"
#include "scripting-api/UI/Graphics/Mask.h"
#include "scripting-api/UI/Graphics/VertexEffects.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Tests/GraphicTestClasses.h"
#include "testing/LogCapture.h"

#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NativeOf;
using UITesting::NewCanvas;
using UITesting::NewRect;

namespace
{
using Strings = std::vector<std::string>;

class GraphicTest : public UITesting::UIScriptTest
{
protected:
    // A graphic with its canvas renderer on a new rect transform of that size under the parent.
    static TestGraphic* NewGraphic(const char* name, Transform* parent,
                                   const Vector2& size = Vector2(100, 100))
    {
        RectTransform* rect = NewRect(name, parent);
        rect->set_sizeDelta(size);
        rect->gameObject()->AddComponent<CanvasRenderer>();
        return rect->gameObject()->AddComponent<TestGraphic>();
    }
    static Zemra::UI::CanvasRenderer* NativeRenderer(Graphic* graphic)
    {
        return NativeOf<Zemra::UI::CanvasRenderer>(graphic->canvasRenderer());
    }
};

int32_t g_VerticesDirtied = 0;
int32_t g_LayoutDirtied = 0;
void CountVerticesDirty(zrt::Object*)
{
    ++g_VerticesDirtied;
}
void CountLayoutDirty(zrt::Object*)
{
    ++g_LayoutDirtied;
}

TEST_F(GraphicTest, ARebuildHandsTheQuadToTheRendererAndTheCanvasBatchesIt)
{
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Quad", canvas->transform(), Vector2(30, 40));
    // Pivot outside the rectangle: its minimum corner at (10, 20).
    graphic->rectTransform()->set_pivot(Vector2(-10.0f / 30.0f, -0.5f));
    graphic->set_color(Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(graphic->canvas(), canvas);
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(canvas)->Contains(graphic));
    EXPECT_EQ(graphic->depth(), -1) << "not drawn yet";

    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 1);
    EXPECT_EQ(graphic->materialUpdates, 1);
    Zemra::UI::CanvasRenderer* renderer = NativeRenderer(graphic);
    EXPECT_EQ(renderer->GetVertexCount(), 4);
    EXPECT_EQ(renderer->GetTextureID(), Texture2D::whiteTexture()->GetInstanceID());
    // Without a material of its own the graphic draws with the canvas's default one, none while
    // the shader "UI/Default" is missing.
    ZemraEngine::Material* defaultMaterial = Canvas::GetDefaultCanvasMaterial();
    EXPECT_EQ(graphic->material(), defaultMaterial);
    EXPECT_EQ(renderer->GetMaterialID(), defaultMaterial != nullptr ? defaultMaterial->GetInstanceID() : 0);

    Frame();
    const std::vector<Zemra::UI::CanvasElement>& elements =
        NativeOf<Zemra::UI::Canvas>(canvas)->GetElementList().elements;
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(elements[0].vertexCount, 4);
    const float expected[4][4] = {{10, 20, 0, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}, {40, 20, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const Zemra::UI::UIVertex& vertex = elements[0].vertices[i];
        EXPECT_NEAR(vertex.position.x, expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(vertex.position.y, expected[i][1], 1e-4f) << i;
        EXPECT_EQ(vertex.position.z, 0.0f);
        EXPECT_EQ(vertex.uv0.x, expected[i][2]);
        EXPECT_EQ(vertex.uv0.y, expected[i][3]);
        EXPECT_EQ(vertex.color.r, 255);
        EXPECT_EQ(vertex.color.g, 127) << "0.5 times 255, truncated";
        EXPECT_EQ(vertex.color.b, 0);
        EXPECT_EQ(vertex.normal.z, -1.0f);
    }
    EXPECT_GE(graphic->depth(), 0);

    // A material of its own: only the material is rebuilt.
    ZemraEngine::Material* own = UITesting::NewUIMaterial("own");
    graphic->set_material(own);
    graphic->set_material(own);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 1);
    EXPECT_EQ(graphic->materialUpdates, 2);
    EXPECT_EQ(renderer->GetMaterialID(), own->GetInstanceID());
    ZemraEngine::Object::DestroyImmediate(own);
    EXPECT_EQ(graphic->material(), defaultMaterial) << "a destroyed material gives the default";
}

TEST_F(GraphicTest, OnlyChangesWhileActiveMarkTheGraphicDirty)
{
    g_VerticesDirtied = 0;
    g_LayoutDirtied = 0;
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Quad", canvas->transform());
    Canvas::ForceUpdateCanvases();
    graphic->RegisterDirtyVerticesCallback(Events::ZemraAction::New(&CountVerticesDirty));
    graphic->RegisterDirtyLayoutCallback(Events::ZemraAction::New(&CountLayoutDirty));

    graphic->set_color(Color::white());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 1) << "the same colour changes nothing";
    EXPECT_EQ(g_VerticesDirtied, 0);
    graphic->set_color(Color::red());
    graphic->SetVerticesDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 2) << "one rebuild however often it was marked";
    EXPECT_EQ(g_VerticesDirtied, 2);

    graphic->set_enabled(false);
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 0) << "disabling empties the renderer";
    EXPECT_FALSE(GraphicRegistry::GetGraphicsForCanvas(canvas)->Contains(graphic));
    graphic->SetVerticesDirty();
    graphic->set_color(Color::blue());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 2);
    EXPECT_EQ(g_VerticesDirtied, 2);

    graphic->set_enabled(true);
    EXPECT_EQ(g_LayoutDirtied, 1);
    EXPECT_EQ(g_VerticesDirtied, 3);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 3);
    EXPECT_EQ(graphic->materialUpdates, 2);
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(canvas)->Contains(graphic));

    graphic->UnregisterDirtyVerticesCallback(Events::ZemraAction::New(&CountVerticesDirty));
    graphic->SetVerticesDirty();
    EXPECT_EQ(g_VerticesDirtied, 3);

    // A new size rebuilds the vertices.
    graphic->rectTransform()->set_sizeDelta(Vector2(50, 50));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 4);
    EXPECT_EQ(g_LayoutDirtied, 2);
}

TEST_F(GraphicTest, ANegativeRectFillsNothingButTheModifiersStillRun)
{
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Flat", canvas->transform(), Vector2(-10, 5));
    graphic->gameObject()->AddComponent<TestVertexModifier>();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 0);
    EXPECT_EQ(UITesting::Events(), (Strings{"Flat:modify 0"}));
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 0);
    EXPECT_EQ(NativeRenderer(graphic)->GetDirtyBits() & Zemra::UI::kDirtyVertices, Zemra::UI::kDirtyVertices)
        << "the empty list was handed over";

    UITesting::Events().clear();
    graphic->rectTransform()->set_sizeDelta(Vector2(10, 5));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(UITesting::Events(), (Strings{"Flat:modify 4"}));
    EXPECT_EQ(NativeRenderer(graphic)->GetVertexCount(), 4);
}

TEST_F(GraphicTest, MaterialModifiersRewriteTheMaterialInComponentOrder)
{
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Quad", canvas->transform());
    ZemraEngine::Material* base = UITesting::NewUIMaterial("base");
    ZemraEngine::Material* replaced = UITesting::NewUIMaterial("replaced");
    graphic->set_material(base);
    auto* first = graphic->gameObject()->AddComponent<TestMaterialModifier>();
    graphic->gameObject()->AddComponent<TestMaterialModifier>();
    first->replacement = replaced;
    EXPECT_EQ(graphic->materialForRendering(), replaced);
    EXPECT_EQ(UITesting::Events(), (Strings{"Quad:modify material", "Quad:modify material"}));
    EXPECT_EQ(graphic->material(), base);
}

TEST_F(GraphicTest, RaycastsAskTheFiltersUpTheChainUntilOneRefuses)
{
    Canvas* canvas = NewCanvas("Canvas");
    RectTransform* outer = NewRect("Outer", canvas->transform());
    RectTransform* inner = NewRect("Inner", outer);
    auto* outerFilter = outer->gameObject()->AddComponent<TestRaycastFilter>();
    inner->gameObject()->AddComponent<TestRaycastFilter>();
    TestGraphic* graphic = NewGraphic("Quad", inner);
    outerFilter->accept = false;
    EXPECT_FALSE(graphic->Raycast(Vector2(0, 0), nullptr));
    EXPECT_EQ(UITesting::Events(), (Strings{"Inner:filter", "Outer:filter"}));
    outerFilter->accept = true;
    EXPECT_TRUE(graphic->Raycast(Vector2(0, 0), nullptr));

    // Groups: one that ignores its parent groups hides the groups above it.
    auto* outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    UITesting::SetBlocksRaycasts(outerGroup, false);
    EXPECT_FALSE(graphic->Raycast(Vector2(0, 0), nullptr));
    NativeOf<Zemra::UI::CanvasGroup>(innerGroup)->SetIgnoreParentGroups(true);
    EXPECT_TRUE(graphic->Raycast(Vector2(0, 0), nullptr));
    UITesting::SetBlocksRaycasts(innerGroup, false);
    EXPECT_FALSE(graphic->Raycast(Vector2(0, 0), nullptr));
}

TEST_F(GraphicTest, CrossFadesTweenTheRenderersColourAndANewOneStopsTheRunningOne)
{
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Quad", canvas->transform());
    CanvasRenderer* renderer = graphic->canvasRenderer();
    renderer->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));

    graphic->CrossFadeAlpha(0.0f, 0.0f, true);
    EXPECT_TRUE(renderer->GetColor().Equals(Color(0.2f, 0.4f, 0.6f, 0.0f)));
    EXPECT_TRUE(graphic->color().Equals(Color::white())) << "the graphic's own colour stays";

    graphic->CrossFadeColor(Color(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, true, true);
    // The first step runs at once, with the time of the frame so far.
    const float firstStep = renderer->GetColor().r;
    EXPECT_GE(firstStep, 0.2f);
    EXPECT_LT(firstStep, 1.0f);
    Frame();
    const Color midway = renderer->GetColor();
    EXPECT_GT(midway.r, firstStep);

    // Only the colour channels move toward black from where the renderer is now.
    graphic->CrossFadeColor(Color(0.0f, 0.0f, 0.0f, 0.0f), 2.0f, true, false);
    EXPECT_LT(renderer->GetColor().r, midway.r);
    EXPECT_EQ(renderer->GetColor().a, midway.a);
    graphic->CrossFadeColor(Color(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, true, true);
    Frames(3);
    EXPECT_TRUE(renderer->GetColor().Equals(Color(0.0f, 0.0f, 1.0f, 1.0f)))
        << "the stopped tweens do not step";

    // On an inactive object the fade ends at once.
    graphic->gameObject()->SetActive(false);
    graphic->CrossFadeColor(Color(1.0f, 0.0f, 0.0f, 1.0f), 5.0f, false, true);
    EXPECT_TRUE(renderer->GetColor().Equals(Color(1.0f, 0.0f, 0.0f, 1.0f)));
}

TEST_F(GraphicTest, AReparentedGraphicMovesToTheRegistryOfItsNewCanvas)
{
    Canvas* first = NewCanvas("First");
    Canvas* second = NewCanvas("Second");
    TestGraphic* graphic = NewGraphic("Quad", first->transform());
    Canvas::ForceUpdateCanvases();

    graphic->transform()->SetParent(second->transform(), false);
    EXPECT_EQ(graphic->canvas(), second);
    EXPECT_FALSE(GraphicRegistry::GetGraphicsForCanvas(first)->Contains(graphic));
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(second)->Contains(graphic));
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(graphic->fills, 2) << "re-parenting dirties everything";

    // A canvas added between them takes the graphic over.
    RectTransform* middle = NewRect("Middle", second->transform());
    graphic->transform()->SetParent(middle, false);
    auto* nested = middle->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(graphic->canvas(), nested);
    EXPECT_TRUE(GraphicRegistry::GetGraphicsForCanvas(nested)->Contains(graphic));
    EXPECT_FALSE(GraphicRegistry::GetGraphicsForCanvas(second)->Contains(graphic));
}

TEST_F(GraphicTest, AGraphicWithoutARendererFailsItsRebuildAndThePassGoesOn)
{
    Canvas* canvas = NewCanvas("Canvas");
    RectTransform* bare = NewRect("Bare", canvas->transform());
    auto* lonely = bare->gameObject()->AddComponent<TestGraphic>();
    TestGraphic* later = NewGraphic("Later", canvas->transform());
    LogCapture log;
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(log.ContainsText("NullReferenceException"));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(later->fills, 1);
    EXPECT_EQ(lonely->fills, 1);
    lonely->CrossFadeAlpha(0.5f, 0.0f, true);
}

TEST_F(GraphicTest, StoredSettingsOfGraphicsAndTheirHelpersSurviveACopy)
{
    Canvas* canvas = NewCanvas("Canvas");
    TestGraphic* graphic = NewGraphic("Quad", canvas->transform());
    ZemraEngine::Material* own = UITesting::NewUIMaterial("own");
    graphic->set_color(Color(0.25f, 0.5f, 0.75f, 1.0f));
    graphic->set_material(own);
    GameObject* go = graphic->gameObject();
    auto* element = go->AddComponent<LayoutElement>();
    element->set_ignoreLayout(true);
    element->set_minWidth(1);
    element->set_minHeight(2);
    element->set_preferredWidth(3);
    element->set_preferredHeight(4);
    element->set_flexibleWidth(5);
    element->set_flexibleHeight(6);
    go->AddComponent<Mask>()->set_showMaskGraphic(false);
    auto* outline = go->AddComponent<Outline>();
    outline->set_effectColor(Color(1, 0, 0, 0.5f));
    outline->set_effectDistance(Vector2(3, -4));
    outline->set_useGraphicAlpha(false);
    auto* graphics = canvas->gameObject()->AddComponent<GraphicRaycaster>();
    graphics->set_ignoreReversedGraphics(false);
    graphics->set_blockingObjects(GraphicRaycaster::BlockingObjects::All);
    graphics->m_BlockingMask = LayerMask(6);
    auto* physics = canvas->gameObject()->AddComponent<EventSystems::PhysicsRaycaster>();
    physics->set_eventMask(LayerMask(9));

    auto* copy = ZemraEngine::Object::Instantiate(canvas->gameObject());
    Transform* copiedQuad = copy->transform()->GetChild(0);
    auto* copiedGraphic = copiedQuad->GetComponent<TestGraphic>();
    ASSERT_NE(copiedGraphic, nullptr);
    EXPECT_EQ(copiedGraphic->color(), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(copiedGraphic->material(), own);
    auto* copiedElement = copiedQuad->GetComponent<LayoutElement>();
    EXPECT_TRUE(copiedElement->ignoreLayout());
    EXPECT_EQ(copiedElement->minWidth(), 1);
    EXPECT_EQ(copiedElement->minHeight(), 2);
    EXPECT_EQ(copiedElement->preferredWidth(), 3);
    EXPECT_EQ(copiedElement->preferredHeight(), 4);
    EXPECT_EQ(copiedElement->flexibleWidth(), 5);
    EXPECT_EQ(copiedElement->flexibleHeight(), 6);
    EXPECT_FALSE(copiedQuad->GetComponent<Mask>()->showMaskGraphic());
    auto* copiedOutline = copiedQuad->GetComponent<Outline>();
    EXPECT_EQ(copiedOutline->effectColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(copiedOutline->effectDistance(), Vector2(3, -4));
    EXPECT_FALSE(copiedOutline->useGraphicAlpha());
    auto* copiedGraphics = copy->GetComponent<GraphicRaycaster>();
    EXPECT_FALSE(copiedGraphics->ignoreReversedGraphics());
    EXPECT_EQ(copiedGraphics->blockingObjects(), GraphicRaycaster::BlockingObjects::All);
    EXPECT_EQ(int32_t(copiedGraphics->m_BlockingMask), 6);
    EXPECT_EQ(int32_t(copy->GetComponent<EventSystems::PhysicsRaycaster>()->eventMask()), 9);
}
} // namespace
