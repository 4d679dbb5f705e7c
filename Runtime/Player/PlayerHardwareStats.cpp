#include "Runtime/Player/PlayerHardwareStats.h"

#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Player/PlayerRunState.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/iPhone/HardwareStatistics.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
HardwareStatsContext GatherContext()
{
    HardwareStatsContext context;
    context.interactive = IsInteractiveSession();
    if (const Zemra::PlayerSettings* settings = Zemra::GetPlayerSettingsPtr())
    {
        context.enableHWStatistics = settings->enableHWStatistics;
        context.bundleIdentifier = settings->iPhoneBundleIdentifier;
    }
    if (const Zemra::BuildSettings* build = Zemra::GetBuildSettingsPtr())
    {
        context.hasBuildSettings = true;
        context.buildVersion = build->m_Version;
    }
    context.graphics = HardwareStatsGraphicsFromCaps(GetGraphicsCaps());
    return context;
}

void SendReport()
{
    PlayerRunState* player = GetPlayerRunState();
    if (player != nullptr && IsGfxDevicePresent())
        SendHardwareStatistics(player->m_HardwareStatsRequest, GatherContext());
}

void ReleaseReport()
{
    if (PlayerRunState* player = GetPlayerRunState())
        ReleaseHardwareStatsRequest(player->m_HardwareStatsRequest);
}
} // namespace

void RegisterPlayerHardwareStatsStartup()
{
    StartupDriver::Register(StartupLevel::Graphics, "hardware statistics", &SendReport, &ReleaseReport);
}
