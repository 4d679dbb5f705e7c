// A script-side call of a common wrapper through its internal call, beside the direct
// native call it ends in: Time.deltaTime, Transform.position get and set, GetComponent<T>();
// and four vertex arrays of 1,000 vertices (vertices, normals, uv, colours) set on a mesh
// through the API beside the native mesh calls alone with the same data (the API adds per
// array the resolved slot, the wrapper to mesh, the readable check and the array's length
// and data).

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
// The engine started to its scripting level (the runtime and the engine API's step) with the
// mesh classes (whose start-up hands in the mesh calls) and a time manager in its slot.
void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Zemra::RegisterGameCodeStartup();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterShaderClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    Zemra::RegisterScriptingStartup();
    ZemraEngine::RegisterEngineApiStartup();
    if (!StartupDriver::Run(StartupLevel::Scripting))
        std::abort();
    auto* time = static_cast<Zemra::TimeManager*>(
        CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_TimeManager, time);
    time->SetTime(0.5);
    time->SetTime(0.52);
    // The scripting manager maps native classes to the API's wrapper classes (the classes
    // it looks for that the API does not declare are reported once and skipped).
    auto* manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    manager->SetAssemblyNames({"ZemraEngine.dll"});
    SetGameManager(ManagerContext_MonoManager, manager);
    manager->AwakeAfterLoad(0);
}

// One game object made through the API, kept for the whole run.
ZemraEngine::GameObject* Subject()
{
    // Held for the collector until the process ends (never released).
    static auto* s_Subject =
        new zrt::Handle<ZemraEngine::GameObject>(ZemraEngine::GameObject::New("Subject"));
    return s_Subject->Get();
}

Zemra::GameObject& NativeSubject()
{
    return *static_cast<Zemra::GameObject*>(PPtrToObject(Subject()->GetInstanceID()));
}

void BM_TimeDeltaTime_InternalCall(benchmark::State& state)
{
    SetUp();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZemraEngine::Time::deltaTime());
}
BENCHMARK(BM_TimeDeltaTime_InternalCall);

// What the internal call runs, called directly.
void BM_TimeDeltaTime_Direct(benchmark::State& state)
{
    SetUp();
    for (auto _ : state)
    {
        const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
        benchmark::DoNotOptimize(time ? time->GetDeltaTime() : 0.0f);
    }
}
BENCHMARK(BM_TimeDeltaTime_Direct);

void BM_TransformPositionGet_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::Transform* transform = Subject()->transform();
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->position());
}
BENCHMARK(BM_TransformPositionGet_InternalCall);

void BM_TransformPositionGet_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::Transform* transform = NativeSubject().QueryTransform();
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->GetPosition());
}
BENCHMARK(BM_TransformPositionGet_Direct);

void BM_TransformPositionSet_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::Transform* transform = Subject()->transform();
    float x = 0.0f;
    for (auto _ : state)
        transform->set_position(ZemraEngine::Vector3(x += 1.0f, 2.0f, 3.0f));
}
BENCHMARK(BM_TransformPositionSet_InternalCall);

void BM_TransformPositionSet_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::Transform* transform = NativeSubject().QueryTransform();
    float x = 0.0f;
    for (auto _ : state)
        transform->SetPosition(Vector3f(x += 1.0f, 2.0f, 3.0f));
}
BENCHMARK(BM_TransformPositionSet_Direct);

void BM_GetComponentTransform_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::GameObject* go = Subject();
    for (auto _ : state)
        benchmark::DoNotOptimize(go->GetComponent<ZemraEngine::Transform>());
}
BENCHMARK(BM_GetComponentTransform_InternalCall);

// The native side of the call alone: the type turned into a query, the wrapper answered.
void BM_GetComponentTransform_NativeByType(benchmark::State& state)
{
    SetUp();
    Zemra::GameObject& go = NativeSubject();
    zrt::Object* type = ZemraEngine::Object::TypeOf<ZemraEngine::Transform>();
    for (auto _ : state)
        benchmark::DoNotOptimize(Zemra::GetComponentByScriptingType(go, type));
}
BENCHMARK(BM_GetComponentTransform_NativeByType);

// A native component query by class ID, no wrapper.
void BM_GetComponentTransform_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::GameObject& go = NativeSubject();
    for (auto _ : state)
        benchmark::DoNotOptimize(go.QueryComponentByExactClassId(ClassID(Transform)));
}
BENCHMARK(BM_GetComponentTransform_Direct);

constexpr int32_t kVertices = 1000;

// The arrays as script code holds them, kept for the whole run.
struct ScriptArrays
{
    zrt::Handle<zrt::Array<ZemraEngine::Vector3>> vertices, normals;
    zrt::Handle<zrt::Array<ZemraEngine::Vector2>> uv;
    zrt::Handle<zrt::Array<ZemraEngine::Color32>> colors;
    zrt::Handle<ZemraEngine::Mesh> mesh;
};

ScriptArrays& Arrays()
{
    static ScriptArrays* s_Arrays = []
    {
        auto* arrays = new ScriptArrays();
        auto* vertices = zrt::Array<ZemraEngine::Vector3>::New(kVertices);
        auto* normals = zrt::Array<ZemraEngine::Vector3>::New(kVertices);
        auto* uv = zrt::Array<ZemraEngine::Vector2>::New(kVertices);
        auto* colors = zrt::Array<ZemraEngine::Color32>::New(kVertices);
        for (int32_t i = 0; i < kVertices; ++i)
        {
            vertices->begin()[i] = ZemraEngine::Vector3(float(i % 40), float(i / 40), 0);
            normals->begin()[i] = ZemraEngine::Vector3(0, 0, -1);
            uv->begin()[i] = ZemraEngine::Vector2(float(i % 2), float(i / 2 % 2));
            colors->begin()[i] = ZemraEngine::Color32(255, 255, 255, 255);
        }
        arrays->vertices.Reset(vertices);
        arrays->normals.Reset(normals);
        arrays->uv.Reset(uv);
        arrays->colors.Reset(colors);
        arrays->mesh.Reset(ZemraEngine::Mesh::New());
        return arrays;
    }();
    return *s_Arrays;
}

void BM_MeshFourArrays_Script(benchmark::State& state)
{
    SetUp();
    ScriptArrays& arrays = Arrays();
    ZemraEngine::Mesh* mesh = arrays.mesh.Get();
    for (auto _ : state)
    {
        mesh->set_vertices(arrays.vertices.Get());
        mesh->set_normals(arrays.normals.Get());
        mesh->set_uv(arrays.uv.Get());
        mesh->set_colors32(arrays.colors.Get());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_MeshFourArrays_Script);

// The mesh calls the internal calls end in, on the same bytes.
void BM_MeshFourArrays_Native(benchmark::State& state)
{
    SetUp();
    ScriptArrays& arrays = Arrays();
    Mesh& mesh = *ScriptingWrapperToNative<Mesh>(arrays.mesh.Get());
    const auto* vertices = reinterpret_cast<const Vector3f*>(arrays.vertices.Get()->begin());
    const auto* normals = reinterpret_cast<const Vector3f*>(arrays.normals.Get()->begin());
    const auto* uv = reinterpret_cast<const Vector2f*>(arrays.uv.Get()->begin());
    const auto* colors = reinterpret_cast<const ColorRGBA32*>(arrays.colors.Get()->begin());
    for (auto _ : state)
    {
        mesh.SetVertices(vertices, kVertices);
        mesh.SetNormals(normals, kVertices);
        mesh.SetUv(0, uv, kVertices);
        mesh.SetColors(colors, kVertices);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_MeshFourArrays_Native);
} // namespace

BENCHMARK_MAIN();
