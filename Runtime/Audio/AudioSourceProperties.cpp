// Audio source properties: the setters (each applied to the main and every one-shot channel
// at once), the consistency rules and defaults, the distance attenuation and the stored form.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Serialize/AnimationCurveTransfer.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>

using namespace AudioKit;

namespace
{
// A curve of one key (time 0).
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.GetKeys().assign(1, Keyframe<float>(0.0f, value));
    curve.InvalidateCache();
}

// No keys: the given defaults; one key: its value held within [0, 1].
void CheckCurve(AnimationCurve& curve, std::initializer_list<Keyframe<float>> defaults)
{
    if (curve.GetKeyCount() == 0)
        curve.GetKeys().assign(defaults);
    else if (curve.GetKeyCount() == 1)
        curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, 0.0f, 1.0f);
    curve.InvalidateCache();
}
} // namespace

template <class Apply> void AudioSource::ApplyToChannels(Apply apply)
{
    if (m_Channel)
        apply(m_Channel, static_cast<OneShot*>(nullptr));
    for (OneShot* oneShot : m_OneShots)
        apply(oneShot->channel, oneShot);
}

// ---- Applying the values to the channels -----------------------------------------------------------

void AudioSource::ApplyVolume()
{
    ApplyToChannels([this](Channel channel, OneShot* oneShot)
                    { channel.SetVolume(oneShot != nullptr ? m_Volume * oneShot->volumeScale : m_Volume); });
}

void AudioSource::ApplyPitch()
{
    const bool hasClip = m_AudioClip.GetInstanceID() != 0;
    ApplyToChannels(
        [this, hasClip](Channel channel, OneShot* oneShot)
        {
            Sound* sound = nullptr;
            float frequency = 0.0f;
            // The pitch scales the rate of whatever sound the channel plays; a channel that
            // cannot tell (a played filter unit) keeps its rate.
            if ((oneShot != nullptr || hasClip) && channel.GetCurrentSound(&sound) == kResultOk &&
                sound != nullptr && sound->GetDefaults(&frequency, nullptr) == kResultOk)
                channel.SetFrequency(m_Pitch * frequency);
        });
}

void AudioSource::ApplyDistances()
{
    ApplyToChannels([this](Channel channel, OneShot*)
                    { channel.Set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::ApplyLoop(bool loop)
{
    ApplyToChannels([loop](Channel channel, OneShot* oneShot)
                    { channel.SetMode(loop && oneShot == nullptr ? kModeLoopNormal : kModeLoopOff); });
}

void AudioSource::ApplyChannelProperties()
{
    ApplyToChannels(
        [this](Channel channel, OneShot*)
        { channel.Set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume); });
    SetupGroups();
    ApplyToChannels([this](Channel channel, OneShot*) { channel.Set3DDopplerLevel(m_DopplerLevel); });
    ApplyPitch();
    ApplyToChannels([this](Channel channel, OneShot*) { channel.SetPriority(m_Priority); });
    ApplyDistances();
    ApplyToChannels([this](Channel channel, OneShot*) { channel.SetPan(m_Pan2D); });
    ApplyVolume();
    ApplyLoop(m_Loop);
    ApplyToChannels([this](Channel channel, OneShot*) { channel.SetMute(m_Mute); });
    if (m_Channel && m_AudioClip.GetInstanceID() != 0)
        if (AudioClip* clip = GetAudioClip())
            m_Channel.SetMode(clip->Get3D() ? kMode3D : kMode2D);
}

// ---- Setters ----------------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        ErrorStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                          GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!",
                          GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ApplyPitch();
}

void AudioSource::SetPriority(int32_t priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ApplyToChannels([this](Channel channel, OneShot*) { channel.SetPriority(m_Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ApplyToChannels([this](Channel channel, OneShot*) { channel.Set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    ApplyDistances();
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::max(distance, m_MinDistance);
    ApplyDistances();
}

void AudioSource::SetPan2D(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ApplyToChannels([this](Channel channel, OneShot*) { channel.SetPan(m_Pan2D); });
}

void AudioSource::SetLoop(bool loop)
{
    ApplyLoop(loop);
    m_Loop = loop;
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyToChannels([mute](Channel channel, OneShot*) { channel.SetMute(mute); });
}

void AudioSource::SetPanLevel(float level)
{
    SetSingleKey(m_PanLevelCustomCurve, std::clamp(level, 0.0f, 1.0f));
}

void AudioSource::SetSpread(float degrees)
{
    SetSingleKey(m_SpreadCustomCurve, std::clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (m_AudioClip.GetInstanceID() == id)
        return;
    Stop(true);
    m_AudioClip = PPtr<AudioClip>(id);
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

// ---- Rolloff ----------------------------------------------------------------------------------------

float AudioSource::GetRolloffGain(float distance, float rolloffScale) const
{
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
        if (distance > m_MinDistance && rolloffScale != 1.0f)
            distance = m_MinDistance + rolloffScale * (distance - m_MinDistance);
        gain = m_MinDistance / std::max(distance, 1e-6f);
        break;
    case kRolloffLinear:
    {
        const float range = m_MaxDistance - m_MinDistance;
        gain = range <= 0.0f ? 1.0f : (m_MaxDistance - distance) / range;
        break;
    }
    case kRolloffCustom:
        gain = m_MaxDistance > 0.0f ? m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance) : 1.0f;
        break;
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// ---- Consistency and defaults -------------------------------------------------------------------------

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 1e-6f);
    CheckCurve(m_RolloffCustomCurve, {Keyframe<float>(0.0f, 1.0f), Keyframe<float>(1.0f, 0.0f)});
    CheckCurve(m_PanLevelCustomCurve, {Keyframe<float>(0.0f, 1.0f)});
    CheckCurve(m_SpreadCustomCurve, {Keyframe<float>(0.0f, 0.0f)});
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Priority = 128;
    m_RolloffMode = kRolloffLogarithmic;
    m_Pan2D = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Loop = false;
    m_Mute = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        curve->GetKeys().clear();
    CheckConsistency();
}

// ---- Stored form ---------------------------------------------------------------------------------------

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 2048);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    if constexpr (TransferFunction::IsRemapping())
    {
        // The clips the one-shots play are not stored, but they are in use: the asset collector
        // must not free a clip that is still being heard. A copy, so nothing is written back.
        for (OneShot* oneShot : m_OneShots)
        {
            int32_t clipId = oneShot->clipInstanceId;
            transfer.TransferPPtrInstanceID(clipId, "PPtr<AudioClip>");
        }
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioSource)
