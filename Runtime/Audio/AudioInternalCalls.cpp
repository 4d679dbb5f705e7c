// The internal calls of the scripting API's AudioClip and AudioSource: the native side of every
// sound the game and the toolkit play. Conventions as the object model's calls: `this` and
// object arguments as wrappers, booleans as int32; a dead `this` raises NullReferenceException
// with an empty message.
#include "Runtime/Audio/AudioStartup.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Utilities/Log.h"

#include <cmath>
#include <iterator>

namespace
{
AudioSource& SourceOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<AudioSource>(self);
}

// The source's instance ID for a warning's context, 0 when it is dead.
int32_t WarningContext(zrt::Object* self)
{
    const AudioSource* source = ScriptingWrapperToNative<AudioSource>(self);
    return source != nullptr ? source->GetInstanceID() : 0;
}

float AudioClip_get_length(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<AudioClip>(self)->GetLength();
}

float AudioSource_get_volume(zrt::Object* self)
{
    return SourceOf(self).GetVolume();
}

void AudioSource_set_volume(zrt::Object* self, float value)
{
    SourceOf(self).SetVolume(value);
}

void AudioSource_set_pitch(zrt::Object* self, float value)
{
    // Refused before `this` is looked up: a dead source only logs.
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!",
                            WarningContext(self));
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", WarningContext(self));
        return;
    }
    SourceOf(self).SetPitch(value);
}

zrt::Object* AudioSource_get_clip(zrt::Object* self)
{
    return ScriptingObjectFromNative(SourceOf(self).GetAudioClip());
}

void AudioSource_set_clip(zrt::Object* self, zrt::Object* value)
{
    SourceOf(self).SetAudioClip(ScriptingWrapperToNative<AudioClip>(value));
}

void AudioSource_Play(zrt::Object* self, uint64_t delay)
{
    if (delay != 0)
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            WarningContext(self));
    AudioSource& source = SourceOf(self);
    // The delay counts samples at 44,100 Hz whatever the output's rate; it starts that long
    // from now.
    source.Play(-double(delay) * (1.0 / 44100.0));
}

void AudioSource_Stop(zrt::Object* self)
{
    SourceOf(self).Stop(true);
}

void AudioSource_INTERNAL_CALL_Pause(zrt::Object* self)
{
    SourceOf(self).Pause();
}

int32_t AudioSource_get_isPlaying(zrt::Object* self)
{
    return SourceOf(self).IsPlaying() ? 1 : 0;
}

void AudioSource_PlayOneShot(zrt::Object* self, zrt::Object* clip, float volumeScale)
{
    AudioClip* native = ScriptingWrapperToNative<AudioClip>(clip);
    if (native == nullptr)
        return;
    SourceOf(self).PlayOneShot(*native, volumeScale);
}

void AudioSource_set_loop(zrt::Object* self, int32_t value)
{
    SourceOf(self).SetLoop(value != 0);
}

void AudioSource_set_playOnAwake(zrt::Object* self, int32_t value)
{
    SourceOf(self).SetPlayOnAwake(value != 0);
}

void AudioSource_set_panLevel(zrt::Object* self, float value)
{
    SourceOf(self).SetPanLevel(value);
}

void AudioSource_set_dopplerLevel(zrt::Object* self, float value)
{
    SourceOf(self).SetDopplerLevel(value);
}

void AudioSource_set_spread(zrt::Object* self, float value)
{
    SourceOf(self).SetSpread(value);
}

int32_t AudioSource_get_mute(zrt::Object* self)
{
    return SourceOf(self).GetMute() ? 1 : 0;
}

void AudioSource_set_mute(zrt::Object* self, int32_t value)
{
    SourceOf(self).SetMute(value != 0);
}

void AudioSource_set_minDistance(zrt::Object* self, float value)
{
    SourceOf(self).SetMinDistance(value);
}

void AudioSource_set_maxDistance(zrt::Object* self, float value)
{
    SourceOf(self).SetMaxDistance(value);
}

void AudioSource_set_rolloffMode(zrt::Object* self, int32_t value)
{
    SourceOf(self).SetRolloffMode(value);
}

const EngineInternalCall kAudioCalls[] = {
    ZEMRA_ENGINE_CALL(AudioClip, get_length),
    ZEMRA_ENGINE_CALL(AudioSource, get_volume),
    ZEMRA_ENGINE_CALL(AudioSource, set_volume),
    ZEMRA_ENGINE_CALL(AudioSource, set_pitch),
    ZEMRA_ENGINE_CALL(AudioSource, get_clip),
    ZEMRA_ENGINE_CALL(AudioSource, set_clip),
    ZEMRA_ENGINE_CALL(AudioSource, Play),
    ZEMRA_ENGINE_CALL(AudioSource, Stop),
    ZEMRA_ENGINE_CALL(AudioSource, INTERNAL_CALL_Pause),
    ZEMRA_ENGINE_CALL(AudioSource, get_isPlaying),
    ZEMRA_ENGINE_CALL(AudioSource, PlayOneShot),
    ZEMRA_ENGINE_CALL(AudioSource, set_loop),
    ZEMRA_ENGINE_CALL(AudioSource, set_playOnAwake),
    ZEMRA_ENGINE_CALL(AudioSource, set_panLevel),
    ZEMRA_ENGINE_CALL(AudioSource, set_dopplerLevel),
    ZEMRA_ENGINE_CALL(AudioSource, set_spread),
    ZEMRA_ENGINE_CALL(AudioSource, get_mute),
    ZEMRA_ENGINE_CALL(AudioSource, set_mute),
    ZEMRA_ENGINE_CALL(AudioSource, set_minDistance),
    ZEMRA_ENGINE_CALL(AudioSource, set_maxDistance),
    ZEMRA_ENGINE_CALL(AudioSource, set_rolloffMode),
};
} // namespace

namespace Zemra
{
void AddAudioInternalCalls()
{
    AddEngineInternalCallList(kAudioCalls, std::size(kAudioCalls));
}
} // namespace Zemra
