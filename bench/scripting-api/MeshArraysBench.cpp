// Setting four vertex arrays of 1,000 vertices (vertices, normals, uv, colours) on a mesh from
// script code through the engine API, beside the native mesh calls alone with the same data.
// The difference is what the API adds per array: the resolved slot, the wrapper to mesh, the
// readable check and the script array's length and data.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/Rendering.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t kVertices = 1000;

// The engine at its game-code level with the mesh classes (whose start-up hands in the mesh
// calls), then scripting.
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
    StartupDriver::Run(StartupLevel::GameCode);
    Zemra::StartScripting(0, nullptr);
    ZemraEngine::RegisterScriptingApiClasses();
}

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
