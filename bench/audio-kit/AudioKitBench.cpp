// Mixing cost of the audio kit: 32 looping voices, each resampled from 44.1 kHz at its
// own pitch and placed in 3D around a moving listener, into 1024-frame stereo blocks at
// 48 kHz on the manual output (the calling thread mixes, so one core). The counter
// "realtime_fraction" is mixing time divided by the audio time the block holds.
#include "platform/audio-kit/AudioKit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace AudioKit;

constexpr int kRate = 48000;
constexpr unsigned kBlock = 1024;

// A 16-bit mono WAV image of a two-second 440 Hz tone at 44.1 kHz.
std::vector<uint8_t> ToneWav()
{
    const int rate = 44100, frames = rate * 2;
    std::vector<uint8_t> b(44 + frames * 2);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    std::memcpy(&b[0], "RIFF", 4);
    put32(4, uint32_t(36 + frames * 2));
    std::memcpy(&b[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&b[36], "data", 4);
    put32(40, uint32_t(frames * 2));
    for (int f = 0; f < frames; ++f)
        put16(44 + f * 2, uint16_t(int16_t(12000 * std::sin(2 * M_PI * 440 * f / rate))));
    return b;
}

void BM_Mix32Voices3DResampled(benchmark::State& state)
{
    const bool withFilter = state.range(0) != 0;
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputManual);
    system->SetSoftwareFormat(kRate);
    system->SetDSPBufferSize(kBlock, 4);
    system->Init(100, 0, nullptr);
    std::vector<uint8_t> wav = ToneWav();
    CreateSoundInfo info{};
    info.cbsize = sizeof info;
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    system->CreateSound(reinterpret_cast<const char*>(wav.data()),
                        kModeOpenMemory | kMode3D | kModeLoopNormal, &info, &sound);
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
        system->PlaySound(kChannelFree, sound, true, &channels[i]);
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
    system->Release();
}
BENCHMARK(BM_Mix32Voices3DResampled)->Arg(0)->Arg(1)->ArgName("lowpass")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
