#pragma once
// The per-scene manager that carries baked occlusion data: the kit's opaque bytes, the
// renderers the baked objects stand for and the portals the baked gates stand for. No
// occlusion kit is linked here, so the bytes are kept and written back but never bound
// to the scene registry. Its class start-up creates the scene registry.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

namespace Zemra
{
class Renderer;
}

struct OcclusionPortalReference
{
    static constexpr int32_t kClassID = ClassID(OcclusionPortal);
    static const char* GetClassStringStatic() { return "OcclusionPortal"; }
};

class SceneSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(SceneSettings, SceneSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SceneSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    const std::vector<uint8_t>& GetPVSData() const { return m_PVSData; }
    const std::vector<PPtr<Zemra::Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }

    static void StaticInitialize();
    static void StaticCleanup();

private:
    std::vector<uint8_t> m_PVSData;
    std::vector<PPtr<Zemra::Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortalReference>> m_PVSPortalsArray;
};
