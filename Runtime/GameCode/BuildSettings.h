#pragma once
// The build's description: the levels in build order, the graphics features the build
// was made with, debug and mouse-event flags, and the engine version of the data. At load
// it derives each level's file name ("mainData" for the first, "level%d" from 0 for the
// others) and the packed version.

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zemra
{
class BuildSettings : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(BuildSettings, BuildSettings, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;

    // "" when the index is out of range.
    std::string GetLevelFileName(int32_t index) const;
    // The level path without folder and extension; "" when out of range.
    std::string GetLevelName(int32_t index) const;
    // The first level whose name matches, ignoring ASCII case; -1 when none does.
    int32_t GetLevelIndex(const std::string& name) const;
    int32_t GetLevelCount() const { return static_cast<int32_t>(levels.size()); }

    std::vector<std::string> levels;
    bool hasRenderTexture = true;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasOculusPlugin = false;
    std::string m_Version;
    std::map<int32_t, uint32_t> runtimeClassHashes;

    // Derived at load, not stored.
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_VersionNumber;
};

BuildSettings& GetBuildSettings();
// The manager in slot 10, or null.
BuildSettings* GetBuildSettingsPtr();
// Class registration entry; call before RegisterAllClasses.
void RegisterClassCallbacks_BuildSettings();
} // namespace Zemra
