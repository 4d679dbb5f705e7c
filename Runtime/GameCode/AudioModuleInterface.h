#pragma once
// The audio module: how areas below the audio components reach them without linking them.
// The player's pause pauses every sound; a script behaviour that filters audio (its script
// handles "OnAudioFilterRead") joins its game object's effect path when it is enabled, keeps
// its filter's unit bypassed while it is disabled and releases the filter when it is
// destroyed; clips are made from downloads and from files held in memory; and the video
// textures' list is updated, paused (at a replacing level load) and reloaded through it. The
// audio area installs the module when it starts and removes it when it stops; while the slot
// is empty callers skip audio. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

namespace AudioKit
{
class DSP;
}
namespace Zemra
{
class Behaviour;
}
class AudioClip;
class AudioCustomFilter;
class WWW;

class IAudio
{
public:
    virtual ~IAudio() = default;
    // Pauses (true) or resumes every playing sound, keeping scheduled plays at the same
    // audio time.
    virtual void SetPause(bool paused) = 0;
    // An enabled script behaviour that handles "OnAudioFilterRead" and has no filter yet: the
    // listener or source on its game object puts one into its effect path.
    virtual void AddScriptFilter(Zemra::Behaviour& behaviour) = 0;
    // The filter's kit unit, null when it has none.
    virtual AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter& filter) = 0;
    // A bypassed unit passes its input through unchanged.
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    // Releases the filter and its unit (a source playing the unit directly stops).
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) = 0;

    // The video textures' per-frame update, their pause and their stop with the
    // device textures made again (reload).
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual void ReloadVideoTextures() = 0;

    // A new clip reading the download's bytes (type 0: from the URL's extension), or null
    // with an error for a type that cannot be known or played that way.
    virtual AudioClip* CreateAudioClipFromDownload(WWW& download, bool is3D, bool stream, bool compressed,
                                                   int32_t type) = 0;
    // A new 2D clip of a file's bytes, named after the path's last component; null when the
    // bytes make no sound.
    virtual AudioClip* CreateAudioClipFromFile(const std::string& path, const uint8_t* bytes,
                                               size_t size) = 0;
    // Whether the URL's extension names a type a download can be played as (not Ogg Vorbis).
    [[nodiscard]] virtual bool IsSupportedAudioURL(const std::string& url) = 0;
};

void SetAudioModuleInterface(IAudio* module);
// Null while no audio area runs.
IAudio* GetAudioModuleInterface();
