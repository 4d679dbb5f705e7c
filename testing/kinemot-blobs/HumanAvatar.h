#pragma once
// Test support: a small humanoid laid out in a BlobBuilder: a root node and the 24 human bones
// in a T-pose (metres, y up, facing +z, the left side at -x), with muscle axes on every bone and
// an index finger of three bones on each hand.
//
// Node n = 1 + bone for human bone `bone` (HumanNode), then the left index finger (nodes 25 to
// 27) and the right one (28 to 30). Every reference local rotation is the identity, so the
// all-zero muscles give back the reference pose. Each bone's axes frame has its x axis along the
// bone; on the spine, neck and head the frame's -y axis looks forward (+z). The axes are of type
// 1 with limits of -1 and 1 radian, so a muscle value is its angle in radians.

#include "Runtime/Animation/kinemot/Avatar.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "testing/kinemot-blobs/BlobBuilder.h"

#include <cmath>
#include <string>
#include <vector>

namespace kinemot::testing
{

constexpr int32_t HumanNode(uint32_t bone)
{
    return int32_t(bone) + 1;
}
constexpr int32_t kLeftIndexFingerNode = 25;
constexpr int32_t kRightIndexFingerNode = 28;
constexpr int32_t kHumanAvatarNodeCount = 31;

namespace humanavatar
{
struct BoneShape
{
    const char* name;
    int32_t parent;   // node index
    float x, y, z;    // global position in the T-pose
    float ax, ay, az; // bone axis (the axes frame's x)
    float hx, hy, hz; // hint for the frame's z axis
    float length;
};

inline float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.f};
}

inline float4 Unit(const float4& v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l, 0.f};
}

// The rotation whose matrix has the columns x, y, z (orthonormal, right-handed).
inline float4 FrameRotation(const float4& x, const float4& y, const float4& z)
{
    const double m00 = x.x, m10 = x.y, m20 = x.z, m01 = y.x, m11 = y.y, m21 = y.z, m02 = z.x, m12 = z.y,
                 m22 = z.z;
    const double trace = m00 + m11 + m22;
    double q[4];
    if (trace > 0.0)
    {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q[0] = (m21 - m12) / s, q[1] = (m02 - m20) / s, q[2] = (m10 - m01) / s, q[3] = 0.25 * s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q[0] = 0.25 * s, q[1] = (m01 + m10) / s, q[2] = (m02 + m20) / s, q[3] = (m21 - m12) / s;
    }
    else if (m11 > m22)
    {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q[0] = (m01 + m10) / s, q[1] = 0.25 * s, q[2] = (m12 + m21) / s, q[3] = (m02 - m20) / s;
    }
    else
    {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q[0] = (m02 + m20) / s, q[1] = (m12 + m21) / s, q[2] = 0.25 * s, q[3] = (m10 - m01) / s;
    }
    return {float(q[0]), float(q[1]), float(q[2]), float(q[3])};
}

// Node 0 is the root; the rest follow the human bone order, then the two index fingers.
inline const std::vector<BoneShape>& Shapes()
{
    // The spine, neck and head: x up, z to the left, so -y looks forward.
    constexpr float kUp[6] = {0.f, 1.f, 0.f, -1.f, 0.f, 0.f};
    static const std::vector<BoneShape> shapes = {
        {"Root", -1, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, -1.f, 0.f, 0.f, 0.f},
        {"Hips", 0, 0.f, 1.f, 0.f, kUp[0], kUp[1], kUp[2], kUp[3], kUp[4], kUp[5], 0.1f},
        {"LeftUpperLeg", 1, -0.1f, 0.95f, 0.f, 0.f, -1.f, 0.f, 1.f, 0.f, 0.f, 0.45f},
        {"RightUpperLeg", 1, 0.1f, 0.95f, 0.f, 0.f, -1.f, 0.f, 1.f, 0.f, 0.f, 0.45f},
        {"LeftLowerLeg", 2, -0.1f, 0.5f, 0.f, 0.f, -1.f, 0.f, 1.f, 0.f, 0.f, 0.4f},
        {"RightLowerLeg", 3, 0.1f, 0.5f, 0.f, 0.f, -1.f, 0.f, 1.f, 0.f, 0.f, 0.4f},
        {"LeftFoot", 4, -0.1f, 0.1f, 0.f, 0.f, -0.08f, 0.12f, 1.f, 0.f, 0.f, 0.144222f},
        {"RightFoot", 5, 0.1f, 0.1f, 0.f, 0.f, -0.08f, 0.12f, 1.f, 0.f, 0.f, 0.144222f},
        {"Spine", 1, 0.f, 1.1f, 0.f, kUp[0], kUp[1], kUp[2], kUp[3], kUp[4], kUp[5], 0.2f},
        {"Chest", 8, 0.f, 1.3f, 0.f, kUp[0], kUp[1], kUp[2], kUp[3], kUp[4], kUp[5], 0.2f},
        {"Neck", 9, 0.f, 1.5f, 0.f, kUp[0], kUp[1], kUp[2], kUp[3], kUp[4], kUp[5], 0.1f},
        {"Head", 10, 0.f, 1.6f, 0.f, kUp[0], kUp[1], kUp[2], kUp[3], kUp[4], kUp[5], 0.2f},
        {"LeftShoulder", 9, -0.05f, 1.45f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.15f},
        {"RightShoulder", 9, 0.05f, 1.45f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.15f},
        {"LeftUpperArm", 12, -0.2f, 1.45f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.3f},
        {"RightUpperArm", 13, 0.2f, 1.45f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.3f},
        {"LeftLowerArm", 14, -0.5f, 1.45f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.25f},
        {"RightLowerArm", 15, 0.5f, 1.45f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.25f},
        {"LeftHand", 16, -0.75f, 1.45f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.1f},
        {"RightHand", 17, 0.75f, 1.45f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.1f},
        {"LeftToes", 6, -0.1f, 0.02f, 0.12f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.05f},
        {"RightToes", 7, 0.1f, 0.02f, 0.12f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.05f},
        {"LeftEye", 11, -0.03f, 1.7f, 0.08f, 0.f, 0.f, 1.f, -1.f, 0.f, 0.f, 0.02f},
        {"RightEye", 11, 0.03f, 1.7f, 0.08f, 0.f, 0.f, 1.f, -1.f, 0.f, 0.f, 0.02f},
        {"Jaw", 11, 0.f, 1.62f, 0.05f, 0.f, -0.5f, 1.f, -1.f, 0.f, 0.f, 0.1f},
        {"LeftIndexProximal", 18, -0.85f, 1.45f, 0.02f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.04f},
        {"LeftIndexIntermediate", 25, -0.89f, 1.45f, 0.02f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.03f},
        {"LeftIndexDistal", 26, -0.92f, 1.45f, 0.02f, -1.f, 0.f, 0.f, 0.f, 0.f, -1.f, 0.02f},
        {"RightIndexProximal", 19, 0.85f, 1.45f, 0.02f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.04f},
        {"RightIndexIntermediate", 28, 0.89f, 1.45f, 0.02f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.03f},
        {"RightIndexDistal", 29, 0.92f, 1.45f, 0.02f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.02f},
    };
    return shapes;
}

inline Hand* IndexFingerHand(BlobBuilder& blob, int32_t firstNode)
{
    Hand* hand = blob.New<Hand>();
    for (int32_t p = 0; p < 3; ++p)
        hand->m_HandBoneIndex[1 * 3 + p] = firstNode + p;
    return hand;
}
} // namespace humanavatar

// The human of the T-posed avatar with its skeleton, reference pose and hands. Bones in unmapped
// keep their nodes (as plain nodes of the skeleton) but are -1 in m_HumanBoneIndex. m_RootX is
// the identity.
inline Human* MakeHumanAvatar(BlobBuilder& blob, const std::vector<uint32_t>& unmapped = {})
{
    using namespace humanavatar;
    const std::vector<BoneShape>& shapes = Shapes();
    std::vector<Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<Axes> axes;
    std::vector<xform> pose;
    for (size_t n = 0; n < shapes.size(); ++n)
    {
        const BoneShape& b = shapes[n];
        xform x;
        if (b.parent >= 0)
        {
            const BoneShape& p = shapes[size_t(b.parent)];
            x.t = {b.x - p.x, b.y - p.y, b.z - p.z, 0.f};
        }
        pose.push_back(x);
        ids.push_back(CRC32(b.name));
        if (n == 0)
        {
            nodes.push_back({-1, -1});
            continue;
        }
        const float4 along = Unit({b.ax, b.ay, b.az, 0.f});
        const float4 hint = {b.hx, b.hy, b.hz, 0.f};
        const float4 y = Unit(Cross(hint, along));
        const float4 z = Cross(along, y);
        Axes a;
        a.m_PostQ = FrameRotation(along, y, z);
        a.m_PreQ = a.m_PostQ;
        a.m_Limit.m_Min = {-1.f, -1.f, -1.f, 0.f};
        a.m_Limit.m_Max = {1.f, 1.f, 1.f, 0.f};
        a.m_Length = b.length;
        a.m_Type = 1;
        nodes.push_back({b.parent, int32_t(axes.size())});
        axes.push_back(a);
    }

    Skeleton* skeleton = blob.New<Skeleton>();
    blob.SetArray(skeleton->m_Count, skeleton->m_Node, nodes);
    uint32_t idCount = 0;
    blob.SetArray(idCount, skeleton->m_ID, ids);
    blob.SetArray(skeleton->m_AxesCount, skeleton->m_AxesArray, axes);
    SkeletonPose* reference = blob.New<SkeletonPose>();
    blob.SetArray(reference->m_Count, reference->m_X, pose);

    Human* human = blob.New<Human>();
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(reference);
    for (uint32_t bone = 0; bone < kHumanBoneCount; ++bone)
        human->m_HumanBoneIndex[bone] = HumanNode(bone);
    for (uint32_t bone : unmapped)
        human->m_HumanBoneIndex[bone] = -1;
    human->m_LeftHand.Set(humanavatar::IndexFingerHand(blob, kLeftIndexFingerNode));
    human->m_RightHand.Set(humanavatar::IndexFingerHand(blob, kRightIndexFingerNode));
    human->m_HasLeftHand = true;
    human->m_HasRightHand = true;
    return human;
}

// The avatar with a local, a global and a scratch pose of its skeleton, all in one blob; the local
// pose starts as the reference pose and the global pose matches it.
struct HumanAvatarPoses
{
    explicit HumanAvatarPoses(const std::vector<uint32_t>& unmapped = {})
        : human(MakeHumanAvatar(blob, unmapped)), skeleton(*human->m_Skeleton),
          local(*CreateSkeletonPose(skeleton, blob.Allocator())),
          global(*CreateSkeletonPose(skeleton, blob.Allocator())),
          scratch(*CreateSkeletonPose(skeleton, blob.Allocator()))
    {
        CopySkeletonPose(*human->m_SkeletonPose, local);
        LocalToGlobalPose(skeleton, local, global);
    }
    // The global transform of a human bone's node.
    const xform& Bone(uint32_t bone) const { return global.m_X[human->m_HumanBoneIndex[bone]]; }

    BlobBuilder blob;
    Human* human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;
    SkeletonPose& scratch;
};

} // namespace kinemot::testing
