#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <functional>

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
// Level of a constant 0.5 3D sound placed at `position` (listener at the origin facing +z).
struct Spatial
{
    ManualSystem system;
    Sound* sound = nullptr;
    Spatial(uint32_t mode = 0)
    {
        sound = system.MemorySound(SineWav(48000, 1, 96000, 0, 0.5f), kMode3D | mode);
    }
    // Renders 1024 frames of the sound played at `position`; `configure` runs on the channel before it
    // starts. The channel is stopped afterwards unless `out` receives it.
    std::vector<float> Play(Vector position, float minDistance = 1, float maxDistance = 10000,
                            Channel* out = nullptr, const std::function<void(Channel&)>& configure = {})
    {
        Channel channel = system.Play(sound, true);
        channel.Set3DAttributes(&position, nullptr);
        channel.Set3DMinMaxDistance(minDistance, maxDistance);
        if (configure)
            configure(channel);
        if (out != nullptr)
            *out = channel;
        channel.SetPaused(false);
        std::vector<float> rendered = system.Render(1024);
        if (out == nullptr)
            channel.Stop();
        return rendered;
    }
};
} // namespace

TEST(AudioKitSpatial, RolloffLowersTheLevelWithDistance)
{
    Spatial s;
    float near = s.Play({0, 0, 1})[200];
    float mid = s.Play({0, 0, 4})[200];
    float far = s.Play({0, 0, 10})[200];
    float beyondMax = s.Play({0, 0, 50}, 1, 10)[200];
    EXPECT_NEAR(0.5f, near, 1e-4f);
    EXPECT_NEAR(0.125f, mid, 1e-4f);
    EXPECT_NEAR(0.05f, far, 1e-4f);
    EXPECT_NEAR(0.05f, beyondMax, 1e-4f) << "attenuation stops at the maximum distance";
    EXPECT_NEAR(0.5f, s.Play({0, 0, 0.5f})[200], 1e-4f) << "inside the minimum distance: full level";
    // No minimum distance: full level only at the listener, silent anywhere else.
    EXPECT_NEAR(0.5f, s.Play({0, 0, 0}, 0, 10)[200], 1e-4f);
    EXPECT_EQ(0.0f, s.Play({0, 0, 4}, 0, 10)[200]);
    // A larger rolloff scale falls off faster.
    // A distance factor of 0 (no speed of sound) or below is refused and changes nothing.
    for (float factor : {0.0f, -1.0f})
        EXPECT_EQ(kResultInvalidParam, s.system->Set3DSettings(1, factor, 2)) << factor;
    float distanceFactor = 0;
    s.system->Get3DSettings(nullptr, &distanceFactor, nullptr);
    EXPECT_EQ(1.0f, distanceFactor);
    s.system->Set3DSettings(1, 1, 2);
    EXPECT_NEAR(0.5f / 7.0f, s.Play({0, 0, 4})[200], 1e-4f);
}

namespace
{
int g_Owner = 0;
float g_LastDistance = -1;
bool g_SawOwner = false;
float HalfRolloff(Channel channel, float distance)
{
    void* userData = nullptr;
    channel.GetUserData(&userData);
    g_SawOwner = userData == &g_Owner;
    g_LastDistance = distance;
    return 0.25f;
}
} // namespace

TEST(AudioKitSpatial, CustomRolloffCallbackGainMultipliesTheVolume)
{
    Spatial s(kMode3DCustomRolloff);
    ASSERT_EQ(kResultOk, s.system->Set3DRolloffCallback(HalfRolloff));
    Channel channel;
    Vector position{3, 0, 4};
    channel = s.system.Play(s.sound, true);
    channel.Set3DAttributes(&position, nullptr);
    channel.SetUserData(&g_Owner);
    channel.SetVolume(0.8f);
    channel.SetPaused(false);
    std::vector<float> out = s.system.Render(1024);
    EXPECT_NEAR(5.0f, g_LastDistance, 1e-4f);
    EXPECT_TRUE(g_SawOwner);
    float level = std::max(out[200], out[201]);
    EXPECT_NEAR(0.5f * 0.8f * 0.25f, level, 1e-4f);
}

namespace
{
float g_Gain = 0;
float FixedRolloff(Channel, float)
{
    return g_Gain;
}
} // namespace

TEST(AudioKitSpatial, ACustomRolloffGainOutsideZeroToOneIsHeldThere)
{
    Spatial s(kMode3DCustomRolloff);
    ASSERT_EQ(kResultOk, s.system->Set3DRolloffCallback(FixedRolloff));
    struct Case
    {
        float gain, level;
    };
    for (const Case& c : {Case{2.0f, 0.5f}, Case{0.5f, 0.25f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f}})
    {
        g_Gain = c.gain;
        const std::vector<float> out = s.Play({0, 0, 4});
        EXPECT_NEAR(c.level, std::max(out[200], out[201]), 1e-4f) << c.gain;
    }
}

TEST(AudioKitSpatial, PanFollowsTheListenerOrientationAndPanLevel)
{
    Spatial s;
    std::vector<float> right = s.Play({5, 0, 0}, 5);
    EXPECT_NEAR(0.0f, right[200], 1e-4f);
    EXPECT_NEAR(0.5f, right[201], 1e-4f);
    // Turn the listener around: the same source is now on the left.
    Vector forward{0, 0, -1}, up{0, 1, 0};
    s.system->Set3DListenerAttributes(0, nullptr, nullptr, &forward, &up);
    std::vector<float> left = s.Play({5, 0, 0}, 5);
    EXPECT_NEAR(0.5f, left[200], 1e-4f);
    EXPECT_NEAR(0.0f, left[201], 1e-4f);
    // A 180-degree spread halves the directional pan.
    // (5, 0, 0) is on the left of the turned listener.
    std::vector<float> wide = s.Play({5, 0, 0}, 5, 100, nullptr, [](Channel& c) { c.Set3DSpread(180); });
    EXPECT_NEAR(0.5f, wide[200], 1e-4f);
    EXPECT_NEAR(0.25f, wide[201], 1e-4f);
    // Pan level 0: 2D panning (centred), attenuation still applies.
    std::vector<float> flat = s.Play({10, 0, 0}, 5, 100, nullptr, [](Channel& c) { c.Set3DPanLevel(0); });
    EXPECT_NEAR(0.25f, flat[200], 1e-4f);
    EXPECT_NEAR(0.25f, flat[201], 1e-4f);
    // Half pan level: half the 2D pan (full left) with half the 3D one (ahead, behind the turned
    // listener).
    std::vector<float> half = s.Play({0, 0, 5}, 5, 100, nullptr,
                                     [](Channel& c)
                                     {
                                         c.SetPan(-1);
                                         c.Set3DPanLevel(0.5f);
                                     });
    EXPECT_NEAR(0.5f, half[200], 1e-4f);
    EXPECT_NEAR(0.25f, half[201], 1e-4f);
    // A direct level above 0 mB does not raise the dry signal.
    std::vector<float> direct = s.Play({0, 0, 5}, 5, 100, nullptr,
                                       [](Channel& c)
                                       {
                                           ReverbChannelProperties properties;
                                           properties.Direct = 1000;
                                           c.SetReverbProperties(&properties);
                                       });
    EXPECT_NEAR(0.5f, direct[200], 1e-4f);
    EXPECT_NEAR(0.5f, direct[201], 1e-4f);
    EXPECT_EQ(kResultInvalidParam, s.system->Set3DListenerAttributes(1, nullptr, nullptr, nullptr, nullptr));
}

TEST(AudioKitSpatial, DopplerShiftsThePitchOfAMovingSource)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 96000, 1000, 0.5f), kMode3D);
    auto measure = [&](float velocity, float level)
    {
        Channel channel = system.Play(sound, true);
        Vector position{0, 0, 10}, v{0, 0, velocity};
        channel.Set3DAttributes(&position, &v);
        channel.Set3DMinMaxDistance(10, 100);
        channel.Set3DDopplerLevel(level);
        channel.SetPaused(false);
        std::vector<float> out = system.Render(24000);
        channel.Stop();
        return Frequency(out, 0, 48000, 0, 24000);
    };
    EXPECT_NEAR(1000.0f, measure(0, 1), 10.0f);
    EXPECT_NEAR(1000.0f * 340.0f / 374.0f, measure(34, 1), 10.0f) << "moving away sounds lower";
    EXPECT_NEAR(1000.0f * 340.0f / 306.0f, measure(-34, 1), 10.0f) << "approaching sounds higher";
    EXPECT_NEAR(1000.0f, measure(34, 0), 10.0f) << "Doppler level 0 switches it off";
    // A listener moving towards a still source hears it higher, moving away lower.
    const auto listenerMoving = [&](float velocity)
    {
        const Vector v{0, 0, velocity};
        EXPECT_EQ(kResultOk, system->Set3DListenerAttributes(0, nullptr, &v, nullptr, nullptr));
        const float heard = measure(0, 1);
        const Vector still{0, 0, 0};
        EXPECT_EQ(kResultOk, system->Set3DListenerAttributes(0, nullptr, &still, nullptr, nullptr));
        return heard;
    };
    EXPECT_NEAR(1000.0f * 374.0f / 340.0f, listenerMoving(34), 10.0f) << "towards the source";
    EXPECT_NEAR(1000.0f * 306.0f / 340.0f, listenerMoving(-34), 10.0f) << "away from the source";
}

TEST(AudioKitSpatial, ConeAttenuatesBehindTheSource)
{
    Spatial s;
    auto level = [&](Vector orientation)
    {
        Channel channel = s.system.Play(s.sound, true);
        Vector position{0, 0, 2};
        channel.Set3DAttributes(&position, nullptr);
        channel.Set3DMinMaxDistance(2, 100);
        channel.Set3DConeSettings(90, 180, 0.2f);
        channel.Set3DConeOrientation(&orientation);
        channel.SetPaused(false);
        float l = s.system.Render(1024)[200];
        channel.Stop();
        return l;
    };
    EXPECT_NEAR(0.5f, level({0, 0, -1}), 1e-4f) << "facing the listener";
    EXPECT_NEAR(0.1f, level({0, 0, 1}), 1e-4f) << "facing away: outside volume";
    float side = level({1, 0, 0});
    EXPECT_NEAR(0.1f, side, 1e-4f) << "90 degrees off axis is at the 180-degree outer edge";
    // 67.5 degrees off axis is a 135-degree cone, halfway from the inner to the outer edge: the
    // volume is halfway from 1 to 0.2.
    EXPECT_NEAR(0.3f, level({0.9238795f, 0, -0.3826834f}), 1e-3f) << "between the edges";
    // 56.25 degrees off axis, a quarter of the way from the inner edge to the outer one.
    EXPECT_NEAR(0.4f, level({0.8314696f, 0, -0.5555702f}), 1e-3f) << "nearer the inner edge";
}

// The same 3D and panned levels at every mix rate; a mono device, which has no sides, plays a
// sound to the side of the listener (or panned) as loud as one in front.
TEST(AudioKitSpatial, LevelsHoldAtEveryRateAndMonoIgnoresTheSides)
{
    for (int rate : {8000, 22050, 44100, 48000, 96000})
        for (SpeakerMode mode : {kSpeakerModeStereo, kSpeakerModeMono})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, speaker mode " << int(mode));
            ManualSystem system(mode, rate);
            Sound* sound = system.MemorySound(SineWav(48000, 1, 96000, 0, 0.5f), kMode3D);
            Sound* flat = system.MemorySound(SineWav(48000, 1, 96000, 0, 0.5f));
            const int channels = mode == kSpeakerModeMono ? 1 : 2;
            // Frame 200 of a sound played from `position` (minimum distance 5), or panned.
            auto level = [&](Sound* played, Vector position, float pan, int channel)
            {
                Channel c = system.Play(played, true);
                c.Set3DAttributes(&position, nullptr);
                c.Set3DMinMaxDistance(5, 10000);
                c.SetPan(pan);
                c.SetPaused(false);
                const std::vector<float> out = system.Render(1024);
                c.Stop();
                return out[size_t(200 * channels + channel)];
            };
            EXPECT_NEAR(0.5f, level(sound, {0, 0, 5}, 0, 0), 1e-3f) << "in front";
            EXPECT_NEAR(0.25f, level(sound, {0, 0, 10}, 0, 0), 1e-3f) << "in front, twice as far";
            if (mode == kSpeakerModeStereo)
            {
                EXPECT_NEAR(0.0f, level(sound, {5, 0, 0}, 0, 0), 1e-3f) << "to the right";
                EXPECT_NEAR(0.5f, level(sound, {5, 0, 0}, 0, 1), 1e-3f) << "to the right";
                EXPECT_NEAR(0.5f, level(flat, {}, -1, 0), 1e-3f) << "panned left";
                EXPECT_NEAR(0.0f, level(flat, {}, -1, 1), 1e-3f) << "panned left";
            }
            else
            {
                EXPECT_NEAR(0.5f, level(sound, {5, 0, 0}, 0, 0), 1e-3f) << "to the right";
                EXPECT_NEAR(0.5f, level(flat, {}, -1, 0), 1e-3f) << "panned left";
            }
        }
}

TEST(AudioKitSpatial, AMonoDeviceTakesTheMeanOfAStereoSoundsSides)
{
    ManualSystem system(kSpeakerModeMono);
    std::vector<float> frames;
    for (int f = 0; f < 1000; ++f)
        frames.insert(frames.end(), {0.2f, 0.6f});
    Sound* sound = system.MemorySound(Encode(frames, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_NE(nullptr, sound);
    system.Play(sound);
    EXPECT_NEAR(0.4f, system.Render(1024)[200], 1e-5f);
}
