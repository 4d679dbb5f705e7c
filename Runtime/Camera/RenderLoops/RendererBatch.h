#pragma once
// Collects the renderers a render loop draws with one shader pass and hands runs of them
// to their renderer type's batch routine (the mesh layer registers the mesh and sprite
// routines, the particle layer the particle system's); draws that cannot batch, and renderers
// that refuse to, go out at once after the run before them. One batch per render loop, main
// thread only.

#include "Runtime/Camera/Renderer.h"
#include "base/Math/Matrix4x4.h"

#include <cstddef>
#include <vector>

struct VertexChannelMap;

// One queued draw of a render loop: the renderer, the submesh chosen through its
// subset index, and its world matrix and transform type.
struct BatchInstanceData
{
    Matrix4x4f matrix;
    Zemra::BaseRenderer* renderer = nullptr;
    int subsetIndex = 0;
    int transformType = 0;
};

namespace Zemra
{
// Draws `count` entries (two or more) of one renderer type with one channel map.
using RendererBatchRoutine = void (*)(const BatchInstanceData* entries, size_t count,
                                      const VertexChannelMap& channels);
// Renderer types 1 (mesh), 4 (sprite) and 8 (particle system) batch; null clears.
void SetRendererBatchRoutine(RendererType type, RendererBatchRoutine routine);
[[nodiscard]] bool HasRendererBatchRoutine(RendererType type);

class RendererBatch
{
public:
    RendererBatch();

    void Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelMap* channels,
             const Matrix4x4f& matrix, int transformType);
    void Flush();
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::vector<BatchInstanceData> m_Entries;
    const VertexChannelMap* m_Channels = nullptr;
    RendererType m_Type = RendererType(0);
};
} // namespace Zemra
