#pragma once
// Draws a particle system: the system on its game object together with the systems of
// descendant game objects that have no renderer of their own, as camera-facing quads built
// on the processor (billboards, stretched along the velocity, or lying flat or upright),
// optionally sorted by depth or age. Consecutive particle renderers share one vertex chunk
// and one draw call, up to 5333 particles. Its bounds are set by the system's update.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Camera/RenderLoops/RendererBatch.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "base/Math/AABB.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;

namespace Zemra
{
class ParticleSystem;

enum ParticleSortMode : int32_t
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1, // farthest first
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

class ParticleSystemRenderer final : public Renderer
{
    ZEMRA_DECLARE_OBJECT(ParticleSystemRenderer, ParticleSystemRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);

    // Installs the mesh deletion handler and the render loop's batch routine for renderer
    // type 8; the clean-up takes the routine back out.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;
    // Mesh mode draws alone.
    [[nodiscard]] bool IsBatchable() const override { return m_RenderMode != kParticleSystemRenderMesh; }

    // A run of particle renderers drawn with the same pass (the render loop's batch routine
    // for renderer type 8; only each node's renderer is read).
    static void RenderMultiple(const BatchInstanceData* nodes, size_t count,
                               const VertexChannelMap& channels);
    // Draws one renderer's systems; `target`, when given, is where its vertices go in a
    // shared chunk (nothing is drawn then).
    static void RenderSystem(ParticleSystem& system, ParticleSystemRenderer& renderer,
                             const VertexChannelMap& channels, ParticleBillboardVertex* target, size_t total);
    static void RenderBatch(const BatchInstanceData* nodes, size_t n, size_t total,
                            const VertexChannelMap& channels);

    // The walks over the systems this renderer draws: its own, then depth-first the systems
    // of descendants without a renderer of their own.
    static size_t CountRenderedParticles(ParticleSystem& system, bool first);
    static void GatherRenderedParticles(size_t& offset, ParticleSystemParticles& buffer,
                                        ParticleRenderArrays& arrays, ParticleSystem& system, bool first,
                                        bool meshMode);
    static void EnableAxisOfRotationInHierarchy(ParticleSystem& system, bool first);
    // Widens `box` by the bounds of every drawn system, in this renderer's space (no scale).
    void CombineHierarchyBounds(ParticleSystem& system, MinMaxAABB& box, bool first);

    // Reorders the particles (and, when given, the render arrays) by the sort mode; `matrix`
    // takes the particles into view space.
    static void SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode,
                              ParticleRenderArrays* arrays);

    // The usable meshes of m_Mesh to m_Mesh3, packed to the front, with their triangles as
    // 16-bit lists; rebuilt after every load. The renderer joins each cached mesh's list of
    // users, so that the mesh's deletion message clears the slots that hold it.
    void UpdateCachedMeshes();
    void OnMeshDeleted(Mesh* mesh);
    int GetCachedMeshCount() const;
    Mesh* GetCachedMesh(int slot) const;
    const std::vector<uint16_t>& GetCachedIndices(int slot) const { return m_CachedIndices[slot]; }

    void SetLocalAABB(const AABB& box);
    void GetLocalAABB(AABB& out) const { out = m_ParticleBounds; }
    using Renderer::GetWorldAABB;
    // The local bounds turned and moved by the transform, without its scale.
    void GetWorldAABB(AABB& out);
    float GetSortingFudge() const override { return m_SortingFudge; }
    ParticleRendererSettings GetSettings() const;

    int32_t m_RenderMode = kParticleSystemRenderBillboard;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_SortMode = kParticleSortNone;
    PPtr<Mesh> m_Mesh[4];

private:
    // Mesh mode: one of the cached meshes per particle, drawn in batches with the view V and
    // the world matrix W.
    static void RenderMeshParticles(ParticleSystemRenderer& renderer,
                                    const ParticleSystemParticles& particles,
                                    const ParticleRenderArrays& arrays, const VertexChannelMap& channels,
                                    const Matrix4x4f& V, const Matrix4x4f& W);

    AABB m_ParticleBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    // Held while the renderer is on the mesh's list of users: the mesh's deletion message
    // clears every slot that holds it (the mesh's instance ID is already gone by then).
    Mesh* m_CachedMeshes[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<uint16_t> m_CachedIndices[4];
    // Slot i's place on its mesh's list of users (unlinked when an earlier slot holds the
    // same mesh).
    UserListNode m_MeshUsers[4]{UserListNode(this), UserListNode(this), UserListNode(this),
                                UserListNode(this)};
};
} // namespace Zemra
