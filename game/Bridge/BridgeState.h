#pragma once
// The running bridge's state: the analytics kit, which keeps the reports, the operator alerts
// over the engine's web requests, the aggregation SDK's hooks (made when the shell's start-up
// answer names the SDK), and the slots the bridge step and the player's shell fill in: the
// operator alert client, the analytics and the shell's entry points. One object, made by the
// step "bridge state" and deleted by its clean-up, so a second start finds nothing of the
// first; a slot set outside a run is dropped. Library-internal. Main thread only.

#include "game/Bridge/AnalyticsKit.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Bridge/MyAnySDK.h"

#include "platform/script-runtime/GC.h"

#include <memory>

struct ShellEntryPoints;

// What the game reaches through the bridge's static accessors; scanned, it keeps what it
// points at alive as the static it replaces did.
struct BridgeFields : zrt::CollectorScanned
{
    // HttpWeb::httpWeb: the component the operator alerts' requests run on, made on first use.
    HttpWeb* httpWeb = nullptr;
};

struct BridgeState
{
    AnalyticsKit analytics;
    HttpWebAlerts alerts;
    MyAnySDK sdk;

    IOperatorAlerts* operatorAlerts = nullptr;
    IAnalytics* analyticsSlot = nullptr;
    const ShellEntryPoints* shellEntryPoints = nullptr;

    std::unique_ptr<BridgeFields> fields = std::make_unique<BridgeFields>();
};

// Null outside a run.
BridgeState* GetBridgeState();
inline BridgeFields* GetBridgeFields()
{
    BridgeState* state = GetBridgeState();
    return state != nullptr ? state->fields.get() : nullptr;
}
// The step "bridge state" (level Scripting).
void RegisterBridgeStateStartup();
