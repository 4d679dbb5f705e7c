#include "Runtime/Network/NetworkStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkScriptBindings.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
const char* const kNetworkHookName = "network";

// The network manager, then the master-server interface, each when its slot holds one.
void UpdateNetworkManagers()
{
    for (int32_t slot : {ManagerContext_NetworkManager, ManagerContext_MasterServerInterface})
    {
        Object* manager = GetGameManager(slot);
        if (manager != nullptr && manager->IsDerivedFromClassID(ClassID(GameManager)))
            static_cast<GameManager*>(manager)->NetworkUpdate();
    }
}

void StartNetwork()
{
    // The engine API's Network and MasterServer calls, in place before the script runtime starts.
    Zemra::AddNetworkInternalCalls();
    if (!FrameHooks::Add(FrameStage::Network, kNetworkHookName, &UpdateNetworkManagers))
        StartupDriver::Fail();
}

void StopNetwork()
{
    (void)FrameHooks::Remove(FrameStage::Network, kNetworkHookName);
}

bool HasNetworkInstantiateCloner()
{
    return GetNetworkInstantiateCloner() != nullptr;
}
} // namespace

void RegisterNetworkStartup()
{
    Zemra::RegisterGameCodeStartup();
    RegisterNetworkStateStartup();
    ZEMRA_DECLARE_SEAM(
        SetNetworkInstantiateCloner, SeamKind::Optional, StartupLevel::GameCode, &HasNetworkInstantiateCloner,
        "the player start-up's \"network cloning\" step; empty: Network.Instantiate calls are refused");
    ProvideClassImplementation(ClassID(NetworkManager), &NetworkManager::RegisterClass);
    ProvideClassImplementation(ClassID(MasterServerInterface), &MasterServerInterface::RegisterClass);
    ProvideClassImplementation(ClassID(NetworkView), &NetworkView::RegisterClass,
                               &NetworkView::InitializeClass, nullptr, &NetworkView::CleanupClass);
    StartupDriver::Register(StartupLevel::GameCode, "network", &StartNetwork, &StopNetwork);
}
