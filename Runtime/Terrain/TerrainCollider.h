#pragma once
// The physics component of a terrain (class 154): one height-field shape made from its
// TerrainData's heightmap, at the transform's world position (the transform's rotation and
// scale never reach the shape). It listens to its heightmap, which re-creates it when the
// heights are rebuilt, and lets go of everything when the terrain data is destroyed.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

#include <vector>

namespace Zemra
{
class TerrainData;

class TerrainCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(TerrainCollider, TerrainCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TerrainCollider(MemoryLabel label, ObjectCreationMode mode);
    // Leaves the heightmap's list (the Collider part releases the shape).
    ~TerrainCollider() override;

    static void InitializeClass();

    // The collider's own material is not stored: the heightmap's default material is used.
    [[nodiscard]] bool SupportsMaterial() const override { return false; }
    void Create(Rigidbody* ignore) override;
    // The terrain ignores its transform's scale.
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;
    void UpdatePoseFromTransform() override;

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    // A different asset rebuilds the shape; the same one changes nothing.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    [[nodiscard]] bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    void SetCreateTreeColliders(bool create) { m_CreateTreeColliders = create; }
    // 1 / the terrain's size, (1, 1, 1) until the first shape.
    const Vector3f& GetInverseTerrainSize() const { return m_InverseTerrainSize; }
    [[nodiscard]] bool IsListedByHeightmap() const { return m_Link.IsLinked(); }
    // One capsule shape per tree with a capsule collider on its prefab, while the world plays.
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

private:
    void CreateTreeColliders();
    void ReleaseTreeColliders();

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    HeightmapColliderLink m_Link;
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
    Vector3f m_InverseTerrainSize = Vector3f(1.0f, 1.0f, 1.0f);
};
} // namespace Zemra
