#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

NetworkViewIDAllocator::NetworkViewIDAllocator()
{
    Initialize(kDefaultBatchSize, kDefaultMinimumAvailableViewIDs, 0, -1);
}

void NetworkViewIDAllocator::Initialize(uint32_t batchSize, uint32_t minimumAvailableViewIDs,
                                        int32_t serverPlayerID, int32_t ownPlayerID)
{
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableRanges.clear();
    m_BatchSize = batchSize;
    m_MinimumAvailableViewIDs = minimumAvailableViewIDs;
    m_OutstandingBatchRequests = 0;
    m_OwnPlayerID = ownPlayerID;
    m_ServerPlayerID = serverPlayerID;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int32_t owner)
{
    m_BatchOwners.push_back(owner);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::FeedAvailableBatch(uint32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_AvailableRanges.push_back({batch * m_BatchSize, m_BatchSize});
}

int32_t NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.m_Type == NetworkViewID::kSceneID)
        return m_ServerPlayerID;
    const uint32_t batch = m_BatchSize != 0 ? viewID.m_ID / m_BatchSize : 0;
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool received =
        std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end();
    return received ? m_OwnPlayerID : m_ServerPlayerID;
}

uint32_t NetworkViewIDAllocator::GetBatchCountForNewClient(uint32_t minimumAvailableViewIDs) const
{
    if (m_BatchSize == 0)
        return 1;
    return (minimumAvailableViewIDs - 1) / m_BatchSize + 1;
}
