#pragma once
// The animator controller asset: a controller constant kept as a blob in the controller's own
// allocator, its table of path and name texts, and the clips it plays. A clip it is linked to
// that changes makes it tell its animators ("OnDidModifyAnimatorController").
//
// A constant read from data is checked after loading; one the check refuses is kept (it is
// stored back unchanged) but not offered for evaluation. The animation-set bindings point into
// the clips' muscle data: when a clip changes they are dropped (after the animators were told)
// and built again.

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <map>

namespace Zemra
{
class AnimatorController : public RuntimeAnimatorController
{
    ZEMRA_DECLARE_OBJECT(AnimatorController, AnimatorController, RuntimeAnimatorController, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    using TOSMap = std::map<uint32_t, std::string>;

    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;

    // Registers the handler of "OnDidModifyMotion".
    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    // A clip it plays changed: the animators drop their bindings, the animation set is rebuilt.
    void ClipWasModified();
    // Replaces the constant by a copy of one made elsewhere (one blob in the controller's
    // allocator, checked like a loaded one) and the clips it plays; the animators drop their
    // bindings first. False when the copy is refused.
    [[nodiscard]] bool SetControllerConstant(kinemot::ControllerConstant& constant, const Clips& clips);

    const kinemot::ControllerConstant* GetAsset() override;
    AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    Clips GetAnimationClips() const override { return m_AnimationClips; }
    size_t GetAnimationClipCount() const override { return m_AnimationClips.size(); }
    PPtr<AnimationClip> GetAnimationClip(size_t index) const override { return m_AnimationClips[index]; }
    std::string StringFromID(uint32_t id) const override;
    Clips GetDependentClips() const override { return m_AnimationClips; }

    Clips& GetClipList() { return m_AnimationClips; }
    TOSMap& GetTOS() { return m_TOS; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    // The constant as stored, checked or not (null before the first read or write).
    kinemot::ControllerConstant* GetStoredConstant() { return m_Controller; }

private:
    void EnsureController();
    // Checks a constant read or copied in, then links the clips and builds the animation set.
    void AdoptConstant();
    void BuildAnimationSet();
    void DropAnimationSet();
    template <class TransferFunction> void TransferConstant(TransferFunction& transfer);

    Clips m_AnimationClips;
    kinemot::memory::ChainedAllocator m_Allocator;
    kinemot::ControllerConstant* m_Controller;
    uint32_t m_ControllerSize;
    // Built and dropped as the clips change, so from a heap allocator of its own.
    kinemot::memory::KinemotAllocator m_BindingAllocator;
    AnimationSetBindings* m_AnimationSetBindings;
    TOSMap m_TOS;
    // Set by the check after a load; a constant made in code is trusted.
    bool m_Refused;
};
} // namespace Zemra
