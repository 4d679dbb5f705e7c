#pragma once
// The vertex-lit render loop: the opaque and transparent lists of a vertex-lit camera. Each
// object gets up to eight vertex lights and draws only its Always, Vertex, VertexLM and
// VertexLMRGBM passes; no shadows and no per-pixel lights. Shaped like the forward loop:
// prepare per record, sort the passes, draw with batching of equal states. Main thread only.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
// Low 32 bits: record index; high bits 0-7 the pass index, bit 16 the object's first
// usable pass, bit 17 the object has more than one.
using VertexLitPassRecord = uint64_t;

struct VertexLitObjectData
{
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    // Offset of the object's list in the vertex-light byte buffer: an int32 count followed
    // by that many light record pointers.
    uint32_t lightListOffset = 0;
    int32_t subShaderIndex = -1;
};

struct VertexLitLoopState
{
    RenderLoop* loop = nullptr;
    const std::vector<RenderRecord>* records = nullptr;
    std::vector<VertexLitObjectData> objects;
    std::vector<uint8_t> lightLists;
    std::vector<VertexLitPassRecord> passes;
    RendererBatch batch;
};

// Always at any time; Vertex only unlit by lightmaps; VertexLM lightmapped without RGBM
// lightmaps; VertexLMRGBM lightmapped with them; every option the pass requires active.
[[nodiscard]] bool IsPassUsableVertexLit(uint32_t options, uint32_t passOptions, int lightMode,
                                         bool lightmapped, bool rgbmLightmaps);

// Preparation and sorting without drawing; `lights` may be null (no vertex lights).
void PrepareVertexLitPasses(VertexLitLoopState& state, bool opaque, const CullResults* results);
// The vertex lights stored for object `index`.
std::vector<const VisibleLightRecord*> GetVertexLitObjectLights(const VertexLitLoopState& state,
                                                                size_t index);

void DrawVertexLitPasses(VertexLitLoopState& state, bool sRGBWrite, bool clearFirst);
// clearFirst is true only for the opaque list.
void RenderVertexLitObjects(RenderLoop& loop, const std::vector<RenderRecord>& records, bool opaque,
                            const CullResults* results, bool linear, bool clearFirst);
} // namespace Zemra
