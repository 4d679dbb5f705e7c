#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <gtest/gtest.h>

TEST(NetworkViewIDAllocator, TheServerHandsEachNewClientItsOwnBatches)
{
    NetworkViewIDAllocator server;
    ASSERT_EQ(server.GetBatchCountForNewClient(NetworkViewIDAllocator::kDefaultMinimumAvailableViewIDs), 2u);
    EXPECT_EQ(server.AllocateBatch(1), 0u);
    EXPECT_EQ(server.AllocateBatch(1), 1u);
    EXPECT_EQ(server.AllocateBatch(2), 2u);
    EXPECT_EQ(server.AllocateBatch(2), 3u);

    struct Case
    {
        NetworkViewID id;
        int32_t owner;
    };
    const Case cases[] = {
        {NetworkViewID::MakeAllocatedID(0), 1},    {NetworkViewID::MakeAllocatedID(99), 1},
        {NetworkViewID::MakeAllocatedID(100), 2},  {NetworkViewID::MakeAllocatedID(199), 2},
        {NetworkViewID::MakeAllocatedID(200), -1}, {NetworkViewID::MakeSceneID(150), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server.FindOwner(c.id), c.owner) << c.id.ToString();

    EXPECT_EQ(server.GetBatchCountForNewClient(101), 3u);
    EXPECT_EQ(server.GetBatchCountForNewClient(1), 1u);
}

TEST(NetworkViewIDAllocator, AClientOwnsOnlyTheBatchesItReceived)
{
    NetworkViewIDAllocator client;
    client.AddOutstandingBatchRequest();
    client.Initialize(50, 100, 0, 3);
    EXPECT_EQ(client.GetOutstandingBatchRequests(), 0);
    client.FeedAvailableBatch(4);
    client.FeedAvailableBatch(5);
    ASSERT_EQ(client.GetAvailableRanges().size(), 2u);
    EXPECT_EQ(client.GetAvailableRanges()[1].first, 250u);
    EXPECT_EQ(client.GetAvailableRanges()[1].count, 50u);

    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeAllocatedID(200)), 3);
    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeAllocatedID(299)), 3);
    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeAllocatedID(300)), 0);
    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeAllocatedID(5)), 0);
    EXPECT_EQ(client.FindOwner(NetworkViewID::MakeSceneID(220)), 0);
}

TEST(NetworkViewIDAllocator, ABatchSizeOfZeroPutsEveryIDInBatchZero)
{
    NetworkViewIDAllocator server;
    server.Initialize(0, 100, 0, 0);
    EXPECT_EQ(server.GetBatchCountForNewClient(100), 1u);
    EXPECT_EQ(server.AllocateBatch(7), 0u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::MakeAllocatedID(123456)), 7);
}
