#pragma once
// The legacy keyframe animation component: a list of clips and a default clip, one
// AnimationState per clip (made on first use), played, cross-faded and queued by name on
// request of scripts. The legacy animation manager updates it once per frame (or once per
// fixed step with m_AnimatePhysics): its enabled states advance and are blended onto the
// transforms and properties of its game object's hierarchy. Only legacy clips play here.
// Main thread only.

#include "Runtime/Animation/Clips/AnimationState.h"
#include "Runtime/Animation/Clips/LegacyAnimationManager.h"
#include "Runtime/Animation/Clips/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
class Renderer;

// The time manager's current time (the fixed-step time inside a fixed step); 0 without one.
double GetAnimationGlobalTime();

class Animation : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Animation, Animation, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // Only bit 0x4 is tested (all layers); Play with 1 queues instead.
    enum PlayMode : int32_t
    {
        kStopSameLayer = 0,
        kQueueAfterOthers = 1,
        kStopAll = 4,
    };
    enum CullingType : int32_t
    {
        kAlwaysAnimate = 0,
        kBasedOnRenderers = 1,
    };
    // The sampler handles this many contributing states with one mask word per bound curve.
    static constexpr int32_t kMaxActiveStates = 32;
    static constexpr int32_t kNoFirstFrame = INT32_MIN;
    static constexpr int32_t kNoLastFrame = INT32_MAX;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    // The clip-changed callback, the manager and the field renames; undone at clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    // Stops everything and drops the bound curves (any mode but 1); stays in its manager list.
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Mode 1 queues a clone of the named state; any other mode cross-fades with length 0.
    // Always true, also when the state is missing (that is logged).
    [[nodiscard]] bool Play(const std::string& name, int32_t mode);
    void CrossFade(const std::string& name, float fadeLength, int32_t mode);
    // True when the default clip's state was started or queued.
    [[nodiscard]] bool PlayDefaultAnimation(int32_t mode);
    // The named state, or a queued clone of it, is playing.
    [[nodiscard]] bool IsPlaying(const std::string& name);
    [[nodiscard]] bool IsPlayingAny() const;
    // Applies the states at their current times (nothing advances, no event fires).
    void Sample();
    // Adds the clip under a name (a copy when renamed or cut to frames, closed into a loop when
    // asked), replacing a clip and state of that name.
    void AddClip(AnimationClip* clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    int32_t GetStateCount();
    // Null outside 0 .. count - 1.
    AnimationState* GetStateAtIndex(int32_t index);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetStateByClip(AnimationClip* clip);
    void BuildAnimationStates();

    // One update at the global time: advance, destroy what asked for it, start queued states,
    // sample (with a last sample of the states that stopped).
    void UpdateAnimation(double globalTime);

    // Fields.
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    [[nodiscard]] bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    [[nodiscard]] bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int32_t GetCullingType() const { return m_CullingType; }
    void SetCullingType(int32_t type);
    [[nodiscard]] bool IsVisible() const { return m_Visible; }
    AnimationClip* GetClip() const { return m_Animation; }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    const std::vector<LegacyBoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAffectedTransforms() const { return m_AffectedTransforms; }
    int32_t GetQueuedCount() const { return int32_t(m_Queue.size()); }
    AnimationManagerNode& GetManagerNode() { return m_ManagerNode; }

private:
    struct QueuedAnimation
    {
        int32_t playMode;
        float fadeLength;
        AnimationState* state;
    };
    enum DirtyBits : uint32_t
    {
        kRebind = 1,
        kResort = 2,
    };

    AnimationState* NewState(const std::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone);
    int32_t WrapModeFor(const AnimationClip& clip) const;
    // Refuses null clips silently and non-legacy clips with a warning.
    [[nodiscard]] bool IsLegacyClip(AnimationClip* clip) const;
    void CrossFadeState(AnimationState* state, int32_t mode, bool clearQueue, float fadeLength);
    // A clone of the state started after the states before it on its layer have finished.
    void QueueClone(AnimationState& source);
    void StopAllStates();
    // Destroys a state and removes it everywhere; while the component is updating or sampling,
    // the state is only stopped and marked, and destroyed when that is over.
    void DestroyState(AnimationState* state);
    void DestroyDeferredStates();
    void RemoveQueueEntriesOf(const AnimationState* state);
    void ProcessQueue(bool& started);
    void ClearBoundCurves();

    // Sampling and blending (AnimationSampling.cpp).
    void SampleInternal();
    void ValidateBoundCurves();
    void Rebind();
    void SortStates();
    // -1: more than 32 contributing states.
    int32_t UpdateActiveStates();
    void BlendMasked(int32_t activeCount);
    void BlendGeneral();
    void SendTransformNotifications();

    // Culling by the visibility of the hierarchy's renderers.
    void RebuildVisibilityWatch();
    void ClearVisibilityWatch();
    void RecomputeVisibility();
    void ApplyVisibility(bool visible);
    static void RendererEvent(void* userData, Object* sender, int32_t eventCode);

    int32_t m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    bool m_Visible;
    int32_t m_CullingType;
    std::vector<Transform*> m_AffectedTransforms;
    uint32_t m_TransformChangeMask;
    std::vector<Renderer*> m_WatchedRenderers;
    std::vector<LegacyBoundCurve> m_BoundCurves;
    // The instance-ID table's erase count when every bound curve's target was last found alive
    // (kBoundCurvesUnchecked once they are bound again or dropped): while the count stays the
    // same, no target can have gone, and the targets are not looked up again.
    static constexpr uint64_t kBoundCurvesUnchecked = ~uint64_t(0);
    uint64_t m_BoundCurvesCheckedAt = kBoundCurvesUnchecked;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int32_t m_ActiveStateCount;
    uint32_t m_DirtyMask;
    AnimationManagerNode m_ManagerNode;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    // Updating or sampling (handlers and awoken scripts may call back in): states are then
    // destroyed afterwards; bound curves dropped while sampling are dropped after the pass.
    int32_t m_BusyDepth;
    std::vector<AnimationState*> m_DeferredDestruction;
    bool m_DropBoundCurvesWhenIdle;
    // A sampling pass is running (a script it wakes may ask for another: that one is skipped).
    bool m_Sampling;
    // The update's walk is running: the states keep their order until it is over.
    bool m_Walking;
};
} // namespace Zemra
