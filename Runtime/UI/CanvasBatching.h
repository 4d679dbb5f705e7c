#pragma once
// Turning a canvas's elements into the few meshes that draw them: a draw order that lets
// elements with the same material and texture draw together without changing what covers
// what, sub-batches (runs of one material and texture, or a nested canvas's slot), batches
// of at most 65535 vertices, and one mesh per batch in canvas space.

#include "Runtime/UI/CanvasRenderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Mesh;
class RendererPropertyBlock;

namespace Zemra::UI
{
struct SubBatch
{
    int32_t vertexCount = 0;
    const CanvasElement* firstElement = nullptr;
    int32_t elementCount = 0;
    bool drawable = false;
};

struct CanvasBatch
{
    CanvasBatch();
    ~CanvasBatch();
    CanvasBatch(CanvasBatch&&) noexcept;
    CanvasBatch& operator=(CanvasBatch&&) noexcept;

    int GetSubBatchCount() const { return static_cast<int>(materials.size()); }
    // The mesh, or null when it was never made or has been destroyed.
    Mesh* GetMesh() const;
    // Creates the mesh ("BatchedMesh", hide and don't save) when there is none.
    void EnsureMesh();
    // Fills the mesh with sub-batches s[0..count) (see FillCanvasBatches).
    void FillMesh(const SubBatch* subBatches, int count, float alpha);

    std::vector<int32_t> materials;
    std::vector<std::unique_ptr<RendererPropertyBlock>> propertyBlocks;
    // The mesh by instance ID, so that an engine-wide clean-up cannot leave it dangling.
    int32_t mesh = 0;
    std::vector<bool> nestedSlots;
};

// Destroys every batch's mesh and property blocks; the entries stay, empty.
void ClearCanvasBatches(std::map<int, CanvasBatch>& batches);
// Sorts, cuts and fills: the batch rebuild of a canvas with `count` elements.
void FillCanvasBatches(const CanvasElement* elements, int count, std::map<int, CanvasBatch>& batches,
                       float alpha);
// Copies the drawable elements into `output` in draw order; answers how many.
int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* output);
std::vector<SubBatch> BuildSubBatches(const CanvasElement* sorted, int count);
// An element draws when it has vertices and a material, or stands for a nested canvas.
[[nodiscard]] bool IsDrawableElement(const CanvasElement& element);
// sRGB to linear of one channel.
float CanvasGammaToLinear(float value);

// The error logged when a run of elements has more vertices than one mesh takes.
constexpr const char* kCanvasTooManyVerticesError =
    "Canvas element contains more than %d vertices. This is not supported";
constexpr int kCanvasMaxVertices = 65535;
} // namespace Zemra::UI
