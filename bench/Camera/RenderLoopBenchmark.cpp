// A camera's per-frame work before drawing: culling 5,000 mesh renderers (half of them
// transparent), building their render records and selecting and sorting the forward
// passes of both lists, for one camera and for four; beside the floor of sorting 5,000
// bare 64-bit keys. Runs on the recording device with fake programs.

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/mesh-fuzz/MeshFuzz.h"
#include "testing/shader-fuzz/ShaderTestDevice.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int kRenderers = 5000;

std::string ShaderText(const char* name, const char* tags)
{
    return std::string("Shader \"") + name + "\" { SubShader { Tags { " + tags +
           " } Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES vp\" } } Program \"fp\" { SubProgram "
           "\"gles \" { \"!!GLES fp\" } } } } }";
}

Zemra::GameObject* NewGameObject(const Vector3f& position)
{
    auto* go = static_cast<Zemra::GameObject*>(
        CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
    auto* transform = static_cast<Zemra::Transform*>(
        CreateObjectByClassId(ClassID(Transform), 0, kMemBaseObject, CreateDefault));
    go->AttachComponent(transform);
    transform->Reset();
    transform->SetPosition(position);
    go->Activate();
    return go;
}

template <class T> T* Add(Zemra::GameObject* go, int32_t classId)
{
    auto* component = static_cast<T*>(CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault));
    go->AddComponentInternal(component);
    return component;
}

struct Scene
{
    std::vector<Zemra::Camera*> cameras;
};

// 5,000 one-quad renderers spread in front of the cameras, alternating eight opaque and
// eight transparent materials; four cameras looking down +Z.
Scene& GetScene()
{
    static Scene* scene = []
    {
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeClasses();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterShaderClasses();
        Zemra::RegisterCameraClasses();
        Zemra::RegisterFiltersClasses();
        ShaderStartupOptions shaders;
        shaders.builtinResources = BUILTIN_RESOURCES_DIR;
        ShaderTesting::RegisterShaderTestDeviceStartup(shaders);
        if (!StartupDriver::Run(StartupLevel::Graphics))
            std::abort();
        Zemra::GetRenderManager().SetWindowRect(Rectf{0, 0, 1024, 768});

        auto* opaque =
            static_cast<Shader*>(CreateObjectByClassId(ClassID(Shader), 0, kMemShader, CreateDefault));
        (void)opaque->SetScript(ShaderText("Bench/Opaque", ""));
        auto* transparent =
            static_cast<Shader*>(CreateObjectByClassId(ClassID(Shader), 0, kMemShader, CreateDefault));
        (void)transparent->SetScript(ShaderText("Bench/Transparent", "\"Queue\"=\"Transparent\""));
        std::vector<Material*> materials;
        for (int i = 0; i < 16; ++i)
            materials.push_back(Material::CreateMaterial(i % 2 == 0 ? *opaque : *transparent, 0));

        auto* mesh =
            static_cast<Mesh*>(CreateObjectByClassId(ClassID(Mesh), 0, kMemBaseObject, CreateDefault));
        FillQuads(*mesh, 1);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-40.0f, 40.0f), depth(5.0f, 200.0f);
        for (int i = 0; i < kRenderers; ++i)
        {
            Zemra::GameObject* go = NewGameObject(Vector3f(spread(random), spread(random), depth(random)));
            Add<Zemra::MeshFilter>(go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
            auto* renderer = Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(0, MaterialPPtr(materials[static_cast<size_t>(i % 16)]->GetInstanceID()));
        }
        Zemra::UpdatePendingRenderers();

        auto* result = new Scene;
        for (int c = 0; c < 4; ++c)
        {
            Zemra::GameObject* go = NewGameObject(Vector3f(static_cast<float>(c), 0, 0));
            auto* camera = Add<Zemra::Camera>(go, ClassID(Camera));
            camera->Reset();
            result->cameras.push_back(camera);
        }
        return result;
    }();
    return *scene;
}

void CullSortAndRecord(Zemra::Camera& camera, Zemra::CullResults& results)
{
    camera.Cull(results);
    Zemra::RenderLoop& loop = camera.GetRenderLoop();
    loop.BuildRecords(results);
    benchmark::DoNotOptimize(Zemra::SelectAndSortForwardPasses(loop.GetOpaqueObjects(), true));
    benchmark::DoNotOptimize(Zemra::SelectAndSortForwardPasses(loop.GetTransparentObjects(), false));
}

void BM_CullSortRecord(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int cameras = static_cast<int>(state.range(0));
    Zemra::CullResults results;
    for (auto _ : state)
    {
        for (int c = 0; c < cameras; ++c)
            CullSortAndRecord(*scene.cameras[static_cast<size_t>(c)], results);
    }
    state.counters["visible"] = static_cast<double>(results.visibleNodes.size());
    state.SetItemsProcessed(state.iterations() * kRenderers * cameras);
}
BENCHMARK(BM_CullSortRecord)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// Floor: sorting as many bare 64-bit keys as there are renderers, per camera.
void BM_SortKeysFloor(benchmark::State& state)
{
    std::mt19937_64 random(7);
    std::vector<uint64_t> keys(kRenderers);
    for (uint64_t& key : keys)
        key = random();
    std::vector<uint64_t> work;
    for (auto _ : state)
    {
        work = keys;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_SortKeysFloor)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
