#pragma once
// Script audio filters: a script behaviour whose class handles "OnAudioFilterRead(float[]
// data, int channels)" becomes a filter of the samples that pass its game object's source or
// listener. AudioCustomFilter bridges the behaviour and a kit DSP unit whose read callback the
// kit's mixer calls: the callback hands the block's interleaved samples to the script in a
// float array, which the script may change in place, and copies them to the output.
//
// A disabled behaviour's unit is bypassed; should the callback still see it disabled, or the
// script throw (logged once per block with the behaviour's ID), the callback leaves the output
// unwritten, which the kit's mixer has cleared: the block is silent. The callback runs on the mixer thread,
// attaching it to the script runtime for the call when it is not the main thread, and takes no engine lock:
// the behaviour outlives its unit (releasing a unit waits until the mixer is outside its block).

#include "platform/audio-kit/AudioKit.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

class AudioSource;
class MonoBehaviour;

class AudioCustomFilter
{
public:
    // A bridge for the behaviour with its unit made at once (bypassed until enabled).
    explicit AudioCustomFilter(MonoBehaviour& behaviour);
    // Releases the unit.
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The unit, created when missing (null when the kit could not make one).
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetDSPIfExists() const { return m_DSP; }
    void CreateDSP();
    // A source playing the unit directly stops first; then the unit is released.
    void ReleaseDSP();

    MonoBehaviour& GetBehaviour() const { return *m_Behaviour; }
    // The source that plays the unit as its channel (a source without clip), or null.
    AudioSource* GetPlayer() const { return m_Player; }
    void SetPlayer(AudioSource* player) { m_Player = player; }

    // Every live bridge's unit released (the audio system shuts down; made again on demand).
    static void ReleaseAllDSPs();
    // Every live bridge destroyed and its behaviour's link cleared (the audio area stops).
    static void DestroyAll();

private:
    static AudioKit::Result ReadCallback(AudioKit::DSP* dsp, float* in, float* out, unsigned int frames,
                                         int inChannels, int outChannels);
    void Filter(const float* in, float* out, unsigned int frames, int channels);

    AudioKit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    AudioSource* m_Player = nullptr;
};

// The behaviour's filter: made when missing, only when its script handles "OnAudioFilterRead"
// and its game object is active; null otherwise.
AudioCustomFilter* GetOrCreateAudioCustomFilter(MonoBehaviour& behaviour);
// The behaviour's filter unit: with `create` as GetOrCreateAudioCustomFilter then the unit
// (made when missing); without, only a unit that exists.
AudioKit::DSP* GetAudioCustomFilterDSP(MonoBehaviour& behaviour, bool create);

// The sample array of the script filters (the audio manager owns it, made with the first
// filter unit): the mixer's block, buffer length x the larger of the output's and the inputs'
// channel counts, held by a GC handle and reused by every filter callback.
class ScriptBuffers
{
public:
    ScriptBuffers(uint32_t bufferLength, int32_t channels);
    // The block array when its length is `count`, else a new array of `count` for this call.
    zrt::Array<float>* GetFilterArray(int32_t count);

private:
    zrt::Handle<zrt::Array<float>> m_FilterBlock;
    // The block array's address, read by the mixer without the handle table (pinned).
    zrt::Array<float>* m_FilterArray = nullptr;
};
