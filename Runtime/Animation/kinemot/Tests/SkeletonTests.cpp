#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kinemot
{
namespace
{
using testing::BlobBuilder;
using math::operator*;

void ExpectFloat4(const float4& a, const float4& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

void ExpectXform(const xform& a, const xform& b, float tolerance = 1e-4f)
{
    ExpectFloat4(a.t, b.t, tolerance);
    // q and -q are the same rotation
    const float sign = math::Dot4(a.q, b.q) < 0.f ? -1.f : 1.f;
    ExpectFloat4(a.q, b.q * sign, tolerance);
    ExpectFloat4(a.s, b.s, tolerance);
}

Skeleton* MakeSkeleton(BlobBuilder& blob, const std::vector<int32_t>& parents,
                       const std::vector<uint32_t>& ids)
{
    Skeleton* s = blob.New<Skeleton>();
    std::vector<Node> nodes;
    for (int32_t p : parents)
        nodes.push_back({p, -1});
    blob.SetArray(s->m_Count, s->m_Node, nodes);
    uint32_t idCount = 0;
    blob.SetArray(idCount, s->m_ID, ids);
    return s;
}

float4 AxisAngle(float x, float y, float z, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return {x * s, y * s, z * s, std::cos(radians * 0.5f)};
}

class SkeletonTest : public ::testing::Test
{
protected:
    SkeletonPose* Pose(const Skeleton& s) { return poses.emplace_back(CreateSkeletonPose(s, heap)); }
    void TearDown() override
    {
        for (SkeletonPose* p : poses)
            DestroySkeletonPose(p, heap);
    }
    BlobBuilder blob;
    memory::KinemotAllocator heap{kMemAnimation};
    std::vector<SkeletonPose*> poses;
};

TEST_F(SkeletonTest, PosesStartAsIdentityAndEmptySkeletonsGiveEmptyPoses)
{
    Skeleton* s = MakeSkeleton(blob, {-1, 0}, {1, 2});
    SkeletonPose* p = Pose(*s);
    ASSERT_EQ(p->m_Count, 2u);
    ExpectXform(p->m_X[1], xform{});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p->m_X.Get()) % 16, 0u);
    Skeleton empty;
    SkeletonPose* none = Pose(empty);
    EXPECT_EQ(none->m_Count, 0u);
    EXPECT_TRUE(none->m_X.IsNull());
    DestroySkeletonPose(nullptr, heap);
}

TEST_F(SkeletonTest, LocalToGlobalComposesParentsFirst)
{
    Skeleton* single = MakeSkeleton(blob, {-1}, {7});
    SkeletonPose* local1 = Pose(*single);
    SkeletonPose* global1 = Pose(*single);
    local1->m_X[0].t = {1, 2, 3, 0};
    LocalToGlobalPose(*single, *local1, *global1);
    ExpectXform(global1->m_X[0], local1->m_X[0]);

    Skeleton* s = MakeSkeleton(blob, {-1, 0, 1}, {1, 2, 3});
    SkeletonPose* local = Pose(*s);
    SkeletonPose* global = Pose(*s);
    local->m_X[0].t = {5, 0, 0, 0};
    local->m_X[0].s = {2, 1, 1, 1};
    local->m_X[1].t = {1, 0, 0, 0};
    LocalToGlobalPose(*s, *local, *global);
    ExpectFloat4(global->m_X[1].t, {7, 0, 0, 0}); // scale (2,1,1) doubles the child's offset
    // A quarter turn about z moves the grandchild's local x offset onto y.
    local->m_X[1].q = AxisAngle(0, 0, 1, 1.5707963f);
    local->m_X[2].t = {1, 0, 0, 0};
    LocalToGlobalPose(*s, *local, *global);
    ExpectFloat4(global->m_X[2].t, {7, 2, 0, 0});
}

TEST_F(SkeletonTest, BranchConversionsRoundTripWithNonUniformScale)
{
    Skeleton* s = MakeSkeleton(blob, {-1, 0, 1, 2}, {1, 2, 3, 4});
    SkeletonPose* local = Pose(*s);
    SkeletonPose* global = Pose(*s);
    SkeletonPose* back = Pose(*s);
    SkeletonPose* again = Pose(*s);
    for (uint32_t i = 0; i < 4; ++i)
    {
        local->m_X[i].t = {0.5f * i, 1.f, -0.25f * i, 0};
        local->m_X[i].q = AxisAngle(0.f, 0.6f, 0.8f, 0.3f + 0.2f * i);
        local->m_X[i].s = {1.f + 0.5f * i, 1.f, 2.f, 1.f};
    }
    LocalToGlobalPose(*s, *local, *global);
    GlobalToLocalBranch(*s, *global, *back, 3, 0);
    for (uint32_t i = 0; i < 4; ++i)
        ExpectXform(back->m_X[i], local->m_X[i], 1e-3f);
    LocalToGlobalBranch(*s, *back, *again, 3, 0);
    for (uint32_t i = 0; i < 4; ++i)
        ExpectXform(again->m_X[i], global->m_X[i], 1e-3f);

    // Rotation-only variants leave translations and scales alone.
    SkeletonPose* rotations = Pose(*s);
    LocalToGlobalBranchRotations(*s, *local, *rotations, 3, 0);
    ExpectFloat4(rotations->m_X[3].q, global->m_X[3].q);
    ExpectFloat4(rotations->m_X[3].t, {0, 0, 0, 0});
    SkeletonPose* localRotations = Pose(*s);
    GlobalToLocalBranchRotations(*s, *global, *localRotations, 3, 0);
    ExpectFloat4(localRotations->m_X[2].q, local->m_X[2].q);
    ExpectFloat4(localRotations->m_X[2].s, {1, 1, 1, 1});
}

TEST_F(SkeletonTest, BranchWalksStopAtTheStopNodeOrTheRoot)
{
    // 0 -> 1 -> 2 and 0 -> 3
    Skeleton* s = MakeSkeleton(blob, {-1, 0, 1, 0}, {1, 2, 3, 4});
    SkeletonPose* local = Pose(*s);
    SkeletonPose* global = Pose(*s);
    for (uint32_t i = 0; i < 4; ++i)
        local->m_X[i].t = {1, 0, 0, 0};
    global->m_X[0].t = {100, 0, 0, 0};
    // Stop at node 1: node 1 uses the existing global of node 0.
    LocalToGlobalBranch(*s, *local, *global, 2, 1);
    ExpectFloat4(global->m_X[2].t, {102, 0, 0, 0});
    // Stop node 3 is no ancestor of 2: the walk runs to the root and resets it from the local pose.
    LocalToGlobalBranch(*s, *local, *global, 2, 3);
    ExpectFloat4(global->m_X[0].t, {1, 0, 0, 0});
    ExpectFloat4(global->m_X[2].t, {3, 0, 0, 0});
    // Only node n when n is the stop node.
    global->m_X[1].t = {50, 0, 0, 0};
    LocalToGlobalBranch(*s, *local, *global, 2, 2);
    ExpectFloat4(global->m_X[2].t, {51, 0, 0, 0});

    SkeletonPose* back = Pose(*s);
    back->m_X[0].t = {-9, 0, 0, 0};
    GlobalToLocalBranch(*s, *global, *back, 2, 3);
    ExpectFloat4(back->m_X[0].t, global->m_X[0].t);
}

TEST_F(SkeletonTest, CopiesLookupsAndIndexMaps)
{
    std::vector<int32_t> chain(10);
    std::vector<uint32_t> ids(10);
    for (int32_t i = 0; i < 10; ++i)
    {
        chain[i] = i - 1;
        ids[i] = 100 + i;
    }
    Skeleton* ten = MakeSkeleton(blob, chain, ids);
    Skeleton* five = MakeSkeleton(blob, {-1, 0, 1, 2, 3}, {104, 999, 100, 104, 555});
    SkeletonPose* big = Pose(*ten);
    SkeletonPose* small = Pose(*five);
    for (uint32_t i = 0; i < 10; ++i)
        big->m_X[i].t = {float(i), 0, 0, 0};
    CopySkeletonPose(*big, *small);
    EXPECT_EQ(small->m_X[4].t.x, 4.f);

    EXPECT_EQ(FindSkeletonNodeIndex(*five, 104), 0); // shared hash: the lower index
    EXPECT_EQ(FindSkeletonNodeIndex(*five, 7), -1);

    int32_t map[5];
    MapSkeletonNodes(map, *five, *ten);
    EXPECT_EQ(map[0], 4);
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[2], 0);
    int32_t reverse[10];
    MapSkeletonNodesReverse(reverse, map, *five, *ten);
    EXPECT_EQ(reverse[4], 3); // a later node of A overwrites an earlier one
    EXPECT_EQ(reverse[0], 2);
    EXPECT_EQ(reverse[1], -1);

    Skeleton* other = MakeSkeleton(blob, {-1, 0}, {1, 2});
    int32_t none[2];
    MapSkeletonNodes(none, *other, *ten);
    EXPECT_EQ(none[0], -1);
    EXPECT_EQ(none[1], -1);
    int32_t noneBack[10];
    MapSkeletonNodesReverse(noneBack, none, *other, *ten);
    for (int32_t v : noneBack)
        EXPECT_EQ(v, -1);

    SkeletonPose* target = Pose(*ten);
    CopySkeletonPoseByIndexMap(*small, *target, 5, map);
    EXPECT_EQ(target->m_X[4].t.x, 3.f); // small[0], then small[3]
    EXPECT_EQ(target->m_X[0].t.x, 2.f);
}

TEST_F(SkeletonTest, XformBlendAndWeight)
{
    xform a;
    a.q = AxisAngle(0, 1, 0, 0.8f);
    a.t = {2, 0, 0, 0};
    xform b = a;
    b.q = a.q * -1.f;
    b.t = {4, 0, 0, 0};
    b.s = {3, 1, 1, 1};
    const xform mid = BlendXforms(a, b, float4{0.5f, 0.5f, 0.5f, 0.5f});
    ExpectFloat4(mid.q, a.q);
    ExpectFloat4(mid.t, {3, 0, 0, 0});
    ExpectFloat4(mid.s, {2, 1, 1, 1});

    const xform none = WeightXform(b, float4{0, 0, 0, 0});
    ExpectXform(none, xform{});
    const xform full = WeightXform(a, float4{1, 1, 1, 1});
    ExpectFloat4(full.q, a.q);
    ExpectFloat4(full.s, {1, 1, 1, 1});
}

TEST_F(SkeletonTest, ZeroScaleGivesLargeFiniteValuesNotNaN)
{
    xform parent;
    parent.s = {0, 1, 1, 1};
    xform global;
    global.t = {1, 1, 1, 0};
    const xform local = math::XformInvMul(parent, global);
    EXPECT_TRUE(std::isfinite(local.t.x));
    EXPECT_GT(local.t.x, 1e30f);
    EXPECT_FLOAT_EQ(local.t.y, 1.f);
}

TEST_F(SkeletonTest, ValidationRefusesBrokenHierarchies)
{
    EXPECT_TRUE(ValidateSkeleton(*MakeSkeleton(blob, {-1, 0, 0, 2}, {1, 2, 3, 4})));
    LogCapture log;
    EXPECT_FALSE(ValidateSkeleton(*MakeSkeleton(blob, {-1, 2, 0}, {1, 2, 3})));
    EXPECT_TRUE(log.Contains(LogModeError, "node 1 has an invalid parent index 2"));
    EXPECT_FALSE(ValidateSkeleton(*MakeSkeleton(blob, {-1, -1}, {1, 2})));
    Skeleton* axes = MakeSkeleton(blob, {-1}, {1});
    axes->m_Node[0].m_AxesId = 0;
    EXPECT_FALSE(ValidateSkeleton(*axes));
    EXPECT_TRUE(log.Contains(LogModeError, "invalid axes index 0"));
}

} // namespace
} // namespace kinemot
