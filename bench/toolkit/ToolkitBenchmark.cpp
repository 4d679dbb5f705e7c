// One player frame with a UI of 1,000 sprites (one quad each) and 100 labels (ten glyph quads
// each) in 10 panels under an orthographic camera: steady (nothing moves, the panels only check
// their widgets), and with 100 widgets moved every frame (re-mapped, their draw calls refilled
// and uploaded). Beside it, in the same run, the same frame with the UI switched off and the
// same geometry in pre-built meshes, one per draw call the panels make, drawn directly. The
// player draws through the recording device (its log emptied every frame), so the figures are
// the CPU side of a frame.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "bench/PlayerBenchData.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "toolkit/Core/ToolkitCoreStartup.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kPanels = 10;
constexpr int kSpritesPerPanel = 100;
constexpr int kLabelsPerPanel = 10;
constexpr int kGlyphsPerLabel = 10;
constexpr int kMovedPerFrame = 100;

// A sprite (one quad) or a label (one quad per glyph along its width) as far as the panels
// see them: its quads, in its colour, on its material.
class BenchWidget : public UIWidget
{
    ZRT_CLASS(BenchWidget, UIWidget)
public:
    ZemraEngine::Material* mMat = nullptr;
    int32_t quads = 1;
    ZemraEngine::Material* material() override { return mMat; }
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override
    {
        const ZemraEngine::Vector4 d = drawingDimensions();
        const float step = (d.z - d.x) / float(quads);
        ZemraEngine::Color c = color();
        c.a = finalAlpha;
        const ZemraEngine::Color32 c32 = c;
        for (int32_t q = 0; q < quads; ++q)
        {
            const float x0 = d.x + step * float(q);
            const float x1 = quads == 1 ? d.z : x0 + step * 0.8f;
            verts->Add(ZemraEngine::Vector3(x0, d.y, 0));
            verts->Add(ZemraEngine::Vector3(x0, d.w, 0));
            verts->Add(ZemraEngine::Vector3(x1, d.w, 0));
            verts->Add(ZemraEngine::Vector3(x1, d.y, 0));
            uvs->Add(ZemraEngine::Vector2(0, 0));
            uvs->Add(ZemraEngine::Vector2(0, 1));
            uvs->Add(ZemraEngine::Vector2(1, 1));
            uvs->Add(ZemraEngine::Vector2(1, 0));
            for (int i = 0; i < 4; ++i)
                cols->Add(c32);
        }
    }
};
} // namespace

ZRT_BEGIN_CLASS(BenchWidget, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mMat);
    ZRT_FIELD(quads);
ZRT_END_CLASS()

namespace
{
void RegisterBenchScripts()
{
    zrt::RegisterClasses<BenchWidget>();
}

// The plain shader, listed by name for the draw calls' look-up.
ZemraEngine::Shader* ListUnlitShader()
{
    const char* name = "Unlit/Transparent Colored";
    Expected<std::string> text =
        ShaderLab::ReadBuiltinResourceText(ShaderLab::FindBuiltinShaderFileName(name));
    if (!text)
        std::abort();
    auto* shader = CreateObjectFromCode<Shader>();
    (void)shader->SetScript(*text);
    auto* mapper = CreateObjectFromCode<ScriptMapper>();
    SetGameManager(ManagerContext_ScriptMapper, mapper);
    mapper->AddShader(*shader, name);
    return ZemraEngine::Shader::Find(name);
}

class World
{
public:
    World()
        : m_Player(
              []
              {
                  RegisterRecordingGfxDeviceStartup();
                  ShaderStartupOptions shaders;
                  shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
                  shaders.builtinShaders = false;
                  Zemra::RegisterShaderStartup(shaders);
                  Zemra::RegisterCameraStartup();
                  Zemra::RegisterFiltersStartup();
                  ZemraEngine::RegisterEngineApiStartup();
                  RegisterToolkitCoreStartup();
                  StartupDriver::Register(StartupLevel::Scripting, "benchmark scripts", &RegisterBenchScripts,
                                          nullptr);
              })
    {
        Build();
    }

    // The UI on and the pre-built meshes off, or the other way round.
    void ShowUI(bool ui)
    {
        Native(m_UIRoot).SetActive(ui);
        Native(m_Direct).SetActive(!ui);
        for (int i = 0; i < 3; ++i)
            (void)PlayerLoop(false, true, nullptr);
    }
    // Moves the next kMovedPerFrame widgets by one pixel, back and forth.
    void MoveSome()
    {
        for (int i = 0; i < kMovedPerFrame; ++i)
        {
            Zemra::Transform* t = m_Moving[m_NextMove];
            Vector3f p = t->GetLocalPosition();
            p.x += (m_Frame & 1) != 0 ? 1.0f : -1.0f;
            t->SetLocalPosition(p);
            m_NextMove = (m_NextMove + 1) % m_Moving.size();
        }
        if (m_NextMove < kMovedPerFrame)
            ++m_Frame;
    }
    int DrawCallCount() const { return m_DrawCalls; }

private:
    static Zemra::GameObject& Native(int32_t id)
    {
        return *static_cast<Zemra::GameObject*>(PPtrToObject(id));
    }

    void Build()
    {
        using ZemraEngine::GameObject;
        using ZemraEngine::Material;
        using ZemraEngine::Mesh;
        using ZemraEngine::Vector3;
        ZemraEngine::Shader* shader = ListUnlitShader();
        Material* atlas = Material::New(shader);
        Material* font = Material::New(shader);

        GameObject* cameraObject = GameObject::New("UI Camera");
        ZemraEngine::Camera* camera = cameraObject->AddComponent<ZemraEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(400.0f);
        camera->set_nearClipPlane(-10.0f);
        camera->set_farClipPlane(10.0f);

        GameObject* root = GameObject::New("UI Root");
        m_UIRoot = root->GetInstanceID();
        for (int p = 0; p < kPanels; ++p)
        {
            GameObject* panelObject = GameObject::New("Panel");
            panelObject->transform()->SetParent(root->transform());
            UIPanel* panel = panelObject->AddComponent<UIPanel>();
            panel->set_depth(p);
            for (int i = 0; i < kSpritesPerPanel + kLabelsPerPanel; ++i)
            {
                const bool label = i >= kSpritesPerPanel;
                GameObject* go = GameObject::New(label ? "Label" : "Sprite");
                go->transform()->SetParent(panelObject->transform());
                go->transform()->set_localPosition(
                    Vector3(float(i % 20) * 40.0f - 400.0f, float(i / 20) * 40.0f - 300.0f + p * 4.0f, 0));
                BenchWidget* w = go->AddComponent<BenchWidget>();
                w->mMat = label ? font : atlas;
                w->quads = label ? kGlyphsPerLabel : 1;
                w->set_depth(i);
                w->SetDimensions(label ? 60 : 30, 30);
                if (i % ((kSpritesPerPanel + kLabelsPerPanel) * kPanels / kMovedPerFrame) == 0)
                    m_Moving.push_back(
                        static_cast<Zemra::Transform*>(PPtrToObject(go->transform()->GetInstanceID())));
            }
        }
        // Started and batched.
        for (int i = 0; i < 3; ++i)
            (void)PlayerLoop(false, true, nullptr);

        // The same geometry, pre-built: one mesh per draw call the panels made, drawn as it is.
        GameObject* direct = GameObject::New("Direct");
        m_Direct = direct->GetInstanceID();
        m_DrawCalls = 0;
        for (UIPanel* panel : *UIPanel::list())
        {
            for (UIDrawCall* dc : *panel->drawCalls)
            {
                GameObject* copy = GameObject::New("Mesh");
                copy->transform()->SetParent(direct->transform());
                Mesh* mesh = Mesh::New();
                for (UIWidget* w : *panel->widgets)
                    if (ZemraEngine::Object::Equals(w->drawCall, dc))
                        w->WriteToBuffers(dc->verts, dc->uvs, dc->cols, nullptr, nullptr);
                mesh->set_vertices(dc->verts->ToArray());
                mesh->set_uv(dc->uvs->ToArray());
                mesh->set_colors32(dc->cols->ToArray());
                mesh->set_triangles(
                    UIDrawCall::GenerateCachedIndexBuffer(dc->verts->size, dc->verts->size / 2 * 3));
                mesh->RecalculateBounds();
                dc->verts->Clear();
                dc->uvs->Clear();
                dc->cols->Clear();
                copy->AddComponent<ZemraEngine::MeshFilter>()->set_mesh(mesh);
                copy->AddComponent<ZemraEngine::MeshRenderer>()->set_sharedMaterial(dc->dynamicMaterial());
                ++m_DrawCalls;
            }
        }
        if (m_DrawCalls == 0)
            std::abort();
    }

    PlayerBenchData m_Player;
    int32_t m_UIRoot = 0;
    int32_t m_Direct = 0;
    std::vector<Zemra::Transform*> m_Moving;
    size_t m_NextMove = 0;
    int m_Frame = 0;
    int m_DrawCalls = 0;
};

World* gWorld = nullptr;

bool RunFrame()
{
    const bool running = PlayerLoop(false, true, nullptr);
    static_cast<RecordingGfxDevice&>(GetGfxDevice()).ClearLog();
    return running;
}

void BM_UIFrameSteady(benchmark::State& state)
{
    gWorld->ShowUI(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunFrame());
    state.counters["drawCalls"] = gWorld->DrawCallCount();
}
BENCHMARK(BM_UIFrameSteady)->Unit(benchmark::kMicrosecond);

void BM_UIFrameMoving100(benchmark::State& state)
{
    gWorld->ShowUI(true);
    for (auto _ : state)
    {
        gWorld->MoveSome();
        benchmark::DoNotOptimize(RunFrame());
    }
}
BENCHMARK(BM_UIFrameMoving100)->Unit(benchmark::kMicrosecond);

void BM_DirectMeshesFrame(benchmark::State& state)
{
    gWorld->ShowUI(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunFrame());
    state.counters["meshes"] = gWorld->DrawCallCount();
}
BENCHMARK(BM_DirectMeshesFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gWorld = new World;
    benchmark::RunSpecifiedBenchmarks();
    delete gWorld;
    benchmark::Shutdown();
    return 0;
}
