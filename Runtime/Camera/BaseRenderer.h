#pragma once
// What culling and the render loops ask of anything they draw: component renderers on game
// objects and intermediate renderers (one-frame draws without a game object) alike.

#include "Runtime/BaseClasses/PPtr.h"
#include "base/Math/AABB.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"
#include "base/Math/Vector4.h"

#include <cstdint>

class GfxDevice;
struct VertexChannelMap;

// Stands for the Material class in references until the material classes exist.
struct MaterialReference
{
    static constexpr int32_t kClassID = ClassID(Material);
    static const char* GetClassStringStatic() { return "Material"; }
};
using MaterialPPtr = PPtr<MaterialReference>;

enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9,
};

namespace Zemra
{
class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type) : m_RendererType(type) {}
    virtual ~BaseRenderer() = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws subset `subsetIndex` with the world matrix already on the device.
    virtual void Render(int subsetIndex, const VertexChannelMap& channels) = 0;
    virtual int GetMaterialCount() const = 0;
    virtual MaterialPPtr GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const = 0;
    [[nodiscard]] virtual bool IsStaticBatched() const { return false; }
    // The combined mesh a statically batched renderer draws part of (its instance ID), 0 for
    // every other renderer; the loops sort and batch by it.
    virtual int32_t GetStaticBatchIndex() const { return 0; }
    // The hash of the renderer's own shader property overrides, 0 without any: renderers of
    // different hashes never share a batch.
    virtual uint32_t GetCustomPropertiesHash() const { return 0; }
    // Whether the renderer may join a run handed to its type's batch routine; one that
    // answers false is drawn alone through Render.
    [[nodiscard]] virtual bool IsBatchable() const { return true; }
    // 255: no lightmap; 254: assigned but not lightmapped; below 254: the lightmap's index.
    virtual uint8_t GetLightmapIndex() const { return 255; }
    // The index with 255 read as -1 (none).
    int GetLightmapIndexInt() const
    {
        const uint8_t index = GetLightmapIndex();
        return index == 255 ? -1 : index;
    }
    [[nodiscard]] bool IsLightmapped() const { return GetLightmapIndex() < 254; }
    [[nodiscard]] bool HasLightmapIndex() const { return GetLightmapIndex() != 255; }
    virtual int16_t GetSortingLayerIndex() const { return 0; }
    virtual int16_t GetSortingOrder() const { return 0; }
    // The last key of the replacement-shader sort; 0 for every renderer that has none.
    virtual uint16_t GetDistanceSortingOrder() const { return 0; }
    // Taken off the renderer's sort distance by the render loop (a larger fudge sorts it
    // farther away); 0 for every renderer that has none.
    virtual float GetSortingFudge() const { return 0.0f; }

    RendererType GetRendererType() const { return m_RendererType; }

    [[nodiscard]] virtual bool GetCastShadows() const { return false; }
    [[nodiscard]] virtual bool GetReceiveShadows() const { return false; }
    // The lightmap's scale (x, y) and offset (z, w) for this renderer.
    virtual Vector4f GetLightmapScaleOffset() const { return Vector4f(1, 1, 0, 0); }
    // The world matrix (brought up to date first) and the local bounds, for culling in the
    // renderer's own space.
    virtual void GetTransformAndLocalBounds(Matrix4x4f& outWorld, AABB& outLocal)
    {
        outWorld.SetIdentity();
        outLocal = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }

    // Whether the forward path adds the light probes' light (never for a renderer without
    // the setting).
    [[nodiscard]] virtual bool GetUseLightProbes() const { return false; }
    // Where the probes are sampled: the bounds' centre unless the renderer names an anchor.
    virtual Vector3f GetLightProbePosition(const Vector3f& worldBoundsCenter) const
    {
        return worldBoundsCenter;
    }
    // The probe cell the last interpolation reached, the next one's start (-1: none).
    int GetLastLightProbeCell() const { return m_LastLightProbeCell; }
    void SetLastLightProbeCell(int cell) { m_LastLightProbeCell = cell; }

private:
    RendererType m_RendererType;
    int m_LastLightProbeCell = -1;
};

// The per-object values the render loops set before a renderer's passes: the device's
// inverse scale and its "zemra_Scale" vector (0, 0, lodFade, inverseScale), and the global
// keyword "ENABLE_LOD_FADE", off only for a fade of exactly 0.999.
void SetInverseScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale);
// Takes the keyword's index (the Camera class start-up, so it gets its place among the first
// keywords).
void InitializeLODFadeKeyword();
} // namespace Zemra
