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
// The aggregation SDK's hooks, made when the shell's start-up answer names the SDK.
MyAnySDK& AggregationSdk()
{
    static MyAnySDK sdk;
    return sdk;
}

void StartBridge()
{
    RegisterHttpWebClasses();
    RegisterTestinInitClasses();
    RegisterCopyTextClasses();
    OperatorAlerts::Set(&HttpWeb::EngineAlerts());
    PluginsSDK::SetAnalytics(&AnalyticsKit::Get());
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
    AnalyticsKit::Get().Clear();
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
