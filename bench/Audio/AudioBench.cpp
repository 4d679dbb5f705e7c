// Mixing cost of the audio components: 32 playing 3D sources (a two-second 44.1 kHz tone,
// each at its own pitch on a circle around a moving listener) with one script filter on the
// listener's game object, mixed through the components (the manager's frame pass: listener,
// source 3D updates and the kit's update; the kit's rolloff callback into every source; the
// script filter called for every block) into 1024-frame stereo blocks at 48 kHz on the kit's
// manual output, on the calling thread (so one core). Beside it, the kit alone mixing the
// same 32 voices. The counter "realtime_fraction" is the time per block divided by the audio
// time it holds.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "base/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace AudioBenchScripts
{
// The script filter: a gain on every sample of the block.
class Gain : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Gain, MonoBehaviour)
public:
    void OnAudioFilterRead(zrt::Array<float>* data, int32_t)
    {
        ++s_Calls;
        for (float& sample : *data)
            sample *= 0.9f;
    }
    static int64_t s_Calls;
};
int64_t Gain::s_Calls = 0;
} // namespace AudioBenchScripts

ZRT_BEGIN_CLASS(AudioBenchScripts::Gain, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnAudioFilterRead);
ZRT_END_CLASS()

namespace
{
constexpr int kRate = 48000;
constexpr unsigned kBlock = 1024;
constexpr int kVoices = 32;

// A 16-bit mono WAV image of a two-second 440 Hz tone at 44.1 kHz.
std::vector<uint8_t> ToneWav()
{
    return AudioKitTest::SineWav(44100, 1, 88200, 440.0f, 12000.0f / 32768.0f);
}

Vector3f VoicePosition(int i)
{
    const float angle = float(i) * 0.196f;
    return Vector3f(10 * std::cos(angle), 0, 10 * std::sin(angle));
}

float VoicePitch(int i)
{
    return 0.75f + 0.02f * float(i);
}

// Also the channels the kit plays after the run, to show every voice took part.
void SetBlockCounters(benchmark::State& state, AudioKit::System& system)
{
    int channels = 0;
    system.GetChannelsPlaying(&channels);
    state.counters["channels"] = channels;
    const double blockSeconds = double(kBlock) / kRate;
    state.counters["realtime_fraction"] = benchmark::Counter(
        blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
}

// The engine started to its scripting level with the audio classes (the runtime and the engine
// API's step), a time manager and a scripting manager in their slots, and an audio manager on the
// manual output (48 kHz, 1024-frame blocks): once per process.
AudioManager& Engine()
{
    static AudioManager* s_Audio = []
    {
        AudioManager::SetOutput(AudioKit::kOutputManual, std::string());
        Zemra::RegisterAudioStartup();
        Zemra::RegisterScriptingStartup();
        ZemraEngine::RegisterEngineApiStartup();
        if (!StartupDriver::Run(StartupLevel::Scripting))
            std::abort();
        zrt::RegisterClasses<AudioBenchScripts::Gain>();
        auto* time = CreateObjectFromCode<Zemra::TimeManager>();
        SetGameManager(ManagerContext_TimeManager, time);
        auto* scripting = CreateObjectFromCode<MonoManager>();
        scripting->SetAssemblyNames({"ZemraEngine.dll", zrt::kGameAssemblyName});
        SetGameManager(ManagerContext_MonoManager, scripting);
        scripting->AwakeAfterLoad(0);
        auto* audio = CreateObjectFromCode<AudioManager>();
        audio->Reset();
        SetGameManager(ManagerContext_AudioManager, audio);
        audio->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return audio;
    }();
    return *s_Audio;
}

void BM_Mix32Sources3DWithScriptFilter_Components(benchmark::State& state)
{
    AudioManager& audio = Engine();
    const std::vector<uint8_t> wav = ToneWav();
    auto* clip = CreateObjectFromCode<AudioClip>();
    if (!clip->SetAudioData(wav.data(), wav.size(), true, false, AudioClip::kDecompressOnLoad,
                            AudioKit::kSoundTypeWAV, 0))
    {
        state.SkipWithError("the tone made no sound");
        return;
    }
    Zemra::GameObject* ear = Zemra::CreateGameObjectWithComponents("Ear", {"AudioListener"});
    std::string error;
    Zemra::AddComponent(*ear, ClassID(MonoBehaviour), zrt::ClassOf<AudioBenchScripts::Gain>(), error);
    std::vector<Zemra::GameObject*> objects{ear};
    for (int i = 0; i < kVoices; ++i)
    {
        Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents("Voice", {"AudioSource"});
        go->QueryTransform()->SetPosition(VoicePosition(i));
        auto* source = go->QueryComponent<AudioSource>();
        source->SetAudioClip(clip);
        source->SetLoop(true);
        source->SetMinDistance(1.0f);
        source->SetMaxDistance(100.0f);
        source->SetPitch(VoicePitch(i));
        source->Play();
        objects.push_back(go);
    }
    std::vector<float> out(kBlock * 2);
    float t = 0;
    AudioBenchScripts::Gain::s_Calls = 0;
    for (auto _ : state)
    {
        ear->QueryTransform()->SetPosition(Vector3f(std::sin(t), 0, std::cos(t)));
        t += 0.01f;
        audio.Update();
        audio.GetKitSystem()->RenderManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    SetBlockCounters(state, *audio.GetKitSystem());
    state.counters["filter_calls_per_block"] =
        double(AudioBenchScripts::Gain::s_Calls) / double(std::max<int64_t>(state.iterations(), 1));
    for (Zemra::GameObject* go : objects)
        Zemra::DestroyObjectHighLevel(go, true);
    DeleteObject(clip);
}
BENCHMARK(BM_Mix32Sources3DWithScriptFilter_Components)->Unit(benchmark::kMicrosecond);

// The same voices straight on a kit system of its own: no components, no script filter.
void BM_Mix32Voices3D_KitAlone(benchmark::State& state)
{
    using namespace AudioKit;
    // 48 kHz, 1024-frame blocks.
    AudioKitTest::ManualSystem system(kSpeakerModeStereo, kRate);
    Sound* sound = system.MemorySound(ToneWav(), kMode3D | kModeLoopNormal);
    for (int i = 0; i < kVoices; ++i)
    {
        Channel channel = system.Play(sound, true);
        const Vector3f p = VoicePosition(i);
        const Vector position{p.x, p.y, p.z};
        const Vector velocity{};
        channel.Set3DAttributes(&position, &velocity);
        channel.Set3DMinMaxDistance(1, 100);
        channel.SetFrequency(44100.0f * VoicePitch(i));
        channel.SetPaused(false);
    }
    std::vector<float> out(kBlock * 2);
    float t = 0;
    for (auto _ : state)
    {
        const Vector listener{std::sin(t), 0, std::cos(t)};
        system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        t += 0.01f;
        system->RenderManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    SetBlockCounters(state, *system.Get());
}
BENCHMARK(BM_Mix32Voices3D_KitAlone)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
