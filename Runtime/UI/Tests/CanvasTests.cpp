#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/Tests/CanvasTestNodes.h"
#include "Runtime/UI/UIStartup.h"
#include "base/Utilities/FrameHooks.h"
#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/InternalCalls.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace Zemra;
using Zemra::UI::Canvas;
using Zemra::UI::CanvasElement;
using Zemra::UI::CanvasRenderer;
using Zemra::UI::RectTransform;
using Zemra::UI::UIVertex;

namespace
{
// Four white vertices of the rectangle (x0, y0) - (x1, y1) at z 0.
std::vector<UIVertex> QuadVertices(float x0, float y0, float x1, float y1)
{
    std::vector<UIVertex> quad(4);
    const Vector3f corners[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y1, 0),
                                 Vector3f(x1, y0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        quad[static_cast<size_t>(i)].position = corners[i];
        quad[static_cast<size_t>(i)].color.r = quad[static_cast<size_t>(i)].color.g = 255;
        quad[static_cast<size_t>(i)].color.b = quad[static_cast<size_t>(i)].color.a = 255;
    }
    return quad;
}

CanvasElement ElementAt(int order, int32_t material, float x, float y, const std::vector<UIVertex>& vertices)
{
    CanvasElement element;
    element.order = order;
    element.material = material;
    element.vertices = vertices.data();
    element.vertexCount = static_cast<int32_t>(vertices.size());
    element.rect.x = x;
    element.rect.y = y;
    element.rect.width = 10;
    element.rect.height = 10;
    return element;
}

// The elements' orders in draw order (those drawn) and the sub-batches they form.
struct DrawOrder
{
    std::vector<int> orders;
    size_t subBatches = 0;
};
DrawOrder SortElements(const std::vector<CanvasElement>& elements)
{
    std::vector<CanvasElement> sorted(elements.size());
    const int kept =
        UI::SortCanvasElements(elements.data(), static_cast<int>(elements.size()), sorted.data());
    DrawOrder drawn;
    for (int i = 0; i < kept; ++i)
        drawn.orders.push_back(sorted[static_cast<size_t>(i)].order);
    drawn.subBatches = UI::BuildSubBatches(sorted.data(), kept).size();
    return drawn;
}
} // namespace

class CanvasTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        RegisterUIStartup();
    }
    void TearDown() override
    {
        UI::SetWillRenderCanvasesFunction(nullptr);
        RenderTest::TearDown();
    }

    static UI::CanvasManager& Manager() { return *UI::GetCanvasManager(); }
    static Transform* T(GameObject* go) { return go->QueryTransform(); }
    static RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->QueryTransform()); }

    // An active game object with a RectTransform under the parent.
    GameObject* NewNode(const char* name, GameObject* parent = nullptr)
    {
        return CanvasTesting::NewRectNode([this](int32_t classId) { return Create(classId); }, name, parent);
    }
    Canvas* AddCanvas(GameObject* go, int mode, int16_t sortingOrder = 0, bool enabled = true)
    {
        auto* canvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
        canvas->SetStoredRenderMode(mode);
        canvas->SetSortingOrder(sortingOrder);
        if (!enabled)
            canvas->SetEnabled(false);
        go->AddComponentInternal(canvas);
        return canvas;
    }
    CanvasRenderer* AddImage(GameObject* go, Material* material, float x0, float y0, float x1, float y1)
    {
        auto* renderer = static_cast<CanvasRenderer*>(Create(ClassID(CanvasRenderer)));
        go->AddComponentInternal(renderer);
        const std::vector<UIVertex> quad = QuadVertices(x0, y0, x1, y1);
        renderer->SetVertices(quad.data(), 4);
        renderer->SetMaterial(material, nullptr);
        return renderer;
    }
    Material* UIMaterial(const char* name = "ui")
    {
        return NewMaterial(*NewShader(std::string("UI/Test ") + name), name);
    }
};

TEST_F(CanvasTest, NewCanvasDefaultsAndStoredForm)
{
    auto* canvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
    EXPECT_EQ(canvas->GetStoredRenderMode(), UI::kRenderModeWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_TRUE(canvas->GetReceivesEvents());

    canvas->SetStoredRenderMode(1);
    canvas->SetPlaneDistance(2.5f);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerID(0x01020304u);
    canvas->SetSortingOrder(-2);
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer(0);
        transfer.SetOutput(&sink);
        canvas->TransferWrite(transfer);
        (void)transfer.CompleteWriting();
    }
    // Game object (8), enabled padded (4), mode (4), camera (8), plane (4), four flags (4),
    // layer (4), order (2) and nothing after it.
    ASSERT_EQ(bytes.size(), 38u);
    const std::vector<uint8_t> tail(bytes.begin() + 12, bytes.end());
    const std::vector<uint8_t> expected{1, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0,    0,
                                        0, 0x20, 0x40, 0, 1, 1, 0, 4, 3, 2, 1, 0xFE, 0xFF};
    EXPECT_EQ(tail, expected);

    auto* copy = static_cast<Canvas*>(Create(ClassID(Canvas)));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), bytes.size());
    EXPECT_EQ(copy->GetStoredRenderMode(), 1);
    EXPECT_EQ(copy->GetPlaneDistance(), 2.5f);
    EXPECT_TRUE(copy->GetOverrideSorting());
    EXPECT_EQ(copy->GetSortingLayerID(), 0x01020304u);
    EXPECT_EQ(copy->GetSortingOrder(), -2);
}

TEST_F(CanvasTest, OverlayRootCanvasFitsTheScreenAtItsScale)
{
    GameObject* go = NewNode("canvas");
    RT(go)->SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.5f)));
    Canvas* canvas = AddCanvas(go, UI::kRenderModeScreenSpaceOverlay);
    canvas->SetScaleFactor(2.0f);
    RectTransform* rt = RT(go);
    EXPECT_EQ(rt->GetSizeDelta(), Vector2f(512, 384));
    EXPECT_EQ(rt->GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(512, 384));
    EXPECT_EQ(rt->GetRotation(), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(rt->GetPivot(), Vector2f(0.5f, 0.5f));

    // The setters never go below 1e-4; NaN changes nothing.
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1e-4f);
    canvas->SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(canvas->GetScaleFactor(), 1e-4f);
}

TEST_F(CanvasTest, NestedCanvasesShareTheRootsSettingsAndPlaces)
{
    GameObject* rootGO = NewNode("root");
    GameObject* midGO = NewNode("mid", rootGO);
    GameObject* leafGO = NewNode("leaf", midGO);
    Canvas* root = AddCanvas(rootGO, UI::kRenderModeScreenSpaceOverlay);
    Canvas* mid = AddCanvas(midGO, UI::kRenderModeWorldSpace, 0, false);
    Canvas* leaf = AddCanvas(leafGO, UI::kRenderModeWorldSpace);

    // A disabled canvas in between is passed over.
    EXPECT_EQ(leaf->GetParentCanvas(), root);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{leaf});
    EXPECT_EQ(Manager().GetCanvases(), std::vector<Canvas*>{root});
    EXPECT_EQ(leaf->GetRenderMode(), UI::kRenderModeScreenSpaceOverlay);
    EXPECT_FALSE(leaf->IsRootCanvas());

    mid->SetEnabled(true);
    EXPECT_EQ(leaf->GetParentCanvas(), mid);
    EXPECT_EQ(mid->GetParentCanvas(), root);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{mid});
    EXPECT_EQ(mid->GetNestedCanvases(), std::vector<Canvas*>{leaf});

    // The tree's scale lives on the root.
    leaf->SetScaleFactor(3.0f);
    EXPECT_EQ(root->GetOwnScaleFactor(), 3.0f);
    EXPECT_EQ(leaf->GetOwnScaleFactor(), 1.0f);
    EXPECT_EQ(mid->GetScaleFactor(), 3.0f);

    // Override sorting lists the canvas on its own; turning it off moves it back.
    leaf->SetOverrideSorting(true);
    leaf->CheckConsistency();
    EXPECT_TRUE(mid->GetNestedCanvases().empty());
    EXPECT_EQ(Manager().GetCanvases(), (std::vector<Canvas*>{root, leaf}));
    leaf->SetOverrideSorting(false);
    leaf->CheckConsistency();
    EXPECT_EQ(mid->GetNestedCanvases(), std::vector<Canvas*>{leaf});
    EXPECT_EQ(Manager().GetCanvases(), std::vector<Canvas*>{root});

    // Pixel-perfect comes from the nearest canvas that overrides it, else the root.
    root->SetPixelPerfectFlag(true);
    EXPECT_TRUE(leaf->GetPixelPerfect());
    leaf->SetOverridePixelPerfect(true);
    EXPECT_FALSE(leaf->GetPixelPerfect());

    // Leaving: the nested canvas below finds the next active canvas above.
    mid->SetEnabled(false);
    EXPECT_EQ(leaf->GetParentCanvas(), root);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{leaf});
}

TEST_F(CanvasTest, ManagerListsOverlaysBySortingOrderAndOthersAfter)
{
    Camera* camera = NewCamera("camera", 0);
    Canvas* five = AddCanvas(NewNode("five"), UI::kRenderModeScreenSpaceOverlay, 5);
    Canvas* one = AddCanvas(NewNode("one"), UI::kRenderModeScreenSpaceOverlay, 1);
    GameObject* cameraCanvasGO = NewNode("camera canvas");
    auto* cameraCanvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
    cameraCanvas->SetStoredRenderMode(UI::kRenderModeScreenSpaceCamera);
    cameraCanvas->SetCameraPPtr(PPtr<Camera>(camera));
    cameraCanvasGO->AddComponentInternal(cameraCanvas);
    Canvas* world = AddCanvas(NewNode("world"), UI::kRenderModeWorldSpace, -3);
    Canvas* zero = AddCanvas(NewNode("zero"), UI::kRenderModeScreenSpaceOverlay, 0);

    EXPECT_EQ(Manager().GetCanvases(), (std::vector<Canvas*>{zero, one, five, cameraCanvas, world}));
    EXPECT_EQ(five->GetRenderOrder(), 2);
    EXPECT_EQ(cameraCanvas->GetRenderMode(), UI::kRenderModeScreenSpaceCamera);
    // A camera canvas whose camera is gone counts as an overlay.
    cameraCanvas->SetCameraPPtr(PPtr<Camera>());
    EXPECT_EQ(cameraCanvas->GetRenderMode(), UI::kRenderModeScreenSpaceOverlay);
    five->SetEnabled(false);
    EXPECT_EQ(five->GetRenderOrder(), 4);
}

TEST_F(CanvasTest, DrawOrderGathersLikeMaterialsWithoutChangingWhatCovers)
{
    const std::vector<UIVertex> quad = QuadVertices(0, 0, 10, 10);
    struct Case
    {
        const char* name;
        float x[4];
        float y[4];
        std::vector<int> order;
        size_t subBatches;
    };
    // A1, B1, A2, B2 with A and B two materials.
    const Case cases[] = {
        {"B1 over A1 only, B2 over A2 only", {0, 5, 100, 105}, {0, 5, 0, 5}, {0, 2, 1, 3}, 2},
        {"no overlaps", {0, 20, 40, 60}, {0, 0, 0, 0}, {0, 1, 2, 3}, 4},
        {"each over the one before", {0, 5, 10, 15}, {0, 0, 0, 0}, {0, 1, 2, 3}, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<CanvasElement> elements;
        for (int i = 0; i < 4; ++i)
            elements.push_back(ElementAt(i, i % 2 == 0 ? 10 : 20, c.x[i], c.y[i], quad));
        // Nothing to draw: left out.
        elements.push_back(ElementAt(4, 0, 0, 0, quad));
        const DrawOrder drawn = SortElements(elements);
        EXPECT_EQ(drawn.orders, c.order) << c.name;
        EXPECT_EQ(drawn.subBatches, c.subBatches) << c.name;
    }
}

TEST_F(CanvasTest, AnElementOverAnEarlierOneOfItsRunNeverDrawsBeneathIt)
{
    // A strip of material 20, then seven small pieces of material 30 far away, then a track of
    // material 10 whose left end lies over the strip and a handle of material 10 over the
    // track's middle only: the track must draw after the strip, the handle after the track.
    const std::vector<UIVertex> quad = QuadVertices(0, 0, 10, 10);
    std::vector<CanvasElement> elements;
    elements.push_back(ElementAt(0, 20, 0, 0, quad));
    for (int i = 1; i < 8; ++i)
        elements.push_back(ElementAt(i, 30, static_cast<float>(1000 + 20 * i), 0, quad));
    CanvasElement track = ElementAt(8, 10, 5, 0, quad);
    track.rect.width = 100;
    elements.push_back(track);
    elements.push_back(ElementAt(9, 10, 50, 0, quad));
    const DrawOrder drawn = SortElements(elements);
    EXPECT_EQ(drawn.orders, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The strip, the far pieces, the track with its handle.
    EXPECT_EQ(drawn.subBatches, 3u);
}

TEST_F(CanvasTest, BatchesHoldAtMost65535VerticesAndALongerRunDrawsNothing)
{
    const std::vector<UIVertex> many(10000);
    std::vector<CanvasElement> elements;
    for (int i = 0; i < 7; ++i)
    {
        CanvasElement element = ElementAt(i, 10 + i, static_cast<float>(20 * i), 0, many);
        elements.push_back(element);
    }
    std::map<int, UI::CanvasBatch> batches;
    UI::FillCanvasBatches(elements.data(), 7, batches, 1.0f);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].GetSubBatchCount(), 6);
    EXPECT_EQ(batches[1].GetSubBatchCount(), 1);
    EXPECT_EQ(batches[0].GetMesh()->GetVertexCount(), 60000u);
    EXPECT_EQ(batches[0].GetMesh()->GetSubMeshCount(), 6u);
    EXPECT_EQ(batches[0].GetMesh()->GetSubMesh(5).indexCount, 15000u);

    const std::vector<UIVertex> tooMany(70000);
    CanvasElement run = ElementAt(0, 10, 0, 0, tooMany);
    LogCapture log;
    UI::FillCanvasBatches(&run, 1, batches, 1.0f);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsText("Canvas element contains more than 65535 vertices. This is not supported"));
    EXPECT_EQ(batches[0].GetSubBatchCount(), 0);
    EXPECT_EQ(batches[1].GetSubBatchCount(), 1);
    EXPECT_EQ(batches[1].GetMesh()->GetVertexCount(), 0u);
    UI::ClearCanvasBatches(batches);
}

TEST_F(CanvasTest, CanvasAlphaScalesVertexAlphaAndZeroDrawsNothing)
{
    GameObject* go = NewNode("canvas");
    Canvas* canvas = AddCanvas(go, UI::kRenderModeWorldSpace);
    auto* group = static_cast<UI::CanvasGroup*>(Create(ClassID(CanvasGroup)));
    go->AddComponentInternal(group);
    AddImage(NewNode("image", go), UIMaterial(), 0, 0, 10, 10);

    for (const auto& [alpha, bytes, has] :
         {std::tuple{0.5f, 128, true}, {1.0f, 255, true}, {0.0f, -1, false}})
    {
        group->SetAlpha(alpha);
        canvas->GetElementList().batchesDirty = true;
        EXPECT_EQ(canvas->UpdateBatches(), has) << alpha;
        Mesh* mesh = canvas->GetBatches()[0].GetMesh();
        ASSERT_NE(mesh, nullptr);
        if (has)
            EXPECT_EQ(mesh->GetColor(0).a, bytes) << alpha;
        else
            EXPECT_EQ(mesh->GetVertexCount(), 0u);
    }
}

TEST_F(CanvasTest, RendererChangesAreRecordedAndAppliedAtTheNextUpdate)
{
    GameObject* go = NewNode("canvas");
    Canvas* canvas = AddCanvas(go, UI::kRenderModeWorldSpace);
    Material* material = UIMaterial();
    CanvasRenderer* renderer = AddImage(NewNode("image", go), material, 0, 0, 10, 10);
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);

    (void)canvas->UpdateBatches();
    EXPECT_EQ(renderer->GetAbsoluteDepth(), 0);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    const CanvasElement& element = canvas->GetElementList().elements.at(0);
    EXPECT_EQ(element.material, material->GetInstanceID());
    EXPECT_EQ(element.vertexCount, 4);

    // The same colour still records the renderer.
    renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer->GetDirtyBits(), 0x440);
    EXPECT_TRUE(Manager().HasDirtyRenderer(canvas, renderer));
    (void)canvas->UpdateBatches();
    // The same material and texture change nothing.
    renderer->SetMaterial(material, nullptr);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_FALSE(Manager().HasDirtyRenderer(canvas, renderer));

    canvas->SetEnabled(false);
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1);
}

TEST_F(CanvasTest, MaskGetsAPopElementAfterItsChildrenWithStencilCopies)
{
    Shader* shader = static_cast<Shader*>(Create(ClassID(Shader)));
    (void)shader->SetScript(
        "Shader \"UI/Stencil\" { Properties { _Stencil (\"S\", Float) = 3 _StencilOp (\"O\", Float) = 0 "
        "_StencilReadMask (\"R\", Float) = 255 _StencilWriteMask (\"W\", Float) = 255 } SubShader { " +
        RenderTesting::ProgramPass() + " } }");
    Material* material = NewMaterial(*shader, "stencil");
    GameObject* go = NewNode("canvas");
    Canvas* canvas = AddCanvas(go, UI::kRenderModeWorldSpace);
    GameObject* maskGO = NewNode("mask", go);
    CanvasRenderer* mask = AddImage(maskGO, material, 0, 0, 10, 10);
    AddImage(NewNode("child 1", maskGO), material, 0, 0, 5, 5);
    AddImage(NewNode("child 2", maskGO), material, 5, 5, 10, 10);
    AddImage(NewNode("after", go), material, 20, 20, 30, 30);
    mask->SetIsMask(true);
    (void)canvas->UpdateBatches();

    const std::vector<CanvasElement>& elements = canvas->GetElementList().elements;
    ASSERT_EQ(elements.size(), 5u);
    std::vector<int32_t> modes;
    for (const CanvasElement& element : elements)
        modes.push_back(element.maskMode);
    EXPECT_EQ(modes, (std::vector<int32_t>{1, 0, 0, 2, 0}));
    EXPECT_EQ(elements[3].order, elements[0].order);
    EXPECT_EQ(elements[0].material, mask->GetStencilPushMaterialID());
    EXPECT_EQ(elements[3].material, mask->GetStencilPopMaterialID());

    auto* push = static_cast<Material*>(PPtrToObject(mask->GetStencilPushMaterialID()));
    auto* pop = static_cast<Material*>(PPtrToObject(mask->GetStencilPopMaterialID()));
    ASSERT_NE(push, nullptr);
    ASSERT_NE(pop, nullptr);
    const auto value = [](Material* m, const char* name)
    { return m->GetFloat(FastPropertyName::Init(name)); };
    EXPECT_EQ(value(push, "_StencilOp"), 2.0f);
    EXPECT_EQ(value(push, "_StencilReadMask"), 3.0f);
    EXPECT_EQ(value(push, "_StencilWriteMask"), 4.0f);
    EXPECT_EQ(value(push, "_Stencil"), 7.0f);
    EXPECT_EQ(value(pop, "_StencilOp"), 1.0f);
    EXPECT_EQ(value(pop, "_StencilReadMask"), 7.0f);
    EXPECT_EQ(value(pop, "_Stencil"), 7.0f);

    // Turning the mask off drops the pop element and the copies.
    const int32_t popID = mask->GetStencilPopMaterialID();
    mask->SetIsMask(false);
    (void)canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetElementList().elements.size(), 4u);
    EXPECT_EQ(PPtrToObject(popID), nullptr);
}

TEST_F(CanvasTest, InactiveRendererKeepsItsBitsAndItsElementNeverPointsAtFreedVertices)
{
    GameObject* go = NewNode("canvas");
    Canvas* canvas = AddCanvas(go, UI::kRenderModeWorldSpace);
    Material* material = UIMaterial();
    GameObject* imageGO = NewNode("image", go);
    CanvasRenderer* renderer = AddImage(imageGO, material, 0, 0, 10, 10);
    CanvasRenderer* other = AddImage(NewNode("other", go), material, 20, 0, 30, 10);
    (void)canvas->UpdateBatches();

    imageGO->SetActive(false);
    std::vector<UIVertex> eight = QuadVertices(0, 0, 20, 20);
    const std::vector<UIVertex> second = QuadVertices(20, 20, 40, 40);
    eight.insert(eight.end(), second.begin(), second.end());
    renderer->SetVertices(eight.data(), 8);
    // Another renderer's change rebuilds the batches while this one waits.
    other->SetColor(ColorRGBAf(1, 0, 0, 1));
    (void)canvas->UpdateBatches();
    EXPECT_NE(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetBatches()[0].GetMesh()->GetVertexCount(), 12u);

    imageGO->SetActive(true);
    renderer->SetColor(ColorRGBAf(0, 1, 0, 1));
    (void)canvas->UpdateBatches();
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetElementList().elements.at(0).rect.width, 40.0f);

    // A clear is applied even while inactive.
    imageGO->SetActive(false);
    renderer->Clear();
    (void)canvas->UpdateBatches();
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetElementList().elements.at(0).vertexCount, 0);
}

TEST_F(CanvasTest, OverlayDrawsNestedCanvasAtItsPlaceWithSRGBSwitchedAroundEach)
{
    Material* material = UIMaterial();
    GameObject* rootGO = NewNode("root");
    AddCanvas(rootGO, UI::kRenderModeScreenSpaceOverlay);
    AddImage(NewNode("first", rootGO), material, 0, 0, 100, 100);
    GameObject* nestedGO = NewNode("nested", rootGO);
    AddCanvas(nestedGO, UI::kRenderModeWorldSpace);
    AddImage(NewNode("inner", nestedGO), material, 0, 0, 10, 10);
    AddImage(NewNode("second", rootGO), material, 0, 0, 50, 50);
    // A canvas of only a nested canvas still draws it.
    GameObject* emptyGO = NewNode("empty");
    AddCanvas(emptyGO, UI::kRenderModeScreenSpaceOverlay, 1);
    AddCanvas(NewNode("only nested", emptyGO), UI::kRenderModeWorldSpace);
    AddImage(NewNode("only inner", T(emptyGO)->GetChild(0)->GetGameObjectPtr()), material, 0, 0, 10, 10);

    device->ClearLog();
    Manager().RenderOverlays();
    std::string sequence;
    for (const std::string& line : device->Log())
        if (line.rfind("SetSRGBWrite", 0) == 0)
            sequence += 'S';
        else if (line.rfind("VBO.DrawVBO", 0) == 0)
            sequence += 'D';
    // root: start, first, nested (start, inner, end), second, end; then the empty canvas
    // with its nested canvas.
    EXPECT_EQ(sequence, "SDSDSDS"
                        "SSDSS");
}

TEST_F(CanvasTest, WorldAndCameraCanvasesQueueNumberedIntermediateRenderers)
{
    Material* a = UIMaterial("a");
    Material* b = UIMaterial("b");
    GameObject* firstGO = NewNode("first");
    Canvas* first = AddCanvas(firstGO, UI::kRenderModeWorldSpace, 7);
    AddImage(NewNode("a", firstGO), a, 0, 0, 10, 10);
    AddImage(NewNode("b", firstGO), b, 20, 0, 30, 10);
    GameObject* nestedGO = NewNode("nested", firstGO);
    AddCanvas(nestedGO, UI::kRenderModeWorldSpace, 2);
    AddImage(NewNode("inner", nestedGO), a, 0, 0, 10, 10);
    GameObject* secondGO = NewNode("second");
    AddCanvas(secondGO, UI::kRenderModeWorldSpace, -1);
    AddImage(NewNode("c", secondGO), a, 0, 0, 10, 10);
    (void)first;

    IntermediateRenderers& queued = GetSceneIntermediateRenderers();
    queued.Clear();
    Manager().RenderWorldCanvases();
    ASSERT_EQ(queued.GetCount(), 4u);
    std::vector<int> orders;
    std::vector<int> sortingOrders;
    for (size_t i = 0; i < queued.GetCount(); ++i)
    {
        orders.push_back(queued.Get(i).GetDistanceSortingOrder());
        sortingOrders.push_back(queued.Get(i).GetSortingOrder());
    }
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4}));
    // The nested canvas sorts as its root.
    EXPECT_EQ(sortingOrders, (std::vector<int>{7, 7, 7, -1}));
    queued.Clear();

    // A camera canvas queues on its camera, counted apart, and not while the camera is off.
    Camera* camera = NewCamera("camera", 0);
    GameObject* cameraCanvasGO = NewNode("camera canvas");
    auto* cameraCanvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
    cameraCanvas->SetStoredRenderMode(UI::kRenderModeScreenSpaceCamera);
    cameraCanvas->SetCameraPPtr(PPtr<Camera>(camera));
    cameraCanvasGO->AddComponentInternal(cameraCanvas);
    AddImage(NewNode("d", cameraCanvasGO), a, 0, 0, 10, 10);
    Manager().RenderCameraCanvases();
    ASSERT_EQ(camera->GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(camera->GetIntermediateRenderers().Get(0).GetDistanceSortingOrder(), 1);
    camera->GetIntermediateRenderers().Clear();
    camera->SetEnabled(false);
    Manager().RenderCameraCanvases();
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(queued.GetCount(), 0u);
}

TEST_F(CanvasTest, ScreenPointTestsAndPixelSnapping)
{
    GameObject* canvasGO = NewNode("canvas");
    Canvas* canvas = AddCanvas(canvasGO, UI::kRenderModeScreenSpaceOverlay);
    GameObject* elementGO = NewNode("element", canvasGO);
    RectTransform* element = RT(elementGO);
    canvas->UpdateCanvasRectTransform(true);

    // A 100 x 100 element at the screen's centre (512, 384).
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(Vector2f(9999, 9999), nullptr, nullptr));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(Vector2f(512, 384), element, nullptr));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(Vector2f(562, 400), element, nullptr));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(Vector2f(562.5f, 400), element, nullptr));

    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(10.4f, 3.6f), element, canvas), Vector2f(10, 4));
    canvas->SetScaleFactor(2.0f);
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(10.4f, 3.6f), element, canvas), Vector2f(10.5f, 3.5f));
    canvas->SetScaleFactor(1.0f);

    element->SetSizeDelta(Vector2f(10.4f, 10.4f));
    element->SetPivot(Vector2f(-0.3f / 10.4f, -0.3f / 10.4f));
    const UI::Rectf snapped = UI::PixelAdjustRect(element, canvas);
    EXPECT_NEAR(snapped.x, 0.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, 0.0f, 1e-4f);
    EXPECT_NEAR(snapped.width, 11.0f, 1e-4f);
    EXPECT_NEAR(snapped.height, 11.0f, 1e-4f);
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, canvas), UI::Rectf());

    // Each ancestor between the element and the canvas adds what rounding its position to
    // whole pixels moves it by; a half pixel rounds down.
    GameObject* parentGO = NewNode("parent", canvasGO);
    GameObject* childGO = NewNode("child", parentGO);
    RT(parentGO)->SetLocalPosition(Vector3f(10.5f, 3.25f, 0));
    const Vector3f offset = UI::GetAncestorPixelOffset(RT(childGO), RT(canvasGO), 1.0f);
    EXPECT_NEAR(offset.x, -0.5f, 1e-5f);
    EXPECT_NEAR(offset.y, -0.25f, 1e-5f);
    const Vector3f doubled = UI::GetAncestorPixelOffset(RT(childGO), RT(canvasGO), 2.0f);
    EXPECT_NEAR(doubled.x, 0.0f, 1e-5f);
    EXPECT_NEAR(doubled.y, -0.25f, 1e-5f);
    EXPECT_EQ(UI::GetAncestorPixelOffset(RT(childGO), RT(parentGO), 1.0f), Vector3f(0, 0, 0))
        << "the walk stops at the given ancestor, which adds nothing";

    // Outside a quad the distance is to its nearest edge, measured to an edge's end beyond it.
    const Vector2f square[4] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    EXPECT_EQ(UI::PointInQuadDistance(Vector2f(1, 1), square), 0.0f);
    EXPECT_NEAR(UI::PointInQuadDistance(Vector2f(1, 3), square), 1.0f, 1e-5f);
    EXPECT_NEAR(UI::PointInQuadDistance(Vector2f(5, 6), square), 5.0f, 1e-5f);
    EXPECT_NEAR(UI::PointInQuadDistance(Vector2f(-3, 1), square), 3.0f, 1e-5f);

    // A world-space canvas returns points and rects unchanged.
    Canvas* world = AddCanvas(NewNode("world"), UI::kRenderModeWorldSpace);
    EXPECT_EQ(UI::PixelAdjustPoint(Vector2f(10.4f, 3.6f), element, world), Vector2f(10.4f, 3.6f));
    EXPECT_EQ(UI::PixelAdjustRect(element, world), element->GetRect());
}

TEST_F(CanvasTest, CameraCanvasIsSizedToTheViewAndPlacedInFrontOfItsCamera)
{
    Camera* camera = NewCamera("camera", 0, Vector3f(1, 2, 3));
    GameObject* go = NewNode("canvas");
    auto* canvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
    canvas->SetStoredRenderMode(UI::kRenderModeScreenSpaceCamera);
    canvas->SetCameraPPtr(PPtr<Camera>(camera));
    canvas->SetPlaneDistance(10.0f);
    go->AddComponentInternal(canvas);
    FrameHooks::RunStage(FrameStage::CanvasScreenFitHook);
    FrameHooks::RunStage(FrameStage::CanvasCameraUpdateHook);

    const float scale = 2.0f * 10.0f * std::tan(30.0f * (3.1415927f / 180.0f)) / 768.0f;
    EXPECT_EQ(RT(go)->GetSizeDelta(), Vector2f(1024, 768));
    EXPECT_FLOAT_EQ(RT(go)->GetLocalScale().x, scale);
    const Vector3f position = RT(go)->GetPosition();
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 13.0f, 1e-4f);

    // With the camera below the canvas the canvas is sized but not moved.
    (void)T(camera->GetGameObjectPtr())->SetParent(T(go));
    RT(go)->SetPosition(Vector3f(5, 5, 5));
    FrameHooks::RunStage(FrameStage::CanvasCameraUpdateHook);
    EXPECT_EQ(RT(go)->GetPosition(), Vector3f(5, 5, 5));
}

TEST_F(CanvasTest, ScreenPointTestWithACameraCastsARay)
{
    Camera* camera = NewCamera("camera", 0);
    GameObject* go = NewNode("panel");
    RT(go)->SetSizeDelta(Vector2f(2, 2));
    RT(go)->SetPosition(Vector3f(0, 0, 10));
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(Vector2f(512, 384), RT(go), camera));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(Vector2f(5, 5), RT(go), camera));
    // The rect is two triangles split along its diagonal: a point in each half of the panel
    // (from x, y = -1 to 1) is inside, one just past each edge is not.
    const struct
    {
        Vector3f world;
        bool inside;
    } cases[] = {
        {{-0.5f, 0.5f, 10}, true}, {{0.5f, -0.5f, 10}, true}, {{0.9f, -0.9f, 10}, true},
        {{-0.9f, 0.9f, 10}, true}, {{1.1f, 0, 10}, false},    {{-1.1f, 0, 10}, false},
        {{0, 1.1f, 10}, false},    {{0, -1.1f, 10}, false},   {{1.1f, -1.1f, 10}, false},
    };
    for (const auto& c : cases)
    {
        Vector3f screen;
        ASSERT_TRUE(camera->WorldToScreenPoint(c.world, screen));
        EXPECT_EQ(UI::RectangleContainsScreenPoint(Vector2f(screen.x, screen.y), RT(go), camera), c.inside)
            << c.world.x << ", " << c.world.y;
    }
}

TEST_F(CanvasTest, FrameHooksLayOutAndAskScriptsToRebuild)
{
    static int s_WillRender = 0;
    s_WillRender = 0;
    UI::SetWillRenderCanvasesFunction([] { ++s_WillRender; });
    GameObject* go = NewNode("canvas");
    AddCanvas(go, UI::kRenderModeScreenSpaceOverlay);
    RT(go)->SetSizeDelta(Vector2f(1, 1));
    FrameHooks::RunStage(FrameStage::CanvasScreenFitHook);
    EXPECT_EQ(RT(go)->GetSizeDelta(), Vector2f(1024, 768));
    FrameHooks::RunStage(FrameStage::CanvasWillRenderHook);
    EXPECT_EQ(s_WillRender, 1);
}

class CanvasCallTest : public MonoTest
{
protected:
    void SetUp() override
    {
        RegisterUIStartup();
        MonoTest::SetUp();
        LoadMonoManager();
        RegisterEngineInternalCalls();
    }
    template <class Signature> static zrt::BoundInternalCall<Signature> Call(const char* name)
    {
        auto function = zrt::ResolveInternalCall<Signature>(name);
        EXPECT_TRUE(function) << name;
        return function;
    }
    GameObject* NewNode(const char* name, GameObject* parent = nullptr)
    {
        auto* go = static_cast<GameObject*>(
            CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
        go->SetName(name);
        auto* rt = static_cast<RectTransform*>(
            CreateObjectByClassId(ClassID(RectTransform), 0, kMemBaseObject, CreateDefault));
        go->AttachComponent(rt);
        rt->Reset();
        if (parent != nullptr)
            (void)rt->SetParent(parent->QueryTransform(), kLocalPositionStays);
        go->Activate();
        return go;
    }
    template <class T> T* Add(GameObject* go, int32_t classId)
    {
        auto* component = static_cast<T*>(CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault));
        go->AddComponentInternal(component);
        return component;
    }
};

TEST_F(CanvasCallTest, CanvasCallsReadTheRootAndRendererCallsUpload)
{
    GameObject* rootGO = NewNode("root");
    auto* root =
        static_cast<Canvas*>(CreateObjectByClassId(ClassID(Canvas), 0, kMemBaseObject, CreateDefault));
    root->SetStoredRenderMode(UI::kRenderModeScreenSpaceOverlay);
    rootGO->AddComponentInternal(root);
    GameObject* nestedGO = NewNode("nested", rootGO);
    auto* nested = Add<Canvas>(nestedGO, ClassID(Canvas));
    zrt::Object* self = ScriptingObjectFromNative(nested);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Canvas::get_renderMode")(self), 0);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Canvas::get_isRootCanvas")(self), 0);
    Call<void(zrt::Object*, float)>("ZemraEngine.Canvas::set_scaleFactor")(self, 2.0f);
    EXPECT_EQ(root->GetOwnScaleFactor(), 2.0f);
    EXPECT_EQ(Call<float(zrt::Object*)>("ZemraEngine.Canvas::get_scaleFactor")(self), 2.0f);

    auto* renderer = Add<CanvasRenderer>(NewNode("image", rootGO), ClassID(CanvasRenderer));
    zrt::Object* rendererSelf = ScriptingObjectFromNative(renderer);
    const std::vector<UIVertex> quad = QuadVertices(0, 0, 1, 1);
    renderer->SetVertices(quad.data(), 4);
    // A null list or array uploads nothing; a negative size counts as 0.
    Call<void(zrt::Object*, zrt::Object*)>("ZemraEngine.CanvasRenderer::SetVerticesInternal")(rendererSelf,
                                                                                              nullptr);
    EXPECT_EQ(renderer->GetVertexCount(), 0);
    renderer->SetVertices(quad.data(), 4);
    Call<void(zrt::Object*, zrt::ArrayBase*, int32_t)>(
        "ZemraEngine.CanvasRenderer::SetVerticesInternalArray")(rendererSelf, nullptr, 10);
    EXPECT_EQ(renderer->GetVertexCount(), 0);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.CanvasRenderer::get_absoluteDepth")(rendererSelf), -1);

    // Missing arguments are neutral; a dead `this` raises.
    const Vector2f point(1, 1);
    EXPECT_EQ(Call<int32_t(zrt::Object*, const Vector2f*, zrt::Object*)>(
                  "ZemraEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint")(
                  nullptr, &point, nullptr),
              1);
    DeleteObject(renderer);
    EXPECT_THROW(Call<int32_t(zrt::Object*)>("ZemraEngine.CanvasRenderer::get_absoluteDepth")(rendererSelf),
                 zrt::ManagedException);
}

// A camera canvas over cameras valid to store but degenerate to fit: a field of view of 0 or a
// half turn, an orthographic size of 0, an empty viewport, a plane distance of 0 or a negative
// one. The canvas's size, scale and position stay finite, and the screen point test over
// its element answers without NaN reaching it.
TEST_F(CanvasTest, CameraCanvasOverADegenerateCameraStaysFinite)
{
    struct Case
    {
        const char* what;
        bool orthographic;
        float fov, size, planeDistance;
        ::Rectf viewport;
    };
    const Case cases[] = {
        {"field of view 0", false, 0, 5, 10, ::Rectf{0, 0, 1, 1}},
        {"field of view 180", false, 180, 5, 10, ::Rectf{0, 0, 1, 1}},
        {"orthographic size 0", true, 60, 0, 10, ::Rectf{0, 0, 1, 1}},
        {"empty viewport", false, 60, 5, 10, ::Rectf{0.5f, 0.5f, 0, 0}},
        {"plane distance 0", false, 60, 5, 0, ::Rectf{0, 0, 1, 1}},
        {"plane distance -10", false, 60, 5, -10, ::Rectf{0, 0, 1, 1}},
    };
    auto finite = [](const Vector3f& v)
    { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (const Case& c : cases)
    {
        Camera* camera = NewCamera(c.what, 0, Vector3f(1, 2, 3));
        camera->SetOrthographic(c.orthographic);
        camera->SetFov(c.fov);
        camera->SetOrthographicSize(c.size);
        camera->SetNormalizedViewportRect(c.viewport);
        GameObject* go = NewNode(c.what);
        auto* canvas = static_cast<Canvas*>(Create(ClassID(Canvas)));
        canvas->SetStoredRenderMode(UI::kRenderModeScreenSpaceCamera);
        canvas->SetCameraPPtr(PPtr<Camera>(camera));
        canvas->SetPlaneDistance(c.planeDistance);
        go->AddComponentInternal(canvas);
        GameObject* elementGO = NewNode("element", go);
        FrameHooks::RunStage(FrameStage::CanvasScreenFitHook);
        FrameHooks::RunStage(FrameStage::CanvasCameraUpdateHook);
        const Vector2f size = RT(go)->GetSizeDelta();
        EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y)) << c.what;
        EXPECT_TRUE(finite(RT(go)->GetLocalScale())) << c.what;
        EXPECT_TRUE(finite(RT(go)->GetPosition())) << c.what;
        EXPECT_TRUE(finite(RT(elementGO)->GetPosition())) << c.what;
        (void)UI::RectangleContainsScreenPoint(Vector2f(512, 384), RT(elementGO), camera);
        camera->GetGameObjectPtr()->SetActive(false);
        go->SetActive(false);
    }
}
