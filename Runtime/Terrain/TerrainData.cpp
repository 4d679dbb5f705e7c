#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/Transfers.h"

#include <vector>

namespace Zemra
{
namespace
{
int32_t UserID(GameObject* user)
{
    return user != nullptr ? user->GetInstanceID() : 0;
}
} // namespace

TerrainData::TerrainData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SplatDatabase(this), m_TreeDatabase(this),
      m_DetailDatabase(this, &m_TreeDatabase)
{
}

TerrainData::~TerrainData()
{
    SendTerrainChanged(kTerrainChangedWillBeDestroyed);
    m_Users.clear();
}

void TerrainData::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    m_SplatDatabase.RebuildBaseMap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.SetupPreloadTextureAtlas();
}

void TerrainData::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    const bool threaded = (mode & kDidLoadThreaded) != 0;
    m_SplatDatabase.CreateMissingAlphaTextures(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    if (threaded)
        m_DetailDatabase.UpdateDetailPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    SendTerrainChanged(kTerrainChangedFlushEverythingImmediately);
    m_Heightmap.RebuildHeightFieldAndNotify();
    // The loading thread made the base map's pixels; otherwise it is made now when marked.
    if (threaded)
        m_SplatDatabase.UploadBaseMap();
    else
        (void)m_SplatDatabase.UpdateBaseMapIfDirty();
}

void TerrainData::CheckConsistency()
{
    Super::CheckConsistency();
    m_TreeDatabase.ValidateTrees();
}

void TerrainData::AddUser(GameObject* user)
{
    m_Users.insert(UserID(user));
}

void TerrainData::RemoveUser(GameObject* user)
{
    m_Users.erase(UserID(user));
}

bool TerrainData::HasUser(GameObject* user) const
{
    return m_Users.count(UserID(user)) != 0;
}

void TerrainData::SendTerrainChanged(int32_t flags)
{
    // A receiver may add or remove users: the broadcast walks a copy.
    const std::vector<int32_t> users(m_Users.begin(), m_Users.end());
    for (int32_t id : users)
    {
        GameObject* user = id != 0 ? static_cast<GameObject*>(PPtr<GameObject>(id)) : nullptr;
        if (user == nullptr)
            continue;
        MessageData data = MessageData::FromInt(flags);
        user->SendMessage(kOnTerrainChanged, data);
    }
}

template <class TransferFunction> void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kHideInEditorMask);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kHideInEditorMask);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kHideInEditorMask);
    if constexpr (TransferFunction::IsReading())
        ReleaseSpareCapacity();
}

void TerrainData::ReleaseSpareCapacity()
{
    m_SplatDatabase.m_Splats.shrink_to_fit();
    m_SplatDatabase.m_AlphaTextures.shrink_to_fit();
    m_DetailDatabase.m_Patches.shrink_to_fit();
    m_DetailDatabase.m_DetailPrototypes.shrink_to_fit();
    m_DetailDatabase.m_RandomRotations.shrink_to_fit();
    m_DetailDatabase.m_PreloadTextureAtlasData.shrink_to_fit();
    m_TreeDatabase.GetInstances().shrink_to_fit();
    m_TreeDatabase.GetTreePrototypes().shrink_to_fit();
    m_Heightmap.ReleaseSpareCapacity();
}

ZEMRA_IMPLEMENT_SERIALIZE(TerrainData)
} // namespace Zemra
