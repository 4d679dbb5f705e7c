#include "Runtime/Animation/kinemot/Skeleton.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

namespace kinemot
{
using namespace math;

bool ValidateSkeleton(const Skeleton& skeleton)
{
    if (skeleton.m_Count && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
    {
        ErrorString("Skeleton has nodes but no node or ID array");
        return false;
    }
    if (skeleton.m_AxesCount && skeleton.m_AxesArray.IsNull())
    {
        ErrorString("Skeleton has axes but no axes array");
        return false;
    }
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& n = skeleton.m_Node[i];
        const bool parentOk = i == 0 ? n.m_ParentId == -1 : (n.m_ParentId >= 0 && uint32_t(n.m_ParentId) < i);
        if (!parentOk)
        {
            ErrorString(FormatString("Skeleton node %u has an invalid parent index %d", i, n.m_ParentId));
            return false;
        }
        if (n.m_AxesId < -1 || (n.m_AxesId >= 0 && uint32_t(n.m_AxesId) >= skeleton.m_AxesCount))
        {
            ErrorString(FormatString("Skeleton node %u has an invalid axes index %d", i, n.m_AxesId));
            return false;
        }
    }
    return true;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& alloc)
{
    SkeletonPose* pose = alloc.Construct<SkeletonPose>();
    if (!pose)
        return nullptr;
    if (skeleton.m_Count)
    {
        xform* x = alloc.ConstructArray<xform>(skeleton.m_Count);
        if (!x)
        {
            alloc.Deallocate(pose);
            return nullptr;
        }
        pose->m_X = x;
        pose->m_Count = skeleton.m_Count;
    }
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& alloc)
{
    if (!pose)
        return;
    if (!pose->m_X.IsNull())
        alloc.Deallocate(pose->m_X.Get());
    alloc.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t n = std::min(source.m_Count, destination.m_Count);
    std::copy(source.m_X.Get(), source.m_X.Get() + n, destination.m_X.Get());
}

void CopySkeletonPoseByIndexMap(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                                const int32_t* list)
{
    count = std::min(count, source.m_Count);
    for (uint32_t k = 0; k < count; ++k)
        if (list[k] >= 0 && uint32_t(list[k]) < destination.m_Count)
            destination.m_X[list[k]] = source.m_X[k];
}

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t nameHash)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == nameHash)
            return static_cast<int32_t>(i);
    return -1;
}

void MapSkeletonNodes(int32_t* output, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_Count; ++i)
        output[i] = FindSkeletonNodeIndex(b, a.m_ID[i]);
}

void MapSkeletonNodesReverse(int32_t* output, const int32_t* index, const Skeleton& a, const Skeleton& b)
{
    std::fill(output, output + b.m_Count, -1);
    for (uint32_t i = 0; i < a.m_Count; ++i)
        if (index[i] >= 0 && uint32_t(index[i]) < b.m_Count)
            output[index[i]] = static_cast<int32_t>(i);
}

void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        global.m_X[i] = XformMul(global.m_X[skeleton.m_Node[i].m_ParentId], local.m_X[i]);
}

// Recursive from the node upward, so the topmost transform of the branch is
// computed first. Parents precede their children (validated), so it ends.
void LocalToGlobalBranch(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                         int32_t node, int32_t stop)
{
    const int32_t p = skeleton.m_Node[node].m_ParentId;
    if (p == -1)
    {
        global.m_X[node] = local.m_X[node];
        return;
    }
    if (node != stop)
        LocalToGlobalBranch(skeleton, local, global, p, stop);
    global.m_X[node] = XformMul(global.m_X[p], local.m_X[node]);
}

void LocalToGlobalBranchRotations(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                  int32_t node, int32_t stop)
{
    const int32_t p = skeleton.m_Node[node].m_ParentId;
    if (p == -1)
    {
        global.m_X[node].q = local.m_X[node].q;
        return;
    }
    if (node != stop)
        LocalToGlobalBranchRotations(skeleton, local, global, p, stop);
    global.m_X[node].q = Normalize4(QuatMul(global.m_X[p].q, local.m_X[node].q));
}

void GlobalToLocalBranch(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                         int32_t node, int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t p = skeleton.m_Node[n].m_ParentId;
        if (p == -1)
        {
            local.m_X[n] = global.m_X[n];
            return;
        }
        local.m_X[n] = XformInvMul(global.m_X[p], global.m_X[n]);
        if (n == stop)
            return;
        n = p;
    }
}

void GlobalToLocalBranchRotations(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                  int32_t node, int32_t stop)
{
    for (int32_t n = node;;)
    {
        const int32_t p = skeleton.m_Node[n].m_ParentId;
        if (p == -1)
        {
            local.m_X[n].q = global.m_X[n].q;
            return;
        }
        local.m_X[n].q = Normalize4(QuatMul(QuatConj(global.m_X[p].q), global.m_X[n].q));
        if (n == stop)
            return;
        n = p;
    }
}

xform WeightXform(const xform& x, const float4& weight)
{
    const float w = weight.x;
    xform r;
    r.t = x.t * w;
    r.q = Normalize4(float4{w * x.q.x, w * x.q.y, w * x.q.z, x.q.w});
    r.s = float4{1.f, 1.f, 1.f, 1.f};
    return r;
}

xform BlendXforms(const xform& a, const xform& b, const float4& weight)
{
    const float w = weight.x;
    const float4 bq = Dot4(a.q, b.q) < 0.f ? b.q * -1.f : b.q;
    xform r;
    r.t = a.t + (b.t - a.t) * w;
    r.q = Normalize4(a.q + (bq - a.q) * w);
    r.s = a.s + (b.s - a.s) * w;
    return r;
}

} // namespace kinemot
