#pragma once
// Sound as game and toolkit code hold it: clips (their length), sources that play them (a
// clip of their own with play, pause and stop, and one-shots that play beside it and end by
// themselves) with their volume, pitch, distances and muting, and the listener. Every member
// reaches the engine through its internal call; a null or destroyed `this` raises
// NullReferenceException in script code (PlayOneShot with a null clip does nothing at all).

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine
{
// How a 3D sound fades with its distance from the listener.
enum class AudioRolloffMode : int32_t
{
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
};
ZRT_ENUM(AudioRolloffMode);

class AudioClip : public Object
{
    ZRT_CLASS(AudioClip, Object)
public:
    // Seconds; 0 for a clip without sound.
    float length();
};

class AudioSource : public Behaviour
{
    ZRT_CLASS(AudioSource, Behaviour)
public:
    // [0, 1].
    float volume();
    void set_volume(float value);
    // The playback rate's factor; an infinite or NaN value is refused with a warning.
    void set_pitch(float value);
    AudioClip* clip();
    // The same clip changes nothing; another one stops the source first.
    void set_clip(AudioClip* value);
    // A paused source resumes; a playing one starts again. A delay (deprecated, warned about)
    // counts samples at 44,100 Hz from now.
    void Play(uint64_t delay = 0);
    // The clip and every one-shot stop.
    void Stop();
    void Pause();
    [[nodiscard]] bool isPlaying();
    // The clip plays once beside the source's own, at volume x volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    // [0, 1]: how much the source is placed in 3D.
    void set_panLevel(float value);
    // [0, 5].
    void set_dopplerLevel(float value);
    // [0, 360] degrees.
    void set_spread(float value);
    [[nodiscard]] bool mute();
    void set_mute(bool value);
    void set_minDistance(float value);
    void set_maxDistance(float value);
    void set_rolloffMode(AudioRolloffMode value);
};

class AudioListener : public Behaviour
{
    ZRT_CLASS(AudioListener, Behaviour)
};

void RegisterAudioClasses();
} // namespace ZemraEngine
