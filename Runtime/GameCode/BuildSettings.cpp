#include "Runtime/GameCode/BuildSettings.h"

#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/VersionString.h"

namespace Zemra
{
BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version("1.6.0"), m_VersionNumber(PackVersionString("1.6.0"))
{
}

void BuildSettings::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_LevelFileNames = levels;
    if (m_LevelFileNames.empty())
    {
        // Every build has at least the level of the main data file.
        m_LevelFileNames.emplace_back("mainData");
        levels.emplace_back();
    }
    else
    {
        m_LevelFileNames[0] = "mainData";
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = FormatString("level%d", static_cast<int>(i - 1));
    }
    m_VersionNumber = PackVersionString(m_Version.c_str());
}

std::string BuildSettings::GetLevelFileName(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[static_cast<size_t>(index)];
}

std::string BuildSettings::GetLevelName(int32_t index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(levels[static_cast<size_t>(index)]));
}

int32_t BuildSettings::GetLevelIndex(const std::string& name) const
{
    for (int32_t i = 0; i < GetLevelCount(); ++i)
        if (StrICmp(GetLevelName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    transfer.Transfer(hasRenderTexture, "hasRenderTexture");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasOculusPlugin, "hasOculusPlugin");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

BuildSettings* GetBuildSettingsPtr()
{
    return dynamic_cast<BuildSettings*>(GetGameManager(ManagerContext_BuildSettings));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}

void RegisterClassCallbacks_BuildSettings()
{
    ProvideClassImplementation(ClassID(BuildSettings), &BuildSettings::RegisterClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(BuildSettings)
} // namespace Zemra
