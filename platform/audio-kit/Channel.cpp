// Channel handle operations. Every operation resolves the handle under the system lock;
// a handle whose generation no longer matches its voice answers kResultInvalidHandle.
#include "base/Threads/Mutex.h"
#include "platform/audio-kit/KitInternal.h"

#include <algorithm>

namespace AudioKit
{

namespace
{
bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Stores `value` when it is finite and within [low, high]: kResultInvalidFloat for NaN or infinity,
// kResultInvalidParam outside the range; the field keeps its value on either error.
Result StoreInRange(float& field, float value, float low, float high)
{
    if (!std::isfinite(value))
        return kResultInvalidFloat;
    if (value < low || value > high)
        return kResultInvalidParam;
    field = value;
    return kResultOk;
}
} // namespace

// Takes the lock of the handle's system (`s`) for the rest of the operation and resolves its
// voice (`v`).
#define RESOLVE_VOICE()                                                                                      \
    SystemImpl* const s = Impl(m_System);                                                                    \
    if (s == nullptr)                                                                                        \
        return kResultInvalidHandle;                                                                         \
    Mutex::AutoLock guard(s->lock);                                                                          \
    Voice* v = s->Resolve(*this);                                                                            \
    if (v == nullptr)                                                                                        \
        return kResultInvalidHandle;                                                                         \
    HeldFor(s, v);

Result Channel::Stop()
{
    RESOLVE_VOICE();
    s->FadeOut(*v);
    s->FreeVoice(int(m_Index));
    return kResultOk;
}

Result Channel::SetPaused(bool paused)
{
    RESOLVE_VOICE();
    if (paused && !v->paused)
        s->FadeOut(*v);
    else if (!paused && v->paused && v->started)
    {
        // Resumed mid-sound: its first block rises from silence.
        v->gainL = v->gainR = v->sendGain = 0;
        v->gainsValid = true;
    }
    v->paused = paused;
    return kResultOk;
}

Result Channel::GetPaused(bool* paused)
{
    RESOLVE_VOICE();
    if (paused == nullptr)
        return kResultInvalidParam;
    *paused = v->paused;
    return kResultOk;
}

Result Channel::IsPlaying(bool* playing)
{
    if (playing != nullptr)
        *playing = false;
    RESOLVE_VOICE();
    if (playing == nullptr)
        return kResultInvalidParam;
    *playing = true;
    return kResultOk;
}

Result Channel::SetVolume(float volume)
{
    RESOLVE_VOICE();
    if (!std::isfinite(volume))
        return kResultInvalidFloat;
    v->volume = std::max(volume, 0.0f);
    return kResultOk;
}

Result Channel::GetVolume(float* volume)
{
    RESOLVE_VOICE();
    if (volume == nullptr)
        return kResultInvalidParam;
    *volume = v->volume;
    return kResultOk;
}

Result Channel::SetFrequency(float hz)
{
    RESOLVE_VOICE();
    if (!std::isfinite(hz))
        return kResultInvalidFloat;
    // Backwards playback is not supported: a negative rate is refused, the rate stays.
    if (hz < 0)
        return kResultInvalidParam;
    if (v->generator == nullptr)
        v->frequency = hz;
    return kResultOk;
}

Result Channel::GetFrequency(float* hz)
{
    RESOLVE_VOICE();
    if (hz == nullptr)
        return kResultInvalidParam;
    *hz = v->frequency;
    return kResultOk;
}

Result Channel::SetPan(float pan)
{
    RESOLVE_VOICE();
    if (!std::isfinite(pan))
        return kResultInvalidFloat;
    v->pan = std::clamp(pan, -1.0f, 1.0f);
    return kResultOk;
}

Result Channel::GetPan(float* pan)
{
    RESOLVE_VOICE();
    if (pan == nullptr)
        return kResultInvalidParam;
    *pan = v->pan;
    return kResultOk;
}

Result Channel::SetMute(bool mute)
{
    RESOLVE_VOICE();
    v->mute = mute;
    return kResultOk;
}

Result Channel::GetMute(bool* mute)
{
    RESOLVE_VOICE();
    if (mute == nullptr)
        return kResultInvalidParam;
    *mute = v->mute;
    return kResultOk;
}

Result Channel::SetPriority(int priority)
{
    RESOLVE_VOICE();
    if (priority < 0 || priority > 256)
        return kResultInvalidParam;
    v->priority = priority;
    return kResultOk;
}

Result Channel::GetPriority(int* priority)
{
    RESOLVE_VOICE();
    if (priority == nullptr)
        return kResultInvalidParam;
    *priority = v->priority;
    return kResultOk;
}

Result Channel::SetPosition(unsigned int position, TimeUnit unit)
{
    RESOLVE_VOICE();
    SoundImpl* snd = v->sound;
    if (snd == nullptr)
        return kResultBadCommand;
    HeldFor(s, snd);
    uint64_t frame = position;
    if (unit == kTimeUnitMS)
        frame = uint64_t(position) * uint64_t(snd->defaultFrequency) / 1000;
    else if (unit != kTimeUnitPCM)
        return kResultInvalidParam;
    if (snd->lengthFrames > 0 && frame >= snd->lengthFrames)
        return kResultInvalidPosition;
    if (v->stream != nullptr)
    {
        Mutex::AutoLock decode(v->stream->decodeLock);
        v->stream->Restart(frame);
    }
    v->playPosition = frame;
    v->readPos = frame;
    v->fraction = 0;
    v->started = false;
    v->validFrames = INT64_MAX;
    return kResultOk;
}

Result Channel::GetPosition(unsigned int* position, TimeUnit unit)
{
    RESOLVE_VOICE();
    if (position == nullptr)
        return kResultInvalidParam;
    float rate = float(s->sampleRate);
    if (SoundImpl* snd = v->sound; snd != nullptr)
    {
        HeldFor(s, snd);
        rate = snd->defaultFrequency;
    }
    if (unit == kTimeUnitPCM)
        *position = unsigned(v->playPosition);
    else if (unit == kTimeUnitMS)
        *position = unsigned(v->playPosition * 1000 / uint64_t(std::max(1.0f, rate)));
    else
        return kResultInvalidParam;
    return kResultOk;
}

Result Channel::SetDelay(DelayType type, uint64_t dspClock)
{
    RESOLVE_VOICE();
    if (type == kDelayDSPClockStart)
        v->startClock = dspClock;
    else if (type == kDelayDSPClockEnd)
        v->endClock = dspClock;
    else
        return kResultInvalidParam;
    return kResultOk;
}

Result Channel::GetDelay(DelayType type, uint64_t* dspClock)
{
    RESOLVE_VOICE();
    if (dspClock == nullptr)
        return kResultInvalidParam;
    if (type == kDelayDSPClockStart)
        *dspClock = v->startClock;
    else if (type == kDelayDSPClockEnd)
        *dspClock = v->endClock;
    else
        return kResultInvalidParam;
    return kResultOk;
}

Result Channel::SetReverbProperties(const ReverbChannelProperties* properties)
{
    RESOLVE_VOICE();
    if (properties == nullptr)
        return kResultInvalidParam;
    v->reverb = *properties;
    return kResultOk;
}

Result Channel::GetReverbProperties(ReverbChannelProperties* properties)
{
    RESOLVE_VOICE();
    if (properties == nullptr)
        return kResultInvalidParam;
    *properties = v->reverb;
    return kResultOk;
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    RESOLVE_VOICE();
    auto* g = static_cast<GroupImpl*>(group);
    if (g != nullptr && g->system != s)
        return kResultInvalidParam;
    v->group = g != nullptr ? g : s->master;
    return kResultOk;
}

Result Channel::GetChannelGroup(ChannelGroup** group)
{
    RESOLVE_VOICE();
    if (group == nullptr)
        return kResultInvalidParam;
    *group = v->group;
    return kResultOk;
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    RESOLVE_VOICE();
    if ((position != nullptr && !Finite(*position)) || (velocity != nullptr && !Finite(*velocity)))
        return kResultInvalidFloat;
    if (position != nullptr)
        v->position = *position;
    if (velocity != nullptr)
        v->velocity = *velocity;
    return kResultOk;
}

Result Channel::Get3DAttributes(Vector* position, Vector* velocity)
{
    RESOLVE_VOICE();
    if (position != nullptr)
        *position = v->position;
    if (velocity != nullptr)
        *velocity = v->velocity;
    return kResultOk;
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    RESOLVE_VOICE();
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidFloat;
    if (minDistance < 0 || maxDistance < minDistance)
        return kResultInvalidParam;
    v->minDistance = minDistance;
    v->maxDistance = maxDistance;
    return kResultOk;
}

Result Channel::Get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    RESOLVE_VOICE();
    if (minDistance != nullptr)
        *minDistance = v->minDistance;
    if (maxDistance != nullptr)
        *maxDistance = v->maxDistance;
    return kResultOk;
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    RESOLVE_VOICE();
    if (!std::isfinite(insideAngle) || !std::isfinite(outsideAngle) || !std::isfinite(outsideVolume))
        return kResultInvalidFloat;
    if (insideAngle < 0 || insideAngle > 360 || outsideAngle < insideAngle || outsideAngle > 360 ||
        outsideVolume < 0 || outsideVolume > 1)
        return kResultInvalidParam;
    v->coneInside = insideAngle;
    v->coneOutside = outsideAngle;
    v->coneOutsideVolume = outsideVolume;
    return kResultOk;
}

Result Channel::Set3DConeOrientation(const Vector* orientation)
{
    RESOLVE_VOICE();
    if (orientation == nullptr)
        return kResultInvalidParam;
    if (!Finite(*orientation))
        return kResultInvalidFloat;
    v->coneOrientation = *orientation;
    return kResultOk;
}

Result Channel::Set3DSpread(float angle)
{
    RESOLVE_VOICE();
    return StoreInRange(v->spread, angle, 0.0f, 360.0f);
}

Result Channel::Set3DPanLevel(float level)
{
    RESOLVE_VOICE();
    return StoreInRange(v->panLevel, level, 0.0f, 1.0f);
}

Result Channel::Set3DDopplerLevel(float level)
{
    RESOLVE_VOICE();
    return StoreInRange(v->dopplerLevel, level, 0.0f, 5.0f);
}

Result Channel::GetCurrentSound(Sound** sound)
{
    RESOLVE_VOICE();
    if (sound == nullptr)
        return kResultInvalidParam;
    *sound = v->sound;
    return kResultOk;
}

Result Channel::SetMode(uint32_t mode)
{
    RESOLVE_VOICE();
    v->mode = MergeChannelMode(v->mode, mode);
    s->SwitchLoop(*v);
    return kResultOk;
}

Result Channel::GetMode(uint32_t* mode)
{
    RESOLVE_VOICE();
    if (mode == nullptr)
        return kResultInvalidParam;
    *mode = v->mode;
    return kResultOk;
}

Result Channel::SetUserData(void* userData)
{
    RESOLVE_VOICE();
    v->userData = userData;
    return kResultOk;
}

Result Channel::GetUserData(void** userData)
{
    RESOLVE_VOICE();
    if (userData == nullptr)
        return kResultInvalidParam;
    *userData = v->userData;
    return kResultOk;
}

Result Channel::GetIndex(int* index)
{
    RESOLVE_VOICE();
    if (index == nullptr)
        return kResultInvalidParam;
    *index = int(m_Index);
    return kResultOk;
}

} // namespace AudioKit
