#pragma once
// The terrain asset (class 156): owns the splat, tree and detail databases and the heightmap by
// value, and knows the game objects that use it (the terrains drawing it), to whom it
// broadcasts "OnTerrainChanged" with TerrainChangedFlags.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <set>

namespace Zemra
{
class GameObject;

// The flags of "OnTerrainChanged".
enum TerrainChangedFlags : int32_t
{
    kTerrainChangedHeightmap = 1,
    kTerrainChangedTreeInstances = 2,
    kTerrainChangedDelayedHeightmapUpdate = 4,
    kTerrainChangedFlushEverythingImmediately = 8,
    kTerrainChangedRemoveDirtyDetailsImmediately = 16,
    kTerrainChangedWillBeDestroyed = 256,
};

class TerrainData : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(TerrainData, TerrainData, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TerrainData(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users it goes away (WillBeDestroyed) before its members go.
    ~TerrainData() override;

    // Loading thread, right after the read: the base map's pixels and the preloaded detail
    // atlas.
    void AwakeAfterLoadThreaded() override;
    // Missing alphamaps made (unless loaded threaded), detail and tree prototypes prepared,
    // FlushEverythingImmediately broadcast, the physics height field and its colliders' shapes
    // rebuilt, then the base map made or uploaded.
    void AwakeAfterLoad(int32_t mode) override;
    // The tree instances are validated.
    void CheckConsistency() override;

    // The users set holds instance IDs (0 for null); a second add of one ID changes nothing.
    void AddUser(GameObject* user);
    void RemoveUser(GameObject* user);
    [[nodiscard]] bool HasUser(GameObject* user) const;
    // "OnTerrainChanged" with the flags to every user that resolves, in ascending ID order;
    // users that do not resolve are skipped and kept.
    void SendTerrainChanged(int32_t flags);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    const std::set<int32_t>& GetUsers() const { return m_Users; }

private:
    // A read leaves every array exactly as long as stored, without the capacity of a longer one.
    void ReleaseSpareCapacity();

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int32_t> m_Users;
};
} // namespace Zemra
