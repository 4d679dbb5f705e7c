#pragma once
// The module slot through which skinned meshes take their bone matrices from an Animator whose
// bones exist only as nodes of its avatar's skeleton (an Animator without a transform hierarchy),
// without linking the animator area. The Animator class start-up fills it and its clean-up
// empties it. Main thread only, except the skin-matrices job function.

#include "base/Math/Matrix4x4.h"

#include <cstdint>

namespace kinemot
{
struct SkeletonPose;
}

namespace Zemra
{
class Component;

// What the skinned mesh update hands to the skin-matrices job: output[i] = base matrix x the
// world matrix of skeleton node boneIndices[i] x bindPoses[i].
struct SkinMatricesJobData
{
    // World-space transforms, one per skeleton node.
    const kinemot::SkeletonPose* globalPose = nullptr;
    const uint16_t* boneIndices = nullptr;
    Matrix4x4f baseMatrix;
    int32_t boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* output = nullptr;
};

// A job function of the job scheduler; its argument is a SkinMatricesJobData; answers null.
using SkinMatricesJobFunction = void* (*)(void* jobData);

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The Animator's world-space skeleton pose of its last evaluation; null when it has none yet
    // (or `animator` is no Animator).
    virtual const kinemot::SkeletonPose* GetGlobalSkeletonPose(Component& animator) = 0;
    // One world matrix per bone of the skeleton node indices; without an evaluated pose, the
    // avatar's default pose placed at the Animator's transform. False without an avatar.
    [[nodiscard]] virtual bool ComputeSkinMatrices(Component& animator, const uint16_t* nodeIndices,
                                                   int32_t count, Matrix4x4f* output) = 0;
    virtual SkinMatricesJobFunction GetSkinMatricesJob() = 0;
    // Maps a mesh's bones (path hashes) onto the avatar skeleton's node indices; false (after an
    // error naming the avatar) at the first bone the skeleton lacks, whose entry is -1; false
    // without a message for an Animator with a transform hierarchy or without an avatar.
    [[nodiscard]] virtual bool BonesToSkeletonIndices(Component& animator, const uint32_t* boneHashes,
                                                      int32_t count, int16_t* output) = 0;
};

void SetAnimationInterface(IAnimation* animation);
// Null while no animator area runs.
IAnimation* GetAnimationInterface();
} // namespace Zemra
