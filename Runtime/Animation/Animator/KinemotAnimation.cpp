#include "Runtime/Animation/Animator/KinemotAnimation.h"
#include "Runtime/Animation/Animator/AnimatorState.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/Skeleton.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Math/MatrixKernels.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

namespace Zemra
{
namespace
{
Animator* AsSkinningAnimator(Component& component)
{
    return component.IsDerivedFromClassID(ClassID(Animator)) ? static_cast<Animator*>(&component) : nullptr;
}

// The matrix of translation, rotation (normalised here: stored rotations drift) and scale.
void XformToMatrix(const kinemot::xform& x, Matrix4x4f& output)
{
    const kinemot::float4 q = kinemot::math::Normalize4(x.q);
    output.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w),
                  Vector3f(x.s.x, x.s.y, x.s.z));
}

// Nodes outside the pose give the identity, so a stale index table cannot read past it.
void PoseToMatrices(const kinemot::SkeletonPose& pose, const uint16_t* nodeIndices, int32_t count,
                    Matrix4x4f* output)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (nodeIndices[i] < pose.m_Count)
            XformToMatrix(pose.m_X[nodeIndices[i]], output[i]);
        else
            output[i].SetIdentity();
    }
}

void* SkinMatricesJob(void* jobData)
{
    auto& job = *static_cast<SkinMatricesJobData*>(jobData);
    if (job.globalPose == nullptr || job.boneCount <= 0)
        return nullptr;
    PoseToMatrices(*job.globalPose, job.boneIndices, job.boneCount, job.output);
    MultiplyMatrixArray4x4(&job.baseMatrix, job.output, job.bindPoses, job.output, size_t(job.boneCount));
    return nullptr;
}
} // namespace

void KinemotAnimation::Install()
{
    AnimatorState* state = EnsureAnimatorState();
    if (state == nullptr || state->animation != nullptr)
        return;
    state->animation = std::make_unique<KinemotAnimation>();
    SetAnimationInterface(state->animation.get());
}

void KinemotAnimation::Uninstall()
{
    AnimatorState* state = GetAnimatorState();
    if (state == nullptr || state->animation == nullptr)
        return;
    SetAnimationInterface(nullptr);
    state->animation.reset();
}

const kinemot::SkeletonPose* KinemotAnimation::GetGlobalSkeletonPose(Component& component)
{
    Animator* animator = AsSkinningAnimator(component);
    return animator != nullptr ? animator->GetSkeletonPoseOutput() : nullptr;
}

bool KinemotAnimation::ComputeSkinMatrices(Component& component, const uint16_t* nodeIndices, int32_t count,
                                           Matrix4x4f* output)
{
    Animator* animator = AsSkinningAnimator(component);
    if (animator == nullptr)
        return false;
    if (const kinemot::SkeletonPose* pose = animator->GetSkeletonPoseOutput())
    {
        PoseToMatrices(*pose, nodeIndices, count, output);
        return true;
    }
    // Not evaluated yet: the avatar's default pose, placed at the Animator's transform.
    const kinemot::AvatarConstant* constant = animator->GetAvatarConstant();
    if (constant == nullptr)
    {
        Avatar* avatar = animator->GetAvatar();
        constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    }
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_DefaultPose.IsNull())
        return false;
    const kinemot::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    kinemot::memory::KinemotAllocator temp(kMemTempAlloc);
    kinemot::SkeletonPose* pose = kinemot::CreateSkeletonPose(skeleton, temp);
    if (pose == nullptr)
        return false;
    kinemot::CopySkeletonPose(*constant->m_DefaultPose, *pose);
    GameObject* gameObject = animator->GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (pose->m_Count > 0 && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        const Vector3f scale = transform->GetWorldRotationAndScale();
        kinemot::xform& root = pose->m_X[0];
        root.t = kinemot::float4{position.x, position.y, position.z, 0.f};
        root.q = kinemot::float4{rotation.x, rotation.y, rotation.z, rotation.w};
        root.s = kinemot::float4{scale.x, scale.y, scale.z, 1.f};
        kinemot::LocalToGlobalPose(skeleton, *pose, *pose);
    }
    PoseToMatrices(*pose, nodeIndices, count, output);
    kinemot::DestroySkeletonPose(pose, temp);
    return true;
}

SkinMatricesJobFunction KinemotAnimation::GetSkinMatricesJob()
{
    return &SkinMatricesJob;
}

bool KinemotAnimation::BonesToSkeletonIndices(Component& component, const uint32_t* boneHashes, int32_t count,
                                              int16_t* output)
{
    Animator* animator = AsSkinningAnimator(component);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    const kinemot::AvatarConstant* constant = animator->GetAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    const kinemot::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t index = kinemot::FindSkeletonNodeIndex(skeleton, boneHashes[i]);
        output[i] = int16_t(index);
        if (index < 0)
        {
            const Avatar* avatar = animator->GetAvatar();
            ErrorStringObject(
                FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease "
                             "check if the Avatar is generated in optimized mode, or if the "
                             "Avatar is valid for the attached SkinnedMeshRenderer.",
                             avatar != nullptr ? avatar->GetName() : "")
                    .c_str(),
                avatar != nullptr ? avatar->GetInstanceID() : 0);
            return false;
        }
    }
    return true;
}
} // namespace Zemra
