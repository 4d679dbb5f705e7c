#include "scripting-api/ZemraEngine/Audio.h"

#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine
{
ZRT_BEGIN_ENUM(AudioRolloffMode, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_CLASS(AudioClip, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AudioSource, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AudioListener, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterAudioClasses()
{
    zrt::RegisterClasses<AudioClip, AudioSource, AudioListener>();
    zrt::ClassOf<AudioRolloffMode>();
}

float AudioClip::length()
{
    return EngineCall<"AudioClip::get_length", float(AudioClip*)>(this);
}

float AudioSource::volume()
{
    return EngineCall<"AudioSource::get_volume", float(AudioSource*)>(this);
}

void AudioSource::set_volume(float value)
{
    EngineCall<"AudioSource::set_volume", void(AudioSource*, float)>(this, value);
}

void AudioSource::set_pitch(float value)
{
    EngineCall<"AudioSource::set_pitch", void(AudioSource*, float)>(this, value);
}

AudioClip* AudioSource::clip()
{
    return static_cast<AudioClip*>(EngineCall<"AudioSource::get_clip", Object*(AudioSource*)>(this));
}

void AudioSource::set_clip(AudioClip* value)
{
    EngineCall<"AudioSource::set_clip", void(AudioSource*, AudioClip*)>(this, value);
}

void AudioSource::Play(uint64_t delay)
{
    EngineCall<"AudioSource::Play", void(AudioSource*, uint64_t)>(this, delay);
}

void AudioSource::Stop()
{
    EngineCall<"AudioSource::Stop", void(AudioSource*)>(this);
}

void AudioSource::Pause()
{
    EngineCall<"AudioSource::INTERNAL_CALL_Pause", void(AudioSource*)>(this);
}

bool AudioSource::isPlaying()
{
    return EngineCall<"AudioSource::get_isPlaying", int32_t(AudioSource*)>(this) != 0;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    EngineCall<"AudioSource::PlayOneShot", void(AudioSource*, AudioClip*, float)>(this, clip, volumeScale);
}

void AudioSource::set_loop(bool value)
{
    EngineCall<"AudioSource::set_loop", void(AudioSource*, int32_t)>(this, value ? 1 : 0);
}

void AudioSource::set_playOnAwake(bool value)
{
    EngineCall<"AudioSource::set_playOnAwake", void(AudioSource*, int32_t)>(this, value ? 1 : 0);
}

void AudioSource::set_panLevel(float value)
{
    EngineCall<"AudioSource::set_panLevel", void(AudioSource*, float)>(this, value);
}

void AudioSource::set_dopplerLevel(float value)
{
    EngineCall<"AudioSource::set_dopplerLevel", void(AudioSource*, float)>(this, value);
}

void AudioSource::set_spread(float value)
{
    EngineCall<"AudioSource::set_spread", void(AudioSource*, float)>(this, value);
}

bool AudioSource::mute()
{
    return EngineCall<"AudioSource::get_mute", int32_t(AudioSource*)>(this) != 0;
}

void AudioSource::set_mute(bool value)
{
    EngineCall<"AudioSource::set_mute", void(AudioSource*, int32_t)>(this, value ? 1 : 0);
}

void AudioSource::set_minDistance(float value)
{
    EngineCall<"AudioSource::set_minDistance", void(AudioSource*, float)>(this, value);
}

void AudioSource::set_maxDistance(float value)
{
    EngineCall<"AudioSource::set_maxDistance", void(AudioSource*, float)>(this, value);
}

void AudioSource::set_rolloffMode(AudioRolloffMode value)
{
    EngineCall<"AudioSource::set_rolloffMode", void(AudioSource*, int32_t)>(this, int32_t(value));
}
} // namespace ZemraEngine
