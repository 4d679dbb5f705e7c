#pragma once
// The server owns the numbering of allocated view IDs and hands each client batches of
// consecutive numbers, so that objects made on different peers never share an ID. Batch b
// covers b * batch size up to (b + 1) * batch size - 1. The server keeps the owner of every
// batch (batch numbers are never reused); a client keeps the batches it received.

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

class NetworkViewIDAllocator
{
public:
    struct AvailableRange
    {
        uint32_t first;
        uint32_t count;
    };

    static constexpr uint32_t kDefaultBatchSize = 50;
    static constexpr uint32_t kDefaultMinimumAvailableViewIDs = 100;

    NetworkViewIDAllocator();

    // Stores the four values and forgets every batch and outstanding request.
    void Initialize(uint32_t batchSize, uint32_t minimumAvailableViewIDs, int32_t serverPlayerID,
                    int32_t ownPlayerID);
    // Server: gives the next batch to owner; answers its number.
    uint32_t AllocateBatch(int32_t owner);
    // Client: a batch received from the server.
    void FeedAvailableBatch(uint32_t batch);
    // The player that made the view ID: scene IDs are the server's; -1 at the server for a
    // batch it never handed out.
    int32_t FindOwner(const NetworkViewID& viewID) const;
    // Batches a new client gets so it holds at least the minimum of available IDs (at least 1).
    uint32_t GetBatchCountForNewClient(uint32_t minimumAvailableViewIDs) const;

    void AddOutstandingBatchRequest() { ++m_OutstandingBatchRequests; }
    void RemoveOutstandingBatchRequest() { --m_OutstandingBatchRequests; }
    int32_t GetOutstandingBatchRequests() const { return m_OutstandingBatchRequests; }

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumAvailableViewIDs() const { return m_MinimumAvailableViewIDs; }
    int32_t GetOwnPlayerID() const { return m_OwnPlayerID; }
    int32_t GetServerPlayerID() const { return m_ServerPlayerID; }
    const std::vector<uint32_t>& GetReceivedBatches() const { return m_ReceivedBatches; }
    const std::vector<AvailableRange>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<AvailableRange> m_AvailableRanges;
    uint32_t m_BatchSize;
    uint32_t m_MinimumAvailableViewIDs;
    int32_t m_OutstandingBatchRequests;
    int32_t m_OwnPlayerID;
    int32_t m_ServerPlayerID;
};
