#pragma once
// The playback record of one clip inside one legacy Animation component: the clip, its name
// under that component, its own time, speed, weight, layer and wrap mode, a pending weight
// fade and the cursor through the clip's events. Not an engine object: it has no instance
// ID, is never stored, and is owned by its component, which creates it from its clip list,
// advances it once per update and blends it when it is enabled. Scripts hold it through a
// wrapper (its handle is the record's first field). Main thread only.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Zemra
{
class Animation;

class AnimationState : public TrackedReferenceRecord
{
public:
    enum WrapMode : int32_t
    {
        kDefault = 0,
        kOnce = 1,
        kLoop = 2,
        kPingPong = 4,
        kClampForever = 8,
    };
    enum Flags : uint16_t
    {
        kFading = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kAutoCleanup = 0x0008,
        kOwnsCurves = 0x0010,
        kFadingOutAtEnd = 0x0020,
        kDestroyPending = 0x0040,
        kHasEvents = 0x0080,
        kIsClone = 0x0100,
        kEventCursorMask = 0x0600,
    };
    // Where the next event to fire is.
    enum EventCursor : uint16_t
    {
        kCursorValid = 0x0000,       // the event index is current
        kCursorResync = 0x0200,      // find it again from the wrapped time before firing
        kCursorNoneAhead = 0x0400,   // the last resync found no event in the direction of play
        kCursorHeldAtEvent = 0x0600, // a handler set the speed to 0; the index rests on its event
    };
    // Dirty-mask values the component collects.
    enum DirtyBits : uint32_t
    {
        kRebind = 1,
        kResort = 2,
    };

    AnimationState();
    // Clears the script wrapper (later script access raises "GetRef"), frees owned curves and
    // leaves the clip's state list.
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
              double globalTime);

    void SetTime(float time);
    float GetTime() const { return float(m_Time); }
    double GetTimeDouble() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    // A change of direction makes the event cursor search again; a state held at an event by
    // a handler steps past that event.
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetWrapMode(int32_t mode);
    int32_t GetWrapMode() const { return m_WrapMode; }
    // Enabling a stopped state starts it at the current global time (the pause is not played).
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetLayer(int32_t layer);
    int32_t GetLayer() const { return m_Layer; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    // The range stop (not stop minus start).
    float GetLength() const { return m_Range.second; }
    std::pair<float, float> GetRange() const { return m_Range; }
    float GetStopTime() const { return m_StopTime; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    [[nodiscard]] bool IsFading() const { return (m_Flags & kFading) != 0; }
    float GetFadeRate() const { return m_FadeRate; }
    float GetFadeTarget() const { return m_FadeTarget; }
    [[nodiscard]] bool ShouldStopWhenFaded() const { return (m_Flags & kStopWhenFaded) != 0; }
    [[nodiscard]] bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    [[nodiscard]] bool IsAutoCleanup() const { return (m_Flags & kAutoCleanup) != 0; }
    void SetAutoCleanup() { m_Flags |= kAutoCleanup; }
    [[nodiscard]] bool IsDestroyPending() const { return (m_Flags & kDestroyPending) != 0; }
    void SetDestroyPending() { m_Flags |= kDestroyPending; }

    // Stops playing: time 0, weight kept; a queued clone that was playing asks to be destroyed.
    void Stop();
    // Moves the weight toward target over `length` seconds of global time (a faster fade toward
    // the same target keeps its rate).
    void SetupFade(bool stopWhenFaded, float target, float length);
    void SetWeightImmediate(bool stopWhenFaded, float weight);
    void SetFadeLength(float length) { m_FadeLength = length; }

    // Advances to the global time, firing the clip's events passed on the way (handlers may
    // call anything of this state and its component); true when a fade stopped the state.
    [[nodiscard]] bool UpdateTime(double globalTime, Animation& owner);

    // One more sample at the time a fade stopped the state, applied fully when alone.
    void BeginFinalSample();
    void EndFinalSample();

    // The per-bound-curve table of clip curves (null entries for curves the clip lacks).
    void AllocateCurves(int32_t count);
    void CleanupCurves();
    void ShareCurvesOf(AnimationState& parent);
    const void** GetCurves() const { return m_Curves; }

    uint32_t TakeDirtyMask()
    {
        const uint32_t mask = m_DirtyMask;
        m_DirtyMask = 0;
        return mask;
    }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    int32_t GetEventIndex() const { return m_EventIndex; }

    // The clip-changed callback the Animation class installs on the clips.
    static void ClipChanged(AnimationClip* clip, ClipStateNode& stateList);

private:
    enum class Direction
    {
        Up,
        Down,
    };

    float WrapTime(float time) const;
    double WrapTimeDouble(double time) const;
    void RecomputeStopTime();
    void SetEventCursor(uint16_t cursor) { m_Flags = uint16_t((m_Flags & ~kEventCursorMask) | cursor); }
    uint16_t GetEventCursor() const { return uint16_t(m_Flags & kEventCursorMask); }
    [[nodiscard]] bool UpdateFade(bool snap, float deltaTime);
    [[nodiscard]] bool UpdateFading(float globalDelta);
    // The new wrapped time of an advance to newTime (wrapped time w0 + dt = unwrapped),
    // firing the events passed on the way.
    float AdvanceWrapped(double oldTime, float unwrapped, Animation& owner);
    // False when a handler moved the time, stopped the state or reversed it (stop firing).
    [[nodiscard]] bool FireEvents(Direction direction, float bound, float reference, double base,
                                  bool mirrored, Animation& owner);

    const void** m_Curves;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int32_t m_Layer;
    float m_Speed;
    float m_StopTime;
    float m_FadeLength;
    float m_FadeTarget;
    uint16_t m_Flags;
    int32_t m_EventIndex;
    uint32_t m_DirtyMask;
    int32_t m_WrapMode;
    float m_FadeRate;
    float m_StoppedWrappedTime;
    float m_SavedWeight;
    std::pair<float, float> m_Range;
    AnimationClip* m_Clip;
    ClipStateNode m_ClipNode;
    std::string m_Name;
    std::string m_ParentName;
};
} // namespace Zemra
