#include "Runtime/Animation/kinemot/MuscleClip.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

std::vector<uint8_t> WriteConstant(ClipMuscleConstant& constant, memory::Allocator& alloc)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferClipMuscleConstant(constant, transfer, alloc);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

bool ReadConstant(const std::vector<uint8_t>& bytes, ClipMuscleConstant& constant, memory::Allocator& alloc)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    TransferClipMuscleConstant(constant, transfer, alloc);
    const bool ok = !transfer.HasFailed();
    transfer.EndReading();
    return ok;
}

TEST(MuscleClip, ADefaultConstantStoresAllItsPartsIn1688Bytes)
{
    ChainedAllocator alloc(4096);
    ClipMuscleConstant constant;
    ASSERT_TRUE(constant.m_Clip.IsNull());
    const std::vector<uint8_t> bytes = WriteConstant(constant, alloc);
    EXPECT_EQ(bytes.size(), 1688u);
    ASSERT_FALSE(constant.m_Clip.IsNull()) << "writing made the empty clip part";
    EXPECT_EQ(constant.m_Clip->m_Binding.m_Count, 0u);
    // The root of the delta pose is the identity: t = 0, q = (0, 0, 0, 1), s = 1.
    float rootX[12];
    std::memcpy(rootX, bytes.data(), sizeof(rootX));
    EXPECT_EQ(rootX[7], 1.0f);
    EXPECT_EQ(rootX[8], 1.0f);
    // m_StopTime is 1; m_KeepOriginalPositionY is the one flag set.
    EXPECT_EQ(bytes[bytes.size() - 12 + 7], 1);

    ClipMuscleConstant read;
    read.m_IndexArray[133] = 5;
    ASSERT_TRUE(ReadConstant(bytes, read, alloc));
    EXPECT_EQ(read.m_StopTime, 1.0f);
    EXPECT_EQ(read.m_IndexArray[133], -1);
    EXPECT_TRUE(read.m_KeepOriginalPositionY);
    EXPECT_FALSE(read.m_Clip.IsNull());
}

TEST(MuscleClip, ShortFixedArraysKeepTheirOtherEntries)
{
    ChainedAllocator alloc(4096);
    ClipMuscleConstant constant;
    constant.m_ValueArrayDeltaCount = 0;
    std::vector<uint8_t> bytes = WriteConstant(constant, alloc);
    // The index array's count sits after the pose, the xforms, the speed, the clip part and
    // the six floats: store 2 instead of 134 and drop the other entries' bytes.
    const size_t countOffset = 816 + 240 + 16 + 36 + 24;
    int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + countOffset, 4);
    ASSERT_EQ(stored, 134);
    stored = 2;
    std::memcpy(bytes.data() + countOffset, &stored, 4);
    bytes.erase(bytes.begin() + std::ptrdiff_t(countOffset + 4 + 2 * 4),
                bytes.begin() + std::ptrdiff_t(countOffset + 4 + 134 * 4));
    ClipMuscleConstant read;
    read.m_IndexArray[2] = 9;
    ASSERT_TRUE(ReadConstant(bytes, read, alloc));
    EXPECT_EQ(read.m_IndexArray[1], -1);
    EXPECT_EQ(read.m_IndexArray[2], 9);
    EXPECT_TRUE(read.m_KeepOriginalPositionY) << "the fields after it are read from the right place";
}

TEST(MuscleClip, TypeTreeNamesTheParts)
{
    ChainedAllocator alloc(4096);
    ClipMuscleConstant constant;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("m_MuscleClip", "ClipMuscleConstant", &constant, 0);
    TransferClipMuscleConstant(constant, transfer, alloc);
    transfer.EndNode();
    EXPECT_EQ(root.m_Version, 2);
    ASSERT_EQ(root.m_Children.size(), 26u);
    EXPECT_EQ(root.m_Children[0]->m_Type, "HumanPose");
    EXPECT_EQ(root.m_Children[7]->m_Name, "m_Clip");
    EXPECT_EQ(root.m_Children[7]->m_Type, "OffsetPtr");
    EXPECT_EQ(root.m_Children[7]->m_Children[0]->m_Type, "Clip");
    EXPECT_EQ(root.m_Children[25]->m_Name, "m_HeightFromFeet");
    EXPECT_NE(root.m_Children[25]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_TRUE(constant.m_Clip.IsNull()) << "describing allocates nothing";
}
} // namespace
} // namespace kinemot
