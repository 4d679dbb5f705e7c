#include "game/Bridge/BridgeStartup.h"

#include "Runtime/Utilities/Seams.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/PluginsSDK.h"

namespace
{
void StartBridge()
{
    RegisterHttpWebClasses();
    OperatorAlerts::Set(&HttpWeb::EngineAlerts());
}

void StopBridge()
{
    OperatorAlerts::Set(nullptr);
    HttpWeb::httpWeb = nullptr;
    PluginsSDK::SetAnalytics(nullptr);
}
} // namespace

void RegisterBridgeStartup()
{
    Seams::Declare({"PluginsSDK::SetShellEntryPoints", "game/Bridge", SeamKind::Optional, StartupLevel::Shell,
                    &PluginsSDK::HasShellEntryPoints,
                    "the player's shell bridge; empty: each shell call is logged as not sent"});
    Seams::Declare({"PluginsSDK::SetAnalytics", "game/Bridge", SeamKind::Unfilled, StartupLevel::Scripting,
                    &PluginsSDK::HasAnalytics, "no analytics service on this platform: reports are dropped"});
    Seams::Declare({"OperatorAlerts::Set", "game/Bridge", SeamKind::Required, StartupLevel::Scripting,
                    &OperatorAlerts::Has, "the bridge step (HttpWeb's engine web requests)"});
    StartupDriver::Register(StartupLevel::Scripting, "bridge", &StartBridge, &StopBridge);
}
