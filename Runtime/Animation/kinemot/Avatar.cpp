#include "Runtime/Animation/kinemot/Avatar.h"

#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/Animation/kinemot/HumanBody.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <string>

namespace kinemot
{
template <class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    if constexpr (detail::kLaysOutBlob<TransferFunction>)
    {
        TransferBlobArray(m_Count, m_Node, "m_Node", transfer, alloc);
        transfer.OffsetPointer(m_ID, m_Count, "m_ID", [&](uint32_t& id) { transfer.Transfer(id, "data"); });
        TransferBlobArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer, alloc);
        return;
    }
    TransferBlobArray(m_Count, m_Node, "m_Node", transfer, alloc);
    // m_ID shares the node count in memory but is stored with a count of its own.
    uint32_t idCount = m_Count;
    TransferBlobArray(idCount, m_ID, "m_ID", transfer, alloc);
    if constexpr (TransferFunction::IsReading())
        m_Count = std::min(m_Count, idCount);
    TransferBlobArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer, alloc);
}

// A skeleton alone is built as a blob and stored and read too (not only inside the records that
// hold one, where an optimizing build may leave no copy of its own).
template void Skeleton::Transfer(BlobLayoutTransfer&, memory::Allocator&);
template void Skeleton::Transfer(WriteTransfer&, memory::Allocator&);
template void Skeleton::Transfer(ReadTransfer&, memory::Allocator&);

template <class TransferFunction>
void SkeletonPose::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    TransferBlobArray(m_Count, m_X, "m_X", transfer, alloc);
}

Hand::Hand()
{
    for (int32_t& index : m_HandBoneIndex)
        index = -1;
}

template <class TransferFunction> void Hand::Transfer(TransferFunction& transfer)
{
    TransferStaticVector(m_HandBoneIndex, "m_HandBoneIndex", transfer);
}

template <class TransferFunction> void Handle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
    transfer.Transfer(m_ID, "m_ID");
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_XMotionType, "m_XMotionType");
    transfer.Transfer(m_YMotionType, "m_YMotionType");
    transfer.Transfer(m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
}

namespace
{
// Relative masses of the body segments, from the hips to the toes; normalised by their sum.
constexpr float kDefaultBoneMass[kHumanBoneCount] = {12.f, 10.f, 10.f, 4.f,  4.f,  0.8f, 0.8f, 2.5f,
                                                     24.f, 1.f,  4.f,  0.5f, 0.5f, 2.f,  2.f,  1.5f,
                                                     1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.f,  0.f,  0.f};
} // namespace

Human::Human()
{
    // Summed in bone order in single precision: the sum is 82.4999924, not 82.5, and stored
    // avatars carry the masses divided by exactly that.
    float sum = 0.f;
    for (const float mass : kDefaultBoneMass)
        sum += mass;
    for (uint32_t i = 0; i < kHumanBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kDefaultBoneMass[i] / sum;
    }
}

template <class TransferFunction> void Human::Transfer(TransferFunction& transfer, memory::Allocator& alloc)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferOffsetPtr(m_Skeleton, "m_Skeleton", transfer, alloc);
    TransferOffsetPtr(m_SkeletonPose, "m_SkeletonPose", transfer, alloc);
    TransferOffsetPtr(m_LeftHand, "m_LeftHand", transfer, alloc);
    TransferOffsetPtr(m_RightHand, "m_RightHand", transfer, alloc);
    TransferBlobArray(m_HandlesCount, m_Handles, "m_Handles", transfer, alloc);
    TransferBlobArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", transfer, alloc);
    TransferStaticVector(m_HumanBoneIndex, "m_HumanBoneIndex", transfer);
    TransferStaticVector(m_HumanBoneMass, "m_HumanBoneMass", transfer);
    TransferStaticVector(m_ColliderIndex, "m_ColliderIndex", transfer);
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Align();
}

namespace
{
template <class TransferFunction>
void TransferAvatarFields(AvatarConstant& c, TransferFunction& transfer, memory::Allocator& alloc)
{
    transfer.SetVersion(3);
    TransferOffsetPtr(c.m_AvatarSkeleton, "m_AvatarSkeleton", transfer, alloc);
    TransferOffsetPtr(c.m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer, alloc);
    TransferOffsetPtr(c.m_DefaultPose, "m_DefaultPose", transfer, alloc);
    TransferBlobArray(c.m_SkeletonNameIDCount, c.m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer,
                      alloc);
    TransferOffsetPtr(c.m_Human, "m_Human", transfer, alloc);
    TransferBlobArray(c.m_HumanSkeletonIndexCount, c.m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray",
                      transfer, alloc);
    TransferBlobArray(c.m_HumanSkeletonReverseIndexCount, c.m_HumanSkeletonReverseIndexArray,
                      "m_HumanSkeletonReverseIndexArray", transfer, alloc);
    transfer.Transfer(c.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(c.m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetPtr(c.m_RootMotionSkeleton, "m_RootMotionSkeleton", transfer, alloc);
    TransferOffsetPtr(c.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", transfer, alloc);
    TransferBlobArray(c.m_RootMotionSkeletonIndexCount, c.m_RootMotionSkeletonIndexArray,
                      "m_RootMotionSkeletonIndexArray", transfer, alloc);
    transfer.Align();
}

uint32_t NodeCount(const OffsetPtr<Skeleton>& skeleton)
{
    return skeleton.IsNull() ? 0 : skeleton->m_Count;
}

bool RefuseAvatar(const std::string& what)
{
    ErrorString("Avatar: " + what);
    return false;
}

bool SkeletonAndPoseFit(const OffsetPtr<Skeleton>& skeleton, const OffsetPtr<SkeletonPose>& pose,
                        const char* name)
{
    if (!skeleton.IsNull() && !ValidateSkeleton(*skeleton))
        return RefuseAvatar(std::string(name) + " is not a valid hierarchy");
    if (!pose.IsNull() && pose->m_Count != 0 && pose->m_Count < NodeCount(skeleton))
        return RefuseAvatar(std::string(name) + " has a pose shorter than its nodes");
    return true;
}

// An index list of count entries that must cover `covered` entries when it is not empty, each
// entry -1 or a node below `limit`.
bool IndexListFits(const int32_t* list, uint32_t count, uint32_t covered, uint32_t limit, const char* name)
{
    if (count != 0 && count < covered)
        return RefuseAvatar(std::string(name) + " is shorter than its skeleton");
    for (uint32_t i = 0; i < count; ++i)
        if (list[i] < -1 || list[i] >= static_cast<int32_t>(limit))
            return RefuseAvatar(std::string(name) + " names a node outside its skeleton");
    return true;
}

// Whether node lies strictly below ancestor. Parents precede their children (validated), so
// the walk up ends at the root.
bool IsBelow(const Skeleton& skeleton, int32_t node, int32_t ancestor)
{
    for (int32_t n = skeleton.m_Node[node].m_ParentId; n >= 0; n = skeleton.m_Node[n].m_ParentId)
        if (n == ancestor)
            return true;
    return false;
}

// The limb solvers walk from a limb's end bone up through its lower bone to its upper bone: of
// each limb, every pair of mapped bones must lie on that one branch, in that order.
bool LimbChainsFit(const Human& human)
{
    // Without a skeleton no bone is mapped (the bone indices were checked against its nodes).
    if (human.m_Skeleton.IsNull())
        return true;
    const Skeleton& skeleton = *human.m_Skeleton;
    constexpr uint32_t kUpper = 1, kLower = 2, kEnd = 3;
    for (uint32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        const int32_t upper = human.m_HumanBoneIndex[HumanGoalBone(goal, kUpper)];
        const int32_t lower = human.m_HumanBoneIndex[HumanGoalBone(goal, kLower)];
        const int32_t end = human.m_HumanBoneIndex[HumanGoalBone(goal, kEnd)];
        if ((upper >= 0 && lower >= 0 && !IsBelow(skeleton, lower, upper)) ||
            (lower >= 0 && end >= 0 && !IsBelow(skeleton, end, lower)) ||
            (upper >= 0 && end >= 0 && !IsBelow(skeleton, end, upper)))
            return RefuseAvatar(std::string("the ") + HumanBoneName(HumanGoalBone(goal, kEnd)) +
                                " is not on its limb's branch");
    }
    return true;
}

bool HumanFits(const Human& human)
{
    if (!SkeletonAndPoseFit(human.m_Skeleton, human.m_SkeletonPose, "the human skeleton"))
        return false;
    const uint32_t nodes = NodeCount(human.m_Skeleton);
    if (!IndexListFits(human.m_HumanBoneIndex.begin(), kHumanBoneCount, 0, nodes, "a human bone") ||
        !IndexListFits(human.m_ColliderIndex.begin(), kHumanBoneCount, 0, human.m_ColliderCount,
                       "a human collider"))
        return false;
    for (const OffsetPtr<Hand>* hand : {&human.m_LeftHand, &human.m_RightHand})
        if (!hand->IsNull() &&
            !IndexListFits((*hand)->m_HandBoneIndex.begin(), kHandBoneCount, 0, nodes, "a hand bone"))
            return false;
    return LimbChainsFit(human);
}
} // namespace

void TransferAvatarConstant(AvatarConstant& constant, WriteTransfer& transfer, memory::Allocator& alloc)
{
    TransferAvatarFields(constant, transfer, alloc);
}

void TransferAvatarConstant(AvatarConstant& constant, ReadTransfer& transfer, memory::Allocator& alloc)
{
    TransferAvatarFields(constant, transfer, alloc);
}

void TransferAvatarConstant(AvatarConstant& constant, TypeTreeTransfer& transfer, memory::Allocator& alloc)
{
    TransferAvatarFields(constant, transfer, alloc);
}

void TransferAvatarConstant(AvatarConstant& constant, BlobLayoutTransfer& transfer, memory::Allocator& alloc)
{
    TransferAvatarFields(constant, transfer, alloc);
}

void RegisterAvatarConstantRenames()
{
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

bool ValidateAvatarConstant(const AvatarConstant& c)
{
    const uint32_t nodes = NodeCount(c.m_AvatarSkeleton);
    if (!SkeletonAndPoseFit(c.m_AvatarSkeleton, c.m_AvatarSkeletonPose, "the avatar skeleton") ||
        !SkeletonAndPoseFit(c.m_AvatarSkeleton, c.m_DefaultPose, "the avatar skeleton's default") ||
        !SkeletonAndPoseFit(c.m_RootMotionSkeleton, c.m_RootMotionSkeletonPose, "the root-motion skeleton"))
        return false;
    if (c.m_SkeletonNameIDCount != 0 && c.m_SkeletonNameIDCount < nodes)
        return RefuseAvatar("the skeleton names are fewer than its nodes");
    if (c.m_RootMotionBoneIndex < -1 || c.m_RootMotionBoneIndex >= static_cast<int32_t>(nodes))
        return RefuseAvatar("the root-motion node is outside the skeleton");
    const uint32_t humanNodes = c.m_Human.IsNull() ? 0 : NodeCount(c.m_Human->m_Skeleton);
    if (!c.m_Human.IsNull() && !HumanFits(*c.m_Human))
        return false;
    return IndexListFits(c.m_HumanSkeletonIndexArray.Get(), c.m_HumanSkeletonIndexCount, humanNodes, nodes,
                         "the human skeleton's index") &&
           IndexListFits(c.m_HumanSkeletonReverseIndexArray.Get(), c.m_HumanSkeletonReverseIndexCount, nodes,
                         humanNodes, "the avatar skeleton's human index") &&
           IndexListFits(c.m_RootMotionSkeletonIndexArray.Get(), c.m_RootMotionSkeletonIndexCount,
                         NodeCount(c.m_RootMotionSkeleton), nodes, "the root-motion skeleton's index");
}
} // namespace kinemot
