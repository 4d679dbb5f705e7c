#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
// Plays `sound` through a group whose chain holds `dsp` and renders `frames`.
std::vector<float> ThroughGroup(ManualSystem& system, Sound* sound, DSP* dsp, unsigned frames)
{
    ChannelGroup* group = nullptr;
    system->CreateChannelGroup("Wet Group", &group);
    if (dsp != nullptr)
    {
        EXPECT_EQ(kResultOk, group->AddDSP(dsp));
    }
    Channel channel = system.Play(sound, true);
    channel.SetChannelGroup(group);
    channel.SetPaused(false);
    std::vector<float> out = system.Render(frames);
    channel.Stop();
    if (dsp != nullptr)
        dsp->Remove();
    group->Release();
    // The stopped channel's fade-out plays on after the release: let it pass, so that the next
    // mix starts from silence.
    system.Render(kDeclickFrames);
    return out;
}

Sound* Impulse(ManualSystem& system)
{
    std::vector<float> frames(4800, 0.0f);
    frames[0] = 0.9f;
    return system.MemorySound(Encode(frames, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
}
} // namespace

TEST(AudioKitDSP, LowPassLowersHighFrequenciesAndHighPassLowFrequencies)
{
    ManualSystem system;
    Sound* high = system.MemorySound(SineWav(48000, 1, 24000, 8000, 0.5f));
    Sound* low = system.MemorySound(SineWav(48000, 1, 24000, 200, 0.5f));
    DSP* lowPass = nullptr;
    DSP* highPass = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeLowPass, &lowPass));
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeHighPass, &highPass));
    ASSERT_EQ(kResultOk, lowPass->SetParameter(kLowPassCutoff, 1000));
    ASSERT_EQ(kResultOk, highPass->SetParameter(kHighPassCutoff, 2000));
    float dryHigh = Rms(ThroughGroup(system, high, nullptr, 16000), 0, 4000);
    float dryLow = Rms(ThroughGroup(system, low, nullptr, 16000), 0, 4000);
    EXPECT_LT(Rms(ThroughGroup(system, high, lowPass, 16000), 0, 4000), dryHigh * 0.05f);
    EXPECT_NEAR(Rms(ThroughGroup(system, low, lowPass, 16000), 0, 4000), dryLow, dryLow * 0.05f);
    EXPECT_LT(Rms(ThroughGroup(system, low, highPass, 16000), 0, 4000), dryLow * 0.05f);
    EXPECT_NEAR(Rms(ThroughGroup(system, high, highPass, 16000), 0, 4000), dryHigh, dryHigh * 0.1f);

    // Bypassed or inactive units pass the signal unchanged.
    lowPass->SetBypass(true);
    EXPECT_NEAR(Rms(ThroughGroup(system, high, lowPass, 16000), 0, 4000), dryHigh, 1e-4f);
    lowPass->SetBypass(false);
    lowPass->SetActive(false);
    EXPECT_NEAR(Rms(ThroughGroup(system, high, lowPass, 16000), 0, 4000), dryHigh, 1e-4f);
}

TEST(AudioKitDSP, ACutoffAboveTheMixersNyquistFrequencyPassesTheSignal)
{
    ManualSystem system(kSpeakerModeStereo, 8000);
    Sound* low = system.MemorySound(SineWav(8000, 1, 8000, 200, 0.5f));
    DSP* lowPass = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeLowPass, &lowPass));
    ASSERT_EQ(kResultOk, lowPass->SetParameter(kLowPassCutoff, 22000));
    const float dry = Rms(ThroughGroup(system, low, nullptr, 4000), 0, 1000);
    const float filtered = Rms(ThroughGroup(system, low, lowPass, 4000), 0, 1000);
    EXPECT_NEAR(filtered, dry, dry * 0.05f);
}

TEST(AudioKitDSP, ParametersByIndexWithRanges)
{
    ManualSystem system;
    struct Case
    {
        DSPType type;
        int count;
        int index;
        float defaultValue;
    };
    const Case cases[] = {
        {kDSPTypeLowPass, 2, kLowPassCutoff, 5000}, {kDSPTypeHighPass, 2, kHighPassResonance, 1},
        {kDSPTypeEcho, 5, kEchoDelay, 500},         {kDSPTypeDistortion, 1, kDistortionLevel, 0.5f},
        {kDSPTypeChorus, 7, kChorusDelay, 40},      {kDSPTypeReverb, 14, kReverbDecayTime, 1}};
    for (const Case& c : cases)
    {
        DSP* dsp = nullptr;
        ASSERT_EQ(kResultOk, system->CreateDSPByType(c.type, &dsp));
        int count = 0;
        dsp->GetNumParameters(&count);
        EXPECT_EQ(c.count, count) << c.type;
        float value = -1;
        ASSERT_EQ(kResultOk, dsp->GetParameter(c.index, &value));
        EXPECT_EQ(c.defaultValue, value) << c.type;
        EXPECT_EQ(kResultInvalidParam, dsp->SetParameter(count, 1));
        EXPECT_EQ(kResultInvalidFloat, dsp->SetParameter(c.index, NAN));
        dsp->Release();
    }
    DSP* echo = nullptr;
    system->CreateDSPByType(kDSPTypeEcho, &echo);
    EXPECT_EQ(kResultInvalidParam, echo->SetParameter(2, 1)) << "the echo has no parameter 2";
    echo->SetParameter(kEchoDelay, 20000);
    float delay = 0;
    echo->GetParameter(kEchoDelay, &delay);
    EXPECT_EQ(5000, delay) << "held at the range's end";
    DSP* unknown = nullptr;
    EXPECT_EQ(kResultUnsupported, system->CreateDSPByType(DSPType(4), &unknown));
}

TEST(AudioKitDSP, EchoDistortionChorusAndReverbShapeTheSignal)
{
    ManualSystem system;
    Sound* impulse = Impulse(system);
    DSP* echo = nullptr;
    system->CreateDSPByType(kDSPTypeEcho, &echo);
    echo->SetParameter(kEchoDelay, 10);
    echo->SetParameter(kEchoDecayRatio, 0.5f);
    std::vector<float> echoed = ThroughGroup(system, impulse, echo, 2048);
    EXPECT_NEAR(0.9f, echoed[0], 1e-4f);
    EXPECT_NEAR(0.9f, echoed[480 * 2], 1e-4f) << "wet mix 1 at 10 ms";
    EXPECT_NEAR(0.45f, echoed[960 * 2], 1e-4f) << "decayed by half at 20 ms";

    Sound* sine = system.MemorySound(SineWav(48000, 1, 48000, 440, 0.3f));
    DSP* distortion = nullptr;
    system->CreateDSPByType(kDSPTypeDistortion, &distortion);
    distortion->SetParameter(kDistortionLevel, 0.8f);
    std::vector<float> driven = ThroughGroup(system, sine, distortion, 4096);
    EXPECT_GT(Peak(driven, 0), 0.6f);
    EXPECT_LE(Peak(driven, 0), 1.0f);

    DSP* chorus = nullptr;
    system->CreateDSPByType(kDSPTypeChorus, &chorus);
    std::vector<float> dry = ThroughGroup(system, sine, nullptr, 8192);
    std::vector<float> chorused = ThroughGroup(system, sine, chorus, 8192);
    float difference = 0;
    for (size_t i = 4000; i < 8000; ++i)
        difference = std::max(difference, std::fabs(dry[i] - chorused[i]));
    EXPECT_GT(difference, 0.05f);
    EXPECT_TRUE(std::isfinite(Peak(chorused, 0)));

    DSP* reverb = nullptr;
    system->CreateDSPByType(kDSPTypeReverb, &reverb);
    reverb->SetParameter(kReverbRoom, 0);
    reverb->SetParameter(kReverbDecayTime, 2);
    std::vector<float> tail = ThroughGroup(system, impulse, reverb, 24000);
    EXPECT_GT(Rms(tail, 0, 4800, 14400), 1e-3f) << "a tail well after the impulse";
    std::vector<float> plain = ThroughGroup(system, impulse, nullptr, 24000);
    EXPECT_EQ(0.0f, Rms(plain, 0, 4800, 14400));
}

TEST(AudioKitDSP, AReverbsHighFrequencyRoomLevelDarkensItsTail)
{
    ManualSystem system;
    Sound* high = system.MemorySound(SineWav(48000, 1, 4800, 10000, 0.3f));
    auto tail = [&](float roomHF)
    {
        DSP* reverb = nullptr;
        EXPECT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeReverb, &reverb));
        reverb->SetParameter(kReverbRoom, 0);
        reverb->SetParameter(kReverbDecayTime, 2);
        reverb->SetParameter(kReverbRoomHF, roomHF);
        const float level = Rms(ThroughGroup(system, high, reverb, 24000), 0, 9600, 24000);
        reverb->Release();
        return level;
    };
    const float bright = tail(0), dark = tail(-2000);
    EXPECT_GT(bright, 1e-3f);
    EXPECT_LT(dark, bright * 0.3f);
}

TEST(AudioKitDSP, FullDistortionStaysFiniteAndAReverbsDryLevelScalesTheDrySignal)
{
    ManualSystem system;
    Sound* sine = system.MemorySound(SineWav(48000, 1, 48000, 440, 0.3f));
    DSP* distortion = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeDistortion, &distortion));
    ASSERT_EQ(kResultOk, distortion->SetParameter(kDistortionLevel, 1));
    const std::vector<float> driven = ThroughGroup(system, sine, distortion, 4096);
    EXPECT_TRUE(std::isfinite(Rms(driven, 0)));
    EXPECT_GT(Peak(driven, 0), 0.6f);
    EXPECT_LE(Peak(driven, 0), 1.0f);

    // A reverb with no room and the dry level at -6 dB: the impulse at half its level.
    Sound* impulse = Impulse(system);
    DSP* reverb = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeReverb, &reverb));
    ASSERT_EQ(kResultOk, reverb->SetParameter(kReverbRoom, -10000));
    ASSERT_EQ(kResultOk, reverb->SetParameter(kReverbDryLevel, -602));
    EXPECT_NEAR(0.45f, ThroughGroup(system, impulse, reverb, 1024)[0], 1e-3f);
}

TEST(AudioKitDSP, AChorusAtItsShortestDelayAndFullDepthStaysInItsLine)
{
    ManualSystem system;
    Sound* sine = system.MemorySound(SineWav(48000, 1, 48000, 440, 0.3f));
    DSP* chorus = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeChorus, &chorus));
    ASSERT_EQ(kResultOk, chorus->SetParameter(kChorusDelay, 0.1f));
    ASSERT_EQ(kResultOk, chorus->SetParameter(kChorusDepth, 1));
    const std::vector<float> out = ThroughGroup(system, sine, chorus, 24000);
    EXPECT_TRUE(std::isfinite(Peak(out, 0)));
    EXPECT_GT(Peak(out, 0), 0.1f);
}

namespace
{
struct Gain
{
    float factor;
    int calls = 0;
};
Result ScaleRead(DSP* dsp, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    void* userData = nullptr;
    dsp->GetUserData(&userData);
    auto* gain = static_cast<Gain*>(userData);
    ++gain->calls;
    EXPECT_EQ(inChannels, outChannels);
    for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = in[i] * gain->factor;
    return kResultOk;
}
Result Oscillator(DSP* dsp, float*, float* out, unsigned length, int, int outChannels)
{
    void* userData = nullptr;
    dsp->GetUserData(&userData);
    for (unsigned i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = static_cast<Gain*>(userData)->factor;
    return kResultOk;
}
} // namespace

TEST(AudioKitDSP, UserUnitsFilterAChainOrPlayOnAChannel)
{
    ManualSystem system;
    Gain half{0.5f};
    DSPDescription description{};
    description.read = ScaleRead;
    description.userdata = &half;
    DSP* user = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSP(&description, &user));
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
    std::vector<float> out = ThroughGroup(system, sound, user, 2048);
    EXPECT_NEAR(0.25f, out[1000], 1e-5f);
    EXPECT_EQ(2, half.calls);

    // A chain runs in the order units were added.
    DSP* second = nullptr;
    Gain quarter{0.25f};
    description.userdata = &quarter;
    system->CreateDSP(&description, &second);
    ChannelGroup* group = nullptr;
    system->CreateChannelGroup("g", &group);
    group->AddDSP(user);
    group->AddDSP(second);
    EXPECT_EQ(kResultDSPConnection, group->AddDSP(user)) << "already in a chain";
    Channel channel = system.Play(sound);
    channel.SetChannelGroup(group);
    EXPECT_NEAR(0.5f * 0.5f * 0.25f, system.Render(256)[100], 1e-5f);
    channel.Stop();
    // A bypassed user unit is not called.
    int calls = half.calls;
    user->SetBypass(true);
    system.Play(sound).SetChannelGroup(group);
    system.Render(256);
    EXPECT_EQ(calls, half.calls);

    // Played on a channel, a unit is a generator; the channel is 3D-capable like any other.
    Gain level{0.3f};
    description.read = Oscillator;
    description.userdata = &level;
    DSP* generator = nullptr;
    system->CreateDSP(&description, &generator);
    Channel played;
    ASSERT_EQ(kResultOk, system->PlayDSP(kChannelFree, generator, true, &played));
    EXPECT_EQ(kResultDSPConnection, group->AddDSP(generator)) << "a unit playing on a channel is in no chain";
    group->Release();
    system.Render(256);
    played.SetPaused(false);
    ASSERT_EQ(kResultOk, played.SetMode(kMode3D));
    std::vector<float> generated = system.Render(256);
    EXPECT_NEAR(0.3f + 0.5f, generated[100], 1e-4f) << "generator plus the sound left in the master";
    Sound* current = reinterpret_cast<Sound*>(1);
    played.GetCurrentSound(&current);
    EXPECT_EQ(nullptr, current);
    // Removing the unit ends its channel.
    generator->Remove();
    bool playing = false;
    EXPECT_EQ(kResultInvalidHandle, played.IsPlaying(&playing));
}

namespace
{
ReverbProperties Hall()
{
    ReverbProperties p = ReverbPropertiesOff();
    p.Environment = 0;
    p.Room = -1000;
    p.RoomHF = -100;
    p.DecayTime = 2.0f;
    p.DecayHFRatio = 0.8f;
    p.Reflections = -600;
    p.ReflectionsDelay = 0.01f;
    p.Reverb = 200;
    p.ReverbDelay = 0.02f;
    p.Diffusion = 100;
    p.Density = 100;
    p.Flags = 63;
    return p;
}
} // namespace

TEST(AudioKitDSP, ZoneReverbBlendsByListenerDistanceAndHonoursChannelSends)
{
    auto tail = [](Vector listener, int room, bool active)
    {
        ManualSystem system;
        Reverb3D* zone = nullptr;
        EXPECT_EQ(kResultOk, system->CreateReverb(&zone));
        ReverbProperties hall = Hall();
        zone->SetProperties(&hall);
        Vector centre{0, 0, 0};
        zone->Set3DAttributes(&centre, 10, 20);
        zone->SetActive(active);
        system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        Sound* impulse = Impulse(system);
        Channel channel = system.Play(impulse, true);
        ReverbChannelProperties send;
        send.Room = room;
        channel.SetReverbProperties(&send);
        channel.SetPaused(false);
        std::vector<float> out = system.Render(24000);
        return Rms(out, 0, 4800, 24000);
    };
    float inside = tail({0, 0, 0}, 0, true);
    float fading = tail({15, 0, 0}, 0, true);
    EXPECT_GT(inside, 1e-3f);
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, inside);
    EXPECT_EQ(0.0f, tail({25, 0, 0}, 0, true)) << "beyond the maximum distance";
    EXPECT_EQ(0.0f, tail({0, 0, 0}, -10000, true)) << "a channel that sends nothing";
    EXPECT_EQ(0.0f, tail({0, 0, 0}, 0, false)) << "an inactive zone";

    ManualSystem system;
    Reverb3D* zone = nullptr;
    system->CreateReverb(&zone);
    Vector position{1, 2, 3};
    EXPECT_EQ(kResultInvalidParam, zone->Set3DAttributes(&position, 5, 2));
    zone->Set3DAttributes(&position, 2, 5);
    ReverbProperties hall = Hall(), back{};
    zone->SetProperties(&hall);
    zone->GetProperties(&back);
    EXPECT_EQ(0, std::memcmp(&hall, &back, sizeof hall));
    EXPECT_EQ(kResultOk, zone->Release());
}

TEST(AudioKitDSP, OverlappingZonesOfOneSettingSoundAsOneZone)
{
    auto tail = [](int zones)
    {
        ManualSystem system;
        for (int i = 0; i < zones; ++i)
        {
            Reverb3D* zone = nullptr;
            EXPECT_EQ(kResultOk, system->CreateReverb(&zone));
            ReverbProperties hall = Hall();
            zone->SetProperties(&hall);
            Vector centre{float(i), 0, 0};
            zone->Set3DAttributes(&centre, 10, 20);
        }
        system.Play(Impulse(system));
        std::vector<float> out = system.Render(24000);
        return Rms(out, 0, 4800, 24000);
    };
    const float one = tail(1);
    ASSERT_GT(one, 1e-3f);
    EXPECT_NEAR(one, tail(2), one * 1e-4f);
    EXPECT_NEAR(one, tail(3), one * 1e-4f);
}

// The listener stands in a zone while a tone plays; the zone is turned off, or released (a
// reverb zone switched off or destroyed as the scene changes): its reverb fades out over one
// block instead of dropping out in a click, and the dry tone goes on alone.
TEST(AudioKitDSP, AZoneTurnedOffOrReleasedWhileItSoundsFadesOut)
{
    // A 200 Hz sine of level 0.5 moves at most 0.014 from one frame to the next.
    for (bool release : {false, true})
    {
        SCOPED_TRACE(release);
        ManualSystem system;
        Reverb3D* zone = nullptr;
        ASSERT_EQ(kResultOk, system->CreateReverb(&zone));
        ReverbProperties hall = Hall();
        hall.Room = 0;
        zone->SetProperties(&hall);
        Vector centre{0, 0, 0};
        zone->Set3DAttributes(&centre, 10, 20);
        Channel channel = system.Play(system.MemorySound(SineWav(48000, 1, 96000, 200, 0.5f)), false);
        const std::vector<float> before = system.Render(24000);
        ASSERT_EQ(kResultOk, release ? zone->Release() : zone->SetActive(false));
        const std::vector<float> after = system.Render(4096);
        float largest = std::fabs(after[0] - before[before.size() - 2]);
        for (size_t f = 1; f < 4096; ++f)
            largest = std::max(largest, std::fabs(after[f * 2] - after[f * 2 - 2]));
        EXPECT_LT(largest, 0.03f) << "no step when the reverb goes";
        EXPECT_NEAR(Peak(after, 0, 2048), 0.5f, 0.005f) << "the dry tone alone afterwards";
        channel.Stop();
    }
}
