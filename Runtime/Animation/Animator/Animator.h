#pragma once
// The Animator component: plays a state-machine controller (optionally over an Avatar) on its
// game object. It binds both to the hierarchy below its avatar root into runtime records and
// binding sets of its own (all from its own allocator), is updated by the animator manager in
// two passes (state machines, layers, events and root motion; then the pose and the write-back
// of the animated values), moves its object by root motion and answers scripts' parameter and
// state requests. Main thread, except the per-animator jobs of the batch update.

#include "Runtime/Animation/kinemot/AnimatorRecords.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zemra
{
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct GenericBindingSet;
struct TransformBindingSet;

struct AnimatorDataSet
{
    kinemot::AvatarConstant* m_AvatarConstant = nullptr;
    kinemot::animation::AvatarInput* m_AvatarInput = nullptr;
    kinemot::animation::AvatarOutput* m_AvatarOutput = nullptr;
    kinemot::animation::AvatarMemory* m_AvatarMemory = nullptr;
    kinemot::animation::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    const kinemot::ControllerConstant* m_ControllerConstant = nullptr;
    kinemot::animation::ClipMemorySet* m_ClipMemory = nullptr;
    GenericBindingSet* m_GenericBindings = nullptr;
    TransformBindingSet* m_TransformBindings = nullptr;
    // The controller's; never freed here.
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    bool m_OwnsAvatarConstant = false;
};

// The script value of a layer's state.
struct AnimatorStateInfo
{
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    float m_NormalizedTime = 0.f;
    float m_Length = 0.f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 24, "the script value's layout");

class Animator : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Animator, Animator, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum CullingMode : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    // Status codes of the trigger operations.
    enum TriggerStatus : int32_t
    {
        kTriggerDone = 0,
        kTriggerNotABool = 1,
        kTriggerNoParameter = 2,
        kTriggerUnbound = 3,
        kTriggerDrivenByCurve = 4,
    };
    // Event code of the animator's own event list at every release of its bindings.
    static constexpr int32_t kBindingsReleasedEvent = 3;

    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;

    // Message handlers and the animator manager; undone at clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Bits 0, 1 and 3 of the change flags copy the world position, rotation and lossy scale into
    // the avatar frame.
    void TransformChanged(int32_t flags);

    // ---- Binding ----
    // Releases and builds the runtime records and bindings again (nothing while inactive).
    void Rebind();
    void ClearObject();
    Transform* GetAvatarRoot();
    const kinemot::AvatarConstant* GetAvatarConstant();
    const kinemot::SkeletonPose* GetSkeletonPoseOutput() const;
    const AnimatorDataSet& GetDataSet() const { return m_DataSet; }

    // ---- Update pipeline ----
    // The first pass (state machines, layers, events, root motion) and the second (human goals
    // and inverse kinematics, pose and write-back) over the animators, in array order.
    static void BatchUpdate(Animator* const* animators, size_t count, bool firstPass, bool secondPass,
                            float deltaTime, float unscaledDeltaTime);
    void UpdateWithDelta(float deltaTime);
    // Binds on demand; true when the controller is bound.
    [[nodiscard]] bool Prepare();
    void FireAnimationEvents();
    // "OnAnimatorIK" with the layer index, to a game object whose components take it.
    void SendOnAnimatorIK(int32_t layerIndex);

    // ---- Parameters and states ----
    // The CRC-32 of the name's UTF-8 bytes; 0 for null and "".
    static int32_t StringToHash(const char* name);
    int32_t SetTrigger(int32_t id) { return SetTriggerValue(id, true); }
    int32_t ResetTrigger(int32_t id) { return SetTriggerValue(id, false); }
    int32_t SetTriggerValue(int32_t id, bool value);
    // Logs why a parameter operation on `name` failed (a TriggerStatus), as a warning with the
    // animator as context; nothing for one that was done or found the animator unbound.
    void ReportParameterError(int32_t status, const char* name) const;
    [[nodiscard]] bool ValidateLayerIndex(int32_t layerIndex);
    // layerIndex -1 searches every layer for the state; normalizedTime negative infinity keeps a
    // state that is already current.
    void GotoState(int32_t layerIndex, int32_t stateID, float normalizedTime, float transitionDuration,
                   float transitionTime);
    [[nodiscard]] static bool FindStateLayer(const kinemot::ControllerConstant& controller, uint32_t stateID,
                                             int32_t& layerIndex, int32_t& stateIndex);
    [[nodiscard]] bool GetAnimatorStateInfo(int32_t layerIndex, AnimatorStateInfo& info);

    // ---- Root motion ----
    void ComputeRootMotionDelta();
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    [[nodiscard]] bool HasRootMotion() const;

    // ---- Fields ----
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    int32_t GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int32_t mode) { m_CullingMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    [[nodiscard]] bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    [[nodiscard]] bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    [[nodiscard]] bool GetAllowConstantClipSamplingOptimization() const
    {
        return m_AllowConstantClipSamplingOptimization;
    }
    void SetAllowConstantClipSamplingOptimization(bool allow)
    {
        m_AllowConstantClipSamplingOptimization = allow;
    }
    [[nodiscard]] bool IsVisible() const { return m_Visible; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }
    int32_t GetPhysicsListIndex() const { return m_PhysicsListIndex; }
    void SetUpdateListIndex(int32_t index) { m_UpdateListIndex = index; }
    void SetPhysicsListIndex(int32_t index) { m_PhysicsListIndex = index; }
    [[nodiscard]] bool HasControllerReference() const { return m_Controller.GetInstanceID() != 0; }
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }

    // ---- Visibility culling ----
    void InitializeVisibilityCulling();
    void SetVisible(bool visible);

private:
    void CreateAvatarData(kinemot::AvatarConstant* avatar);
    void CreateControllerData(const kinemot::ControllerConstant& controller, AnimationSetBindings& bindings);
    void SyncManagerMembership();
    void ClearCullingRenderers();
    [[nodiscard]] bool HasControllerMemory() const;
    [[nodiscard]] bool IsHuman() const;
    float EffectiveDelta(float deltaTime, float unscaledDeltaTime) const;
    static void RendererEvent(void* userData, Object* sender, int32_t eventCode);
    static void* UpdateStateMachineJob(void* userData);
    static void* SkeletonOutputJob(void* userData);
    static void* HumanGoalsJob(void* userData);
    static void* HumanIKJob(void* userData);
    // The human animators' goals, IK and skeleton output, then the IK passes: per layer index up
    // to layerCount, "OnAnimatorIK" where the layer asks for it and the IK and skeleton output
    // jobs again.
    static void UpdateHumans(const std::vector<Animator*>& humans, uint32_t layerCount);
    void UpdateStateMachine();
    void SkeletonOutput();

    int32_t m_UpdateListIndex;
    int32_t m_PhysicsListIndex;
    bool m_Visible;
    int32_t m_CullingMode;
    int32_t m_UpdateMode;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    kinemot::memory::KinemotAllocator m_Allocator;
    AnimatorDataSet m_DataSet;
    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    bool m_ApplyRootMotion;
    std::vector<Renderer*> m_CullingRenderers;
    UserListNode m_AvatarUser;
    UserListNode m_ControllerUser;
    bool m_AllowConstantClipSamplingOptimization;
    bool m_HasTransformHierarchy;
    // The own transform, looked up on the main thread before the skeleton output job runs.
    Transform* m_JobTransform;
};
} // namespace Zemra
