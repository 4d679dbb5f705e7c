#include "Runtime/Animation/Clips/AnimationState.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Zemra
{
namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A fade whose rate is below this in magnitude would never arrive: it snaps instead.
constexpr float kMinFadeRate = 1e-4f;
constexpr float kSnapFadeRate = 100000.0f;
// Added to negative quotients before truncation (a floor that tolerates a last bit).
constexpr double kNegativeCycleBias = -0.99999994;
// The weight of a state in its final sample: the float of bits 0x38D1ECC8, just above the
// 1e-4 below which a state is not sampled.
constexpr uint32_t kFinalSampleWeightBits = 0x38D1ECC8u;

int SignOf(float value)
{
    return value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
}

// The ping-pong cycle of a time: how many whole lengths it lies past the range start.
int64_t CycleOf(double time, float start, float length)
{
    if (!(length > 0.0f))
        return 0;
    double quotient = (time - double(start)) / double(length);
    if (quotient < 0.0)
        quotient += kNegativeCycleBias;
    // Far beyond any playable time; keeps the conversion defined.
    quotient = std::clamp(quotient, -1e15, 1e15);
    return std::isnan(quotient) ? 0 : int64_t(quotient);
}

float FinalSampleWeight()
{
    float weight;
    std::memcpy(&weight, &kFinalSampleWeightBits, sizeof(weight));
    return weight;
}
} // namespace

AnimationState::AnimationState()
    : m_Curves(nullptr), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0), m_LastGlobalTime(0.0), m_Layer(0),
      m_Speed(1.0f), m_StopTime(0.0f), m_FadeLength(0.0f), m_FadeTarget(0.0f), m_Flags(0), m_EventIndex(-1),
      m_DirtyMask(0), m_WrapMode(kDefault), m_FadeRate(0.0f), m_StoppedWrappedTime(0.0f), m_SavedWeight(0.0f),
      m_Range(0.0f, 0.0f), m_Clip(nullptr), m_ClipNode(this)
{
    scriptingHandle = 0;
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_Name.clear();
    CleanupCurves();
    m_ClipNode.RemoveFromList();
    if (scriptingHandle != 0)
    {
        const auto handle = zrt::GCHandle(uint32_t(scriptingHandle));
        if (zrt::Object* wrapper = Scripting::GCHandleGetTarget(handle))
            *reinterpret_cast<AnimationState**>(reinterpret_cast<char*>(wrapper) + sizeof(zrt::Object)) =
                nullptr;
        Scripting::GCHandleFree(handle);
        scriptingHandle = 0;
    }
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    m_Clip = clip;
    m_Flags = uint16_t((m_Flags & ~(kIsClone | kHasEvents)) | (isClone ? kIsClone : 0));
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipNode.InsertAtEnd(clip->GetStateList());
        m_Name = name;
        if (clip->HasAnimationEvents())
            m_Flags |= kHasEvents;
    }
    m_Weight = 0.0f;
    m_FadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_Flags &= uint16_t(kOwnsCurves | kHasEvents | kIsClone);
    SetEventCursor(kCursorResync);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventCursor(kCursorResync);
    m_DirtyMask = kRebind | kResort;
}

float AnimationState::WrapTime(float time) const
{
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const bool clamps = m_WrapMode == kOnce || m_WrapMode == kClampForever;
    if (time >= stop)
    {
        if (clamps)
            return stop;
    }
    else if (time < start)
    {
        if (clamps)
            return start;
    }
    else
        return time;
    // An empty range has no cycle to wrap into.
    if ((m_WrapMode == kLoop || m_WrapMode == kPingPong) && !(length > 0.0f))
        return start;
    if (m_WrapMode == kLoop)
        return start + (time - start) - length * std::floor((time - start) / length);
    if (m_WrapMode == kPingPong)
    {
        const float u = (time - start) - 2.0f * length * std::floor((time - start) / (2.0f * length));
        return start + (length - std::fabs(u - length));
    }
    return time;
}

double AnimationState::WrapTimeDouble(double time) const
{
    const double start = m_Range.first;
    const double stop = m_Range.second;
    const double length = stop - start;
    if (m_WrapMode != kLoop || (time >= start && time < stop))
        return WrapTime(float(time));
    if (!(length > 0.0))
        return start;
    return start + (time - start) - length * std::floor((time - start) / length);
}

void AnimationState::RecomputeStopTime()
{
    const bool ends = m_WrapMode == kDefault || m_WrapMode == kOnce;
    if (m_Speed >= 0.0f)
        m_StopTime = ends ? m_Range.second : kInfinity;
    else
        m_StopTime = ends ? m_Range.first : -kInfinity;
}

void AnimationState::SetTime(float time)
{
    // A time that is no finite number has no place in the clip: the state keeps its own.
    if (!std::isfinite(time))
        return;
    m_Time = time;
    m_WrappedTime = WrapTime(time);
    SetEventCursor(kCursorResync);
}

void AnimationState::SetSpeed(float speed)
{
    if (GetEventCursor() == kCursorHeldAtEvent && speed != 0.0f)
    {
        int step = speed > 0.0f ? 1 : -1;
        if (m_WrapMode == kPingPong &&
            (CycleOf(m_Time, m_Range.first, m_Range.second - m_Range.first) & 1) != 0)
            step = -step;
        SetEventCursor(kCursorValid);
        m_EventIndex += step;
    }
    else if (GetEventCursor() != kCursorHeldAtEvent && SignOf(m_Speed) != SignOf(speed))
        SetEventCursor(kCursorResync);
    m_Speed = speed;
    RecomputeStopTime();
}

void AnimationState::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled())
        m_LastGlobalTime = GetAnimationGlobalTime();
    m_Flags = uint16_t(enabled ? (m_Flags | kEnabled) : (m_Flags & ~kEnabled));
}

void AnimationState::SetLayer(int32_t layer)
{
    m_Layer = layer;
    m_DirtyMask |= kResort;
}

void AnimationState::Stop()
{
    if (IsEnabled() && IsAutoCleanup())
        m_Flags |= kDestroyPending;
    m_Flags &= uint16_t(~(kEnabled | kFading | kStopWhenFaded));
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    SetEventCursor(kCursorResync);
}

void AnimationState::SetupFade(bool stopWhenFaded, float target, float length)
{
    const float rate =
        double(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    const bool keepRunning =
        IsFading() && std::fabs(m_FadeTarget - target) < 1e-4f && std::fabs(m_FadeRate) > std::fabs(rate);
    if (!keepRunning)
        m_FadeRate = rate;
    if (std::fabs(m_FadeRate) < kMinFadeRate)
        m_FadeRate = kSnapFadeRate;
    m_FadeTarget = target;
    m_Flags |= kFading;
    m_Flags = uint16_t(stopWhenFaded ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded));
    m_Flags &= uint16_t(~kFadingOutAtEnd);
}

void AnimationState::SetWeightImmediate(bool stopWhenFaded, float weight)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFading | kFadingOutAtEnd));
    m_Flags = uint16_t(stopWhenFaded ? (m_Flags | kStopWhenFaded) : (m_Flags & ~kStopWhenFaded));
}

bool AnimationState::UpdateFade(bool snap, float deltaTime)
{
    m_Weight += m_FadeRate * deltaTime;
    const bool arrived = snap || (m_FadeRate > 0.0f && m_Weight > m_FadeTarget) ||
                         (m_FadeRate <= 0.0f && m_Weight < m_FadeTarget);
    if (!arrived)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= uint16_t(~(kFading | kFadingOutAtEnd));
    if (!ShouldStopWhenFaded())
        return false;
    m_StoppedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float globalDelta)
{
    bool result = false;
    if ((m_Flags & kFadingOutAtEnd) == 0 && (m_WrapMode == kDefault || m_WrapMode == kOnce))
    {
        const float overshoot = m_Speed >= 0.0f ? float(m_Time - (double(m_StopTime) - double(m_FadeLength)))
                                                : float((double(m_StopTime) + double(m_FadeLength)) - m_Time);
        if (overshoot > 0.0f)
        {
            SetupFade(true, 0.0f, m_FadeLength);
            m_Flags |= kFadingOutAtEnd;
            result = UpdateFade(m_FadeLength == 0.0f, overshoot);
        }
    }
    if (IsFading())
        return UpdateFade(false, globalDelta);
    return result;
}

bool AnimationState::UpdateTime(double globalTime, Animation& owner)
{
    const float globalDelta = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = m_Speed * globalDelta;
    // A speed that is no finite number (NaN, or infinite) makes no step to take: the time holds.
    if (delta != 0.0f && std::isfinite(delta))
    {
        const double oldTime = m_Time;
        const float oldWrapped = m_WrappedTime;
        m_Time += delta;
        const float wrapped = AdvanceWrapped(oldTime, oldWrapped + delta, owner);
        // A handler that set the time keeps its time.
        if (m_WrappedTime == oldWrapped)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(globalDelta);
}

float AnimationState::AdvanceWrapped(double oldTime, float unwrapped, Animation& owner)
{
    const double newTime = m_Time;
    const float start = m_Range.first;
    const float stop = m_Range.second;
    const float length = stop - start;
    const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
    const Direction forward = m_Speed >= 0.0f ? Direction::Up : Direction::Down;
    switch (m_WrapMode)
    {
    case kDefault:
        if (events)
            (void)FireEvents(forward, unwrapped, start, start, false, owner);
        return unwrapped;
    case kOnce:
    case kClampForever:
    {
        const float clamped = float(std::clamp(newTime, double(start), double(stop)));
        if (events)
            (void)FireEvents(forward, float(newTime), start, start, false, owner);
        return clamped;
    }
    case kLoop:
    {
        if (unwrapped >= start && unwrapped < stop)
        {
            if (events)
                (void)FireEvents(forward, unwrapped, start, newTime - (unwrapped - start), false, owner);
            return unwrapped;
        }
        const float wrapped = float(WrapTimeDouble(newTime));
        if (!events)
            return wrapped;
        const int32_t eventCount = int32_t(m_Clip->GetEvents().size());
        if (unwrapped >= stop)
        {
            const double base = newTime - (wrapped - start) - length;
            if (FireEvents(forward, stop, start, base, false, owner))
            {
                m_EventIndex = 0;
                SetEventCursor(kCursorValid);
                (void)FireEvents(forward, wrapped, start, base + length, false, owner);
            }
        }
        else
        {
            const double base = newTime + (stop - wrapped);
            if (FireEvents(forward, start, start, base, false, owner))
            {
                m_EventIndex = eventCount - 1;
                SetEventCursor(kCursorValid);
                (void)FireEvents(forward, wrapped, start, base - length, false, owner);
            }
        }
        return wrapped;
    }
    case kPingPong:
    {
        const float wrapped = WrapTime(float(newTime));
        if (!events)
            return wrapped;
        const int64_t oldCycle = CycleOf(oldTime, start, length);
        const int64_t newCycle = CycleOf(newTime, start, length);
        const bool forwardInCycle = (m_Speed >= 0.0f) != ((newCycle & 1) != 0);
        const Direction direction = forwardInCycle ? Direction::Up : Direction::Down;
        const bool backwards = m_Speed < 0.0f;
        if (oldCycle == newCycle)
            (void)FireEvents(direction, wrapped, start, newTime - (wrapped - start), false, owner);
        else if (direction == Direction::Down)
        {
            // The bounce was at the stop end.
            const double base = backwards ? newTime + (stop - wrapped) : newTime - (stop - wrapped);
            if (FireEvents(Direction::Up, stop, stop, base, backwards, owner))
            {
                const auto& clipEvents = m_Clip->GetEvents();
                const int32_t eventCount = int32_t(clipEvents.size());
                m_EventIndex =
                    eventCount > 0 && clipEvents.back().time == stop ? eventCount - 2 : eventCount - 1;
                SetEventCursor(kCursorValid);
                (void)FireEvents(Direction::Down, wrapped, start, base, !backwards, owner);
            }
        }
        else
        {
            // The bounce was at the start end.
            const double base = backwards ? newTime + (wrapped - start) : newTime - (wrapped - start);
            if (FireEvents(Direction::Down, start, start, base, !backwards, owner))
            {
                const auto& clipEvents = m_Clip->GetEvents();
                m_EventIndex = !clipEvents.empty() && clipEvents.front().time == start ? 1 : 0;
                SetEventCursor(kCursorValid);
                (void)FireEvents(Direction::Up, wrapped, stop, base, backwards, owner);
            }
        }
        return wrapped;
    }
    default:
        ErrorStringObject("Unknown wrapMode", owner.GetInstanceID());
        return unwrapped;
    }
}

bool AnimationState::FireEvents(Direction direction, float bound, float reference, double base, bool mirrored,
                                Animation& owner)
{
    const bool up = direction == Direction::Up;
    if (m_Clip == nullptr)
        return true;
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        if (GetEventCursor() == kCursorResync)
        {
            int32_t found = -1;
            if (up)
            {
                for (int32_t i = 0; i < int32_t(events.size()) && found < 0; ++i)
                    if (events[size_t(i)].time >= m_WrappedTime)
                        found = i;
            }
            else
            {
                for (int32_t i = int32_t(events.size()) - 1; i >= 0 && found < 0; --i)
                    if (events[size_t(i)].time <= m_WrappedTime)
                        found = i;
            }
            if (found >= 0)
            {
                m_EventIndex = found;
                SetEventCursor(kCursorValid);
            }
            else
                SetEventCursor(kCursorNoneAhead);
        }
    }
    if (m_EventIndex < 0)
        return true;
    const float speedAtEntry = m_Speed;
    const float wrappedAtEntry = m_WrappedTime;
    // The clip outlives the call (immediate destruction is refused while handlers run), but a
    // handler may replace the list's contents; the index is checked against it each time.
    while (m_Clip != nullptr && m_EventIndex < int32_t(m_Clip->GetEvents().size()))
    {
        AnimationEvent& event = m_Clip->GetEvents()[size_t(m_EventIndex)];
        if ((up && event.time > bound) || (!up && event.time < bound))
            return true;
        const float eventTime = event.time;
        (void)FireAnimationEvent(event, this, owner);
        if (GetEventCursor() == kCursorResync)
        {
            if (SignOf(m_Speed) == SignOf(speedAtEntry) || m_WrappedTime != wrappedAtEntry)
                return false;
            // The handler reversed the direction without moving the time: play on from the event.
            const double offset = double(eventTime) - double(reference);
            m_Time = base + (mirrored ? -offset : offset);
            m_WrappedTime = eventTime;
            if (m_Speed == 0.0f)
                SetEventCursor(kCursorHeldAtEvent);
            else
            {
                m_EventIndex += up ? -1 : 1;
                SetEventCursor(kCursorValid);
            }
            return false;
        }
        m_EventIndex += up ? 1 : -1;
        if (m_EventIndex < 0)
            return true;
    }
    return true;
}

void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = FinalSampleWeight();
    m_Flags |= kEnabled;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedWrappedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::AllocateCurves(int32_t count)
{
    CleanupCurves();
    m_Curves = new const void*[size_t(std::max(count, 1))]();
    m_Flags |= kOwnsCurves;
}

void AnimationState::CleanupCurves()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Curves = nullptr;
}

void AnimationState::ShareCurvesOf(AnimationState& parent)
{
    CleanupCurves();
    m_Curves = parent.m_Curves;
    m_Flags &= uint16_t(~kOwnsCurves);
}

void AnimationState::ClipChanged(AnimationClip* clip, ClipStateNode& stateList)
{
    for (ClipStateNode* node = stateList.next; node != &stateList; node = node->next)
    {
        AnimationState& state = *node->owner;
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.m_Flags = uint16_t(clip->HasAnimationEvents() ? (state.m_Flags | kHasEvents)
                                                                : (state.m_Flags & ~kHasEvents));
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= uint16_t(~kHasEvents);
        }
        state.m_DirtyMask |= kRebind;
    }
    if (clip == nullptr)
        while (stateList.next != &stateList)
            stateList.next->RemoveFromList();
}
} // namespace Zemra
