#pragma once
// The per-scene manager that carries baked occlusion data: the occlusion kit's visibility
// data (loaded from the stored bytes, which are the kit's own form), the renderers the baked
// objects stand for and the portals the baked gates stand for. Waking asks the scene registry
// to bind the data before the next camera culls. Its class start-up creates the registry.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <memory>
#include <vector>

namespace OcclusionKit
{
class VisibilityData;
}

namespace Zemra
{
class OcclusionPortal;
class Renderer;
} // namespace Zemra

class SceneSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(SceneSettings, SceneSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SceneSettings(MemoryLabel label, ObjectCreationMode mode);
    ~SceneSettings() override;

    void AwakeAfterLoad(int32_t mode) override;

    // Null without baked data (none stored, or data the kit could not load).
    const OcclusionKit::VisibilityData* GetBakedData() const { return m_BakedData.get(); }
    const std::vector<PPtr<Zemra::Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<PPtr<Zemra::OcclusionPortal>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    // Baked data in the kit's stored form, with the renderers its objects' user indices name and
    // the portals its gates' user indices name (counted after the renderers). False, keeping
    // no data, when the kit cannot load the bytes.
    [[nodiscard]] bool SetBakedData(const std::vector<uint8_t>& bytes,
                                    std::vector<PPtr<Zemra::Renderer>> renderers,
                                    std::vector<PPtr<Zemra::OcclusionPortal>> portals);

    static void StaticInitialize();
    static void StaticCleanup();

private:
    // Loads stored bytes; an outdated form is refused with a warning.
    void LoadBakedData(const std::vector<uint8_t>& bytes);

    std::unique_ptr<OcclusionKit::VisibilityData> m_BakedData;
    std::vector<PPtr<Zemra::Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<Zemra::OcclusionPortal>> m_PVSPortalsArray;
};

// Game-manager slot 17 of the loaded scene; null without one.
SceneSettings* GetSceneSettings();
