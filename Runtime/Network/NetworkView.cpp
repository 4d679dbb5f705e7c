#include "Runtime/Network/NetworkView.h"

#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "platform/net-kit/BitStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kViewPositionThreshold = 1e-5f;
constexpr float kViewRotationThreshold = 1e-4f;
constexpr float kViewScaleThreshold = 1e-5f;
constexpr float kViewVelocityThreshold = 1e-5f;
constexpr float kViewAnimationThreshold = 0.01f;
// Animation-state records up to this many states go through a stack buffer.
constexpr int32_t kStackAnimationStates = 165;
// Rotations shorter than this arrive as the identity rotation.
constexpr float kViewMinimumRotationLength = 1e-5f;
// Meta flag of the view ID's field.
constexpr int32_t kViewIDMetaFlags = 16;

bool GetBit(const std::vector<uint64_t>& bits, size_t index)
{
    return (bits[index / 64] >> (index % 64) & 1u) != 0;
}

void PutBit(std::vector<uint64_t>& bits, size_t index, bool value)
{
    if (value)
        bits[index / 64] |= 1ull << (index % 64);
    else
        bits[index / 64] &= ~(1ull << (index % 64));
}

// Grows a bit set to size bits; the new bits take value.
void GrowBits(std::vector<uint64_t>& bits, size_t& size, size_t newSize, bool value)
{
    bits.resize((newSize + 63) / 64, 0);
    for (size_t i = size; i < newSize; ++i)
        PutBit(bits, i, value);
    size = newSize;
}

void PackRigidbody(StatePacker& packer, Zemra::Component& observed)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics == nullptr)
        return;
    // A body's class derives from Component alone: the component is the body at the same address.
    auto& body = reinterpret_cast<Zemra::Rigidbody&>(observed);
    RigidbodyState state;
    physics->GetRigidbodyState(body, state);
    packer.Serialize(state.position, kViewPositionThreshold);
    packer.Serialize(state.rotation, kViewRotationThreshold);
    packer.Serialize(state.velocity, kViewVelocityThreshold);
    packer.Serialize(state.angularVelocity, kViewVelocityThreshold);
    if (packer.IsReading())
        physics->SetRigidbodyState(body, state);
}

void PackTransform(StatePacker& packer, Zemra::Transform& transform)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kViewPositionThreshold);
    packer.Serialize(rotation, kViewRotationThreshold);
    packer.Serialize(scale, kViewScaleThreshold);
    if (packer.IsReading())
    {
        const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y +
                                       rotation.z * rotation.z + rotation.w * rotation.w);
        if (!(length >= kViewMinimumRotationLength))
            rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        transform.SetPositionAndRotationNormalized(position, rotation, scale);
    }
}

// Each state's enabled flag, weight and time, as many states as the component has here (both
// ends must have as many).
void PackAnimation(StatePacker& packer, Zemra::Component& animation)
{
    Zemra::IAnimationStateNetworkProvider* provider = Zemra::GetAnimationNetworkProvider();
    if (provider == nullptr)
        return;
    constexpr int32_t kRecordSize = Zemra::IAnimationStateNetworkProvider::kStateRecordSize;
    const int32_t count = std::max(0, provider->GetStateCount(animation));
    uint8_t stackRecords[kStackAnimationStates * kRecordSize];
    std::vector<uint8_t> heapRecords;
    uint8_t* records = stackRecords;
    if (count > kStackAnimationStates)
    {
        heapRecords.resize(static_cast<size_t>(count) * kRecordSize);
        records = heapRecords.data();
    }
    provider->GetStates(animation, records, count);
    for (int32_t index = 0; index < count; ++index)
    {
        uint8_t* record = records + static_cast<size_t>(index) * kRecordSize;
        bool enabled = record[0] != 0;
        float weight;
        float time;
        std::memcpy(&weight, record + 4, sizeof(weight));
        std::memcpy(&time, record + 8, sizeof(time));
        packer.Serialize(enabled);
        packer.Serialize(weight, kViewAnimationThreshold);
        packer.Serialize(time, kViewAnimationThreshold);
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, sizeof(weight));
        std::memcpy(record + 8, &time, sizeof(time));
    }
    if (packer.IsReading())
        provider->SetStates(animation, records, count);
}

// The script's OnSerializeNetworkView with a bit stream bound to the packer for the length of the
// call, when the game object is active and the script has the method.
void PackScript(StatePacker& packer, MonoBehaviour& script, const NetworkMessageInfo& info)
{
    Zemra::GameObject* gameObject = script.GetGameObjectPtr();
    zrt::Object* instance = script.GetInstance();
    ScriptingMethodPtr method = script.GetMethod(kOnSerializeNetworkViewSlot);
    if (gameObject == nullptr || !gameObject->IsActive() || instance == nullptr ||
        method == kScriptingMethodNone)
        return;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingFieldPtr binding =
        core.bitStream != nullptr ? Scripting::ClassGetFieldFromName(core.bitStream, "m_Ptr") : nullptr;
    const bool infoFits = core.networkMessageInfo != nullptr &&
                          static_cast<size_t>(Scripting::ClassGetInstanceSize(core.networkMessageInfo)) ==
                              16 + sizeof(NetworkMessageInfo);
    if (binding == nullptr || Scripting::TypeGetType(Scripting::FieldGetType(binding)) != zrt::kTypeI ||
        !infoFits)
    {
        ErrorStringObject("Network View synchronization of a script needs the engine's BitStream and "
                          "NetworkMessageInfo script classes",
                          script.GetInstanceID());
        return;
    }
    zrt::Object* stream = Scripting::ObjectNew(core.bitStream);
    void** packerField = static_cast<void**>(binding->GetAddress(stream));
    *packerField = &packer;
    NetworkMessageInfo argument = info;
    void* arguments[2] = {stream, &argument};
    zrt::Object* exception = nullptr;
    const int32_t instanceID = script.GetInstanceID();
    Scripting::InvokeMethod(method, instance, arguments, &exception);
    // The packer lives on the native stack: a script that keeps the stream finds it unbound.
    *packerField = nullptr;
    if (exception != nullptr)
        LogScriptingException(exception, instanceID, "");
}

// The observed object's state through the packer, both ways, by the first kind it is: rigid
// body, transform, legacy animation, script. Answers 1 when it has a state form, 0 for an object
// kind that has none, -1 when the observed object is gone.
int PackObservedState(StatePacker& packer, Object* observed, const NetworkMessageInfo& info)
{
    if (observed == nullptr)
        return -1;
    if (observed->IsDerivedFromClassID(ClassID(Rigidbody)))
        PackRigidbody(packer, *static_cast<Zemra::Component*>(observed));
    else if (observed->IsDerivedFromClassID(ClassID(Transform)))
        PackTransform(packer, *static_cast<Zemra::Transform*>(observed));
    else if (observed->IsDerivedFromClassID(ClassID(Animation)))
        PackAnimation(packer, *static_cast<Zemra::Component*>(observed));
    else if (observed->IsDerivedFromClassID(ClassID(MonoBehaviour)))
        PackScript(packer, *static_cast<MonoBehaviour*>(observed), info);
    else
        return 0;
    return 1;
}
} // namespace

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void NetworkView::InitializeClass()
{
    SetRPCMethodCallback(&AddScriptRPCName);
}

void NetworkView::CleanupClass()
{
    if (GetRPCMethodCallback() == &AddScriptRPCName)
        SetRPCMethodCallback(nullptr);
}

NetworkView::~NetworkView()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        manager->RemoveView(*this);
        manager->RemoveFromAllViews(*this);
    }
}

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", kViewIDMetaFlags);
}

ZEMRA_IMPLEMENT_SERIALIZE(NetworkView)

void NetworkView::Reset()
{
    Super::Reset();
    if (static_cast<Zemra::Component*>(m_Observed) != nullptr)
        return;
    Zemra::GameObject* gameObject = GetGameObjectPtr();
    m_Observed = gameObject != nullptr
                     ? PPtr<Zemra::Component>(gameObject->QueryComponent<Zemra::Transform>())
                     : PPtr<Zemra::Component>();
}

void NetworkView::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        manager->AddToAllViews(*this);
    Zemra::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        SetupSceneViewID();
    if ((mode & 1) != 0 && m_ViewID.m_Type == NetworkViewID::kSceneID && manager != nullptr)
        m_ViewID.m_LevelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
}

void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || IsWorldPlaying())
        return;
    if (m_ViewID.IsUnassigned())
    {
        if (manager->GetDebugLevel() >= 1)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->NextSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
}

void NetworkView::AddToManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (m_StateSynchronization != kNoStateSynch)
            manager->AddToSyncViews(*this);
        else
            manager->AddToNonSyncViews(*this);
    }
}

void NetworkView::SetStateSynchronization(int32_t mode)
{
    const bool listChanges = (mode == kNoStateSynch) != (m_StateSynchronization == kNoStateSynch);
    m_StateSynchronization = mode;
    if (listChanges && IsAddedToManager())
        AddToManager();
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
    {
        m_ViewID = viewID;
        return;
    }
    manager->NetworkLogFull(0, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                            m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    if (manager->WasViewIDAllocatedByMe(viewID))
        m_OwnerAddress = manager->GetOwnAddress();
    else if (manager->IsServer())
        m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDAllocator().FindOwner(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    const size_t slots = manager->GetInitIndexSize();
    if (slots == 0)
    {
        m_Scope.clear();
        m_ScopeSize = 0;
    }
    else
    {
        if (slots < m_ScopeSize)
        {
            m_Scope.resize((slots + 63) / 64);
            m_ScopeSize = slots;
        }
        GrowBits(m_Scope, m_ScopeSize, slots, true);
    }
    m_ViewID = viewID;
}

void NetworkView::SetScope(int32_t slot, bool inScope)
{
    if (slot < 0)
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    const size_t index = static_cast<size_t>(slot);
    const bool grown = index >= m_ScopeSize;
    if (grown)
        GrowBits(m_Scope, m_ScopeSize, index + 1, false);
    PutBit(m_Scope, index, inScope);
    if (manager != nullptr)
        manager->NetworkLogInfo(
            0, grown ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s",
            slot, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

bool NetworkView::IsInScope(int32_t slot)
{
    if (slot < 0)
        return false;
    if (static_cast<size_t>(slot) < m_ScopeSize)
        return GetBit(m_Scope, static_cast<size_t>(slot));
    SetScope(slot, true);
    return true;
}

void NetworkView::SetInitialStateSent(int32_t slot, bool sent)
{
    if (slot < 0)
        return;
    const size_t index = static_cast<size_t>(slot);
    if (index < m_InitialStateSentSize)
    {
        PutBit(m_InitialStateSent, index, sent);
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->NetworkLogInfo(0, "Initial state being sent to index %d", slot);
    }
    else if (sent)
    {
        GrowBits(m_InitialStateSent, m_InitialStateSentSize, index + 1, false);
        PutBit(m_InitialStateSent, index, true);
    }
}

bool NetworkView::IsInitialStateSent(int32_t slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_InitialStateSentSize &&
           GetBit(m_InitialStateSent, static_cast<size_t>(slot));
}

void NetworkView::ResetConnectionState()
{
    m_InitialStateSent.clear();
    m_InitialStateSent.shrink_to_fit();
    m_InitialStateSentSize = 0;
    m_OwnerAddress.binaryAddress = 0;
}

bool NetworkView::BuildStateMessage(NetKit::BitStream& stream, uint8_t messageID,
                                    std::vector<uint8_t>* newBaseline, const std::vector<uint8_t>* baseline,
                                    bool& supported)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    stream.Reset();
    if (manager->GetUseProxy() && manager->IsClient())
        stream.Write(static_cast<uint8_t>(kIDProxyClientMessage));
    WriteTimestamp(stream, NetworkManager::GetTimestamp());
    stream.Write(messageID);
    m_ViewID.Write(stream);
    Zemra::Component* observed = static_cast<Zemra::Component*>(m_Observed);
    auto pack = [&](StatePacker& packer)
    {
        NetworkMessageInfo info;
        info.viewID = m_ViewID;
        const int packed = PackObservedState(packer, observed, info);
        supported = packed == 1;
        if (packed == 0)
            manager->NetworkLogError(GetInstanceID(),
                                     "Network View synchronization of  %s is not supported. Pack the state "
                                     "manually from a script.",
                                     observed->GetClassName());
        return packer.HasWritten();
    };
    if (baseline != nullptr)
    {
        StatePacker packer(stream, newBaseline, baseline->data(), static_cast<int32_t>(baseline->size()),
                           false);
        const bool written = pack(packer);
        newBaseline->resize(static_cast<size_t>(packer.GetNewBaselineSize()));
        return written;
    }
    StatePacker packer(stream, false);
    return pack(packer);
}

void NetworkView::SendStateMessage(const NetKit::BitStream& stream, const std::vector<int32_t>& playerIndices,
                                   int32_t reliability, bool initial)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const std::vector<NetworkPlayerInfo>& players = manager->GetPlayers();
    for (int32_t index : playerIndices)
    {
        const NetworkPlayerInfo& player = players[static_cast<size_t>(index)];
        const auto reliabilityValue = static_cast<NetKit::PacketReliability>(reliability);
        if (player.relayed)
        {
            NetKit::BitStream relay;
            relay.Write(static_cast<uint8_t>(kIDProxyServerMessage));
            WriteWireAddress(relay, player.address);
            relay.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
            manager->NetworkLogFull(
                0,
                initial ? "Sending initial state relay message through proxy, destination is %s"
                        : "Sending state update relay message through proxy, destination is %s",
                player.address.ToString().c_str());
            if (!manager->GetPeer().Send(relay, NetKit::kHighPriority, reliabilityValue, 0,
                                         manager->GetProxyAddress(), false))
                manager->NetworkLogError(0, initial ? "Failed to send relayed initial update"
                                                    : "Failed to send relayed state update");
        }
        else if (!manager->GetPeer().Send(stream, NetKit::kHighPriority, reliabilityValue, 0, player.address,
                                          false))
            manager->NetworkLogError(0, initial ? "Failed to send initial update"
                                                : "Failed to send state update");
    }
}

void NetworkView::SendState(const NetKit::SystemAddress& address, bool broadcast)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    std::vector<int32_t> updates;
    std::vector<int32_t> initials;
    const std::vector<NetworkPlayerInfo> players = manager->GetPlayers();
    for (size_t i = 0; i < players.size(); ++i)
    {
        const NetworkPlayerInfo& player = players[i];
        const bool matches = broadcast ? player.address != address : player.address == address;
        const bool taken =
            manager->IsClient() || (matches && manager->MaySendToPlayer(player.address, m_Group));
        if (!taken || !IsInScope(player.initIndex))
            continue;
        if (IsInitialStateSent(player.initIndex))
            updates.push_back(static_cast<int32_t>(i));
        else
        {
            initials.push_back(static_cast<int32_t>(i));
            SetInitialStateSent(player.initIndex, true);
        }
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    bool supported = false;
    if (!updates.empty())
    {
        NetKit::BitStream stream;
        std::vector<uint8_t> newBaseline;
        if (BuildStateMessage(stream, kIDStateUpdate, delta ? &newBaseline : nullptr,
                              delta ? &m_SendBaseline : nullptr, supported))
        {
            SendStateMessage(stream, updates, delta ? NetKit::kReliableOrdered : NetKit::kUnreliableSequenced,
                             false);
            manager->NetworkLogFull(0, "Sending generic state update, broadcast %s, view ID '%s'\n",
                                    broadcast ? "on" : "off", m_ViewID.ToString().c_str());
            if (delta)
                m_SendBaseline.swap(newBaseline);
        }
    }
    if (!initials.empty())
    {
        NetKit::BitStream stream;
        std::vector<uint8_t> newBaseline;
        const std::vector<uint8_t> empty;
        // The initial state goes out whether or not a value had to be written.
        (void)BuildStateMessage(stream, kIDStateInitial, delta ? &newBaseline : nullptr,
                                delta ? &empty : nullptr, supported);
        SendStateMessage(stream, initials, NetKit::kReliableOrdered, true);
        manager->NetworkLogFull(0, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                                broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        if (delta)
            m_SendBaseline.swap(newBaseline);
    }
}

void NetworkView::ReceiveState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == kIDStateInitial)
    {
        m_InitialStateReceived = true;
        m_ReceiveBaseline.clear();
    }
    else if (!m_InitialStateReceived && delta)
    {
        if (manager != nullptr)
            manager->NetworkLogError(
                0,
                "Received state update for view ID %s but no initial state has ever been sent. "
                "Ignoring message.\n",
                m_ViewID.ToString().c_str());
        return;
    }
    Zemra::Component* observed = static_cast<Zemra::Component*>(m_Observed);
    std::vector<uint8_t> newBaseline;
    int packed = 0;
    if (delta)
    {
        StatePacker packer(stream, &newBaseline, m_ReceiveBaseline.data(),
                           static_cast<int32_t>(m_ReceiveBaseline.size()), true);
        packed = PackObservedState(packer, observed, info);
        newBaseline.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
    }
    else
    {
        StatePacker packer(stream, true);
        packed = PackObservedState(packer, observed, info);
    }
    if (packed == 0)
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not "
                          "supported as a synchronization type",
                          GetInstanceID());
    else if (packed < 0)
        LogString("Receiving state for an object whose network view exists but the observed object no longer "
                  "exists");
    if (manager != nullptr)
        manager->NetworkLogFull(0, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    if (delta)
        m_ReceiveBaseline.swap(newBaseline);
}
