#pragma once
// The audio module: how areas below the audio components reach them without linking them.
// The player's pause pauses every sound; a script behaviour that filters audio (its script
// handles "OnAudioFilterRead") joins its game object's effect path when it is enabled, keeps
// its filter's unit bypassed while it is disabled and releases the filter when it is
// destroyed. The audio area installs the module when it starts and removes it when it stops;
// while the slot is empty callers skip audio. Main thread only.

namespace AudioKit
{
class DSP;
}
namespace Zemra
{
class Behaviour;
}
class AudioCustomFilter;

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
};

void SetAudioModuleInterface(IAudio* module);
// Null while no audio area runs.
IAudio* GetAudioModuleInterface();
