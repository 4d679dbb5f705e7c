// Widgets batched into draw calls by their panels: batching by material and depth, render
// queues, partial refills and full rebuilds, the uploaded meshes and their limits, the clipped
// shader variants, the draw-call pool, re-mapping of moved widgets, alpha and clipping culling;
// what a second start of the toolkit finds of the first run's panels, pools, event handler,
// overlay and volume.
// The clip rectangles handed to the shaders need shaders that run: DrawCallRenderTests.cpp.

#include "Runtime/Filters/Mesh.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tests/QuadWidget.h"
#include "toolkit/Core/Tools/TolkDebug.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <algorithm>
#include <vector>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::GameObject;
using ZemraEngine::Material;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

class DrawCallTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<QuadWidget>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        for (const char* name : {"Unlit/Transparent Colored", "Hidden/Unlit/Transparent Colored 1",
                                 "Hidden/Unlit/Transparent Colored 2", "Hidden/Unlit/Transparent Colored 3",
                                 "Unlit/Text", "GUI/Text Shader"})
            ASSERT_NE(AddBuiltinShader(name), nullptr) << name;
        M = NewMaterial("M");
        N = NewMaterial("N");
    }

    static Material* NewMaterial(const char* name)
    {
        Material* material = Material::New(ZemraEngine::Shader::Find("Unlit/Transparent Colored"));
        material->set_name(name);
        return material;
    }
    static UIPanel* NewPanel(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent->transform());
        return go->AddComponent<UIPanel>();
    }
    static QuadWidget* NewQuad(UIPanel* panel, Material* material, int32_t depth,
                               Vector3 position = Vector3::zero())
    {
        GameObject* go = GameObject::New("Quad");
        go->transform()->SetParent(panel->transform());
        go->transform()->set_localPosition(position);
        QuadWidget* quad = go->AddComponent<QuadWidget>();
        quad->mMat = material;
        quad->set_depth(depth);
        return quad;
    }
    static ::Mesh* NativeMesh(UIDrawCall* dc) { return ScriptingWrapperToNative<::Mesh>(dc->mMesh); }
    static std::vector<UIDrawCall*> DrawCalls(UIPanel* panel)
    {
        std::vector<UIDrawCall*> out;
        for (UIDrawCall* dc : *panel->drawCalls)
            out.push_back(dc);
        return out;
    }

    Material* M = nullptr;
    Material* N = nullptr;
};

TEST_F(DrawCallTest, AlternatingMaterialsGiveOneDrawCallEachWithTheirQuadsAsOneMesh)
{
    UIPanel* panel = NewPanel("Panel");
    QuadWidget* a = NewQuad(panel, M, 1, Vector3(10, 0, 0));
    QuadWidget* b = NewQuad(panel, N, 2);
    QuadWidget* c = NewQuad(panel, M, 3);
    c->set_color(Color(1, 0, 0, 0.5f));
    Frame();

    // C returns to A's material, but B lies between them: three draw calls, not two.
    const std::vector<UIDrawCall*> dcs = DrawCalls(panel);
    ASSERT_EQ(dcs.size(), 3u);
    EXPECT_EQ(a->drawCall, dcs[0]);
    EXPECT_EQ(b->drawCall, dcs[1]);
    EXPECT_EQ(c->drawCall, dcs[2]);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(dcs[i]->depthStart, i + 1);
        EXPECT_EQ(dcs[i]->depthEnd, i + 1);
        EXPECT_EQ(dcs[i]->renderQueue(), 3000 + i);
        EXPECT_EQ(dcs[i]->finalRenderQueue(), 3000 + i);
        EXPECT_EQ(dcs[i]->widgetCount, 1);
        EXPECT_EQ(dcs[i]->triangles(), 2);
        EXPECT_EQ(dcs[i]->manager, panel);
    }
    EXPECT_EQ(UIDrawCall::Count(panel), 3);
    EXPECT_EQ(dcs[0]->baseMaterial(), M);
    EXPECT_EQ(dcs[1]->baseMaterial(), N);
    EXPECT_EQ(dcs[0]->dynamicMaterial()->name(), "[Tolk] M");

    // A's quad in the panel's space: corners bottom-left, top-left, top-right, bottom-right.
    ::Mesh* mesh = NativeMesh(dcs[0]);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<int32_t> indices;
    mesh->ExtractVertices(positions);
    mesh->ExtractUV(0, uv);
    mesh->GetTriangles(indices);
    ASSERT_EQ(positions.size(), 4u);
    const float expected[4][2] = {{-40, -50}, {-40, 50}, {60, 50}, {60, -50}};
    const float expectedUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(positions[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(positions[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(uv[i].x, expectedUV[i][0]) << i;
        EXPECT_FLOAT_EQ(uv[i].y, expectedUV[i][1]) << i;
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    const ColorRGBA32 tint = NativeMesh(dcs[2])->GetColor(3);
    EXPECT_EQ(int(tint.r), 255);
    EXPECT_EQ(int(tint.g), 0);
    EXPECT_EQ(int(tint.a), 127) << "0.5 of 255, truncated";

    // Two widgets of one material side by side share one draw call and one mesh.
    b->set_material(M);
    Frames(2);
    ASSERT_EQ(panel->drawCalls->size, 1);
    EXPECT_EQ((*panel->drawCalls)[0]->widgetCount, 3);
    EXPECT_EQ((*panel->drawCalls)[0]->depthStart, 1);
    EXPECT_EQ((*panel->drawCalls)[0]->depthEnd, 3);
    EXPECT_EQ(NativeMesh((*panel->drawCalls)[0])->GetVertexCount(), 12u);
    std::vector<int32_t> twelve;
    NativeMesh((*panel->drawCalls)[0])->GetTriangles(twelve);
    EXPECT_EQ(twelve, (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8}));
}

TEST_F(DrawCallTest, PanelsTakeRenderQueuesInPanelOrderFrom3000)
{
    struct PanelCase
    {
        UIPanel::RenderQueue mode;
        int32_t start;
        int32_t drawCalls;
        std::vector<int32_t> queues;
    };
    const std::vector<std::vector<PanelCase>> cases = {
        {{UIPanel::RenderQueue::Automatic, 0, 2, {3000, 3001}},
         {UIPanel::RenderQueue::Automatic, 0, 3, {3002, 3003, 3004}}},
        {{UIPanel::RenderQueue::Automatic, 0, 1, {3000}},
         {UIPanel::RenderQueue::StartAt, 4000, 2, {4000, 4001}},
         {UIPanel::RenderQueue::Automatic, 0, 1, {4002}}},
        {{UIPanel::RenderQueue::Explicit, 3500, 3, {3500, 3500, 3500}},
         {UIPanel::RenderQueue::Automatic, 0, 1, {3501}}},
        // Without draw calls a StartAt panel does not move the running queue.
        {{UIPanel::RenderQueue::StartAt, 5000, 0, {}}, {UIPanel::RenderQueue::Automatic, 0, 2, {3000, 3001}}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(c);
        std::vector<UIPanel*> panels;
        for (size_t p = 0; p < cases[c].size(); ++p)
        {
            const PanelCase& spec = cases[c][p];
            UIPanel* panel = NewPanel("Panel");
            panel->set_depth(int32_t(p));
            panel->renderQueue = spec.mode;
            panel->startingRenderQueue = spec.start;
            for (int32_t i = 0; i < spec.drawCalls; ++i)
                NewQuad(panel, i % 2 == 0 ? M : N, i);
            panels.push_back(panel);
        }
        Frame();
        for (size_t p = 0; p < panels.size(); ++p)
        {
            std::vector<int32_t> queues;
            for (UIDrawCall* dc : DrawCalls(panels[p]))
                queues.push_back(dc->finalRenderQueue());
            EXPECT_EQ(queues, cases[c][p].queues) << "panel " << p;
        }
        for (UIPanel* panel : panels)
            ZemraEngine::Object::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(DrawCallTest, OnlyAWidgetAtTheEdgeOfADepthWindowForcesAFullRebuild)
{
    UIPanel* panel = NewPanel("Panel");
    QuadWidget* first = NewQuad(panel, M, 1);
    QuadWidget* middle = NewQuad(panel, M, 2);
    NewQuad(panel, M, 3);
    NewQuad(panel, N, 5);
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 2);
    UIDrawCall* dc = (*panel->drawCalls)[0];

    // Strictly inside the depth range: only that draw call is refilled.
    middle->set_enabled(false);
    EXPECT_FALSE(panel->mRebuild);
    EXPECT_TRUE(dc->isDirty);
    Frame();
    EXPECT_EQ(dc->widgetCount, 2);
    EXPECT_EQ((*panel->drawCalls)[0], dc);

    // A new widget inside the window of a draw call with its material joins it; with another
    // material (and texture) it forces a rebuild.
    QuadWidget* joining = NewQuad(panel, M, 2);
    Frame();
    EXPECT_EQ(joining->drawCall, dc);
    EXPECT_EQ(dc->widgetCount, 3);
    EXPECT_FALSE(panel->mRebuild);
    QuadWidget* other = NewQuad(panel, N, 2);
    Frame();
    EXPECT_EQ(panel->drawCalls->size, 4) << "M 1, N 2, M 2-3, N 5";
    EXPECT_EQ(other->drawCall, (*panel->drawCalls)[1]);

    // At the edge of its draw call's depth range.
    first->set_enabled(false);
    EXPECT_TRUE(panel->mRebuild);
}

TEST_F(DrawCallTest, UploadsRefuseMalformedAndOversizedStreamsAndClearTheirOwnMesh)
{
    UIPanel* panel = NewPanel("Panel");
    Frame();
    UIDrawCall* dc = UIDrawCall::Create(panel, M, nullptr, nullptr);
    const auto fill = [&](int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            dc->verts->Add(Vector3(float(i % 100), float(i / 100), 0));
            dc->uvs->Add(Vector2(0, 0));
            dc->cols->Add(Color32(255, 255, 255, 255));
        }
    };
    fill(64996);
    {
        LogCapture log;
        dc->UpdateGeometry(1);
        EXPECT_EQ(log.Count(), 0u);
    }
    ZemraEngine::Mesh* mesh = dc->mMesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 64996);
    EXPECT_EQ(dc->triangles(), 32498);
    EXPECT_EQ(dc->verts->size, 0) << "emptied after the upload";

    struct Case
    {
        int32_t vertices;
        const char* error;
    };
    const Case cases[] = {{65000, "Too many vertices on one panel: 65000"},
                          {6, "UIWidgets must fill the buffer with 4 vertices per quad. Found 6"},
                          {0, "UIWidgets must fill the buffer with 4 vertices per quad. Found 0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        fill(c.vertices);
        LogCapture log;
        dc->UpdateGeometry(1);
        EXPECT_TRUE(log.ContainsText(c.error));
        EXPECT_EQ(log.Count(), 1u);
        // The draw call's own mesh is emptied: nothing of the batch is drawn, and no copy of it
        // is made for the error.
        EXPECT_EQ(dc->mMesh, mesh);
        EXPECT_EQ(mesh->vertexCount(), 0);
        EXPECT_EQ(dc->verts->size + dc->uvs->size + dc->cols->size, 0);
    }
    EXPECT_EQ(dc->triangles(), 0);

    // Index buffers are shared by vertex count.
    zrt::Array<int32_t>* shared = UIDrawCall::GenerateCachedIndexBuffer(8, 12);
    EXPECT_EQ(UIDrawCall::GenerateCachedIndexBuffer(8, 12), shared);
    EXPECT_EQ(std::vector<int32_t>(shared->begin(), shared->end()),
              (std::vector<int32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(DrawCallTest, ClippedPanelsPickTheClippedShaderVariant)
{
    // The rectangles handed to the shader: DrawCallRenderTests.cpp.
    UIPanel* outer = NewPanel("Outer");
    outer->set_clipping(UIDrawCall::Clipping::SoftClip);
    UIPanel* inner = NewPanel("Inner", outer->gameObject());
    inner->set_clipping(UIDrawCall::Clipping::SoftClip);
    NewQuad(inner, M, 0);
    Frame();
    EXPECT_EQ(inner->clipCount(), 2);
    ASSERT_EQ(inner->drawCalls->size, 1);
    EXPECT_TRUE((*inner->drawCalls)[0]->isClipped());
    EXPECT_EQ((*inner->drawCalls)[0]->shader(),
              ZemraEngine::Shader::Find("Hidden/Unlit/Transparent Colored 2"));

    // Shader names: a clip-count suffix, "Hidden/" and the text shader's old name are reduced.
    struct Case
    {
        const char* shader;
        int32_t clipping; // soft-clipping panels around the draw call
        const char* listedAs;
    };
    const Case cases[] = {{"Hidden/Unlit/Transparent Colored 2", 1, "Hidden/Unlit/Transparent Colored 1"},
                          {"GUI/Text Shader", 2, "Hidden/Unlit/Text 2"},
                          {"Hidden/Unlit/Text 3", 0, "Unlit/Text"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shader);
        ZemraEngine::Shader* expected = ZemraEngine::Shader::Find(c.listedAs);
        if (expected == nullptr)
            expected = zrt::Cast<ZemraEngine::Shader>(
                ScriptingObjectFromNative(AddBuiltinShader("Unlit/Text", c.listedAs)));
        ZemraEngine::Shader* base = ZemraEngine::Shader::Find(c.shader);
        if (base == nullptr)
            base = zrt::Cast<ZemraEngine::Shader>(
                ScriptingObjectFromNative(AddBuiltinShader("Unlit/Text", c.shader)));
        UIPanel* owner = c.clipping == 2 ? inner : c.clipping == 1 ? outer : NewPanel("Unclipped");
        UIDrawCall* probe = UIDrawCall::Create(owner, nullptr, nullptr, base);
        probe->panel = owner;
        probe->OnWillRenderObject();
        EXPECT_EQ(probe->shader(), expected);
        ASSERT_NE(probe->dynamicMaterial(), nullptr);
        UIDrawCall::Destroy(probe);
    }

    // Without a clipped version of the base material's shader the content is drawn unclipped.
    Material* plain = Material::New(ZemraEngine::Shader::Find("Unlit/Text"));
    UIDrawCall* unclipped = UIDrawCall::Create(outer, plain, nullptr, nullptr);
    unclipped->panel = outer;
    LogCapture log;
    unclipped->OnWillRenderObject();
    EXPECT_TRUE(
        log.ContainsText("Unlit/Text shader doesn't have a clipped shader version for 1 clip regions"));
    EXPECT_EQ(unclipped->dynamicMaterial()->shader(), plain->shader());
}

TEST_F(DrawCallTest, ThePoolHandsBackTheDrawCallParkedLast)
{
    UIPanel* panel = NewPanel("Panel");
    Frame();
    UIDrawCall* first = UIDrawCall::Create(panel, M, nullptr, nullptr);
    UIDrawCall* second = UIDrawCall::Create(panel, N, nullptr, nullptr);
    EXPECT_EQ(UIDrawCall::activeList()->size, 2);
    UIDrawCall::Destroy(first);
    UIDrawCall::Destroy(second);
    EXPECT_EQ(UIDrawCall::activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::inactiveList()->size, 2);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_EQ(second->manager, nullptr) << "cleared when parked";

    // Parking one that is not active only drops its render callback.
    second->onRender = UIDrawCall::OnRenderCallback::New([](zrt::Object*, Material*) {});
    UIDrawCall::Destroy(second);
    EXPECT_EQ(second->onRender, nullptr);
    EXPECT_EQ(UIDrawCall::inactiveList()->size, 2);

    EXPECT_EQ(UIDrawCall::Create(panel, M, nullptr, nullptr), second);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_EQ(second->manager, panel);
    EXPECT_EQ(UIDrawCall::Create(panel, M, nullptr, nullptr), first);

    // Disabling the last panel empties both pools.
    UIDrawCall::Destroy(first);
    panel->set_enabled(false);
    EXPECT_EQ(UIDrawCall::activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::inactiveList()->size, 0);
}

TEST_F(DrawCallTest, TheToolkitStartedAgainFindsNoPanelPoolHandlerOverlayOrVolumeOfTheLastRun)
{
    UIPanel* panel = NewPanel("Panel");
    NewQuad(panel, M, 0);
    Frame();
    UIDrawCall::Destroy(UIDrawCall::Create(panel, N, nullptr, nullptr));
    ASSERT_EQ(UIPanel::list()->Count(), 1);
    ASSERT_EQ(UIDrawCall::activeList()->size, 1);
    ASSERT_EQ(UIDrawCall::inactiveList()->size, 1);
    (TolkDebug::LogString)("first run");
    TolkDebug::set_debugRaycast(true);
    TolkTools::set_soundVolume(0.25f);
    UICamera::set_genericEventHandler(GameObject::New("Handler"));

    // The player with the toolkit stopped and started again in the same process, without the
    // saved volume.
    TearDown();
    SetUp();
    ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New("Sound"));
    EXPECT_EQ(UIPanel::list()->Count(), 0);
    EXPECT_EQ(UIDrawCall::activeList()->size, 0);
    EXPECT_EQ(UIDrawCall::inactiveList()->size, 0);
    EXPECT_EQ(TolkDebug::lines()->Count(), 0);
    EXPECT_FALSE(TolkDebug::debugRaycast());
    EXPECT_FLOAT_EQ(TolkTools::soundVolume(), 1.0f);
    EXPECT_EQ(UICamera::genericEventHandler(), nullptr);

    // The new run batches its own panel from the start.
    UIPanel* again = NewPanel("Again");
    NewQuad(again, M, 0);
    Frame();
    EXPECT_EQ(UIPanel::list()->Count(), 1);
    EXPECT_EQ(DrawCalls(again).size(), 1u);
    EXPECT_EQ(UIDrawCall::activeList()->size, 1);
}

TEST_F(DrawCallTest, AMovedWidgetIsReMappedWithoutARefill)
{
    UIPanel* panel = NewPanel("Panel");
    QuadWidget* quad = NewQuad(panel, M, 0);
    Frame();
    ASSERT_EQ(quad->fills, 1);
    ASSERT_NE(quad->drawCall, nullptr);
    const int32_t moves = 2;
    for (int32_t i = 0; i < moves; ++i)
    {
        quad->transform()->set_localPosition(Vector3(float(i + 1) * 10, 0, 0));
        Frame();
    }
    EXPECT_EQ(quad->fills, 1) << "only re-mapped";
    EXPECT_FLOAT_EQ((*quad->geometry->mRtpVerts)[0].x, -30.0f);
    std::vector<Vector3f> positions;
    NativeMesh(quad->drawCall)->ExtractVertices(positions);
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_FLOAT_EQ(positions[0].x, -30.0f);

    // Less than a thousandth of a pixel is no move; a colour change refills.
    quad->transform()->set_localPosition(Vector3(20.0005f, 0, 0));
    Frame();
    EXPECT_FLOAT_EQ((*quad->geometry->mRtpVerts)[0].x, -30.0f);
    quad->set_color(Color(0, 1, 0, 1));
    Frame();
    EXPECT_EQ(quad->fills, 2);
}

TEST_F(DrawCallTest, MovesLeaveTheMeshAsARefillWould)
{
    // Three quads in one draw call; each case moves some and changes others in one frame. The
    // mesh afterwards must be what refilling the draw call gives.
    UIPanel* panel = NewPanel("Panel");
    QuadWidget* quads[3] = {NewQuad(panel, M, 1, Vector3(-200, 0, 0)), NewQuad(panel, M, 2),
                            NewQuad(panel, M, 3, Vector3(200, 0, 0))};
    Frame();
    UIDrawCall* dc = quads[0]->drawCall;
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(dc->widgetCount, 3);

    struct Case
    {
        const char* what;
        void (*change)(QuadWidget**, UIDrawCall*);
    };
    const Case cases[] = {
        {"the middle one moved",
         [](QuadWidget** q, UIDrawCall*) { q[1]->transform()->set_localPosition(Vector3(0, 30, 0)); }},
        {"the outer ones moved beyond the old bounds",
         [](QuadWidget** q, UIDrawCall*)
         {
             q[0]->transform()->set_localPosition(Vector3(-400, 0, 0));
             q[2]->transform()->set_localPosition(Vector3(300, -250, 0));
         }},
        {"one moved, one recoloured",
         [](QuadWidget** q, UIDrawCall*)
         {
             q[0]->transform()->set_localPosition(Vector3(-150, 10, 0));
             q[2]->set_color(Color(0, 0, 1, 1));
         }},
        {"moved after the kept storage was handed out elsewhere",
         [](QuadWidget** q, UIDrawCall* d)
         {
             for (QuadWidget* w : {q[0], q[1], q[2]})
                 w->WriteToBuffers(d->verts, d->uvs, d->cols, nullptr, nullptr);
             d->verts->ToArray();
             d->verts->Clear();
             d->uvs->Clear();
             d->cols->Clear();
             q[1]->transform()->set_localPosition(Vector3(0, -40, 0));
         }},
        {"the panel moved", [](QuadWidget** q, UIDrawCall*)
         { q[0]->transform()->parent()->set_localPosition(Vector3(5, 5, 0)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(quads, dc);
        Frame();
        ASSERT_EQ(quads[0]->drawCall, dc);
        ::Mesh* mesh = NativeMesh(dc);
        std::vector<Vector3f> positions;
        mesh->ExtractVertices(positions);
        std::vector<uint32_t> colours;
        for (uint32_t i = 0; i < positions.size(); ++i)
            colours.push_back(mesh->GetColor(i).GetUInt32());
        const AABB bounds = mesh->GetBounds();
        ASSERT_GE(positions.size(), 12u);
        for (int32_t q = 0; q < 3; ++q)
            for (int32_t v = 0; v < 4; ++v)
            {
                const Vector3 mapped = (*quads[q]->geometry->mRtpVerts)[v];
                EXPECT_EQ(positions[size_t(q * 4 + v)], Vector3f(mapped.x, mapped.y, mapped.z))
                    << q << " " << v;
            }

        dc->isDirty = true;
        Frame();
        std::vector<Vector3f> refilled;
        mesh->ExtractVertices(refilled);
        std::vector<uint32_t> refilledColours;
        for (uint32_t i = 0; i < refilled.size(); ++i)
            refilledColours.push_back(mesh->GetColor(i).GetUInt32());
        EXPECT_EQ(positions, refilled);
        EXPECT_EQ(colours, refilledColours);
        EXPECT_EQ(bounds.GetMin(), mesh->GetBounds().GetMin());
        EXPECT_EQ(bounds.GetMax(), mesh->GetBounds().GetMax());
    }
    for (QuadWidget* q : quads)
        EXPECT_EQ(q->fills, q == quads[2] ? 2 : 1) << "moves re-map only";
}

TEST_F(DrawCallTest, HiddenByAlphaOrOutsideASoftClipPanelAWidgetDrawsNothing)
{
    UIPanel* outer = NewPanel("Outer");
    UIPanel* panel = NewPanel("Panel", outer->gameObject());
    QuadWidget* quad = NewQuad(panel, M, 0);
    Frame();
    ASSERT_EQ(panel->drawCalls->size, 1);

    outer->set_alpha(0.0005f);
    Frame();
    EXPECT_FALSE(quad->isVisible());
    EXPECT_EQ(panel->drawCalls->size, 0) << "no geometry below a transparent panel";
    outer->set_alpha(1.0f);
    Frame();
    EXPECT_EQ(panel->drawCalls->size, 1);
    EXPECT_TRUE(quad->isVisible());

    // A soft-clipping panel culls what lies outside its rectangle; a quad touching its edge stays.
    panel->set_clipping(UIDrawCall::Clipping::SoftClip);
    panel->set_baseClipRegion(Vector4(0, 0, 200, 200));
    QuadWidget* touching = NewQuad(panel, M, 1, Vector3(150, 0, 0));
    QuadWidget* outside = NewQuad(panel, M, 2, Vector3(151, 0, 0));
    Frame();
    EXPECT_TRUE(touching->isVisible());
    EXPECT_FALSE(outside->isVisible());
    EXPECT_EQ(outside->drawCall, nullptr);
    ASSERT_EQ(panel->drawCalls->size, 1);
    EXPECT_EQ((*panel->drawCalls)[0]->widgetCount, 2);

    // Scrolling the clip rectangle brings it in; changes of a thousandth or less are ignored.
    int32_t moved = 0;
    static int32_t* s_Moved = nullptr;
    s_Moved = &moved;
    panel->onClipMove = UIPanel::OnClippingMoved::New([](zrt::Object*, UIPanel*) { ++*s_Moved; });
    panel->set_clipOffset(Vector2(0.0005f, 0.0005f));
    EXPECT_EQ(moved, 0);
    EXPECT_FALSE(panel->mResized);
    panel->set_baseClipRegion(Vector4(0.0005f, 0.0005f, 200.0005f, 200.0005f));
    EXPECT_EQ(moved, 0);
    panel->set_clipOffset(Vector2(100, 0));
    EXPECT_EQ(moved, 1);
    Frame();
    EXPECT_TRUE(outside->isVisible());
    EXPECT_EQ((*panel->drawCalls)[0]->widgetCount, 3);
}
} // namespace

// A panel under a list of thousands of rows, each of widgets at several depths and on two
// materials, some of whose depths change afterwards: the panel holds every widget once, in
// draw order.
TEST_F(DrawCallTest, AThousandsOfRowsPanelKeepsItsWidgetsInDrawOrder)
{
    constexpr int kRows = 2000;
    constexpr int32_t kDepths[] = {3, 1, 4, 2};
    UIPanel* panel = NewPanel("Panel");
    std::vector<UIWidget*> made;
    for (int row = 0; row < kRows; ++row)
        for (int32_t depth : kDepths)
            made.push_back(NewQuad(panel, (row + depth) % 2 == 0 ? M : N, depth,
                                   Vector3(float(depth) * 10.0f, -float(row) * 40.0f, 0)));
    Frame();
    for (int row = 0; row < kRows; row += 7)
        made[size_t(row) * 4]->set_depth(row % 3 == 0 ? 0 : 5);
    ASSERT_EQ(panel->widgets->size, int32_t(made.size()));
    std::vector<UIWidget*> held;
    for (int32_t i = 0; i < panel->widgets->size; ++i)
    {
        UIWidget* w = (*panel->widgets)[i];
        if (i > 0)
            ASSERT_LE(UIWidget::PanelCompareFunc((*panel->widgets)[i - 1], w), 0) << "widget " << i;
        held.push_back(w);
    }
    std::sort(held.begin(), held.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(held, made);
}

// Seeded random takes and parkings of draw calls against a model of the two pools: the one
// parked last comes back first, parking one that is parked already changes nothing, and Count
// counts a panel's active ones only.
TEST_F(DrawCallTest, RandomTakesAndParkingsKeepThePoolsAsAModelDoes)
{
    UIPanel* panels[2] = {NewPanel("A"), NewPanel("B")};
    Frame();
    std::vector<UIDrawCall*> active, parked;
    std::vector<UIPanel*> owners; // of each active one
    uint32_t seed = 20270104u;
    const auto next = [&](size_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return size_t(seed >> 8) % n;
    };
    for (int step = 0; step < 600 && !HasFailure(); ++step)
    {
        const size_t choice = next(5);
        if (active.empty() || choice < 2)
        {
            UIPanel* panel = panels[next(2)];
            UIDrawCall* dc = UIDrawCall::Create(panel, next(2) == 0 ? M : N, nullptr, nullptr);
            if (!parked.empty())
            {
                EXPECT_EQ(dc, parked.back()) << "step " << step;
                parked.pop_back();
            }
            EXPECT_TRUE(dc->gameObject()->activeSelf());
            EXPECT_EQ(dc->manager, panel);
            active.push_back(dc);
            owners.push_back(panel);
        }
        else if (choice == 2 && !parked.empty())
            UIDrawCall::Destroy(parked[next(parked.size())]);
        else
        {
            const size_t k = next(active.size());
            UIDrawCall* dc = active[k];
            UIDrawCall::Destroy(dc);
            EXPECT_FALSE(dc->gameObject()->activeSelf());
            EXPECT_EQ(dc->manager, nullptr);
            active.erase(active.begin() + std::ptrdiff_t(k));
            owners.erase(owners.begin() + std::ptrdiff_t(k));
            parked.push_back(dc);
        }
        ASSERT_EQ(UIDrawCall::activeList()->size, int32_t(active.size())) << "step " << step;
        ASSERT_EQ(UIDrawCall::inactiveList()->size, int32_t(parked.size())) << "step " << step;
        for (size_t i = 0; i < active.size(); ++i)
            EXPECT_EQ((*UIDrawCall::activeList())[int32_t(i)], active[i]) << "step " << step;
        for (size_t i = 0; i < parked.size(); ++i)
            EXPECT_EQ((*UIDrawCall::inactiveList())[int32_t(i)], parked[i]) << "step " << step;
        for (UIPanel* panel : panels)
            EXPECT_EQ(UIDrawCall::Count(panel), int32_t(std::count(owners.begin(), owners.end(), panel)));
    }
}

// Index buffers for seeded random vertex counts against a model of the cache: a count met
// again while its array is among the eleven latest gets that same array, else a new one, and
// every array holds two triangles per quad.
TEST_F(DrawCallTest, RandomVertexCountsShareIndexBuffersAsAModelOfTheCacheDoes)
{
    // Every array handed out stays alive, so that a new one never takes a dropped one's place.
    zrt::Handle<zrt::List<zrt::Array<int32_t>*>> kept(zrt::List<zrt::Array<int32_t>*>::New());
    std::vector<std::pair<int32_t, zrt::Array<int32_t>*>> model; // oldest first
    uint32_t seed = 7u;
    for (int step = 0; step < 500 && !HasFailure(); ++step)
    {
        seed = seed * 1664525u + 1013904223u;
        const int32_t quads = 1 + int32_t((seed >> 8) % 16);
        const int32_t vertices = quads * 4;
        const int32_t indexCount = quads * 6;
        zrt::Array<int32_t>* got = UIDrawCall::GenerateCachedIndexBuffer(vertices, indexCount);
        kept->Add(got);
        const auto held = std::find_if(model.begin(), model.end(),
                                       [&](const auto& entry) { return entry.first == indexCount; });
        if (held != model.end())
        {
            EXPECT_EQ(got, held->second) << "step " << step << ": " << quads << " quads";
            continue;
        }
        for (const auto& entry : model)
            EXPECT_NE(got, entry.second) << "step " << step;
        if (model.size() > size_t(UIDrawCall::maxIndexBufferCache))
            model.erase(model.begin());
        model.emplace_back(indexCount, got);
        ASSERT_EQ(got->Length(), indexCount);
        for (int32_t q = 0; q < quads; ++q)
        {
            const int32_t v = q * 4;
            const std::vector<int32_t> expected{v, v + 1, v + 2, v + 2, v + 3, v};
            EXPECT_EQ(std::vector<int32_t>(got->begin() + q * 6, got->begin() + q * 6 + 6), expected);
        }
    }
    EXPECT_EQ(model.size(), 11u);
}

// Seeded random widgets made, destroyed (at once or at the frame's end), switched off and on,
// moved in depth and between two materials: after each frame the panel draws exactly its live
// enabled widgets, each once, in a draw call of its material between its neighbours' depths,
// two triangles each, and keeps nothing of a destroyed one.
TEST_F(DrawCallTest, RandomlyMadeAndDestroyedWidgetsLeaveNothingDrawnBehind)
{
    UIPanel* panel = NewPanel("Panel");
    std::vector<QuadWidget*> quads;
    uint32_t seed = 4711u;
    const auto next = [&](size_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return size_t(seed >> 8) % n;
    };
    for (int step = 0; step < 300 && !HasFailure(); ++step)
    {
        for (int op = int(next(4)); op >= 0; --op)
        {
            const size_t choice = quads.empty() ? 0 : next(7);
            const size_t k = quads.empty() ? 0 : next(quads.size());
            if (choice <= 1)
                quads.push_back(NewQuad(panel, next(2) == 0 ? M : N, int32_t(next(6)),
                                        Vector3(float(next(200)), float(next(200)), 0)));
            else if (choice == 2 || choice == 3)
            {
                if (choice == 2)
                    ZemraEngine::Object::Destroy(quads[k]->gameObject());
                else
                    TolkTools::DestroyImmediate(quads[k]->gameObject());
                quads.erase(quads.begin() + std::ptrdiff_t(k));
            }
            else if (choice == 4)
                quads[k]->set_enabled(!quads[k]->enabled());
            else if (choice == 5)
                quads[k]->set_depth(int32_t(next(6)));
            else
                quads[k]->set_material(quads[k]->material() == M ? N : M);
        }
        Frame();

        int32_t drawn = 0;
        for (UIDrawCall* dc : *panel->drawCalls)
        {
            ASSERT_TRUE(ZemraEngine::Object::Alive(dc)) << "step " << step;
            EXPECT_EQ(dc->triangles(), 2 * dc->widgetCount) << "step " << step;
            drawn += dc->widgetCount;
        }
        for (int32_t i = 1; i < panel->drawCalls->size; ++i)
            EXPECT_LE((*panel->drawCalls)[i - 1]->depthEnd, (*panel->drawCalls)[i]->depthStart)
                << "step " << step;
        int32_t live = 0;
        for (QuadWidget* q : quads)
        {
            if (!q->enabled())
                continue;
            ++live;
            UIDrawCall* dc = q->drawCall;
            ASSERT_TRUE(ZemraEngine::Object::Alive(dc)) << "step " << step;
            const std::vector<UIDrawCall*> dcs = DrawCalls(panel);
            const auto at = std::find(dcs.begin(), dcs.end(), dc);
            ASSERT_TRUE(at != dcs.end()) << "step " << step;
            EXPECT_EQ(dc->baseMaterial(), q->material()) << "step " << step;
            // Within the depths its draw call stands for: up to the ranges of its neighbours (a
            // refill keeps the range of the last rebuild; equal depths may stand on both sides),
            // so it is drawn in depth order.
            if (at != dcs.begin())
                EXPECT_GE(q->depth(), (*(at - 1))->depthEnd) << "step " << step;
            if (at + 1 != dcs.end())
                EXPECT_LE(q->depth(), (*(at + 1))->depthStart) << "step " << step;
        }
        EXPECT_EQ(drawn, live) << "step " << step;
        int32_t held = 0;
        for (int32_t i = 0; i < panel->widgets->size; ++i)
        {
            EXPECT_TRUE(ZemraEngine::Object::Alive((*panel->widgets)[i])) << "step " << step;
            ++held;
        }
        EXPECT_EQ(held, live) << "step " << step;
    }
}
