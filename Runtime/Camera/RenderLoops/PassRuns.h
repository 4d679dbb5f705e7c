#pragma once
// What the forward and vertex-lit loops share while they walk their sorted passes (not a
// public header of the area): the order of two passes, the state that decides whether a pass
// joins the running batch, and the cursor over the render manager's renderables.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace Zemra
{
inline int SortInstanceID(const Object* object)
{
    return object ? object->GetInstanceID() : 0;
}

// A pass's own sort keys beside its record's.
struct PassSortKeys
{
    bool firstPass;
    uint32_t passIndex;
    uint32_t recordIndex;
};

// Where the loops' orders differ: the forward loop puts statically batched records first and
// keeps shaders together before materials.
struct PassOrderRules
{
    bool staticBatchesFirst;
    bool byShader;
};

// The keys of both orders (opaque: batch keys first, then near to far; transparent: far to
// near first); the first difference decides.
[[nodiscard]] inline bool PassPrecedes(const RenderRecord& ra, const PassSortKeys& a, const RenderRecord& rb,
                                       const PassSortKeys& b, bool opaque, const PassOrderRules& rules)
{
    if (ra.sortingLayer != rb.sortingLayer)
        return ra.sortingLayer < rb.sortingLayer;
    if (ra.sortingOrder != rb.sortingOrder)
        return ra.sortingOrder < rb.sortingOrder;
    if (ra.queue != rb.queue)
        return ra.queue < rb.queue;
    if (!opaque)
    {
        if (ra.sortDistance != rb.sortDistance)
            return ra.sortDistance < rb.sortDistance; // far to near
        if (ra.distanceSortingOrder != rb.distanceSortingOrder)
            return ra.distanceSortingOrder < rb.distanceSortingOrder;
    }
    if (a.firstPass != b.firstPass)
        return a.firstPass;
    if (ra.lightmapIndex != rb.lightmapIndex)
        return ra.lightmapIndex < rb.lightmapIndex;
    if (ra.staticBatchIndex != rb.staticBatchIndex)
        return rules.staticBatchesFirst ? ra.staticBatchIndex > rb.staticBatchIndex
                                        : ra.staticBatchIndex < rb.staticBatchIndex;
    if (ra.staticBatchIndex == 0 && ra.materialIndex != rb.materialIndex)
        return ra.materialIndex < rb.materialIndex;
    if (rules.byShader && SortInstanceID(ra.shader) != SortInstanceID(rb.shader))
        return SortInstanceID(ra.shader) < SortInstanceID(rb.shader);
    if (SortInstanceID(ra.material) != SortInstanceID(rb.material))
        return SortInstanceID(ra.material) < SortInstanceID(rb.material);
    if (a.passIndex != b.passIndex)
        return a.passIndex < b.passIndex;
    if (opaque)
    {
        if (ra.sortDistance != rb.sortDistance)
            return ra.sortDistance > rb.sortDistance; // near to far
        if (ra.distanceSortingOrder != rb.distanceSortingOrder)
            return ra.distanceSortingOrder > rb.distanceSortingOrder;
    }
    return a.recordIndex < b.recordIndex;
}

// Sorts a loop's pass records (the record's index in the low 32 bits, the pass index in bits
// 32-39, `firstPassBit` set on a record's first usable pass) into the order PassPrecedes gives
// them under std::sort.
void SortPassRecords(std::vector<uint64_t>& passes, const std::vector<RenderRecord>& records, bool opaque,
                     const PassOrderRules& rules, uint64_t firstPassBit);

// What decides, beside each loop's lights, whether a pass joins the running batch.
struct PassBatchKey
{
    int rendererType = -1;
    int transformType = 0;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    uint32_t passIndex = 0;
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    uint16_t lightmapIndex = 0;
    Vector4f lightmapScaleOffset{1, 1, 0, 0};
    uint32_t customPropertiesHash = 0;

    // The key of a record's pass (a statically batched renderer's lightmap scale-offset is
    // in its batch's vertices).
    static PassBatchKey Of(const RenderRecord& record, int subShader, uint32_t passIndex)
    {
        const BaseRenderer& renderer = *record.node->renderer;
        PassBatchKey key;
        key.rendererType = renderer.GetRendererType();
        key.transformType = record.node->transformType;
        key.material = record.material;
        key.shader = record.shader;
        key.subShader = subShader;
        key.passIndex = passIndex;
        key.inverseScale = record.node->inverseScale;
        key.lodFade = record.node->lodFade;
        key.lightmapIndex = record.lightmapIndex;
        key.lightmapScaleOffset =
            renderer.IsStaticBatched() ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapScaleOffset();
        key.customPropertiesHash = renderer.GetCustomPropertiesHash();
        return key;
    }
    bool operator==(const PassBatchKey& o) const
    {
        return rendererType == o.rendererType && transformType == o.transformType && material == o.material &&
               shader == o.shader && subShader == o.subShader && passIndex == o.passIndex &&
               std::fabs(inverseScale - o.inverseScale) <= 1e-6f &&
               std::fabs(lodFade - o.lodFade) <= 0.0625f && lightmapIndex == o.lightmapIndex &&
               lightmapScaleOffset == o.lightmapScaleOffset && customPropertiesHash == o.customPropertiesHash;
    }
};

// Calls the renderables keyed from the run's position up to and including a queue.
class RenderableCursor
{
public:
    RenderableCursor(const CullResults& results, int queueMin)
        : m_Results(results), m_Renderables(GetRenderManager().GetRenderables()),
          // A run starts at its own range: renderables keyed below it were called by the
          // run that covers their queue, once per frame.
          m_Position(m_Renderables.lower_bound(queueMin))
    {
    }
    void CallUpTo(int queueInclusive)
    {
        for (; m_Position != m_Renderables.end() && m_Position->first <= queueInclusive; ++m_Position)
            m_Position->second->RenderRenderable(m_Results);
    }

private:
    const CullResults& m_Results;
    const std::multimap<int, Renderable*>& m_Renderables;
    std::multimap<int, Renderable*>::const_iterator m_Position;
};
} // namespace Zemra
