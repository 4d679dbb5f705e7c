#include "game/Bridge/BridgeStartup.h"

#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/CopyText.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/MyAnySDK.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Bridge/TestinInit.h"
#include "game/Net/AndroidEvent.h"
#include "game/NetScripts/NetBehaviours.h"

namespace
{
// The running bridge: the analytics kit, which keeps the reports, the operator alerts over the
// engine's web requests, and the aggregation SDK's hooks (made when the shell's start-up answer
// names the SDK). Made by the bridge's start-up step, deleted by its clean-up. Main thread only.
struct BridgeState
{
    AnalyticsKit analytics;
    HttpWebAlerts alerts;
    MyAnySDK sdk;
};

BridgeState* s_Bridge = nullptr;

void StartBridge()
{
    RegisterHttpWebClasses();
    RegisterTestinInitClasses();
    RegisterCopyTextClasses();
    if (s_Bridge == nullptr)
        s_Bridge = new BridgeState();
    OperatorAlerts::Set(&s_Bridge->alerts);
    PluginsSDK::SetAnalytics(&s_Bridge->analytics);
    ServerClassBehaviour::SetAnalyticsStarter(&PluginsSDK::UmengAppKeyAndChannelId);
    AndroidEvent::SetAnySdkStarter(
        [](int iAwakeKey)
        {
            if (s_Bridge != nullptr)
                s_Bridge->sdk.getStart(iAwakeKey);
        });
}

void StopBridge()
{
    AndroidEvent::SetAnySdkStarter(nullptr);
    ServerClassBehaviour::SetAnalyticsStarter(nullptr);
    OperatorAlerts::Set(nullptr);
    HttpWeb::httpWeb = nullptr;
    PluginsSDK::SetAnalytics(nullptr);
    delete s_Bridge;
    s_Bridge = nullptr;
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
    StartupDriver::Register(StartupLevel::Scripting, "bridge", &StartBridge, &StopBridge);
}
