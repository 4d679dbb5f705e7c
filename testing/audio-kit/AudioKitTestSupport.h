#pragma once
// Test support for the audio kit: fixtures written with libsndfile into memory or a temp
// folder, a tracker module writer, a manual-output system and signal measurements.

#include "platform/audio-kit/AudioKit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AudioKitTest
{

// Interleaved float frames of a sine (or, with `frequency` 0, a constant `amplitude`).
std::vector<float> Tone(int rate, int channels, int frames, float frequency, float amplitude);

// Encodes frames (interleaved) into a file image of the given libsndfile format.
std::vector<uint8_t> Encode(const std::vector<float>& frames, int rate, int channels, int format);
// A 16-bit PCM WAV file image of the frames (interleaved).
std::vector<uint8_t> Pcm16Wav(const std::vector<float>& frames, int rate, int channels);
std::vector<uint8_t> SineWav(int rate, int channels, int frames, float frequency, float amplitude);

// A small four-channel module with one square-wave instrument playing a note every eight rows:
// one 64-row pattern played `orders` times (at most 128), `ticksPerRow` ticks of 20 ms a row
// (at most 31): from about 7.7 s to 85 minutes.
std::vector<uint8_t> SquareModule(int orders = 1, int ticksPerRow = 6);

// A fresh folder under the system temp folder, removed with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// A system on the manual output, initialised with 100 channels (48 kHz, 1024-frame blocks).
class ManualSystem
{
public:
    explicit ManualSystem(AudioKit::SpeakerMode mode = AudioKit::kSpeakerModeStereo, int rate = 48000);
    ~ManualSystem();
    AudioKit::System* operator->() const { return m_System; }
    AudioKit::System* Get() const { return m_System; }
    // Renders `frames` stereo frames.
    std::vector<float> Render(unsigned frames) const;
    AudioKit::Sound* MemorySound(const std::vector<uint8_t>& bytes,
                                 uint32_t mode = AudioKit::kModeDefault) const;
    AudioKit::Channel Play(AudioKit::Sound* sound, bool paused = false) const;

private:
    AudioKit::System* m_System = nullptr;
};

AudioKit::CreateSoundInfo MakeInfo();

// Measurements over one channel (0 left, 1 right) of interleaved stereo.
float Peak(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX);
float Rms(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX);
// First and last frame whose magnitude exceeds `threshold`; -1 when none.
long FirstAbove(const std::vector<float>& stereo, int channel, float threshold);
long LastAbove(const std::vector<float>& stereo, int channel, float threshold);
// Upward zero crossings per second over the frames [from, to).
float Frequency(const std::vector<float>& stereo, int channel, int rate, size_t from, size_t to);

} // namespace AudioKitTest
