#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorState.h"

#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/KinemotAnimation.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/CurveSlots.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zemra
{
namespace
{
// Meta flag of the two root-motion and hierarchy toggles in the type tree, written as stored.
constexpr int32_t kAnimatorToggleMetaFlag = 0x800000;
// Transform change flags of "OnTransformChanged".
constexpr int32_t kChangedPosition = 1 << 0;
constexpr int32_t kChangedRotation = 1 << 1;
constexpr int32_t kChangedScale = 1 << 3;
// Supported-message bit of a game object with a component that takes "OnAnimatorIK".
constexpr uint32_t kSupportsAnimatorIKMessage = 128;

kinemot::float4 ToFloat4(const Vector3f& v, float w)
{
    return kinemot::float4{v.x, v.y, v.z, w};
}

kinemot::float4 ToFloat4(const Quaternionf& q)
{
    return kinemot::float4{q.x, q.y, q.z, q.w};
}

// The world scale with the world rotation taken out (a rotated animator keeps its scale).
kinemot::float4 LossyScale(const Transform& transform)
{
    return ToFloat4(transform.GetWorldRotationAndScale(), 1.f);
}

void ClearAnimatorObject(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearObject();
}

void AnimatorTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.data.intValue);
}

void AnimatorDidAddComponent(Object* receiver, int32_t, MessageData& data)
{
    auto* component = static_cast<Object*>(data.data.pointerValue);
    if (component != nullptr && component->IsDerivedFromClassID(ClassID(Renderer)))
        static_cast<Animator*>(receiver)->InitializeVisibilityCulling();
}

// The batch update's work list for the pass, one of those the area's state keeps between passes
// (so a steady frame allocates nothing) at the pass's nesting depth; nesting deeper than the kept
// lists, or a pass outside a run of the area, uses a list of its own.
class BatchWorkList
{
public:
    BatchWorkList() : m_State(GetAnimatorState()), m_List(&m_Own)
    {
        if (m_State == nullptr)
            return;
        const int32_t depth = m_State->workListDepth++;
        if (depth >= kKeptAnimatorWorkLists)
            return;
        m_List = &m_State->workLists[size_t(depth)];
        m_List->clear();
    }
    ~BatchWorkList()
    {
        m_List->clear();
        if (m_State != nullptr)
            --m_State->workListDepth;
    }
    BatchWorkList(const BatchWorkList&) = delete;
    BatchWorkList& operator=(const BatchWorkList&) = delete;
    std::vector<Animator*>& operator*() { return *m_List; }

private:
    AnimatorState* m_State;
    std::vector<Animator*> m_Own;
    std::vector<Animator*>* m_List;
};

// One job per animator of the list, then a wait for all of them; without a scheduler (or a
// free group) they run here in order.
void RunAnimatorJobs(const std::vector<Animator*>& animators, JobScheduler::JobFunction job)
{
    JobScheduler* scheduler = GetJobScheduler();
    const int32_t group =
        scheduler != nullptr && !animators.empty() ? scheduler->BeginGroup(int32_t(animators.size())) : -1;
    if (group < 0)
    {
        for (Animator* animator : animators)
            job(animator);
        return;
    }
    for (Animator* animator : animators)
        (void)scheduler->SubmitJob(group, job, animator, nullptr);
    scheduler->WaitForGroup(group);
}
} // namespace

Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateListIndex(-1), m_PhysicsListIndex(-1), m_Visible(false),
      m_CullingMode(kCullAlwaysAnimate), m_UpdateMode(kUpdateNormal), m_Allocator(kMemAnimation),
      m_DeltaRotation(0.f, 0.f, 0.f, 1.f), m_ApplyRootMotion(true), m_AvatarUser(this),
      m_ControllerUser(this), m_AllowConstantClipSamplingOptimization(true), m_HasTransformHierarchy(true)
{
}

Animator::~Animator()
{
    ClearCullingRenderers();
    RemoveFromManager();
    // Records still bound (an animator destroyed without being deactivated) go with it.
    ClearObject();
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
}

void Animator::InitializeClass()
{
    RegisterMessageHandler(ClassID(Animator), kOnTransformChanged, &AnimatorTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(Animator), kOnDidModifyAnimatorController, &ClearAnimatorObject, 0);
    RegisterMessageHandler(ClassID(Animator), kOnDidModifyMotion, &ClearAnimatorObject, 0);
    RegisterMessageHandler(ClassID(Animator), kOnDidModifyAvatar, &ClearAnimatorObject, 0);
    RegisterMessageHandler(ClassID(Animator), kOnDidAddComponent, &AnimatorDidAddComponent,
                           ClassID(Component));
    AnimatorManager::Initialize();
    KinemotAnimation::Install();
}

void Animator::CleanupClass()
{
    KinemotAnimation::Uninstall();
    AnimatorManager::Cleanup();
}

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    CheckedTransfer(transfer, m_CullingMode, "m_CullingMode", int32_t(kCullAlwaysAnimate),
                    int32_t(kCullBasedOnRenderers));
    CheckedTransfer(transfer, m_UpdateMode, "m_UpdateMode", int32_t(kUpdateNormal),
                    int32_t(kUpdateUnscaledTime));
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorToggleMetaFlag);
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorToggleMetaFlag);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
}

ZEMRA_IMPLEMENT_SERIALIZE(Animator)

// ---- Life cycle ---------------------------------------------------------------------------------

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    const bool inMatchingList =
        m_UpdateMode == kUpdateAnimatePhysics ? m_PhysicsListIndex != -1 : m_UpdateListIndex != -1;
    if (!inMatchingList)
        RemoveFromManager();
    Rebind();
    InitializeVisibilityCulling();
    SyncManagerMembership();
}

void Animator::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    ClearObject();
    ClearCullingRenderers();
}

void Animator::AddToManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::SyncManagerMembership()
{
    const bool wanted = HasControllerReference() && IsAddedToManager();
    const bool listed = m_UpdateListIndex != -1 || m_PhysicsListIndex != -1;
    if (listed && !wanted)
        RemoveFromManager();
    else if (wanted && !listed)
        AddToManager();
}

void Animator::TransformChanged(int32_t flags)
{
    if (!HasControllerMemory())
        return;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if (transform == nullptr)
        return;
    kinemot::xform& frame = m_DataSet.m_AvatarMemory->m_AvatarX;
    if (flags & kChangedPosition)
        frame.t = ToFloat4(transform->GetPosition(), 0.f);
    if (flags & kChangedRotation)
        frame.q = ToFloat4(transform->GetRotation());
    if (flags & kChangedScale)
        frame.s = LossyScale(*transform);
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    Object* object = PPtrToObject(m_Controller.GetInstanceID());
    return object != nullptr && object->IsDerivedFromClassID(ClassID(RuntimeAnimatorController))
               ? static_cast<RuntimeAnimatorController*>(object)
               : nullptr;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == GetRuntimeAnimatorController() && HasControllerReference() == (controller != nullptr))
        return;
    ClearObject();
    m_Controller = controller;
    SyncManagerMembership();
}

Avatar* Animator::GetAvatar() const
{
    Object* object = PPtrToObject(m_Avatar.GetInstanceID());
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Avatar)) ? static_cast<Avatar*>(object)
                                                                              : nullptr;
}

void Animator::SetAvatar(Avatar* avatar)
{
    ClearObject();
    m_Avatar = avatar;
}

// ---- Binding ------------------------------------------------------------------------------------

bool Animator::HasControllerMemory() const
{
    return m_DataSet.m_AvatarMemory != nullptr && m_DataSet.m_AvatarMemory->m_ControllerMemory != nullptr;
}

void Animator::Rebind()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ClearObject();
    kinemot::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = GetAvatar())
    {
        avatarConstant = avatar->GetAvatarConstant();
        avatar->AddObjectUser(m_AvatarUser);
    }
    CreateAvatarData(avatarConstant);
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    controller->GetUserList().Add(m_ControllerUser);
    const kinemot::ControllerConstant* constant = controller->GetAsset();
    AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    if (constant != nullptr && bindings != nullptr)
        CreateControllerData(*constant, *bindings);
}

void Animator::CreateAvatarData(kinemot::AvatarConstant* avatar)
{
    AnimatorDataSet& data = m_DataSet;
    data.m_AvatarConstant = avatar;
    if (avatar == nullptr)
    {
        data.m_OwnsAvatarConstant = true;
        data.m_AvatarConstant = kinemot::animation::CreateAvatarConstant(
            nullptr, nullptr, nullptr, nullptr, nullptr, -1, kinemot::xform(), m_Allocator);
    }
    const kinemot::AvatarConstant& constant = *data.m_AvatarConstant;
    data.m_AvatarMemory = kinemot::animation::CreateAvatarMemory(constant, m_Allocator);
    data.m_AvatarInput = kinemot::animation::CreateAvatarInput(constant, m_Allocator);
    data.m_AvatarWorkspace = kinemot::animation::CreateAvatarWorkspace(constant, m_Allocator);
    data.m_AvatarOutput =
        kinemot::animation::CreateAvatarOutput(constant, m_HasTransformHierarchy, m_Allocator);
    Transform* root = GetAvatarRoot();
    if (root == nullptr)
        return;
    data.m_TransformBindings = m_HasTransformHierarchy
                                   ? CreateTransformBindings(*root, constant, m_Allocator)
                                   : CreateSkeletonTransformBindings(*root, constant, m_Allocator);
    Transform& own = *GetGameObjectPtr()->QueryTransform();
    kinemot::xform& frame = data.m_AvatarMemory->m_AvatarX;
    frame.t = ToFloat4(own.GetPosition(), 0.f);
    frame.q = ToFloat4(own.GetRotation());
    frame.s = LossyScale(own);
}

void Animator::CreateControllerData(const kinemot::ControllerConstant& controller,
                                    AnimationSetBindings& bindings)
{
    AnimatorDataSet& data = m_DataSet;
    Transform* root = GetAvatarRoot();
    if (root == nullptr || bindings.m_AnimationSet == nullptr)
        return;
    data.m_ControllerConstant = &controller;
    data.m_AnimationSetBindings = &bindings;
    const kinemot::AvatarConstant& avatar = *data.m_AvatarConstant;
    data.m_GenericBindings =
        m_HasTransformHierarchy
            ? CreateGenericBindings(bindings, *root, avatar, controller,
                                    m_AllowConstantClipSamplingOptimization, m_Allocator)
            : CreateGenericBindingsWithAvatar(bindings, *root, avatar, controller,
                                              m_AllowConstantClipSamplingOptimization, m_Allocator);
    if (data.m_GenericBindings == nullptr)
        return;
    const kinemot::animation::AnimationSet& set = *bindings.m_AnimationSet;
    const kinemot::ValueArrayConstant& values =
        *data.m_GenericBindings->m_EvaluationBindings->m_ValuesConstant;
    data.m_AvatarMemory->m_ControllerMemory =
        kinemot::animation::CreateControllerMemory(controller, avatar, set, values, m_Allocator);
    data.m_ClipMemory = kinemot::animation::CreateClipMemorySet(
        set, data.m_GenericBindings->m_UseBoundCurveCount, m_Allocator);
    data.m_AvatarWorkspace->m_ControllerWorkspace =
        kinemot::animation::CreateControllerWorkspace(controller, avatar, set, values, m_Allocator);
    data.m_AvatarOutput->m_DynamicValuesOutput = kinemot::CreateValueArray(values, m_Allocator);
    if (controller.m_LayerCount > 0)
        data.m_AvatarInput->m_GotoStateInfos =
            m_Allocator.ConstructArray<kinemot::GotoStateRequest>(controller.m_LayerCount);
}

Transform* Animator::GetAvatarRoot()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* own = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    Avatar* avatar = GetAvatar();
    const kinemot::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (own == nullptr || constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return own;
    Transform* best = FindBestAvatarRoot(*constant->m_AvatarSkeleton, constant->m_SkeletonNameIDArray.Get(),
                                         constant->m_SkeletonNameIDCount, *own, m_HasTransformHierarchy);
    return best != nullptr ? best : own;
}

void Animator::ClearObject()
{
    InvokeEvent(kBindingsReleasedEvent);
    AnimatorDataSet& data = m_DataSet;
    kinemot::animation::DestroyClipMemorySet(data.m_ClipMemory, m_Allocator);
    DestroyGenericBindings(data.m_GenericBindings, m_Allocator);
    DestroyGenericTransformBindings(data.m_TransformBindings, m_Allocator);
    if (data.m_AvatarWorkspace != nullptr)
        kinemot::animation::DestroyControllerWorkspace(data.m_AvatarWorkspace->m_ControllerWorkspace,
                                                       m_Allocator);
    kinemot::animation::DestroyAvatarOutput(data.m_AvatarOutput, m_Allocator);
    kinemot::animation::DestroyAvatarInput(data.m_AvatarInput, m_Allocator);
    if (data.m_AvatarMemory != nullptr)
        kinemot::animation::DestroyControllerMemory(data.m_AvatarMemory->m_ControllerMemory, m_Allocator);
    kinemot::animation::DestroyAvatarMemory(data.m_AvatarMemory, m_Allocator);
    kinemot::animation::DestroyAvatarWorkspace(data.m_AvatarWorkspace, m_Allocator);
    if (data.m_OwnsAvatarConstant)
        kinemot::animation::DestroyAvatarConstant(data.m_AvatarConstant, m_Allocator);
    data = AnimatorDataSet();
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
}

const kinemot::AvatarConstant* Animator::GetAvatarConstant()
{
    if (m_DataSet.m_AvatarMemory == nullptr)
        Rebind();
    return m_DataSet.m_AvatarConstant;
}

const kinemot::SkeletonPose* Animator::GetSkeletonPoseOutput() const
{
    const AnimatorDataSet& data = m_DataSet;
    if (data.m_AvatarConstant == nullptr || data.m_AvatarMemory == nullptr ||
        !data.m_AvatarMemory->m_SkeletonPoseOutputReady || data.m_AvatarOutput == nullptr)
        return nullptr;
    return data.m_AvatarOutput->m_SkeletonPoseOutput;
}

// ---- Update pipeline ----------------------------------------------------------------------------

bool Animator::Prepare()
{
    if (!HasControllerMemory())
        Rebind();
    return HasControllerMemory();
}

bool Animator::IsHuman() const
{
    return m_DataSet.m_AvatarConstant != nullptr &&
           kinemot::animation::IsHumanAvatar(*m_DataSet.m_AvatarConstant);
}

float Animator::EffectiveDelta(float deltaTime, float unscaledDeltaTime) const
{
    return m_UpdateMode == kUpdateUnscaledTime && IsWorldPlaying() ? unscaledDeltaTime : deltaTime;
}

void* Animator::UpdateStateMachineJob(void* userData)
{
    static_cast<Animator*>(userData)->UpdateStateMachine();
    return nullptr;
}

void Animator::UpdateStateMachine()
{
    AnimatorDataSet& data = m_DataSet;
    m_DeltaPosition = Vector3f(0.f, 0.f, 0.f);
    m_DeltaRotation = Quaternionf(0.f, 0.f, 0.f, 1.f);
    kinemot::animation::EvaluateStateMachines(*data.m_AvatarInput, *data.m_AvatarMemory,
                                              *data.m_AvatarWorkspace, *data.m_ControllerConstant,
                                              *data.m_AnimationSetBindings->m_AnimationSet);
    kinemot::animation::EvaluateLayers(data.m_GenericBindings->m_EvaluationBindings->m_View,
                                       *data.m_AvatarInput, *data.m_AvatarOutput, *data.m_AvatarMemory,
                                       *data.m_AvatarWorkspace, *data.m_ClipMemory);
    ComputeRootMotionDelta();
}

void* Animator::SkeletonOutputJob(void* userData)
{
    static_cast<Animator*>(userData)->SkeletonOutput();
    return nullptr;
}

void Animator::SkeletonOutput()
{
    AnimatorDataSet& data = m_DataSet;
    kinemot::animation::ControllerWorkspace* workspace = data.m_AvatarWorkspace->m_ControllerWorkspace;
    if (workspace == nullptr || !workspace->m_SkeletonPoseOutputWanted)
        return;
    workspace->m_SkeletonPoseOutputWanted = false;
    const kinemot::ValueArray& values = *data.m_AvatarOutput->m_DynamicValuesOutput;
    const kinemot::AvatarConstant& avatar = *data.m_AvatarConstant;
    const bool human = kinemot::animation::CanPoseHuman(avatar);
    kinemot::SkeletonPose* pose = data.m_AvatarOutput->m_SkeletonPoseOutput;
    if (m_HasTransformHierarchy)
    {
        // The human bones come from the human pose, every other animated transform from its
        // values.
        if (human && pose != nullptr && data.m_TransformBindings != nullptr)
            SetSkeletonTransformsDirect(*data.m_TransformBindings, *pose);
        SetGenericTransformValues(*data.m_GenericBindings, values, m_JobTransform);
        return;
    }
    const kinemot::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const kinemot::SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || pose == nullptr || defaults == nullptr)
        return;
    kinemot::animation::ValuesToSkeletonPose(
        *skeleton, *defaults, values, data.m_GenericBindings->m_EvaluationBindings->m_SkeletonBindings, *pose,
        human ? avatar.m_HumanSkeletonReverseIndexArray.Get() : nullptr, 1);
    if (!human)
        pose->m_X[0] = data.m_AvatarMemory->m_AvatarX;
    kinemot::LocalToGlobalPose(*skeleton, *pose, *pose);
    data.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void* Animator::HumanGoalsJob(void* userData)
{
    AnimatorDataSet& data = static_cast<Animator*>(userData)->m_DataSet;
    kinemot::animation::PrepareHumanGoals(*data.m_AvatarConstant, *data.m_AvatarInput, *data.m_AvatarOutput,
                                          *data.m_AvatarMemory, *data.m_AvatarWorkspace,
                                          *data.m_ControllerConstant);
    return nullptr;
}

void* Animator::HumanIKJob(void* userData)
{
    AnimatorDataSet& data = static_cast<Animator*>(userData)->m_DataSet;
    const kinemot::animation::ControllerWorkspace* workspace = data.m_AvatarWorkspace->m_ControllerWorkspace;
    if (workspace == nullptr || !workspace->m_HumanPoseOutputWanted)
        return nullptr;
    kinemot::animation::SolveHumanIK(*data.m_AvatarConstant, *data.m_AvatarOutput, *data.m_AvatarMemory,
                                     *data.m_AvatarWorkspace);
    kinemot::animation::HumanPoseToSkeletonPose(*data.m_AvatarConstant, *data.m_AvatarOutput,
                                                *data.m_AvatarMemory, *data.m_AvatarWorkspace);
    return nullptr;
}

void Animator::UpdateHumans(const std::vector<Animator*>& humans, uint32_t layerCount)
{
    // Scripts answering "OnAnimatorIK" may release any animator: each job step takes only the
    // ones still bound.
    const auto runBound = [&humans](JobScheduler::JobFunction job)
    {
        BatchWorkList boundList;
        std::vector<Animator*>& bound = *boundList;
        std::copy_if(humans.begin(), humans.end(), std::back_inserter(bound),
                     [](const Animator* animator) { return animator->HasControllerMemory(); });
        RunAnimatorJobs(bound, job);
    };
    runBound(&Animator::HumanGoalsJob);
    runBound(&Animator::HumanIKJob);
    runBound(&Animator::SkeletonOutputJob);
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        for (Animator* animator : humans)
        {
            if (!animator->HasControllerMemory())
                continue;
            const kinemot::ControllerConstant& controller = *animator->m_DataSet.m_ControllerConstant;
            const bool ik = i < controller.m_LayerCount && controller.m_LayerArray[i]->m_IKPass;
            if (ik)
                animator->SendOnAnimatorIK(int32_t(i));
            if (!animator->HasControllerMemory())
                continue;
            kinemot::animation::ControllerWorkspace* workspace =
                animator->m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
            workspace->m_HumanPoseOutputWanted = ik;
            workspace->m_SkeletonPoseOutputWanted = ik;
        }
        runBound(&Animator::HumanIKJob);
        runBound(&Animator::SkeletonOutputJob);
    }
}

void Animator::SendOnAnimatorIK(int32_t layerIndex)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (gameObject->GetSupportedMessages() & kSupportsAnimatorIKMessage) == 0)
        return;
    MessageData data = MessageData::FromInt(layerIndex);
    SendMessageRefusingImmediateDestroy(*gameObject, kOnAnimatorIK, data);
}

void Animator::BatchUpdate(Animator* const* animators, size_t count, bool firstPass, bool secondPass,
                           float deltaTime, float unscaledDeltaTime)
{
    if (firstPass)
    {
        BatchWorkList workList;
        std::vector<Animator*>& work = *workList;
        for (size_t i = 0; i < count; ++i)
            if (animators[i]->Prepare())
                work.push_back(animators[i]);
        for (Animator* animator : work)
            animator->m_DataSet.m_AvatarInput->m_DeltaTime =
                animator->EffectiveDelta(deltaTime, unscaledDeltaTime);
        BatchWorkList jobList;
        std::vector<Animator*>& jobs = *jobList;
        std::copy_if(work.begin(), work.end(), std::back_inserter(jobs),
                     [](const Animator* animator) { return animator->HasControllerMemory(); });
        RunAnimatorJobs(jobs, &Animator::UpdateStateMachineJob);
        // Events and root-motion handlers may release any animator: each step looks again.
        for (Animator* animator : work)
            if (animator->HasControllerMemory())
                animator->FireAnimationEvents();
        for (Animator* animator : work)
            if (animator->HasControllerMemory())
                animator->ApplyRootMotion();
    }
    if (secondPass)
    {
        // Human animators first solve their goals and write their skeletons (with the IK passes);
        // then every animator's remaining pose is written from its animated values.
        BatchWorkList evaluationList;
        std::vector<Animator*>& evaluation = *evaluationList;
        BatchWorkList humanList;
        std::vector<Animator*>& humans = *humanList;
        uint32_t layerCount = 0;
        for (size_t i = 0; i < count; ++i)
        {
            Animator* animator = animators[i];
            if (!animator->Prepare() || !animator->m_Visible)
                continue;
            layerCount = std::max(layerCount, animator->m_DataSet.m_ControllerConstant->m_LayerCount);
            evaluation.push_back(animator);
            GameObject* gameObject = animator->GetGameObjectPtr();
            animator->m_JobTransform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
            kinemot::animation::ControllerWorkspace* workspace =
                animator->m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
            if (kinemot::animation::CanPoseHuman(*animator->m_DataSet.m_AvatarConstant))
            {
                humans.push_back(animator);
                workspace->m_HumanPoseOutputWanted = true;
            }
            workspace->m_SkeletonPoseOutputWanted = true;
        }
        if (!humans.empty())
        {
            UpdateHumans(humans, layerCount);
            // An "OnAnimatorIK" answer may have released animators of the evaluation list.
            evaluation.erase(std::remove_if(evaluation.begin(), evaluation.end(),
                                            [](const Animator* animator)
                                            { return !animator->HasControllerMemory(); }),
                             evaluation.end());
        }
        RunAnimatorJobs(evaluation, &Animator::SkeletonOutputJob);
        for (Animator* animator : evaluation)
        {
            GameObject* gameObject = animator->GetGameObjectPtr();
            if (gameObject == nullptr || !gameObject->IsActive() || !animator->HasControllerMemory())
                continue;
            AnimatorDataSet& data = animator->m_DataSet;
            if (animator->m_HasTransformHierarchy)
                SendTransformChangedIfBound(*gameObject->QueryTransform(), data.m_GenericBindings,
                                            data.m_TransformBindings);
            else if (const kinemot::SkeletonPose* pose = animator->GetSkeletonPoseOutput();
                     pose != nullptr && data.m_TransformBindings != nullptr)
                SetSkeletonTransformValues(*data.m_TransformBindings, *pose);
            const kinemot::ValueArray& values = *data.m_AvatarOutput->m_DynamicValuesOutput;
            SetGenericFloatPropertyValues(*data.m_GenericBindings, values);
            SetGenericPPtrPropertyValues(*data.m_GenericBindings, values);
            if (animator->HasControllerMemory())
                animator->m_DataSet.m_AvatarMemory->m_FirstEval = deltaTime == 0.f;
        }
    }
}

void Animator::UpdateWithDelta(float deltaTime)
{
    Animator* self = this;
    BatchUpdate(&self, 1, true, true, deltaTime, 0.f);
}

void Animator::FireAnimationEvents()
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    for (uint32_t i = 0; HasControllerMemory(); ++i)
    {
        const kinemot::animation::ControllerWorkspace* workspace =
            m_DataSet.m_AvatarWorkspace->m_ControllerWorkspace;
        if (workspace == nullptr || i >= workspace->m_ClipInfoCount)
            break;
        const kinemot::animation::ClipInfo info = workspace->m_ClipInfo[i];
        if (info.m_ClipIndex < 0 || size_t(info.m_ClipIndex) >= controller->GetAnimationClipCount())
            continue;
        AnimationClip* clip = controller->GetAnimationClip(size_t(info.m_ClipIndex));
        if (clip == nullptr || !clip->HasAnimationEvents())
            continue;
        if (info.m_Reverse)
            clip->FireAnimationEvents(info.m_Time, info.m_PreviousTime, *this);
        else
            clip->FireAnimationEvents(info.m_PreviousTime, info.m_Time, *this);
    }
}

// ---- Parameters and states ----------------------------------------------------------------------

int32_t Animator::StringToHash(const char* name)
{
    return name != nullptr ? int32_t(kinemot::CRC32(name)) : 0;
}

int32_t Animator::SetTriggerValue(int32_t id, bool value)
{
    if (!HasControllerMemory())
        return kTriggerUnbound;
    const kinemot::ControllerConstant& controller = *m_DataSet.m_ControllerConstant;
    const int32_t parameter = kinemot::FindValueIndex(controller.m_Values.Get(), uint32_t(id));
    if (parameter < 0)
        return kTriggerNoParameter;
    const kinemot::animation::AnimationSet* set =
        m_DataSet.m_GenericBindings->m_EvaluationBindings->m_View.m_AnimationSet;
    if (set != nullptr && uint32_t(parameter) < set->m_ValueCount && set->m_ValueIndex[parameter] != -1)
        return kTriggerDrivenByCurve;
    const kinemot::ValueConstant& constant = controller.m_Values->m_ValueArray[parameter];
    if (constant.m_Type != kinemot::kBoolType && constant.m_Type != kinemot::kTriggerType)
        return kTriggerNotABool;
    kinemot::ValueArray& values = *m_DataSet.m_AvatarMemory->m_ControllerMemory->m_Values;
    if (constant.m_Index < values.m_BoolCount)
        values.m_BoolValues[constant.m_Index] = value;
    return kTriggerDone;
}

void Animator::ReportParameterError(int32_t status, const char* name) const
{
    const char* format = nullptr;
    switch (status)
    {
    case kTriggerNoParameter:
        format = "Parameter '%s' does not exist.";
        break;
    case kTriggerDrivenByCurve:
        format = "Parameter '%s' is controlled by a curve.";
        break;
    case kTriggerNotABool:
        format = "Parameter type '%s' does not match.";
        break;
    default:
        return;
    }
    WarningStringObject(FormatString(format, name != nullptr ? name : ""), GetInstanceID());
}

bool Animator::ValidateLayerIndex(int32_t layerIndex)
{
    if (!HasControllerMemory())
        return false;
    const kinemot::ControllerConstant& controller = *m_DataSet.m_ControllerConstant;
    if (layerIndex < 0 || uint32_t(layerIndex) >= controller.m_LayerCount)
    {
        ErrorStringObject("Invalid Layer Index", GetInstanceID());
        return false;
    }
    return controller.m_LayerArray[layerIndex]->m_StateMachineIndex != 0xFFFFFFFFu;
}

bool Animator::FindStateLayer(const kinemot::ControllerConstant& controller, uint32_t stateID,
                              int32_t& layerIndex, int32_t& stateIndex)
{
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const kinemot::LayerConstant& layer = *controller.m_LayerArray[l];
        if (layer.m_StateMachineMotionSetIndex != 0 ||
            layer.m_StateMachineIndex >= controller.m_StateMachineCount)
            continue;
        const int32_t state =
            kinemot::FindStateIndex(*controller.m_StateMachineArray[layer.m_StateMachineIndex], stateID);
        if (state >= 0)
        {
            layerIndex = int32_t(l);
            stateIndex = state;
            return true;
        }
    }
    return false;
}

void Animator::GotoState(int32_t layerIndex, int32_t stateID, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (!HasControllerMemory())
        return;
    const kinemot::ControllerConstant& controller = *m_DataSet.m_ControllerConstant;
    if (layerIndex == -1)
    {
        int32_t stateIndex = -1;
        if (stateID == 0)
            layerIndex = 0;
        else if (!FindStateLayer(controller, uint32_t(stateID), layerIndex, stateIndex))
            ErrorStringObject("Animator.GotoState: State could not be found", GetInstanceID());
    }
    if (!ValidateLayerIndex(layerIndex))
        return;
    const kinemot::LayerConstant& layer = *controller.m_LayerArray[layerIndex];
    const uint32_t machine = layer.m_StateMachineIndex;
    if (machine >= controller.m_StateMachineCount)
    {
        ErrorStringObject("Animator.GotoState: Cannot find statemachine", GetInstanceID());
        return;
    }
    if (layer.m_StateMachineMotionSetIndex != 0)
    {
        ErrorStringObject("Calling Animator.GotoState on Synchronize layer", GetInstanceID());
        return;
    }
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        AnimatorStateInfo current;
        if (GetAnimatorStateInfo(layerIndex, current) &&
            (stateID == current.m_Path || stateID == current.m_Name))
            return;
        normalizedTime = 0.f;
    }
    m_DataSet.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[machine]->m_ActiveGotoState = true;
    kinemot::GotoStateRequest& request = m_DataSet.m_AvatarInput->m_GotoStateInfos[layerIndex];
    request.m_StateID = uint32_t(stateID);
    request.m_StartTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

bool Animator::GetAnimatorStateInfo(int32_t layerIndex, AnimatorStateInfo& info)
{
    if (!ValidateLayerIndex(layerIndex))
        return false;
    const kinemot::ControllerConstant& controller = *m_DataSet.m_ControllerConstant;
    const uint32_t machineIndex = controller.m_LayerArray[layerIndex]->m_StateMachineIndex;
    if (machineIndex >= controller.m_StateMachineCount)
        return false;
    const kinemot::StateMachineConstant& machine = *controller.m_StateMachineArray[machineIndex];
    const kinemot::StateMachineMemory& memory =
        *m_DataSet.m_AvatarMemory->m_ControllerMemory->m_StateMachineMemory[machineIndex];
    const uint32_t k = memory.m_CurrentStateIndex;
    if (k >= machine.m_StateConstantCount)
        return false;
    const kinemot::StateConstant& state = *machine.m_StateConstantArray[k];
    info.m_Name = int32_t(state.m_NameID);
    info.m_Path = int32_t(state.m_PathID);
    info.m_NormalizedTime = memory.m_CurrentStatePreviousTime;
    info.m_Length = memory.m_CurrentStateDuration;
    info.m_Tag = int32_t(state.m_TagID);
    info.m_Loop = state.m_Loop ? 1 : 0;
    return true;
}

// ---- Root motion --------------------------------------------------------------------------------

bool Animator::HasRootMotion() const
{
    const kinemot::AvatarConstant* avatar = m_DataSet.m_AvatarConstant;
    return avatar != nullptr && (IsHuman() || avatar->m_RootMotionBoneIndex != -1);
}

void Animator::ComputeRootMotionDelta()
{
    const AnimatorDataSet& data = m_DataSet;
    const kinemot::AvatarConstant& avatar = *data.m_AvatarConstant;
    const kinemot::animation::RootMotionOutput* motion = data.m_AvatarOutput->m_MotionOutput;
    if (motion == nullptr || !HasRootMotion())
        return;
    kinemot::animation::AvatarMemory* memory = data.m_AvatarMemory;
    using kinemot::math::operator*;
    kinemot::float4 v = motion->m_DX.t;
    if (memory != nullptr)
        v = v * memory->m_AvatarX.s;
    if (IsHuman())
        v = v * avatar.m_Human->m_Scale;
    const kinemot::float4 q = memory != nullptr ? kinemot::math::Normalize4(memory->m_AvatarX.q)
                                                : kinemot::float4{0.f, 0.f, 0.f, 1.f};
    const kinemot::float4 moved = kinemot::math::QuatRotate(q, v);
    m_DeltaPosition = Vector3f(moved.x, moved.y, moved.z);
    const kinemot::float4 turn = kinemot::math::Normalize4(motion->m_DX.q);
    m_DeltaRotation = Quaternionf(turn.x, turn.y, turn.z, turn.w);
    if (memory != nullptr)
        kinemot::animation::CommitAvatarFrame(avatar, *data.m_AvatarOutput, *memory);
}

void Animator::ApplyRootMotion()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !HasControllerMemory())
        return;
    Transform* transform = gameObject->QueryTransform();
    if (transform == nullptr)
        return;
    // The animator messages come inside the manager's pass: their handlers may not destroy the
    // animator, its object or another animator of the pass at once.
    if (gameObject->WillHandleMessage(kOnAnimatorMove))
    {
        MessageData data;
        SendMessageRefusingImmediateDestroy(*gameObject, kOnAnimatorMove, data);
    }
    else if (HasRootMotion() && m_ApplyRootMotion)
        ApplyBuiltinRootMotion();
    else if (HasControllerMemory() && HasAnimatorTransformBindings(*m_DataSet.m_GenericBindings))
        SetAnimatorTransformValues(*m_DataSet.m_GenericBindings,
                                   *m_DataSet.m_AvatarOutput->m_DynamicValuesOutput, *transform);
    // Scripts or physics may have moved the object: the next evaluation starts where it is.
    if (m_DataSet.m_AvatarMemory != nullptr)
    {
        m_DataSet.m_AvatarMemory->m_AvatarX.t = ToFloat4(transform->GetPosition(), 0.f);
        m_DataSet.m_AvatarMemory->m_AvatarX.q = ToFloat4(transform->GetRotation());
    }
}

void Animator::ApplyBuiltinRootMotion()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const kinemot::animation::AvatarMemory* memory = m_DataSet.m_AvatarMemory;
    const kinemot::animation::RootMotionOutput* motion =
        m_DataSet.m_AvatarOutput != nullptr ? m_DataSet.m_AvatarOutput->m_MotionOutput : nullptr;
    AnimatorMoveBuiltinData move;
    move.deltaPosition = m_DeltaPosition;
    const kinemot::float4 q = memory != nullptr ? kinemot::math::Normalize4(memory->m_AvatarX.q)
                                                : kinemot::float4{0.f, 0.f, 0.f, 1.f};
    move.targetRotation = Quaternionf(q.x, q.y, q.z, q.w);
    move.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.f;
    MessageData data;
    data.type = kMessageParameterRootMotion;
    data.data.pointerValue = &move;
    SendMessageRefusingImmediateDestroy(*gameObject, kOnAnimatorMoveBuiltin, data);
    if (move.didApply)
        return;
    const kinemot::float4 t = memory != nullptr ? memory->m_AvatarX.t : kinemot::float4{0.f, 0.f, 0.f, 0.f};
    if (Transform* transform = gameObject->QueryTransform())
        transform->SetPositionAndRotation(Vector3f(t.x, t.y, t.z), move.targetRotation);
}

// ---- Visibility culling -------------------------------------------------------------------------

namespace
{
void CollectCullingRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        if (Component* renderer = gameObject->QueryComponentDerivedFrom(ClassID(Renderer)))
            renderers.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i); child != nullptr && child->GetParent() == &transform)
            CollectCullingRenderers(*child, renderers);
}
} // namespace

void Animator::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animator::RendererEvent, this);
    m_CullingRenderers.clear();
    m_CullingRenderers.shrink_to_fit();
}

void Animator::InitializeVisibilityCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ClearCullingRenderers();
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    if (Transform* transform = gameObject->QueryTransform())
        CollectCullingRenderers(*transform, m_CullingRenderers);
    for (Renderer* renderer : m_CullingRenderers)
        renderer->AddEvent(&Animator::RendererEvent, this);
    if (m_CullingRenderers.empty())
        m_Visible = false;
}

void Animator::RendererEvent(void* userData, Object* sender, int32_t eventCode)
{
    auto* self = static_cast<Animator*>(userData);
    auto anyVisible = [self]
    {
        return std::any_of(self->m_CullingRenderers.begin(), self->m_CullingRenderers.end(),
                           [](const Renderer* renderer) { return renderer->IsVisibleInScene(); });
    };
    switch (eventCode)
    {
    case kBecameVisibleEvent:
        self->SetVisible(true);
        break;
    case kBecameInvisibleEvent:
        self->SetVisible(anyVisible());
        break;
    case kWillDestroyEvent:
    {
        auto& renderers = self->m_CullingRenderers;
        const auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(sender));
        if (found != renderers.end())
        {
            sender->RemoveEvent(&Animator::RendererEvent, self);
            *found = renderers.back();
            renderers.pop_back();
        }
        self->SetVisible(anyVisible());
        break;
    }
    default:
        break;
    }
}

void Animator::SetVisible(bool visible)
{
    const bool becomesVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!becomesVisible || !IsWorldPlaying())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.f;
    if (deltaTime == 0.f || (m_UpdateListIndex == -1 && m_PhysicsListIndex == -1) || !Prepare())
        return;
    // Catch up: the pose is evaluated now rather than a frame late.
    kinemot::animation::AvatarMemory& memory = *m_DataSet.m_AvatarMemory;
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    Animator* self = this;
    BatchUpdate(&self, 1, firstEval, true, deltaTime, 0.f);
}
} // namespace Zemra
