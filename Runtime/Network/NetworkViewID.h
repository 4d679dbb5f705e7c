#pragma once
// Names one networked object across all peers: a scene ID (carried by the scene's network
// views, qualified by the level prefix of its level load) or an allocated ID (taken from
// the batches the server hands out). The all-zero value means no ID has been assigned.

#include "base/Utilities/Expected.h"

#include <cstdint>
#include <string>

namespace NetKit
{
class BitStream;
}

struct NetworkViewID
{
    enum Type : uint32_t
    {
        kAllocatedID = 0,
        kSceneID = 1
    };

    // What the compact encoding carries: scene IDs up to 0x3FFF with prefixes up to
    // 0x7FFF, allocated IDs up to 2^29 - 1.
    static constexpr uint32_t kMaxSceneID = 0x3FFF;
    static constexpr uint32_t kMaxLevelPrefix = 0x7FFF;
    static constexpr uint32_t kMaxAllocatedID = (1u << 29) - 1;

    uint32_t m_LevelPrefix = 0; // scene IDs only; not serialized
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocatedID;

    static NetworkViewID MakeSceneID(uint32_t id) { return NetworkViewID{0, id, kSceneID}; }
    static NetworkViewID MakeAllocatedID(uint32_t id) { return NetworkViewID{0, id, kAllocatedID}; }

    [[nodiscard]] bool IsUnassigned() const
    {
        return m_LevelPrefix == 0 && m_ID == 0 && m_Type == kAllocatedID;
    }
    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>", for logs.
    std::string ToString() const;

    // 16 bits when the ID fits the short form, else 32. An ID beyond the encodable ranges
    // is sent as the all-zero ID with an error in the log.
    void Write(NetKit::BitStream& stream) const;
    // Starts from the all-zero ID; a failure when the stream holds too few bits.
    Status Read(NetKit::BitStream& stream);

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};
static_assert(sizeof(NetworkViewID) == 12, "a view ID is kept as its 12 bytes in state baselines");
