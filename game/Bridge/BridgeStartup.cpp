#include "game/Bridge/BridgeStartup.h"

#include "Runtime/Utilities/Seams.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Net/AndroidEvent.h"
#include "game/NetScripts/NetBehaviours.h"

namespace
{
// The aggregation SDK's hooks, made when the shell's start-up answer names the SDK.
MyAnySDK& AggregationSdk()
{
    static MyAnySDK sdk;
    return sdk;
}

void StartBridge()
{
    RegisterHttpWebClasses();
    OperatorAlerts::Set(&HttpWeb::EngineAlerts());
    ServerClassBehaviour::SetAnalyticsStarter(&PluginsSDK::UmengAppKeyAndChannelId);
    AndroidEvent::SetAnySdkStarter([](int iAwakeKey) { AggregationSdk().getStart(iAwakeKey); });
}

void StopBridge()
{
    AndroidEvent::SetAnySdkStarter(nullptr);
    ServerClassBehaviour::SetAnalyticsStarter(nullptr);
    AggregationSdk() = MyAnySDK();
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
