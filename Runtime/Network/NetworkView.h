#pragma once
// The component that makes a game object a networked object: its view ID, the one component
// whose state it synchronises (the observed component), who owns it, its group, and per
// player slot whether the full initial state went out and whether the slot is in scope. The
// network manager (slot 13) keeps the views in its lists, makes them send at its send rate
// and hands them the state messages that arrive. Main thread only.
//
// State forms, by the first kind the observed component is: a rigid body sends position (threshold
// 1e-5), rotation (1e-4), velocity and angular velocity (1e-5), read and applied through the
// physics module; a transform local position (1e-5), local rotation (1e-4) and local scale
// (1e-5); a legacy animation, for each of its states (through the animation area's network
// provider), whether it is enabled, its weight and its time (0.01); a script whatever its
// OnSerializeNetworkView(BitStream[, NetworkMessageInfo]) serializes through the bit stream, which
// holds the state packer's address in its field "m_Ptr" for the length of the call. Other
// observed kinds are reported as not supported.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstdint>
#include <vector>

namespace NetKit
{
class BitStream;
}

// What a state message or a remote call says about itself.
struct NetworkMessageInfo
{
    double timestamp = -1.0; // seconds
    int32_t sender = -1;     // player ID
    NetworkViewID viewID;
};

class NetworkView : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(NetworkView, NetworkView, Zemra::Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum StateSynchronization
    {
        kNoStateSynch = 0,
        kReliableDeltaCompressed = 1,
        kUnreliableBruteForce = 2
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkView() override;

    // Class start-up: the script bridge reports the names of remote-callable script methods to
    // the networking (AddScriptRPCName). Clean-up takes the hook back.
    static void InitializeClass();
    static void CleanupClass();

    // Observes the game object's transform when the observed object is gone.
    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& viewID);
    const NetKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(int32_t group) { m_Group = group; }
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // A view listed with its manager moves to the other list when its mode turns on or off.
    void SetStateSynchronization(int32_t mode);
    PPtr<Zemra::Component> GetObserved() const { return m_Observed; }
    void SetObserved(PPtr<Zemra::Component> observed) { m_Observed = observed; }

    void SetScope(int32_t slot, bool inScope);
    [[nodiscard]] bool IsInScope(int32_t slot);
    void SetInitialStateSent(int32_t slot, bool sent);
    [[nodiscard]] bool IsInitialStateSent(int32_t slot) const;
    size_t GetScopeSize() const { return m_ScopeSize; }
    void ResetConnectionState();

    void SendState(const NetKit::SystemAddress& address, bool broadcast);
    void SendStateToAll() { SendState(m_OwnerAddress, true); }
    void ReceiveState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);
    [[nodiscard]] bool HasReceivedInitialState() const { return m_InitialStateReceived; }

private:
    // Writes the message header and the observed state; true when the packer wrote a value.
    [[nodiscard]] bool BuildStateMessage(NetKit::BitStream& stream, uint8_t messageID,
                                         std::vector<uint8_t>* newBaseline,
                                         const std::vector<uint8_t>* baseline, bool& supported);
    void SendStateMessage(const NetKit::BitStream& stream, const std::vector<int32_t>& playerIndices,
                          int32_t reliability, bool initial);
    void SetupSceneViewID();

    NetworkViewID m_ViewID;
    PPtr<Zemra::Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress{0, 0};
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<uint8_t> m_SendBaseline;
    std::vector<uint8_t> m_ReceiveBaseline;
    std::vector<uint64_t> m_InitialStateSent;
    size_t m_InitialStateSentSize = 0; // bits
    std::vector<uint64_t> m_Scope;
    size_t m_ScopeSize = 0; // bits
    bool m_InitialStateReceived = false;
};
