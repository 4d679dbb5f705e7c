#pragma once
// The avatar constant: a character's skeleton with its poses, its optional human description
// and its root-motion node, and their stored form.
//
// Reads take every record and array from the allocator passed beside the transfer; a null
// offset pointer gets a default record first (reads and writes alike), so a stored constant
// always holds every record.

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/Skeleton.h"

#include <cstdint>

class WriteTransfer;
class ReadTransfer;
class TypeTreeTransfer;

namespace kinemot
{
class BlobLayoutTransfer;

constexpr uint32_t kHumanBoneCount = 24;
// Five fingers, three bones each.
constexpr uint32_t kHandBoneCount = 15;

struct Hand
{
    Hand();
    // The human skeleton node of each finger bone, -1 for none.
    staticvector<int32_t, kHandBoneCount> m_HandBoneIndex;

    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.f;
    float m_MaxLimitX = 0.f;
    float m_MaxLimitY = 0.f;
    float m_MaxLimitZ = 0.f;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Human
{
    // Identity root, no skeleton, pose or hands, bone and collider indices -1, the default
    // bone masses (fractions of the whole body, summing to 1), scale 1.
    Human();

    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    staticvector<int32_t, kHumanBoneCount> m_HumanBoneIndex;
    staticvector<float, kHumanBoneCount> m_HumanBoneMass;
    staticvector<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale = 1.f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    // Per human skeleton node, the matching avatar skeleton node.
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    // Per avatar skeleton node, the matching human skeleton node.
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

// The constant's fields in stored order ("AvatarConstant", version 3, in the type tree).
void TransferAvatarConstant(AvatarConstant& constant, WriteTransfer& transfer, memory::Allocator& alloc);
void TransferAvatarConstant(AvatarConstant& constant, ReadTransfer& transfer, memory::Allocator& alloc);
void TransferAvatarConstant(AvatarConstant& constant, TypeTreeTransfer& transfer, memory::Allocator& alloc);
// The constant laid out as a blob (BuildBlob).
void TransferAvatarConstant(AvatarConstant& constant, BlobLayoutTransfer& transfer, memory::Allocator& alloc);

// Data stored under the older names "m_Skeleton" and "m_SkeletonPose" reads into
// m_AvatarSkeleton and m_AvatarSkeletonPose.
void RegisterAvatarConstantRenames();

// Refuses (logs, returns false) a constant read from data that the evaluation could not walk
// safely: a skeleton that breaks the hierarchy rules, a pose or name array shorter than its
// skeleton, or an index array or bone index pointing outside the skeleton it names.
[[nodiscard]] bool ValidateAvatarConstant(const AvatarConstant& constant);
} // namespace kinemot
