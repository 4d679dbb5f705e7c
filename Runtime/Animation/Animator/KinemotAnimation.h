#pragma once
// The animation interface of skinned meshes over Animators: their world-space skeleton poses,
// bone matrices from those poses (or from the avatar's default pose before the first
// evaluation), the skin-matrices job and the mapping of a mesh's bones onto the avatar
// skeleton. One instance is the interface while the Animator class is initialised.

#include "Runtime/GameCode/AnimationInterface.h"

namespace Zemra
{
class KinemotAnimation : public IAnimation
{
public:
    const kinemot::SkeletonPose* GetGlobalSkeletonPose(Component& animator) override;
    [[nodiscard]] bool ComputeSkinMatrices(Component& animator, const uint16_t* nodeIndices, int32_t count,
                                           Matrix4x4f* output) override;
    SkinMatricesJobFunction GetSkinMatricesJob() override;
    [[nodiscard]] bool BonesToSkeletonIndices(Component& animator, const uint32_t* boneHashes, int32_t count,
                                              int16_t* output) override;

    // Called by the Animator class's initialisation and clean-up.
    static void Install();
    static void Uninstall();
};
} // namespace Zemra
