#pragma once
// Test support for the muscle, hand and twist tests: skeletons whose nodes carry muscle axes,
// rotations about an axis, and comparisons of rotations.

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kinemot::testing
{
inline constexpr float kLimbPi = 3.14159265f;

inline float4 TurnAbout(float x, float y, float z, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return {x * s, y * s, z * s, std::cos(radians * 0.5f)};
}

// q and -q are the same rotation.
inline void ExpectSameRotation(const float4& actual, const float4& expected, float tolerance = 1e-4f)
{
    const float sign = math::Dot4(actual, expected) < 0.f ? -1.f : 1.f;
    EXPECT_NEAR(actual.x, sign * expected.x, tolerance);
    EXPECT_NEAR(actual.y, sign * expected.y, tolerance);
    EXPECT_NEAR(actual.z, sign * expected.z, tolerance);
    EXPECT_NEAR(actual.w, sign * expected.w, tolerance);
}

inline void ExpectNearXyz(const float4& actual, const float4& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline Axes AxesOf(uint32_t type, float4 min, float4 max, float4 sign = {1.f, 1.f, 1.f, 1.f},
                   float4 pre = {0.f, 0.f, 0.f, 1.f}, float4 post = {0.f, 0.f, 0.f, 1.f})
{
    Axes axes;
    axes.m_Type = type;
    axes.m_Limit.m_Min = min;
    axes.m_Limit.m_Max = max;
    axes.m_Sgn = sign;
    axes.m_PreQ = pre;
    axes.m_PostQ = post;
    return axes;
}

// Identity frames, unit signs, limits -1 and 1.
inline Axes UnitAxes(uint32_t type)
{
    return AxesOf(type, {-1.f, -1.f, -1.f, 0.f}, {1.f, 1.f, 1.f, 0.f});
}

// Node i has parent parents[i] and axes[i] when given; ids are 1, 2, ...
inline Skeleton* MakeAxesSkeleton(BlobBuilder& blob, const std::vector<int32_t>& parents,
                                  const std::vector<std::optional<Axes>>& axes)
{
    Skeleton* skeleton = blob.New<Skeleton>();
    std::vector<Node> nodes;
    std::vector<Axes> records;
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < parents.size(); ++i)
    {
        int32_t axesId = -1;
        if (i < axes.size() && axes[i])
        {
            axesId = static_cast<int32_t>(records.size());
            records.push_back(*axes[i]);
        }
        nodes.push_back({parents[i], axesId});
        ids.push_back(static_cast<uint32_t>(i + 1));
    }
    blob.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
    uint32_t idCount = 0;
    blob.SetArray(idCount, skeleton->m_ID, ids);
    blob.SetArray(skeleton->m_AxesCount, skeleton->m_AxesArray, records);
    return skeleton;
}

// A chain: node i is the child of node i - 1.
inline Skeleton* MakeAxesChain(BlobBuilder& blob, const std::vector<std::optional<Axes>>& axes)
{
    std::vector<int32_t> parents;
    for (size_t i = 0; i < axes.size(); ++i)
        parents.push_back(static_cast<int32_t>(i) - 1);
    return MakeAxesSkeleton(blob, parents, axes);
}

// Poses made in a test and freed with it.
class PoseFixture : public ::testing::Test
{
protected:
    SkeletonPose* Pose(const Skeleton& s) { return m_Poses.emplace_back(CreateSkeletonPose(s, m_Heap)); }
    void TearDown() override
    {
        for (SkeletonPose* p : m_Poses)
            DestroySkeletonPose(p, m_Heap);
        m_Poses.clear();
    }
    BlobBuilder m_Blob;
    memory::KinemotAllocator m_Heap{kMemAnimation};
    std::vector<SkeletonPose*> m_Poses;
};
} // namespace kinemot::testing
