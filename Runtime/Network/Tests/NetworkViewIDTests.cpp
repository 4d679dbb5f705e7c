#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "platform/net-kit/BitStream.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
NetworkViewID SceneID(uint32_t id, uint32_t prefix)
{
    NetworkViewID viewID = NetworkViewID::MakeSceneID(id);
    viewID.m_LevelPrefix = prefix;
    return viewID;
}
} // namespace

TEST(NetworkViewID, EachFormTakesItsBitsAndReadsBack)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        {SceneID(5, 2), 16},
        {SceneID(1023, 15), 16},
        {SceneID(1024, 0), 32},
        {SceneID(3, 16), 32},
        {SceneID(NetworkViewID::kMaxSceneID, NetworkViewID::kMaxLevelPrefix), 32},
        {NetworkViewID::MakeAllocatedID(0), 16},
        {NetworkViewID::MakeAllocatedID(16383), 16},
        {NetworkViewID::MakeAllocatedID(16384), 32},
        {NetworkViewID::MakeAllocatedID(NetworkViewID::kMaxAllocatedID), 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id.ToString());
        NetKit::BitStream stream;
        stream.WriteBit(true); // an odd start: the forms need no alignment
        c.id.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1 + c.bits);
        (void)stream.IgnoreBits(1);
        NetworkViewID read = SceneID(77, 7);
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(read, c.id);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewID, ShortFormsMatchTheirWireBytes)
{
    // 0 0 | prefix 0010 | ID 00000101 00
    NetKit::BitStream scene;
    SceneID(5, 2).Write(scene);
    EXPECT_EQ(std::vector<uint8_t>(scene.GetData(), scene.GetData() + 2), (std::vector<uint8_t>{0x08, 0x14}));
    // 0 1 | ID 11111111 111111
    NetKit::BitStream allocated;
    NetworkViewID::MakeAllocatedID(16383).Write(allocated);
    EXPECT_EQ(std::vector<uint8_t>(allocated.GetData(), allocated.GetData() + 2),
              (std::vector<uint8_t>{0x7F, 0xFF}));
}

TEST(NetworkViewID, ShortOrTruncatedStreamsFailWithTheZeroID)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t bits;
    };
    const Case cases[] = {
        {"15 bits", {0x08, 0x14}, 15},
        {"32-bit form with 31 bits", {0x90, 0, 0, 0}, 31},
        {"64-bit form with 63 bits", {0xC0, 0, 0, 0, 0, 0, 0, 0}, 63},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NetKit::BitStream stream;
        stream.WriteBits(c.bytes.data(), static_cast<uint32_t>(c.bits));
        NetworkViewID read = SceneID(9, 1);
        EXPECT_FALSE(read.Read(stream));
        EXPECT_TRUE(read.IsUnassigned());
    }

    // The 64-bit form carries only its kind.
    const uint8_t widest[8] = {0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    NetKit::BitStream stream(widest, sizeof(widest));
    NetworkViewID read = SceneID(9, 1);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read, NetworkViewID::MakeAllocatedID(0));
}

TEST(NetworkViewID, AnIDBeyondTheEncodableRangeIsSentAsTheZeroIDWithAnError)
{
    LogCapture log;
    NetKit::BitStream stream;
    NetworkViewID::MakeAllocatedID(NetworkViewID::kMaxAllocatedID + 1).Write(stream);
    EXPECT_TRUE(log.Contains(LogModeError, "View ID out of the sendable range: AllocatedID: 536870912"));
    NetworkViewID read = SceneID(9, 1);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_TRUE(read.IsUnassigned());
}

TEST(NetworkViewID, TextFormsAndEquality)
{
    EXPECT_EQ(SceneID(12, 3).ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::MakeAllocatedID(250).ToString(), "AllocatedID: 250");
    EXPECT_NE(NetworkViewID::MakeSceneID(4), NetworkViewID::MakeAllocatedID(4));
    EXPECT_NE(SceneID(4, 1), SceneID(4, 2));
    EXPECT_EQ(SceneID(4, 1), SceneID(4, 1));
    EXPECT_TRUE(NetworkViewID().IsUnassigned());
    EXPECT_FALSE(NetworkViewID::MakeSceneID(0).IsUnassigned());
}

TEST(NetworkViewID, TheStoredFormHoldsIDAndTypeWithoutThePrefix)
{
    NetworkViewID viewID = SceneID(0x01020304, 9);
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer;
        transfer.SetOutput(&sink);
        transfer.Transfer(viewID, "m_ViewID", 16);
        (void)transfer.CompleteWriting();
    }
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00}));

    NetworkViewID read = NetworkViewID::MakeAllocatedID(5);
    MemoryCacheReader source(bytes);
    ReadTransfer reader;
    reader.SetInput(&source, 0, bytes.size());
    reader.Transfer(read, "m_ViewID", 16);
    EXPECT_EQ(reader.EndReading(), bytes.size());
    EXPECT_EQ(read, NetworkViewID::MakeSceneID(0x01020304));

    TypeTree root;
    TypeTreeTransfer typeTree(0, root, &viewID, static_cast<int32_t>(sizeof(viewID)));
    typeTree.BeginNode("Base", "NetworkView", &viewID, 0);
    typeTree.Transfer(viewID, "m_ViewID", 16);
    typeTree.EndNode();
    const TypeTree* node = root.FindChild("m_ViewID");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Type, "NetworkViewID");
    EXPECT_EQ(node->m_MetaFlag, 16);
    ASSERT_EQ(node->m_Children.size(), 2u);
    EXPECT_EQ(node->m_Children[0]->m_Name, "m_ID");
    EXPECT_EQ(node->m_Children[1]->m_Name, "m_Type");
    EXPECT_EQ(node->m_Children[1]->m_Type, "unsigned int");
    EXPECT_EQ(node->m_Children[1]->m_ByteSize, 4);
}
