#pragma once
// Skeletons (read-only node hierarchies) and skeleton poses (one xform per node,
// local to the parent or global in the skeleton's root space).

#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <cstdint>

namespace kinemot
{

struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct Limit
{
    float4 m_Min{0.f, 0.f, 0.f, 0.f};
    float4 m_Max{0.f, 0.f, 0.f, 0.f};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// Muscle axes of a node; angles in radians.
struct Axes
{
    float4 m_PreQ{0.f, 0.f, 0.f, 1.f};
    float4 m_PostQ{0.f, 0.f, 0.f, 1.f};
    float4 m_Sgn{1.f, 1.f, 1.f, 1.f};
    Limit m_Limit;
    float m_Length = 1.f;
    uint32_t m_Type = 0;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    uint32_t m_Count = 0; // shared by m_Node and m_ID
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    // Stored form (Avatar.cpp): m_ID is stored as a full array of its own; a read keeps as
    // many nodes as both arrays hold.
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

// Refuses (logs, returns false) a skeleton that breaks the hierarchy rules: node
// 0 the only root, every parent before its child, axes indices inside the axes
// array. Every loaded skeleton is checked with this before it is walked.
[[nodiscard]] bool ValidateSkeleton(const Skeleton& skeleton);

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& alloc);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& alloc);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[list[k]] = source[k] for k < count; entries outside the destination are skipped.
void CopySkeletonPoseByIndexMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                                const int32_t* list);

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t nameHash);
// output has one entry per node of a.
void MapSkeletonNodes(int32_t* output, const Skeleton& a, const Skeleton& b);
// output has one entry per node of b.
void MapSkeletonNodesReverse(int32_t* output, const int32_t* index, const Skeleton& a, const Skeleton& b);

void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void LocalToGlobalBranch(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                         int32_t node, int32_t stop);
void LocalToGlobalBranchRotations(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                  int32_t node, int32_t stop);
void GlobalToLocalBranch(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                         int32_t node, int32_t stop);
void GlobalToLocalBranchRotations(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                  int32_t node, int32_t stop);

xform WeightXform(const xform& x, const float4& weight);
xform BlendXforms(const xform& a, const xform& b, const float4& weight);

} // namespace kinemot
