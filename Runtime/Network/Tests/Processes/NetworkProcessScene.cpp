#include "Runtime/Network/Tests/Processes/NetworkProcessScene.h"

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Network/NetworkInstantiate.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Network/Tests/NetworkTestScripts.h"
#include "Runtime/Player/Cloning.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/net-kit/StringCompressor.h"
#include "testing/LogCapture.h"

namespace NetworkProcess
{
namespace
{
constexpr const char* kRPCNetworkInstantiate = "__RPCNetworkInstantiate";
constexpr const char* kRPCNetworkDestroy = "__RPCNetworkDestroy";
constexpr uint8_t kWholePrefab = 255;
// A script call's mode bits: to every other player.
constexpr uint8_t kToOthers = 1;

Zemra::GameObject* NewNetworkedObject(const char* name, const NetworkViewID& viewID, const Vector3f& position,
                                      const std::vector<const char*>& scripts)
{
    Zemra::GameObject* object = Zemra::CreateGameObjectWithComponents(name, {"Transform", "NetworkView"});
    object->QueryTransform()->SetPosition(position);
    for (const char* script : scripts)
    {
        std::string error;
        Zemra::AddComponent(*object, ClassID(MonoBehaviour),
                            zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", script), error);
    }
    object->QueryComponent<NetworkView>()->SetViewID(viewID);
    return object;
}

NetKit::BitStream InstantiatePayload(const NetworkViewID& viewID, const Vector3f& position)
{
    NetKit::BitStream payload;
    payload.Write(int32_t{0}); // group
    for (uint32_t word : ShipAsset().data)
        payload.Write(word);
    payload.Write(kWholePrefab);
    for (float value : {position.x, position.y, position.z, 0.0f, 0.0f, 0.0f, 1.0f})
        payload.Write(value);
    payload.Write(int32_t{1});
    viewID.Write(payload);
    return payload;
}
} // namespace

GUID ShipAsset()
{
    GUID asset;
    asset.data[0] = 0x5A4E4554;
    asset.data[3] = 2;
    return asset;
}

bool StartScene(Scene& scene)
{
    RegisterNetworkStartup();
    Zemra::RegisterInputClasses();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterScriptingStartup();
    if (!StartupDriver::Run(StartupLevel::Scripting))
        return false;
    RegisterEngineScriptClasses();
    NetworkTesting::RegisterNetworkTestScripts();
    auto* mono = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    mono->SetAssemblyNames({zrt::kEngineAssemblyName, zrt::kGameAssemblyName});
    {
        // The images hold only the classes used here: the other look-ups fail, as expected.
        LogCapture expectedMisses;
        mono->AwakeAfterLoad(0);
    }
    SetNetworkInstantiateCloner(&CloneForNetworkInstantiate);
    scene.manager = static_cast<NetworkManager*>(
        CreateObjectByClassId(ClassID(NetworkManager), 0, kMemBaseObject, CreateDefault));
    scene.manager->AwakeAfterLoad(0);
    SetGameManager(ManagerContext_NetworkManager, scene.manager);
    scene.masterServer = static_cast<MasterServerInterface*>(
        CreateObjectByClassId(ClassID(MasterServerInterface), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_MasterServerInterface, scene.masterServer);
    scene.beacon = NewNetworkedObject("Beacon", NetworkViewID::MakeSceneID(1), Vector3f(0, 0, 0), {});
    scene.shipPrefab = NewNetworkedObject("Ship", NetworkViewID::MakeSceneID(2), Vector3f(0, -100, 0),
                                          {"Spawned", "Receiver"});
    scene.manager->m_AssetToPrefab[ShipAsset()] = PPtr<Zemra::GameObject>(scene.shipPrefab);
    return true;
}

void RunFrame(const Scene& scene)
{
    scene.manager->PerFrameUpdate();
    scene.masterServer->PerFrameUpdate();
}

Zemra::GameObject* InstantiateShip(const Scene& scene, const NetworkViewID& viewID, const Vector3f& position)
{
    NetworkManager& manager = *scene.manager;
    NetKit::BitStream payload = InstantiatePayload(viewID, position);
    const uint64_t now = NetworkManager::GetTimestamp();
    if (manager.IsServer())
    {
        manager.BroadcastRPC(kRPCNetworkInstantiate, &payload, NetKit::kHighPriority,
                             NetKit::UnassignedSystemAddress(), &now, 0);
        manager.AddRPCToBuffer(kRPCNetworkInstantiate, manager.GetPlayerIDOfThisPeer(), NetworkViewID(), 0,
                               &payload);
    }
    else
        (void)manager.GetPeer().RPC(kRPCNetworkInstantiate, &payload, NetKit::kHighPriority,
                                    NetKit::kReliableOrdered, 0, manager.GetServerAddress(), false, &now);
    payload.ResetReadPointer();
    return dynamic_cast<Zemra::GameObject*>(
        manager.InstantiateReceived(payload, manager.GetPeer().GetInternalID(), now));
}

void DestroyEverywhere(const Scene& scene, NetworkView& view)
{
    NetKit::BitStream payload;
    view.GetViewID().Write(payload);
    scene.manager->BroadcastRPC(kRPCNetworkDestroy, &payload, NetKit::kHighPriority,
                                NetKit::UnassignedSystemAddress(), nullptr, view.GetGroup());
    Zemra::DestroyGameObjectHierarchy(view.GetGameObject());
}

void TellEveryone(const Scene& scene, const NetworkViewID& viewID, const std::string& text)
{
    NetKit::BitStream payload;
    viewID.Write(payload);
    uint8_t mode = kToOthers;
    payload.WriteBits(&mode, 3);
    NetKit::WriteCompressedString(payload, text, 4096);
    const uint64_t now = NetworkManager::GetTimestamp();
    scene.manager->BroadcastRPC("Tell", &payload, NetKit::kHighPriority, NetKit::UnassignedSystemAddress(),
                                &now, 0);
}

std::vector<NetworkView*> ShipViews(const Scene& scene)
{
    std::vector<NetworkView*> ships;
    for (NetworkView* view : scene.manager->GetSyncViews())
        if (view->GetGameObject().GetName() == std::string(kShipCloneName))
            ships.push_back(view);
    return ships;
}
} // namespace NetworkProcess
