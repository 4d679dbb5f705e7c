#include "Runtime/Animation/Clips/Animation.h"

#include "Runtime/Animation/Clips/ClipCurveEditing.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <limits>

namespace Zemra
{
namespace
{
constexpr float kMinSampledWeight = 1e-4f;
constexpr float kInstantFade = 0.001f;
constexpr const char* kQueuedCloneSuffix = " - Queued Clone";
// The Behaviour step that leaves the manager list is not run for this deactivation mode.
constexpr int32_t kDeactivateKeepingState = 1;

bool IsSampled(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kMinSampledWeight;
}

// Remaining play time of the enabled states: the largest over all of them and over one layer.
struct RemainingTimes
{
    float whole = -1.0f;
    float layer = -1.0f;
    int32_t layerOf = 0;
};

void ComputeRemaining(const std::vector<AnimationState*>& states, int32_t layer, RemainingTimes& remaining)
{
    remaining.whole = 0.0f;
    remaining.layer = 0.0f;
    remaining.layerOf = layer;
    for (const AnimationState* state : states)
    {
        if (!state->IsEnabled())
            continue;
        const int32_t mode = state->GetWrapMode();
        const float left = mode == AnimationState::kDefault || mode == AnimationState::kOnce
                               ? state->GetRange().second - state->GetTime()
                               : std::numeric_limits<float>::infinity();
        remaining.whole = std::max(remaining.whole, left);
        if (state->GetLayer() == layer)
            remaining.layer = std::max(remaining.layer, left);
    }
}

// Ends a section in which states may only be marked for destruction.
struct BusySection
{
    explicit BusySection(int32_t& depth) : m_Depth(depth) { ++m_Depth; }
    ~BusySection() { --m_Depth; }
    BusySection(const BusySection&) = delete;
    BusySection& operator=(const BusySection&) = delete;
    int32_t& m_Depth;
};
} // namespace

double GetAnimationGlobalTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(AnimationState::kDefault), m_PlayAutomatically(true),
      m_AnimatePhysics(false), m_Visible(false), m_CullingType(kAlwaysAnimate), m_TransformChangeMask(0),
      m_ActiveStates(), m_ActiveStateCount(0), m_DirtyMask(0), m_ManagerNode(this), m_BusyDepth(0),
      m_DropBoundCurvesWhenIdle(false), m_Sampling(false), m_Walking(false)
{
}

Animation::~Animation()
{
    ClearVisibilityWatch();
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_DeferredDestruction.clear();
    m_Queue.clear();
    ClearBoundCurves();
    m_ManagerNode.RemoveFromList();
}

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedCallback(&AnimationState::ClipChanged);
    CreateLegacyTypeTreeCache();
    LegacyAnimationManager::Initialize();
    RegisterFieldRename("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetClipChangedCallback(nullptr);
    LegacyAnimationManager::Cleanup();
    DestroyLegacyTypeTreeCache();
}

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kSimpleEditorMask);
    transfer.Transfer(m_Animations, "m_Animations", kSimpleEditorMask);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kSimpleEditorMask);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    // 0 always, 1 by renderers; 2 and 3 are the former culling by bounds.
    CheckedTransfer(transfer, m_CullingType, "m_CullingType", int32_t(kAlwaysAnimate), int32_t(3));
    // Former "based on user bounds" and "based on clip bounds" culling: by renderers here.
    if constexpr (TransferFunction::IsReading())
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = kBasedOnRenderers;
}

ZEMRA_IMPLEMENT_SERIALIZE(Animation)

// ---- Life cycle ---------------------------------------------------------------------------------

void Animation::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    ClearVisibilityWatch();
    if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RebuildVisibilityWatch();
    const int32_t wakeModes =
        kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    if (m_PlayAutomatically && (mode & wakeModes) != 0 && IsActive() && IsWorldPlaying())
        (void)PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(int32_t mode)
{
    if (mode == kDeactivateKeepingState)
        return;
    StopAllStates();
    ClearBoundCurves();
    m_DirtyMask |= kRebind;
}

void Animation::AddToManager()
{
    m_ManagerNode.RemoveFromList();
    LegacyAnimationManager* manager = LegacyAnimationManager::Get();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || !gameObject->IsActive())
        return;
    if (!IsWorldPlaying())
    {
        manager->AddToPerFrameList(m_ManagerNode);
        return;
    }
    if (!GetEnabled() || (m_CullingType != kAlwaysAnimate && !m_Visible) || m_States.empty())
        return;
    if (m_AnimatePhysics)
        manager->AddToFixedStepList(m_ManagerNode);
    else
        manager->AddToPerFrameList(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    if (m_ManagerNode.IsInList())
        AddToManager();
}

void Animation::SetCullingType(int32_t type)
{
    m_CullingType = type;
    ClearVisibilityWatch();
    if (m_CullingType == kBasedOnRenderers && !m_States.empty())
        RebuildVisibilityWatch();
    else if (IsAddedToManager())
        AddToManager();
}

// ---- States -------------------------------------------------------------------------------------

bool Animation::IsLegacyClip(AnimationClip* clip) const
{
    if (clip == nullptr)
        return false;
    if (clip->GetAnimationType() == AnimationClip::kLegacy)
        return true;
    WarningStringObject(
        FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as "
                     "Legacy.",
                     clip->GetName(), GetName()),
        clip->GetInstanceID());
    return false;
}

int32_t Animation::WrapModeFor(const AnimationClip& clip) const
{
    return clip.GetWrapMode() != AnimationState::kDefault ? clip.GetWrapMode() : m_WrapMode;
}

AnimationState* Animation::NewState(const std::string& name, AnimationClip* clip, int32_t wrapMode,
                                    bool isClone)
{
    auto* state = new AnimationState();
    m_States.push_back(state);
    state->Init(name, clip, wrapMode, isClone, GetAnimationGlobalTime());
    return state;
}

void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        if (IsLegacyClip(clip))
            NewState(clip->GetName(), clip, WrapModeFor(*clip), false);
    }
    if (m_CullingType == kBasedOnRenderers)
        RebuildVisibilityWatch();
    m_DirtyMask |= kRebind;
    AddToManager();
}

int32_t Animation::GetStateCount()
{
    BuildAnimationStates();
    return int32_t(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int32_t index)
{
    BuildAnimationStates();
    return index >= 0 && index < int32_t(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name && !state->IsDestroyPending())
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateByClip(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip && !state->IsDestroyPending())
            return state;
    return nullptr;
}

void Animation::RemoveQueueEntriesOf(const AnimationState* state)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [state](const QueuedAnimation& entry) { return entry.state == state; }),
                  m_Queue.end());
}

void Animation::DestroyState(AnimationState* state)
{
    if (m_BusyDepth > 0)
    {
        // A handler or an awoken script called in while this component walks or samples its
        // states: the state stops and goes when that is over.
        state->SetEnabled(false);
        state->SetDestroyPending();
        RemoveQueueEntriesOf(state);
        if (std::find(m_DeferredDestruction.begin(), m_DeferredDestruction.end(), state) ==
            m_DeferredDestruction.end())
            m_DeferredDestruction.push_back(state);
        return;
    }
    const auto found = std::find(m_States.begin(), m_States.end(), state);
    if (found != m_States.end())
        m_States.erase(found);
    RemoveQueueEntriesOf(state);
    m_ActiveStateCount = 0;
    m_DirtyMask |= kResort;
    delete state;
}

void Animation::DestroyDeferredStates()
{
    std::vector<AnimationState*> deferred;
    deferred.swap(m_DeferredDestruction);
    for (AnimationState* state : deferred)
        DestroyState(state);
}

void Animation::ClearBoundCurves()
{
    if (m_Sampling)
    {
        m_DropBoundCurvesWhenIdle = true;
        m_DirtyMask |= kRebind;
        return;
    }
    m_DropBoundCurvesWhenIdle = false;
    std::vector<LegacyBoundCurve>().swap(m_BoundCurves);
    m_BoundCurvesCheckedAt = kBoundCurvesUnchecked;
    m_AffectedTransforms.clear();
    m_ActiveStateCount = 0;
}

void Animation::StopAllStates()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_Queue.clear();
}

// ---- Playing ------------------------------------------------------------------------------------

void Animation::CrossFadeState(AnimationState* target, int32_t mode, bool clearQueue, float fadeLength)
{
    const bool allLayers = (mode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != target->GetLayer())
            continue;
        if (state == target)
        {
            found = true;
            state->SetEnabled(true);
            if (fadeLength > kInstantFade)
                state->SetupFade(false, 1.0f, fadeLength);
            else
                state->SetWeightImmediate(false, 1.0f);
            state->SetFadeLength(fadeLength);
        }
        else if (fadeLength > kInstantFade)
            state->SetupFade(true, 0.0f, fadeLength);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (clearQueue)
    {
        std::vector<QueuedAnimation> kept;
        for (const QueuedAnimation& entry : m_Queue)
        {
            if (allLayers || entry.state->GetLayer() == target->GetLayer())
            {
                entry.state->Stop();
                entry.state->SetAutoCleanup();
                entry.state->SetDestroyPending();
            }
            else
                kept.push_back(entry);
        }
        m_Queue.swap(kept);
    }
    if (!found)
        ErrorStringObject(
            FormatString("The animation state %s could not be played because it is not attached to the "
                         "animation component!\nYou have to provide an animation state that is "
                         "attached to the same animation component.",
                         target->GetName().c_str()),
            GetInstanceID());
}

void Animation::QueueClone(AnimationState& source)
{
    AnimationState* clone =
        NewState(source.GetName() + kQueuedCloneSuffix, source.GetClip(), source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurvesOf(source);
    clone->ClearDirtyMask();
    m_DirtyMask |= kResort;
    clone->SetAutoCleanup();
    m_Queue.push_back({kStopSameLayer, 0.0f, clone});
}

namespace
{
void LogStateNotFound(const std::string& name, int32_t instanceID)
{
    ErrorStringObject(
        FormatString("The animation state %s could not be played because it couldn't be found!\nPlease "
                     "attach an animation clip with the name '%s' or call this function only for "
                     "existing animations.",
                     name.c_str(), name.c_str()),
        instanceID);
}
} // namespace

bool Animation::Play(const std::string& name, int32_t mode)
{
    ASSERT_MAIN_THREAD("Animation::Play");
    if (mode != kQueueAfterOthers)
    {
        CrossFade(name, 0.0f, mode);
        return true;
    }
    if (AnimationState* state = GetState(name))
        QueueClone(*state);
    else
        LogStateNotFound(name, GetInstanceID());
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, int32_t mode)
{
    if (AnimationState* state = GetState(name))
        CrossFadeState(state, mode, true, fadeLength);
    else
        LogStateNotFound(name, GetInstanceID());
}

bool Animation::PlayDefaultAnimation(int32_t mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetStateByClip(clip);
    if (state == nullptr)
    {
        DebugStringToFile("Default clip could not be found in attached animations list.", __LINE__,
                          LogModeLog, GetInstanceID());
        return false;
    }
    if (mode == kQueueAfterOthers)
        QueueClone(*state);
    else
        CrossFadeState(state, mode, true, 0.0f);
    return true;
}

bool Animation::IsPlaying(const std::string& name)
{
    if (AnimationState* state = GetState(name); state != nullptr && state->IsEnabled())
        return true;
    for (const AnimationState* state : m_States)
        if (state->IsClone() && state->GetParentName() == name && state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingAny() const
{
    return std::any_of(m_States.begin(), m_States.end(),
                       [](const AnimationState* state) { return state->IsEnabled(); });
}

void Animation::AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame,
                        int32_t lastFrame, bool addLoopFrame)
{
    if (!IsLegacyClip(clip))
        return;
    const bool cut = firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame || addLoopFrame;
    if (cut || newName != clip->GetName())
    {
        AnimationClip* copy = CreateObjectFromCode<AnimationClip>(kMemAnimation);
        if (copy == nullptr)
            return;
        CopySerializedObject(*clip, *copy);
        copy->SetName(newName.c_str());
        if (cut)
        {
            const float rate = clip->GetSampleRate();
            copy->ClearCurves();
            CopyAnimationClipRange(*clip, *copy, addLoopFrame, float(firstFrame) / rate,
                                   float(lastFrame) / rate);
        }
        clip = copy;
    }
    const auto named = std::find_if(m_Animations.begin(), m_Animations.end(),
                                    [&](const PPtr<AnimationClip>& entry)
                                    {
                                        const AnimationClip* existing = entry;
                                        return existing != nullptr && newName == existing->GetName();
                                    });
    if (named != m_Animations.end())
        *named = clip;
    else
        m_Animations.push_back(clip);
    if (m_States.empty())
        return;
    m_DirtyMask |= kRebind;
    if (AnimationState* replaced = GetState(newName))
        DestroyState(replaced);
    NewState(newName, clip, WrapModeFor(*clip), false);
}

// ---- Update -------------------------------------------------------------------------------------

void Animation::ProcessQueue(bool& started)
{
    RemainingTimes remaining;
    for (size_t index = 0; index < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[index];
        const int32_t layer = entry.state->GetLayer();
        float left;
        if ((entry.playMode & kStopAll) != 0)
        {
            if (remaining.whole < 0.0f)
                ComputeRemaining(m_States, layer, remaining);
            left = remaining.whole;
        }
        else
        {
            if (remaining.layer < 0.0f || remaining.layerOf != layer)
                ComputeRemaining(m_States, layer, remaining);
            left = remaining.layer;
        }
        if (entry.fadeLength < left)
        {
            ++index;
            continue;
        }
        CrossFadeState(entry.state, entry.playMode, false, entry.fadeLength);
        m_Queue.erase(m_Queue.begin() + std::ptrdiff_t(index));
        started = true;
        remaining = RemainingTimes();
    }
}

void Animation::UpdateAnimation(double globalTime)
{
    // An update reached again from inside this one (a handler making a renderer visible) would
    // walk the list under the outer walk: the outer one covers it.
    if (m_BusyDepth > 0)
        return;
    bool needSample = false;
    // Stopped states, each once; small components keep the list on the stack.
    constexpr size_t kInlineStopped = 64;
    AnimationState* inlineStopped[kInlineStopped];
    std::vector<AnimationState*> heapStopped;
    size_t stoppedCount = 0;
    const auto addStopped = [&](AnimationState* state)
    {
        if (stoppedCount < kInlineStopped)
            inlineStopped[stoppedCount] = state;
        else
        {
            if (heapStopped.empty())
                heapStopped.assign(inlineStopped, inlineStopped + kInlineStopped);
            heapStopped.push_back(state);
        }
        ++stoppedCount;
    };
    const auto stoppedAt = [&](size_t i)
    { return stoppedCount <= kInlineStopped ? inlineStopped[i] : heapStopped[i]; };
    {
        BusySection busy(m_BusyDepth);
        m_Walking = true;
        // States appended by handlers during the walk are walked too.
        for (size_t index = 0; index < m_States.size();)
        {
            AnimationState* state = m_States[index];
            if (state->IsEnabled() && state->UpdateTime(globalTime, *this) && !state->IsDestroyPending())
                addStopped(state);
            if (IsSampled(*state))
                needSample = true;
            m_DirtyMask |= state->TakeDirtyMask();
            if (state->IsDestroyPending())
            {
                m_DeferredDestruction.erase(
                    std::remove(m_DeferredDestruction.begin(), m_DeferredDestruction.end(), state),
                    m_DeferredDestruction.end());
                m_States.erase(m_States.begin() + std::ptrdiff_t(index));
                RemoveQueueEntriesOf(state);
                m_DirtyMask |= kResort;
                m_ActiveStateCount = 0;
                delete state;
                continue;
            }
            ++index;
        }
        m_Walking = false;
        bool started = false;
        ProcessQueue(started);
        needSample = needSample || started;
        for (size_t i = 0; i < stoppedCount; ++i)
            stoppedAt(i)->BeginFinalSample();
        needSample = needSample || stoppedCount > 0;
        if (needSample)
        {
            SampleInternal();
            for (size_t i = 0; i < stoppedCount; ++i)
                stoppedAt(i)->EndFinalSample();
        }
    }
    DestroyDeferredStates();
}

void Animation::Sample()
{
    bool needSample = false;
    for (AnimationState* state : m_States)
    {
        if (IsSampled(*state))
            needSample = true;
        m_DirtyMask |= state->TakeDirtyMask();
    }
    if (!needSample)
        return;
    {
        BusySection busy(m_BusyDepth);
        SampleInternal();
    }
    if (m_BusyDepth == 0)
        DestroyDeferredStates();
}

// ---- Culling ------------------------------------------------------------------------------------

namespace
{
void CollectFirstRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (GameObject* gameObject = transform.GetGameObjectPtr())
        if (Component* renderer = gameObject->QueryComponentDerivedFrom(ClassID(Renderer)))
            renderers.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectFirstRenderers(*child, renderers);
}
} // namespace

void Animation::ClearVisibilityWatch()
{
    for (Renderer* renderer : m_WatchedRenderers)
        renderer->RemoveEvent(&Animation::RendererEvent, this);
    m_WatchedRenderers.clear();
}

void Animation::RebuildVisibilityWatch()
{
    ClearVisibilityWatch();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (root != nullptr)
        CollectFirstRenderers(*root, m_WatchedRenderers);
    for (Renderer* renderer : m_WatchedRenderers)
        renderer->AddEvent(&Animation::RendererEvent, this);
    RecomputeVisibility();
}

void Animation::RecomputeVisibility()
{
    ApplyVisibility(std::any_of(m_WatchedRenderers.begin(), m_WatchedRenderers.end(),
                                [](const Renderer* renderer) { return renderer->IsVisibleInScene(); }));
}

void Animation::ApplyVisibility(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasListed = m_ManagerNode.IsInList();
    AddToManager();
    if (!wasListed && m_ManagerNode.IsInList())
        UpdateAnimation(GetAnimationGlobalTime());
}

void Animation::RendererEvent(void* userData, Object* sender, int32_t eventCode)
{
    auto* self = static_cast<Animation*>(userData);
    switch (eventCode)
    {
    case kBecameVisibleEvent:
        self->ApplyVisibility(true);
        break;
    case kBecameInvisibleEvent:
        self->RecomputeVisibility();
        break;
    case kWillDestroyEvent:
    {
        auto& watched = self->m_WatchedRenderers;
        const auto found = std::find(watched.begin(), watched.end(), static_cast<Renderer*>(sender));
        if (found != watched.end())
        {
            sender->RemoveEvent(&Animation::RendererEvent, self);
            *found = watched.back();
            watched.pop_back();
        }
        self->RecomputeVisibility();
        break;
    }
    default:
        break;
    }
}
} // namespace Zemra
