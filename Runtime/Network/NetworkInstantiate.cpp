#include "Runtime/Network/NetworkInstantiate.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "base/Utilities/Log.h"

#include <vector>

namespace
{
// The component index that names the prefab game object itself.
constexpr uint8_t kWholePrefab = 255;
// Mode of the pass-on: to every other player, and buffered.
constexpr int32_t kInstantiateRelayMode = 6;

// Every game object of the hierarchy, depth first: a game object, then its children in order.
void CollectGameObjects(Zemra::Transform& transform, std::vector<PPtr<Zemra::GameObject>>& gameObjects)
{
    gameObjects.emplace_back(transform.GetGameObjectPtr());
    for (int index = 0; index < transform.GetChildrenCount(); ++index)
        if (Zemra::Transform* child = transform.GetChild(index))
            CollectGameObjects(*child, gameObjects);
}

bool AssignInGameObject(Zemra::GameObject& gameObject, const NetworkViewID*& next, int32_t& remaining,
                        bool assign)
{
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        if (gameObject.GetComponentClassIDAtIndex(index) != ClassID(NetworkView))
            continue;
        if (remaining == 0)
        {
            remaining = -1;
            return false;
        }
        if (assign)
            static_cast<NetworkView*>(gameObject.GetComponentAtIndex(index))->SetViewID(*next);
        ++next;
        --remaining;
    }
    return true;
}

bool AssignInHierarchy(Zemra::Transform& transform, const NetworkViewID*& next, int32_t& remaining,
                       bool assign)
{
    if (Zemra::GameObject* gameObject = transform.GetGameObjectPtr())
        if (!AssignInGameObject(*gameObject, next, remaining, assign))
            return false;
    for (int index = 0; index < transform.GetChildrenCount(); ++index)
        if (Zemra::Transform* child = transform.GetChild(index))
            if (!AssignInHierarchy(*child, next, remaining, assign))
                return false;
    return true;
}

Zemra::Transform* RootTransformOf(Object& clone)
{
    if (auto* gameObject = dynamic_cast<Zemra::GameObject*>(&clone))
        return gameObject->QueryTransform();
    auto* component = dynamic_cast<Zemra::Component*>(&clone);
    return component != nullptr && component->GetGameObjectPtr() != nullptr
               ? component->GetGameObjectPtr()->QueryTransform()
               : nullptr;
}

struct ViewIDAssignment
{
    const std::vector<NetworkViewID>* ids;
    NetworkManager* manager;
};

// Before the clone awakes: its views take the IDs the call sent.
void AssignClonedViewIDs(Object& clone, void* userData)
{
    auto& assignment = *static_cast<ViewIDAssignment*>(userData);
    Zemra::Transform* root = RootTransformOf(clone);
    const int32_t count = static_cast<int32_t>(assignment.ids->size());
    const int32_t left =
        root != nullptr ? AssignViewIDsInHierarchy(*root, assignment.ids->data(), count, true) : count;
    if (left != 0)
        assignment.manager->NetworkLogError(
            0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
}
} // namespace

void SetNetworkInstantiateCloner(NetworkInstantiateCloner cloner)
{
    if (NetworkState* state = GetNetworkState())
        state->cloner = cloner;
}

NetworkInstantiateCloner GetNetworkInstantiateCloner()
{
    const NetworkState* state = GetNetworkState();
    return state != nullptr ? state->cloner : nullptr;
}

int32_t AssignViewIDsInHierarchy(Zemra::Transform& root, const NetworkViewID* ids, int32_t count, bool assign)
{
    const NetworkViewID* next = ids;
    int32_t remaining = count;
    AssignInHierarchy(root, next, remaining, assign);
    return remaining;
}

void SendNetworkInstantiateMessage(Zemra::Transform& root, uint64_t remoteTimestamp,
                                   const NetKit::SystemAddress& sender)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The scripts as they are now: a script's call may destroy others.
    std::vector<PPtr<Zemra::GameObject>> gameObjects;
    CollectGameObjects(root, gameObjects);
    std::vector<PPtr<MonoBehaviour>> scripts;
    for (const PPtr<Zemra::GameObject>& reference : gameObjects)
    {
        Zemra::GameObject* gameObject = reference;
        if (gameObject == nullptr)
            continue;
        for (int index = 0; index < gameObject->GetComponentCount(); ++index)
            if (gameObject->GetComponentClassIDAtIndex(index) == ClassID(MonoBehaviour))
                scripts.emplace_back(static_cast<MonoBehaviour*>(gameObject->GetComponentAtIndex(index)));
    }
    for (const PPtr<MonoBehaviour>& reference : scripts)
    {
        MonoBehaviour* script = reference;
        if (script == nullptr)
            continue;
        if (script->GetInstance() == nullptr)
        {
            if (manager != nullptr)
                manager->NetworkLogError(
                    script->GetGameObjectPtr() != nullptr ? script->GetGameObjectPtr()->GetInstanceID() : 0,
                    "Network instantiated object, %s, has a missing script component attached",
                    script->GetGameObjectPtr() != nullptr ? script->GetGameObjectPtr()->GetName() : "");
            continue;
        }
        ScriptingMethodPtr method = script->GetMethod(kOnNetworkInstantiateSlot);
        if (method == kScriptingMethodNone)
            continue;
        NetKit::BitStream noArguments;
        // A call that fails is logged by the invocation; the other scripts still hear of it.
        (void)InvokeRPCMethod(*script, method, noArguments, sender, NetworkViewID(), remoteTimestamp,
                              nullptr);
    }
}

void NetworkManager::RPCNetworkInstantiate(NetKit::RPCParameters& call)
{
    NetKit::BitStream arguments = NetKit::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    int32_t group = 0;
    if (!arguments.Read(group))
    {
        ErrorString("Network.Instantiate was ignored: its call holds no group");
        return;
    }
    if (!MayReceiveFromPlayer(call.sender, group))
    {
        NetworkLogInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    arguments.ResetReadPointer();
    InstantiateReceived(arguments, call.sender, call.remoteTimestamp);
    arguments.ResetReadPointer();
    const uint64_t timestamp = call.remoteTimestamp;
    RelayRPC(call.functionName, kInstantiateRelayMode, NetworkViewID(), group,
             timestamp != 0 ? &timestamp : nullptr, call.sender, &arguments);
}

Object* NetworkManager::InstantiateReceived(NetKit::BitStream& arguments, const NetKit::SystemAddress& sender,
                                            uint64_t remoteTimestamp)
{
    StatePacker packer(arguments, true);
    int32_t group = 0;
    GUID asset;
    uint8_t componentIndex = kWholePrefab;
    Vector3f position;
    Quaternionf rotation;
    int32_t viewIDCount = 0;
    packer.Serialize(group);
    for (uint32_t& word : asset.data)
    {
        int32_t value = 0;
        packer.Serialize(value);
        word = static_cast<uint32_t>(value);
    }
    packer.Serialize(componentIndex);
    packer.Serialize(position, 0.0f);
    packer.Serialize(rotation, 0.0f);
    packer.Serialize(viewIDCount);
    // No sender sends a negative count: it carries no view IDs. Each ID takes at least 16 bits,
    // so the payload bounds how many are read.
    std::vector<NetworkViewID> viewIDs;
    bool complete = packer.IsReadOK();
    if (complete && viewIDCount > 0)
    {
        complete = static_cast<size_t>(viewIDCount) <= arguments.GetNumberOfUnreadBits() / 16;
        if (complete)
        {
            viewIDs.resize(static_cast<size_t>(viewIDCount));
            for (NetworkViewID& viewID : viewIDs)
                packer.Serialize(viewID);
            complete = packer.IsReadOK();
        }
    }
    if (!complete)
    {
        NetworkLogError(0, "Network.Instantiate from %s was malformed and is ignored",
                        sender.ToString().c_str());
        return nullptr;
    }

    const auto found = m_AssetToPrefab.find(asset);
    if (found == m_AssetToPrefab.end())
    {
        NetworkLogError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be "
                           "found in the project");
        return nullptr;
    }
    Zemra::GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkLogError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != kWholePrefab)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkLogError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }
    NetworkInstantiateCloner cloner = GetNetworkInstantiateCloner();
    if (cloner == nullptr || source == nullptr)
    {
        NetworkLogError(0, "Network.Instantiate failed because nothing here can clone objects");
        return nullptr;
    }
    ViewIDAssignment assignment{&viewIDs, this};
    Object* clone = cloner(*source, position, rotation, &AssignClonedViewIDs, &assignment);
    if (clone == nullptr)
        return nullptr;
    if (Zemra::Transform* root = RootTransformOf(*clone))
        SendNetworkInstantiateMessage(*root, remoteTimestamp, sender);
    return clone;
}
