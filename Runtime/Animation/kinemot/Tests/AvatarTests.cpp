#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/HumanAvatar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kinemot
{
namespace
{
using memory::ChainedAllocator;

std::vector<uint8_t> WriteAvatar(AvatarConstant& constant, memory::Allocator& alloc)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferAvatarConstant(constant, transfer, alloc);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

bool ReadAvatar(const std::vector<uint8_t>& bytes, AvatarConstant& constant, memory::Allocator& alloc)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    TransferAvatarConstant(constant, transfer, alloc);
    const bool ok = !transfer.HasFailed();
    transfer.EndReading();
    return ok;
}

template <class T> T* ArrayOf(memory::Allocator& alloc, std::initializer_list<T> items)
{
    T* p = alloc.ConstructArray<T>(items.size());
    std::copy(items.begin(), items.end(), p);
    return p;
}

// A chain of n nodes with identity poses, each named after its index.
Skeleton* Chain(memory::Allocator& alloc, uint32_t n)
{
    Skeleton* skeleton = alloc.Construct<Skeleton>();
    skeleton->m_Count = n;
    skeleton->m_Node = alloc.ConstructArray<Node>(n);
    skeleton->m_ID = alloc.ConstructArray<uint32_t>(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        skeleton->m_Node[i].m_ParentId = static_cast<int32_t>(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    return skeleton;
}

SkeletonPose* PoseOf(memory::Allocator& alloc, uint32_t n, float x)
{
    SkeletonPose* pose = alloc.Construct<SkeletonPose>();
    pose->m_Count = n;
    pose->m_X = alloc.ConstructArray<xform>(n);
    for (uint32_t i = 0; i < n; ++i)
        pose->m_X[i].t = float4{x + float(i), 0.f, 0.f, 0.f};
    return pose;
}

// A generic avatar of three nodes whose node 1 carries root motion.
AvatarConstant* GenericWithRoot(memory::Allocator& alloc)
{
    AvatarConstant* c = alloc.Construct<AvatarConstant>();
    c->m_AvatarSkeleton = Chain(alloc, 3);
    c->m_AvatarSkeletonPose = PoseOf(alloc, 3, 1.f);
    c->m_DefaultPose = PoseOf(alloc, 3, 5.f);
    c->m_SkeletonNameIDCount = 3;
    c->m_SkeletonNameIDArray = ArrayOf<uint32_t>(alloc, {7, 8, 9});
    c->m_RootMotionBoneIndex = 1;
    c->m_RootMotionBoneX.t = float4{0.f, 2.f, 0.f, 0.f};
    c->m_RootMotionSkeleton = Chain(alloc, 2);
    c->m_RootMotionSkeletonPose = PoseOf(alloc, 2, 0.f);
    c->m_RootMotionSkeletonIndexCount = 2;
    c->m_RootMotionSkeletonIndexArray = ArrayOf<int32_t>(alloc, {0, 1});
    return c;
}

TEST(AvatarConstant, AGenericAvatarWithRootMotionReadsBackEqual)
{
    ChainedAllocator alloc(8192);
    AvatarConstant* written = GenericWithRoot(alloc);
    const std::vector<uint8_t> bytes = WriteAvatar(*written, alloc);
    ASSERT_FALSE(written->m_Human.IsNull()) << "a missing human is stored as a default one";

    AvatarConstant read;
    ASSERT_TRUE(ReadAvatar(bytes, read, alloc));
    EXPECT_TRUE(ValidateAvatarConstant(read));
    ASSERT_EQ(read.m_AvatarSkeleton->m_Count, 3u);
    EXPECT_EQ(read.m_AvatarSkeleton->m_Node[2].m_ParentId, 1);
    EXPECT_EQ(read.m_AvatarSkeleton->m_ID[2], 102u);
    EXPECT_EQ(read.m_DefaultPose->m_X[2].t.x, 7.f);
    EXPECT_EQ(read.m_SkeletonNameIDArray[1], 8u);
    EXPECT_EQ(read.m_RootMotionBoneIndex, 1);
    EXPECT_EQ(read.m_RootMotionBoneX.t.y, 2.f);
    EXPECT_EQ(read.m_RootMotionSkeleton->m_Count, 2u);
    EXPECT_EQ(read.m_RootMotionSkeletonIndexArray[1], 1);
    EXPECT_EQ(read.m_HumanSkeletonIndexCount, 0u);
    EXPECT_EQ(read.m_Human->m_Skeleton->m_Count, 0u);
    EXPECT_EQ(read.m_Human->m_HumanBoneIndex[23], -1);
    EXPECT_FLOAT_EQ(read.m_Human->m_HumanBoneMass[8], 24.f / 82.5f);
    EXPECT_EQ(read.m_Human->m_ArmStretch, 0.05f);
    EXPECT_EQ(WriteAvatar(read, alloc), bytes) << "a second write stores the same bytes";
}

TEST(AvatarConstant, StoredLayoutOfTheParts)
{
    // Nothing but defaults: the skeleton stores its node count twice, the human's fixed
    // arrays always 24 entries and each hand 15.
    ChainedAllocator alloc(8192);
    AvatarConstant empty;
    const std::vector<uint8_t> bare = WriteAvatar(empty, alloc);
    EXPECT_EQ(empty.m_RootMotionBoneIndex, -1);

    AvatarConstant withNodes;
    withNodes.m_AvatarSkeleton = Chain(alloc, 2);
    const std::vector<uint8_t> two = WriteAvatar(withNodes, alloc);
    // Two nodes add 2 x 8 node bytes and 2 x 4 ID bytes.
    EXPECT_EQ(two.size(), bare.size() + 24);
    uint32_t counts[2];
    std::memcpy(&counts[0], two.data(), 4);
    std::memcpy(&counts[1], two.data() + 4 + 16, 4);
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 2u);

    // The human follows the three empty skeleton parts, the empty name array: its root (48),
    // three empty records (skeleton 12, pose 4), then two hands of a count and 15 indices.
    const size_t human = 12 + 4 + 4 + 4;
    const size_t hand = human + 48 + 12 + 4;
    int32_t handCount = 0;
    std::memcpy(&handCount, bare.data() + hand, 4);
    EXPECT_EQ(handCount, 15);
    int32_t boneCount = 0;
    const size_t bones = hand + 2 * 64 + 4 + 4;
    std::memcpy(&boneCount, bare.data() + bones, 4);
    EXPECT_EQ(boneCount, 24);
}

TEST(AvatarConstant, ReadClampsFixedArraysAndFindsShortSkeletonNames)
{
    ChainedAllocator alloc(8192);
    AvatarConstant c;
    std::vector<uint8_t> bytes = WriteAvatar(c, alloc);
    // Raise the left hand's count to 40 with its excess entries present: the read clamps to
    // 15 and skips the rest, so what follows is still read from the right place.
    const size_t hand = 12 + 4 + 4 + 4 + 48 + 12 + 4;
    const int32_t stored = 40;
    std::memcpy(bytes.data() + hand, &stored, 4);
    bytes.insert(bytes.begin() + std::ptrdiff_t(hand + 4 + 15 * 4), 25 * 4, uint8_t(0));
    AvatarConstant read;
    ASSERT_TRUE(ReadAvatar(bytes, read, alloc));
    EXPECT_EQ(read.m_Human->m_LeftHand->m_HandBoneIndex[14], -1);
    EXPECT_EQ(read.m_Human->m_Scale, 1.f);
    EXPECT_EQ(read.m_RootMotionBoneIndex, -1);

    // A skeleton whose ID array is shorter keeps only the nodes both arrays hold.
    AvatarConstant shortIds;
    shortIds.m_AvatarSkeleton = Chain(alloc, 3);
    std::vector<uint8_t> ids = WriteAvatar(shortIds, alloc);
    const size_t idCount = 4 + 3 * 8;
    const uint32_t one = 1;
    std::memcpy(ids.data() + idCount, &one, 4);
    ids.erase(ids.begin() + std::ptrdiff_t(idCount + 4 + 4), ids.begin() + std::ptrdiff_t(idCount + 4 + 12));
    AvatarConstant readIds;
    ASSERT_TRUE(ReadAvatar(ids, readIds, alloc));
    EXPECT_EQ(readIds.m_AvatarSkeleton->m_Count, 1u);
}

TEST(AvatarConstant, ValidationRefusesIndicesOutsideTheirSkeletons)
{
    ChainedAllocator alloc(8192);
    struct Case
    {
        const char* name;
        void (*spoil)(AvatarConstant&);
        const char* message;
    };
    const Case cases[] = {
        {"root node", [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 3; }, "root-motion node"},
        {"root index", [](AvatarConstant& c) { c.m_RootMotionSkeletonIndexArray[0] = 9; }, "outside"},
        {"short pose", [](AvatarConstant& c) { c.m_DefaultPose->m_Count = 2; }, "pose shorter"},
        {"parent", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[1].m_ParentId = 2; }, "parent"},
        {"names", [](AvatarConstant& c) { c.m_SkeletonNameIDCount = 1; }, "names"},
        {"human bone", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[0] = 0; }, "human bone"},
    };
    for (const Case& k : cases)
    {
        AvatarConstant* c = GenericWithRoot(alloc);
        c->m_Human = alloc.Construct<Human>();
        ASSERT_TRUE(ValidateAvatarConstant(*c)) << k.name;
        k.spoil(*c);
        LogCapture log;
        EXPECT_FALSE(ValidateAvatarConstant(*c)) << k.name;
        EXPECT_TRUE(log.ContainsText(k.message)) << k.name;
    }
}

// The human road walks the stored human's limbs, fingers and skeleton maps as they are: a human
// that would lead it off its skeleton is refused when the avatar is read.
TEST(AvatarConstant, ValidationRefusesAHumanTheHumanRoadCannotWalk)
{
    using testing::HumanNode;
    struct Case
    {
        const char* name;
        void (*spoil)(AvatarConstant&, Human&);
        const char* message;
    };
    const Case cases[] = {
        {"lower leg beside its upper leg",
         [](AvatarConstant&, Human& h)
         { h.m_Skeleton->m_Node[HumanNode(bones::LeftLowerLeg)].m_ParentId = HumanNode(bones::Hips); },
         "LeftFoot is not on its limb's branch"},
        {"hand mapped above its arm",
         [](AvatarConstant&, Human& h) { h.m_HumanBoneIndex[bones::LeftHand] = HumanNode(bones::Chest); },
         "LeftHand is not on its limb's branch"},
        {"foot on the other leg",
         [](AvatarConstant&, Human& h) { h.m_HumanBoneIndex[bones::RightFoot] = HumanNode(bones::LeftFoot); },
         "RightFoot is not on its limb's branch"},
        {"finger past the skeleton",
         [](AvatarConstant&, Human& h)
         { h.m_RightHand->m_HandBoneIndex[4] = testing::kHumanAvatarNodeCount; },
         "a hand bone names a node outside its skeleton"},
        {"human skeleton map shorter than the human skeleton",
         [](AvatarConstant& c, Human&) { c.m_HumanSkeletonIndexCount = testing::kHumanAvatarNodeCount - 1; },
         "the human skeleton's index is shorter than its skeleton"},
        {"human skeleton map past the avatar skeleton",
         [](AvatarConstant& c, Human&) { c.m_HumanSkeletonIndexArray[3] = testing::kHumanAvatarNodeCount; },
         "the human skeleton's index names a node outside its skeleton"},
    };
    for (const Case& k : cases)
    {
        testing::BlobBuilder blob;
        Human* human = testing::MakeHumanAvatar(blob);
        // The avatar skeleton is the human skeleton, each node mapped onto itself.
        AvatarConstant c;
        c.m_Human.Set(human);
        c.m_AvatarSkeleton.Set(human->m_Skeleton.Get());
        std::vector<int32_t> identity;
        for (int32_t node = 0; node < testing::kHumanAvatarNodeCount; ++node)
            identity.push_back(node);
        blob.SetArray(c.m_HumanSkeletonIndexCount, c.m_HumanSkeletonIndexArray, identity);
        ASSERT_TRUE(ValidateAvatarConstant(c)) << k.name;
        k.spoil(c, *human);
        LogCapture log;
        EXPECT_FALSE(ValidateAvatarConstant(c)) << k.name;
        EXPECT_TRUE(log.ContainsText(k.message)) << k.name;
    }
}

TEST(AvatarConstant, TypeTreeAndRenames)
{
    ChainedAllocator alloc(4096);
    AvatarConstant constant;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("m_Avatar", "AvatarConstant", &constant, 0);
    TransferAvatarConstant(constant, transfer, alloc);
    transfer.EndNode();
    EXPECT_EQ(root.m_Version, 3);
    ASSERT_EQ(root.m_Children.size(), 12u);
    EXPECT_EQ(root.m_Children[0]->m_Name, "m_AvatarSkeleton");
    EXPECT_EQ(root.m_Children[0]->m_Children[0]->m_Type, "Skeleton");
    EXPECT_NE(root.m_Children[11]->m_MetaFlag & kAlignBytesFlag, 0);
    const TypeTree& human = *root.m_Children[4]->m_Children[0];
    EXPECT_EQ(human.m_Type, "Human");
    ASSERT_EQ(human.m_Children.size(), 20u);
    EXPECT_EQ(human.m_Children[19]->m_Name, "m_HasRightHand");
    EXPECT_NE(human.m_Children[19]->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(human.m_Children[7]->m_Type, "staticvector");
    EXPECT_TRUE(constant.m_Human.IsNull()) << "describing allocates nothing";

    RegisterAvatarConstantRenames();
    const std::vector<const char*> former = GetFormerFieldNames("AvatarConstant", "m_AvatarSkeletonPose");
    ASSERT_EQ(former.size(), 1u);
    EXPECT_STREQ(former[0], "m_SkeletonPose");
    ClearFieldRenames();
}
} // namespace
} // namespace kinemot
