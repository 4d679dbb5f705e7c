// Mixing cost of the audio kit: 32 looping voices, each resampled from 44.1 kHz at its
// own pitch and placed in 3D around a moving listener, into 1024-frame stereo blocks at
// 48 kHz on the manual output (the calling thread mixes, so one core). The counter
// "realtime_fraction" is mixing time divided by the audio time the block holds.
#include "platform/audio-kit/AudioKit.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace AudioKit;

constexpr int kRate = 48000;
constexpr unsigned kBlock = 1024;

// A 16-bit mono WAV image of a two-second 440 Hz tone at 44.1 kHz.
std::vector<uint8_t> ToneWav()
{
    return AudioKitTest::SineWav(44100, 1, 88200, 440.0f, 12000.0f / 32768.0f);
}

void BM_Mix32Voices3DResampled(benchmark::State& state)
{
    const bool withFilter = state.range(0) != 0;
    // 48 kHz, 1024-frame blocks.
    AudioKitTest::ManualSystem system(kSpeakerModeStereo, kRate);
    Sound* sound = system.MemorySound(ToneWav(), kMode3D | kModeLoopNormal);
    ChannelGroup* group = nullptr;
    system->CreateChannelGroup("FX_UseVol", &group);
    if (withFilter)
    {
        DSP* lowPass = nullptr;
        system->CreateDSPByType(kDSPTypeLowPass, &lowPass);
        lowPass->SetParameter(kLowPassCutoff, 2000);
        group->AddDSP(lowPass);
    }
    std::vector<Channel> channels(32);
    for (int i = 0; i < 32; ++i)
    {
        channels[i] = system.Play(sound, true);
        float angle = float(i) * 0.196f;
        Vector position{10 * std::cos(angle), 0, 10 * std::sin(angle)};
        Vector velocity{float(i % 5), 0, 0};
        channels[i].Set3DAttributes(&position, &velocity);
        channels[i].Set3DMinMaxDistance(1, 100);
        channels[i].SetFrequency(44100.0f * (0.75f + 0.02f * float(i)));
        channels[i].SetChannelGroup(group);
        channels[i].SetPaused(false);
    }
    std::vector<float> out(kBlock * 2);
    float t = 0;
    for (auto _ : state)
    {
        Vector listener{std::sin(t), 0, std::cos(t)};
        system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        t += 0.01f;
        system->RenderManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    double blockSeconds = double(kBlock) / kRate;
    state.counters["realtime_fraction"] = benchmark::Counter(
        blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}
BENCHMARK(BM_Mix32Voices3DResampled)->Arg(0)->Arg(1)->ArgName("lowpass")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
