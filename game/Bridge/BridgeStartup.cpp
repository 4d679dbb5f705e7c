#include "game/Bridge/BridgeStartup.h"

#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/BridgeState.h"
#include "game/Bridge/CopyText.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Bridge/TestinInit.h"
#include "game/Net/AndroidEvent.h"
#include "game/NetScripts/NetBehaviours.h"

namespace
{
void StartBridge()
{
    RegisterHttpWebClasses();
    RegisterTestinInitClasses();
    RegisterCopyTextClasses();
    BridgeState* state = GetBridgeState();
    if (state == nullptr)
    {
        StartupDriver::Fail();
        return;
    }
    OperatorAlerts::Set(&state->alerts);
    PluginsSDK::SetAnalytics(&state->analytics);
    ServerClassBehaviour::SetAnalyticsStarter(&PluginsSDK::UmengAppKeyAndChannelId);
    AndroidEvent::SetAnySdkStarter(
        [](int iAwakeKey)
        {
            if (BridgeState* running = GetBridgeState())
                (void)running->sdk.getStart(iAwakeKey);
        });
}

void StopBridge()
{
    AndroidEvent::SetAnySdkStarter(nullptr);
    ServerClassBehaviour::SetAnalyticsStarter(nullptr);
    OperatorAlerts::Set(nullptr);
    PluginsSDK::SetAnalytics(nullptr);
}
} // namespace

void RegisterBridgeStartup()
{
    ZEMRA_DECLARE_SEAM(PluginsSDK::SetShellEntryPoints, SeamKind::Optional, StartupLevel::Shell,
                       &PluginsSDK::HasShellEntryPoints,
                       "the player's shell bridge; empty: each shell call is logged as not sent");
    ZEMRA_DECLARE_SEAM(PluginsSDK::SetAnalytics, SeamKind::Required, StartupLevel::Scripting,
                       &PluginsSDK::HasAnalytics,
                       "the bridge step (the analytics kit, which keeps the reports)");
    ZEMRA_DECLARE_SEAM(OperatorAlerts::Set, SeamKind::Required, StartupLevel::Scripting, &OperatorAlerts::Has,
                       "the bridge step (HttpWeb's engine web requests)");
    // The state first: it outlives the bridge's step, whose clean-up runs before its own.
    RegisterBridgeStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "bridge", &StartBridge, &StopBridge);
}
