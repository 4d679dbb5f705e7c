// The widget toolkit's per-frame work on meshes: rebuilding a 1,000-quad draw call and
// uploading it, beside the bare copy of the same bytes; and drawing 500 one-quad widgets
// with dynamic batching, beside drawing them one by one. Runs on the recording device,
// whose buffers keep a CPU copy (the upload is a copy, as on a device whose buffers live
// in shared memory).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/mesh-fuzz/MeshFuzz.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kQuads = 1000;

struct Geometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> colors;
    std::vector<int32_t> triangles;
};

Geometry MakeQuads(int quads, float shift)
{
    Geometry g;
    for (int q = 0; q < quads; ++q)
    {
        const float x = static_cast<float>(q % 40) * 10.0f + shift, y = static_cast<float>(q / 40) * 10.0f;
        g.positions.insert(g.positions.end(), {Vector3f(x, y, 0), Vector3f(x, y + 8, 0),
                                               Vector3f(x + 8, y + 8, 0), Vector3f(x + 8, y, 0)});
        g.uv.insert(g.uv.end(), {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)});
        g.colors.insert(g.colors.end(), 4, ColorRGBA32(255, 255, 255, 255));
        const int32_t b = q * 4;
        g.triangles.insert(g.triangles.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    return g;
}

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* device = []
    {
        Zemra::RegisterGfxDeviceStateStartup();
        InitializeMeshTestingObjectModel();
        auto* d = new RecordingGfxDevice;
        SetGfxDevice(d);
        return d;
    }();
    return *device;
}

void Rebuild(Mesh& mesh, const Geometry& g)
{
    const auto n = static_cast<uint32_t>(g.positions.size());
    mesh.Clear(true);
    mesh.SetVertices(g.positions.data(), n);
    mesh.SetUv(0, g.uv.data(), n);
    mesh.SetColors(g.colors.data(), n);
    mesh.SetNormals(nullptr, 0);
    mesh.SetTangents(nullptr, 0);
    mesh.SetSubMeshCount(1, true);
    (void)mesh.SetTriangles(g.triangles.data(), static_cast<uint32_t>(g.triangles.size()), 0,
                            kPrimitiveTriangles);
    mesh.RecalculateBounds();
    mesh.GetVBO(0x0D);
}

void BM_ToolkitMeshRebuild(benchmark::State& state)
{
    RecordingGfxDevice& device = Device();
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->MarkDynamic();
    const Geometry frames[2] = {MakeQuads(kQuads, 0.0f), MakeQuads(kQuads, 1.0f)};
    int frame = 0;
    for (auto _ : state)
    {
        Rebuild(*mesh, frames[frame ^= 1]);
        device.ClearLog();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
    DeleteObject(mesh);
}
BENCHMARK(BM_ToolkitMeshRebuild)->Unit(benchmark::kMicrosecond);

// The floor: interleave the same channels, compute the bounds, and copy vertex and
// index bytes once into a buffer, with no mesh in between.
void BM_BareInterleaveAndCopy(benchmark::State& state)
{
    const Geometry frames[2] = {MakeQuads(kQuads, 0.0f), MakeQuads(kQuads, 1.0f)};
    std::vector<uint8_t> interleaved(kQuads * 4 * 24), upload(kQuads * 4 * 24);
    std::vector<uint16_t> indices(kQuads * 6), uploadIndices(kQuads * 6);
    int frame = 0;
    for (auto _ : state)
    {
        const Geometry& g = frames[frame ^= 1];
        MinMaxAABB bounds;
        for (size_t v = 0; v < g.positions.size(); ++v)
        {
            uint8_t* out = interleaved.data() + v * 24;
            std::memcpy(out, &g.positions[v], 12);
            std::memcpy(out + 12, &g.colors[v], 4);
            std::memcpy(out + 16, &g.uv[v], 8);
            bounds.Encapsulate(g.positions[v]);
        }
        for (size_t i = 0; i < g.triangles.size(); ++i)
            indices[i] = static_cast<uint16_t>(g.triangles[i]);
        std::memcpy(upload.data(), interleaved.data(), interleaved.size());
        std::memcpy(uploadIndices.data(), indices.data(), indices.size() * 2);
        benchmark::DoNotOptimize(bounds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_BareInterleaveAndCopy)->Unit(benchmark::kMicrosecond);

struct Widgets
{
    std::vector<Zemra::GameObject*> objects;
    std::vector<Mesh*> meshes;
    std::vector<BatchInstanceData> entries;

    explicit Widgets(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* go = CreateObjectFromCode<Zemra::GameObject>();
            auto* transform = CreateObjectFromCode<Zemra::Transform>();
            go->AttachComponent(transform);
            transform->Reset();
            go->Activate();
            Mesh* mesh = CreateObjectFromCode<Mesh>();
            const Geometry g = MakeQuads(1, static_cast<float>(i));
            Rebuild(*mesh, g);
            auto* filter = CreateObjectFromCode<Zemra::MeshFilter>();
            go->AddComponentInternal(filter);
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
            auto* renderer = CreateObjectFromCode<Zemra::MeshRenderer>();
            go->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            BatchInstanceData entry;
            entry.matrix = renderer->GetWorldMatrix();
            entry.renderer = renderer;
            entry.transformType = renderer->GetTransformType();
            entries.push_back(entry);
            objects.push_back(go);
            meshes.push_back(mesh);
        }
    }
};

void DrawWidgets(benchmark::State& state, bool batching)
{
    RecordingGfxDevice& device = Device();
    static Widgets widgets(500);
    static Zemra::BuildSettings* settings = []
    {
        auto* made = CreateObjectFromCode<Zemra::BuildSettings>(kMemBaseObject);
        SetGameManager(ManagerContext_BuildSettings, made);
        return made;
    }();
    settings->enableDynamicBatching = batching;
    VertexChannelMap channels;
    channels.m_SourceMap = 0x0D;
    for (auto _ : state)
    {
        Zemra::RenderMeshRenderersMultiple(widgets.entries.data(), widgets.entries.size(), channels);
        device.ClearLog();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(widgets.entries.size()));
}

void BM_DynamicBatching500Renderers(benchmark::State& state)
{
    DrawWidgets(state, true);
}
BENCHMARK(BM_DynamicBatching500Renderers)->Unit(benchmark::kMicrosecond);

void BM_Drawing500RenderersAlone(benchmark::State& state)
{
    DrawWidgets(state, false);
}
BENCHMARK(BM_Drawing500RenderersAlone)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
