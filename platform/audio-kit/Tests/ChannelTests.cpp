#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

using namespace AudioKit;
using namespace AudioKitTest;

TEST(AudioKitMix, OneKilohertzSinePlaysAtItsLengthAndLevel)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 4800, 1000, 0.5f));
    ASSERT_NE(nullptr, sound);
    Channel channel = system.Play(sound);
    std::vector<float> out = system.Render(8192);
    EXPECT_NEAR(0.5f, Peak(out, 0), 0.01f);
    EXPECT_NEAR(0.5f, Peak(out, 1), 0.01f);
    EXPECT_NEAR(0.3536f, Rms(out, 0, 0, 4800), 0.005f);
    EXPECT_NEAR(4799, LastAbove(out, 0, 1e-4f), 2);
    EXPECT_NEAR(1000.0f, Frequency(out, 0, 48000, 0, 4800), 15.0f);
    bool playing = true;
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing)) << "an ended channel's handle is stale";
    EXPECT_FALSE(playing);
}

TEST(AudioKitMix, ResamplingKeepsPitchAndDuration)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(44100, 2, 4410, 1000, 0.5f));
    system.Play(sound);
    std::vector<float> out = system.Render(8192);
    EXPECT_NEAR(4800, LastAbove(out, 0, 0.05f), 3);
    EXPECT_NEAR(1000.0f, Frequency(out, 0, 48000, 0, 4700), 15.0f);
    EXPECT_NEAR(0.5f, Peak(out, 0), 0.02f);

    // Half the frequency: twice as long, an octave down.
    Channel slow = system.Play(sound);
    ASSERT_EQ(kResultOk, slow.SetFrequency(22050));
    out = system.Render(12000);
    EXPECT_NEAR(9600, LastAbove(out, 0, 0.05f), 4);
    EXPECT_NEAR(500.0f, Frequency(out, 0, 48000, 0, 9500), 10.0f);
    EXPECT_EQ(kResultInvalidParam, system.Play(sound).SetFrequency(-44100)) << "no backwards playback";
}

TEST(AudioKitMix, StartAndEndDelaysAreSampleAccurateOnTheMixerClock)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.25f)); // constant level
    system.Render(500);
    uint64_t clock = 0;
    system->GetDSPClock(&clock);
    Channel channel = system.Play(sound, true);
    ASSERT_EQ(kResultOk, channel.SetDelay(kDelayDSPClockStart, clock + 1037));
    ASSERT_EQ(kResultOk, channel.SetDelay(kDelayDSPClockEnd, clock + 3000));
    uint64_t start = 0;
    channel.GetDelay(kDelayDSPClockStart, &start);
    EXPECT_EQ(clock + 1037, start);
    channel.SetPaused(false);
    std::vector<float> out = system.Render(4096);
    EXPECT_EQ(1037, FirstAbove(out, 0, 0.1f));
    EXPECT_EQ(2999, LastAbove(out, 0, 0.1f));
    bool playing = false;
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));

    // An end on the last frame of a block ends the channel with that block.
    system->GetDSPClock(&clock);
    Channel ending = system.Play(sound);
    ASSERT_EQ(kResultOk, ending.SetDelay(kDelayDSPClockEnd, clock + 1024));
    out = system.Render(1024);
    EXPECT_EQ(1023, LastAbove(out, 0, 0.1f));
    EXPECT_EQ(kResultInvalidHandle, ending.IsPlaying(&playing));
}

TEST(AudioKitMix, APausedChannelIsSilentAndDoesNotAdvance)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 1000, 0.5f));
    Channel channel = system.Play(sound);
    system.Render(1000);
    unsigned before = 0, after = 0;
    channel.GetPosition(&before, kTimeUnitPCM);
    EXPECT_EQ(1000u, before);
    channel.SetPaused(true);
    bool paused = false;
    channel.GetPaused(&paused);
    EXPECT_TRUE(paused);
    std::vector<float> silent = system.Render(5000);
    EXPECT_EQ(0.0f, Peak(silent, 0, kDeclickFrames));
    channel.GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(before, after);
    channel.SetPaused(false);
    std::vector<float> resumed = system.Render(100);
    EXPECT_GT(Peak(resumed, 0), 0.1f);
    channel.GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(1100u, after);
}

TEST(AudioKitMix, StoppingPausingAndResumingMidSoundDoNotClick)
{
    // A 1 kHz sine of level 0.5 moves at most 0.066 from one frame to the next; the channel is
    // stopped or paused at frame 1000, where it stands at -0.43 (at -0.22 in a group at half
    // volume). A channel stopped in a group that is released at once (a sound source destroyed
    // while it plays, as a scene closes) fades out all the same, at its group's volume, in the
    // group above. A channel taken for a more important sound while every channel is busy, or
    // whose sound is released while it plays, fades out as a stopped one does.
    constexpr float kSineStep = 0.07f;
    enum class How
    {
        Stop,
        Pause,
        StopAndReleaseGroup,
        StopAndReleaseNestedGroups,
        Taken,
        SoundReleased
    };
    for (How how : {How::Stop, How::Pause, How::StopAndReleaseGroup, How::StopAndReleaseNestedGroups,
                    How::Taken, How::SoundReleased})
    {
        SCOPED_TRACE(int(how));
        const bool pause = how == How::Pause;
        ManualSystem system;
        Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 1000, 0.5f));
        ChannelGroup *dry = nullptr, *wet = nullptr;
        ASSERT_EQ(kResultOk, system->CreateChannelGroup("Dry Group", &dry));
        ASSERT_EQ(kResultOk, system->CreateChannelGroup("Wet Group", &wet));
        ASSERT_EQ(kResultOk, wet->AddGroup(dry));
        ASSERT_EQ(kResultOk, wet->SetVolume(0.5f));
        Channel channel = system.Play(sound, true);
        ASSERT_EQ(kResultOk, channel.SetChannelGroup(dry));
        channel.SetPaused(false);
        const float last = system.Render(1000)[999 * 2];
        ASSERT_LT(last, -0.2f);
        if (how == How::Taken)
        {
            // The other channels, paused, are all more important than the sine's.
            ASSERT_EQ(kResultOk, channel.SetPriority(200));
            for (int i = 1; i < 100; ++i)
                ASSERT_EQ(kResultOk, system.Play(sound, true).SetPriority(0));
            Channel newcomer;
            ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, sound, true, &newcomer));
            bool playing = false;
            ASSERT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
        }
        else if (how == How::SoundReleased)
            ASSERT_EQ(kResultOk, sound->Release());
        else
            ASSERT_EQ(kResultOk, pause ? channel.SetPaused(true) : channel.Stop());
        if (how == How::StopAndReleaseGroup || how == How::StopAndReleaseNestedGroups)
            ASSERT_EQ(kResultOk, dry->Release());
        if (how == How::StopAndReleaseNestedGroups)
            ASSERT_EQ(kResultOk, wet->Release());
        std::vector<float> after = system.Render(1024);
        EXPECT_LT(std::fabs(after[0] - last), kSineStep) << "no step down to silence";
        EXPECT_LT(Peak(after, 0, 16, kDeclickFrames), Peak(after, 0, 0, 16)) << "fading";
        EXPECT_EQ(0.0f, Peak(after, 0, kDeclickFrames));
        if (!pause)
            continue;
        unsigned position = 0;
        channel.GetPosition(&position, kTimeUnitPCM);
        EXPECT_EQ(1000u, position) << "the fade does not move the paused channel";
        channel.SetPaused(false);
        std::vector<float> resumed = system.Render(1024);
        EXPECT_LT(std::fabs(resumed[0]), kSineStep) << "no step up from silence";
        EXPECT_NEAR(0.25f, Peak(resumed, 0, 900), 0.01f) << "back at its level within a block";
    }
}

TEST(AudioKitMix, VolumePanMuteAndGroupsScaleTheLevel)
{
    struct Case
    {
        const char* name;
        float volume, pan;
        bool mute;
        float groupVolume, parentVolume;
        float left, right;
        float masterVolume = 1;
    };
    const Case cases[] = {
        {"full volume", 1, 0, false, 1, 1, 0.5f, 0.5f},
        {"half volume", 0.5f, 0, false, 1, 1, 0.25f, 0.25f},
        {"hard left", 1, -1, false, 1, 1, 0.5f, 0.0f},
        {"half right", 1, 0.5f, false, 1, 1, 0.25f, 0.5f},
        {"muted", 1, 0, true, 1, 1, 0, 0},
        {"group and parent", 1, 0, false, 0.5f, 0.5f, 0.125f, 0.125f},
        {"a negative volume is silence", -1, 0, false, 1, 1, 0, 0},
        {"a silenced group", 1, 0, false, 0, 1, 0, 0},
        {"the master at half", 1, 0, false, 1, 1, 0.25f, 0.25f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualSystem system;
        Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
        ChannelGroup *parent = nullptr, *group = nullptr;
        ASSERT_EQ(kResultOk, system->CreateChannelGroup("parent", &parent));
        ASSERT_EQ(kResultOk, system->CreateChannelGroup("group", &group));
        ASSERT_EQ(kResultOk, parent->AddGroup(group));
        ChannelGroup* master = nullptr;
        ASSERT_EQ(kResultOk, system->GetMasterChannelGroup(&master));
        ASSERT_EQ(kResultOk, group->SetVolume(c.groupVolume));
        ASSERT_EQ(kResultOk, parent->SetVolume(c.parentVolume));
        ASSERT_EQ(kResultOk, master->SetVolume(c.masterVolume));
        Channel channel = system.Play(sound, true);
        channel.SetChannelGroup(group);
        ASSERT_EQ(kResultOk, channel.SetVolume(c.volume));
        channel.SetPan(c.pan);
        channel.SetMute(c.mute);
        channel.SetPaused(false);
        system.Render(1024); // group and master volumes ramp over the first block
        std::vector<float> out = system.Render(1024);
        EXPECT_NEAR(c.left, out[200], 1e-4f);
        EXPECT_NEAR(c.right, out[201], 1e-4f);
    }
}

// A group's volume change is spread over the next block, so that a sound turned down or off
// does not click; the block after it holds the new level.
TEST(AudioKitMix, AGroupVolumeChangeRampsOverOneBlock)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f)); // constant level
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kResultOk, system->CreateChannelGroup("group", &group));
    Channel channel = system.Play(sound, true);
    channel.SetChannelGroup(group);
    channel.SetPaused(false);
    system.Render(1024);
    ASSERT_EQ(kResultOk, group->SetVolume(0));
    const std::vector<float> ramp = system.Render(1024);
    EXPECT_NEAR(0.5f, ramp[0], 1e-3f);
    EXPECT_NEAR(0.25f, ramp[2 * 512], 1e-3f);
    EXPECT_EQ(0.0f, Peak(system.Render(1024), 0));
}

TEST(AudioKitMix, ChannelGroupsTreeNamesAndRelease)
{
    ManualSystem system;
    ChannelGroup *master = nullptr, *a = nullptr, *b = nullptr, *parent = nullptr;
    system->GetMasterChannelGroup(&master);
    system->CreateChannelGroup("FX_IgnoreVol", &a);
    system->CreateChannelGroup("FX_UseVol", &b);
    a->GetParentGroup(&parent);
    EXPECT_EQ(master, parent) << "new groups start under the master";
    ASSERT_EQ(kResultOk, a->AddGroup(b));
    b->GetParentGroup(&parent);
    EXPECT_EQ(a, parent);
    EXPECT_EQ(kResultInvalidParam, b->AddGroup(a)) << "no cycles";
    char name[32];
    b->GetName(name, sizeof name);
    EXPECT_STREQ("FX_UseVol", name);
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
    Channel channel = system.Play(sound);
    channel.SetChannelGroup(a);
    // Releasing a parent moves its channels and children to the master; they keep playing.
    ASSERT_EQ(kResultOk, a->Release());
    b->GetParentGroup(&parent);
    EXPECT_EQ(master, parent);
    ChannelGroup* current = nullptr;
    channel.GetChannelGroup(&current);
    EXPECT_EQ(master, current);
    EXPECT_NEAR(0.5f, system.Render(256)[100], 1e-4f);
}

TEST(AudioKitMix, LoopingWrapsThePositionUntilLoopIsSwitchedOff)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 1000, 0, 0.5f), kModeLoopNormal);
    Channel channel = system.Play(sound);
    std::vector<float> out = system.Render(5000);
    EXPECT_EQ(4999, LastAbove(out, 0, 0.1f));
    unsigned position = 0;
    channel.GetPosition(&position, kTimeUnitPCM);
    EXPECT_EQ(0u, position); // 5000 frames of a 1000-frame loop
    ASSERT_EQ(kResultOk, channel.SetMode(kModeLoopOff));
    out = system.Render(3000);
    EXPECT_EQ(999, LastAbove(out, 0, 0.1f));
    bool playing = false;
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
}

TEST(AudioKitMix, PositionInPCMAndMilliseconds)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
    Channel channel = system.Play(sound, true);
    ASSERT_EQ(kResultOk, channel.SetPosition(500, kTimeUnitMS));
    unsigned pcm = 0;
    channel.GetPosition(&pcm, kTimeUnitPCM);
    EXPECT_EQ(24000u, pcm);
    unsigned ms = 0;
    ASSERT_EQ(kResultOk, channel.GetPosition(&ms, kTimeUnitMS));
    EXPECT_EQ(500u, ms);
    EXPECT_EQ(kResultInvalidPosition, channel.SetPosition(48000, kTimeUnitPCM));
    channel.SetPaused(false);
    std::vector<float> out = system.Render(30000);
    EXPECT_EQ(23999, LastAbove(out, 0, 0.1f));
}

TEST(AudioKitMix, StreamsPlayOnceAtATimeAndCompressedSamplesPlayIndependently)
{
    ManualSystem system;
    std::vector<uint8_t> wav = SineWav(48000, 1, 9600, 1000, 0.5f);
    Sound* sample = system.MemorySound(wav);
    Sound* stream = system.MemorySound(wav, kModeCreateStream);
    Sound* compressed = system.MemorySound(wav, kModeCreateCompressedSample);
    ASSERT_TRUE(sample && stream && compressed);

    // The same samples come out of all three.
    std::vector<float> reference, streamed, decoded;
    system.Play(sample);
    reference = system.Render(10000);
    system.Play(stream);
    streamed = system.Render(10000);
    system.Play(compressed);
    decoded = system.Render(10000);
    for (size_t i = 0; i < reference.size(); i += 97)
    {
        ASSERT_NEAR(reference[i], streamed[i], 1e-6f) << i;
        ASSERT_NEAR(reference[i], decoded[i], 1e-6f) << i;
    }

    Channel first = system.Play(stream);
    Channel second = system.Play(stream);
    bool playing = false;
    EXPECT_EQ(kResultInvalidHandle, first.IsPlaying(&playing)) << "a stream's new play takes its channel";
    EXPECT_EQ(kResultOk, second.IsPlaying(&playing));
    second.Stop();

    Channel a = system.Play(compressed);
    Channel b = system.Play(compressed);
    EXPECT_NEAR(1.0f, Peak(system.Render(2000), 0), 0.02f) << "two instances sum";
    EXPECT_EQ(kResultOk, a.IsPlaying(&playing));
    EXPECT_EQ(kResultOk, b.IsPlaying(&playing));
}

TEST(AudioKitMix, StaleHandlesAnswerInvalidHandle)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
    Channel channel = system.Play(sound);
    int index = -1;
    channel.GetIndex(&index);
    ASSERT_EQ(kResultOk, channel.Stop());
    Channel reused = system.Play(sound);
    int reusedIndex = -2;
    reused.GetIndex(&reusedIndex);
    EXPECT_EQ(index, reusedIndex) << "the voice is reused, under a new generation";
    float volume = 0;
    EXPECT_EQ(kResultInvalidHandle, channel.SetVolume(0.1f));
    EXPECT_EQ(kResultInvalidHandle, channel.GetVolume(&volume));
    EXPECT_EQ(kResultInvalidHandle, channel.Stop());
    EXPECT_EQ(kResultInvalidHandle, Channel().SetPaused(true));
    EXPECT_EQ(kResultOk, reused.SetVolume(0.1f));
    // Releasing the sound ends its channels.
    sound->Release();
    EXPECT_EQ(kResultInvalidHandle, reused.SetVolume(0.1f));
}

// Each system's lock guards only its own objects: one handed another system's group, unit or
// sound refuses it, and the refused object stays where it was.
TEST(AudioKitMix, ObjectsOfAnotherSystemAreRefused)
{
    ManualSystem system, other;
    ChannelGroup *group = nullptr, *foreignGroup = nullptr, *foreignMaster = nullptr, *parent = nullptr;
    DSP *foreignUnit = nullptr, *ownUnit = nullptr;
    ASSERT_EQ(kResultOk, system->CreateChannelGroup("own", &group));
    ASSERT_EQ(kResultOk, other->CreateChannelGroup("foreign", &foreignGroup));
    ASSERT_EQ(kResultOk, other->CreateDSPByType(kDSPTypeLowPass, &foreignUnit));
    ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeLowPass, &ownUnit));
    Sound* foreignSound = other.MemorySound(SineWav(48000, 1, 4800, 440, 0.5f));
    Channel channel = system.Play(system.MemorySound(SineWav(48000, 1, 4800, 440, 0.5f)));
    Channel refused;

    EXPECT_EQ(kResultInvalidParam, group->AddGroup(foreignGroup));
    EXPECT_EQ(kResultInvalidParam, group->AddDSP(foreignUnit));
    EXPECT_EQ(kResultInvalidParam, system->PlaySound(-1, foreignSound, false, &refused));
    EXPECT_EQ(kResultInvalidParam, system->PlayDSP(-1, foreignUnit, false, &refused));
    EXPECT_EQ(kResultInvalidParam, channel.SetChannelGroup(foreignGroup));
    EXPECT_EQ(kResultInvalidParam, foreignGroup->AddDSP(ownUnit));

    other->GetMasterChannelGroup(&foreignMaster);
    foreignGroup->GetParentGroup(&parent);
    EXPECT_EQ(foreignMaster, parent) << "the refused group stays in its own system's tree";
    EXPECT_EQ(kResultOk, foreignGroup->AddDSP(foreignUnit)) << "the refused unit joined no chain";
    ChannelGroup* channelGroup = nullptr;
    ASSERT_EQ(kResultOk, channel.GetChannelGroup(&channelGroup));
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    EXPECT_EQ(master, channelGroup);
    int playing = -1;
    system->GetChannelsPlaying(&playing);
    EXPECT_EQ(1, playing) << "a refused play takes no voice";
}

TEST(AudioKitMix, PriorityStealingWhenAllVoicesAreBusy)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.5f));
    std::vector<Channel> channels;
    for (int i = 0; i < 100; ++i)
    {
        channels.push_back(system.Play(sound));
        channels.back().SetPriority(128);
        channels.back().SetVolume(i == 42 ? 0.1f : 1.0f);
    }
    system.Render(64); // audibility is known after a block
    int playing = 0;
    system->GetChannelsPlaying(&playing);
    EXPECT_EQ(100, playing);
    // Equal priority: the quietest voice goes.
    Channel extra;
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, sound, false, &extra));
    bool isPlaying = false;
    EXPECT_EQ(kResultInvalidHandle, channels[42].IsPlaying(&isPlaying));
    // A less important voice is taken before an equally important one.
    channels[7].SetPriority(200);
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, sound, false, &extra));
    EXPECT_EQ(kResultInvalidHandle, channels[7].IsPlaying(&isPlaying));
    // Nothing less important left: the new sound gets no channel.
    for (int i = 0; i < 100; ++i)
    {
        Channel c;
        system->GetChannel(i, &c);
        c.SetPriority(0);
    }
    EXPECT_EQ(kResultChannelAlloc, system->PlaySound(kChannelFree, sound, false, &extra));
}

TEST(AudioKitMix, ChannelParameterChecks)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 4800, 0, 0.5f));
    Channel channel = system.Play(sound, true);
    EXPECT_EQ(kResultInvalidFloat, channel.SetVolume(NAN));
    EXPECT_EQ(kResultInvalidParam, channel.SetPriority(300));
    EXPECT_EQ(kResultInvalidParam, channel.SetPriority(257));
    EXPECT_EQ(kResultOk, channel.SetPriority(256));
    EXPECT_EQ(kResultInvalidParam, channel.SetFrequency(-0.5f)) << "no backwards playback";
    // A pan past either side is held at that side.
    for (float pan : {2.0f, -3.0f})
    {
        ASSERT_EQ(kResultOk, channel.SetPan(pan));
        float back = 0;
        channel.GetPan(&back);
        EXPECT_EQ(pan > 0 ? 1.0f : -1.0f, back);
    }
    EXPECT_EQ(kResultInvalidParam, channel.Set3DMinMaxDistance(5, 1));
    EXPECT_EQ(kResultInvalidParam, channel.Set3DSpread(400));
    EXPECT_EQ(kResultInvalidParam, channel.Set3DPanLevel(1.5f));
    EXPECT_EQ(kResultInvalidParam, channel.Set3DDopplerLevel(6));
    EXPECT_EQ(kResultInvalidParam, channel.Set3DConeSettings(90, 45, 0.5f));
    EXPECT_EQ(kResultInvalidParam, channel.SetDelay(DelayType(3), 0));
    ReverbChannelProperties reverb;
    reverb.Room = -10000;
    ASSERT_EQ(kResultOk, channel.SetReverbProperties(&reverb));
    ReverbChannelProperties back;
    channel.GetReverbProperties(&back);
    EXPECT_EQ(-10000, back.Room);
    Sound* current = nullptr;
    channel.GetCurrentSound(&current);
    EXPECT_EQ(sound, current);
    int marker = 0;
    void* userData = nullptr;
    channel.SetUserData(&marker);
    channel.GetUserData(&userData);
    EXPECT_EQ(&marker, userData);
}

TEST(AudioKitMix, SoundsWithMoreChannelsFoldToStereo)
{
    ManualSystem system;
    std::vector<float> quad;
    for (int f = 0; f < 1000; ++f)
        quad.insert(quad.end(), {0.1f, 0.2f, 0.3f, 0.4f});
    Sound* sound = system.MemorySound(Encode(quad, 48000, 4, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_NE(nullptr, sound);
    int channels = 0;
    sound->GetFormat(nullptr, nullptr, &channels, nullptr);
    EXPECT_EQ(4, channels);
    system.Play(sound);
    std::vector<float> out = system.Render(1024);
    EXPECT_NEAR(0.2f, out[200], 1e-5f); // even channels to the left
    EXPECT_NEAR(0.3f, out[201], 1e-5f); // odd channels to the right
    int maxInput = 0;
    system->GetSoftwareFormat(nullptr, nullptr, &maxInput);
    EXPECT_EQ(2, maxInput);

    std::vector<float> nine(9 * 100, 0.1f);
    std::vector<uint8_t> tooWide = Encode(nine, 48000, 9, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(tooWide.size());
    Sound* refused = nullptr;
    EXPECT_EQ(kResultFormat, system->CreateSound(reinterpret_cast<const char*>(tooWide.data()),
                                                 kModeOpenMemory, &info, &refused));
}

TEST(AudioKitMix, OddChannelCountsFoldEachSideToTheMeanOfItsChannels)
{
    struct Case
    {
        std::vector<float> frame;
        float left, right;
    };
    const Case cases[] = {
        {{0.1f, 0.5f, 0.3f}, 0.2f, 0.5f},             // 0 and 2 left, 1 right
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.8f}, 0.4f, 0.3f}, // 0, 2 and 4 left, 1 and 3 right
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}, 0.4f, 0.4f},
    };
    for (const Case& c : cases)
    {
        const int channels = int(c.frame.size());
        SCOPED_TRACE(channels);
        ManualSystem system;
        std::vector<float> pcm;
        for (int f = 0; f < 1000; ++f)
            pcm.insert(pcm.end(), c.frame.begin(), c.frame.end());
        Sound* sound = system.MemorySound(Encode(pcm, 48000, channels, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        ASSERT_NE(nullptr, sound);
        system.Play(sound);
        const std::vector<float> out = system.Render(1024);
        EXPECT_NEAR(c.left, out[200], 1e-5f);
        EXPECT_NEAR(c.right, out[201], 1e-5f);
    }
}

TEST(AudioKitMix, AnEmptySoundPlayedLoopingEndsAtOnce)
{
    // Held in memory, or streamed.
    for (uint32_t mode : {uint32_t(kModeLoopNormal), uint32_t(kModeLoopNormal | kModeCreateStream)})
    {
        SCOPED_TRACE(mode);
        ManualSystem system;
        Sound* sound = system.MemorySound(Encode({}, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT), mode);
        ASSERT_NE(nullptr, sound);
        unsigned length = 1;
        ASSERT_EQ(kResultOk, sound->GetLength(&length, kTimeUnitPCM));
        EXPECT_EQ(0u, length);
        Channel channel = system.Play(sound);
        EXPECT_EQ(0.0f, Peak(system.Render(2048), 0));
        bool playing = true;
        EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
    }
}

TEST(AudioKitMix, AZeroRateIsSilentAndHoldsThePosition)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.25f)); // constant level
    Channel channel = system.Play(sound);
    system.Render(1024);
    ASSERT_EQ(kResultOk, channel.SetFrequency(0));
    unsigned before = 0, after = 0;
    channel.GetPosition(&before, kTimeUnitPCM);
    EXPECT_EQ(0.0f, Peak(system.Render(4096), 0));
    channel.GetPosition(&after, kTimeUnitPCM);
    EXPECT_EQ(before, after);
    ASSERT_EQ(kResultOk, channel.SetFrequency(48000));
    EXPECT_NEAR(0.25f, Peak(system.Render(1024), 0, 100), 1e-3f);
}

TEST(AudioKitMix, ASoundEndingOnABlocksLastFrameEndsItsChannelWithThatBlock)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 1024, 0, 0.25f));
    Channel channel = system.Play(sound);
    const std::vector<float> out = system.Render(1024);
    EXPECT_EQ(1023, LastAbove(out, 0, 0.1f));
    bool playing = true;
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
}

TEST(AudioKitMix, ChannelsStoppedInTheSameBlockEachFadeOutWhole)
{
    // A long constant-level sound, then one 10 frames from its end, stopped one after the other:
    // the first one's fade runs its whole length whatever the second one leaves to fade.
    ManualSystem system;
    Sound* longSound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.25f));
    Sound* shortSound = system.MemorySound(SineWav(48000, 1, 1034, 0, 0.25f));
    Channel first = system.Play(longSound), second = system.Play(shortSound);
    system.Render(1024);
    ASSERT_EQ(kResultOk, first.Stop());
    ASSERT_EQ(kResultOk, second.Stop());
    const std::vector<float> after = system.Render(1024);
    EXPECT_NEAR(0.25f * (1 - 40.0f / kDeclickFrames), after[39 * 2], 1e-3f);
    EXPECT_EQ(0.0f, Peak(after, 0, kDeclickFrames));
}

TEST(AudioKitMix, AFadeOutGoesOnAcrossBlocksShorterThanIt)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 48000, 0, 0.25f)); // constant level
    Channel channel = system.Play(sound);
    system.Render(1024);
    ASSERT_EQ(kResultOk, channel.Stop());
    const std::vector<float> first = system.Render(16), rest = system.Render(kDeclickFrames);
    EXPECT_NEAR(0.25f * (1 - 16.0f / kDeclickFrames), first[15 * 2], 1e-3f);
    EXPECT_NEAR(0.25f * (1 - 17.0f / kDeclickFrames), rest[0], 1e-3f);
    EXPECT_EQ(0.0f, Peak(rest, 0, kDeclickFrames - 16));
}

TEST(AudioKitMix, APlayingChannelSetToANewPositionPlaysFromThereAtOnce)
{
    // A quarter level for half a second, then three quarters.
    ManualSystem system;
    std::vector<float> frames(48000, 0.25f);
    std::fill(frames.begin() + 24000, frames.end(), 0.75f);
    Sound* sound = system.MemorySound(Encode(frames, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_NE(nullptr, sound);
    Channel channel = system.Play(sound);
    EXPECT_NEAR(0.25f, system.Render(1024)[1023 * 2], 1e-5f);
    ASSERT_EQ(kResultOk, channel.SetPosition(30000, kTimeUnitPCM));
    const std::vector<float> after = system.Render(1024);
    EXPECT_NEAR(0.75f, after[0], 1e-5f);
    EXPECT_NEAR(0.75f, Peak(after, 0), 1e-5f);
}

TEST(AudioKitMix, AStreamSetToLoopWhilePlayingLoops)
{
    ManualSystem system;
    Sound* stream = system.MemorySound(SineWav(48000, 1, 1000, 0, 0.5f), kModeCreateStream);
    ASSERT_NE(nullptr, stream);
    Channel channel = system.Play(stream);
    ASSERT_EQ(kResultOk, channel.SetMode(kModeLoopNormal));
    EXPECT_EQ(4999, LastAbove(system.Render(5000), 0, 0.1f));
}

// A loop switched while the channel plays takes effect at the sound's next end, whether the
// sound is held in memory, streamed or decoded as it plays: a streamed one does not go on
// into the start of the sound its ring has already read ahead.
TEST(AudioKitMix, ALoopSwitchedWhilePlayingTakesEffectAtTheNextEnd)
{
    struct Case
    {
        const char* what;
        int length;     // frames of the sound
        bool loopFirst; // its mode when it starts
        unsigned before;
        std::vector<uint32_t> switches;
        long lastHeard; // in the frames rendered after the switches; -1 for silence
    };
    const Case cases[] = {
        {"loop off just before the first end", 4800, true, 4700, {kModeLoopOff}, 99},
        {"loop off in the second pass", 4800, true, 6000, {kModeLoopOff}, 3599},
        {"loop off with many passes read ahead", 1000, true, 2500, {kModeLoopOff}, 499},
        {"loop off at a pass's last block", 1024, true, 2048, {kModeLoopOff}, 1023},
        {"loop off and on again", 1000, true, 1500, {kModeLoopOff, kModeLoopNormal}, 7999},
        {"loop on before the end", 1000, false, 500, {kModeLoopNormal}, 7999},
        {"loop on, off and on again",
         1000,
         false,
         500,
         {kModeLoopNormal, kModeLoopOff, kModeLoopNormal},
         7999},
        {"loop on and off again", 1000, false, 500, {kModeLoopNormal, kModeLoopOff}, 499},
        // The resampler reads three frames ahead: switched in the last of them, past the end
        // it has already read the start again, or the end and nothing after it.
        {"loop off with the start read ahead", 1000, true, 998, {kModeLoopOff}, 1},
        {"loop off with the end read ahead", 1000, true, 997, {kModeLoopOff}, 2},
        {"loop on with the end read ahead", 1000, false, 998, {kModeLoopNormal}, 7999},
        {"loop on with the last frames read ahead", 1000, false, 997, {kModeLoopNormal}, 7999},
    };
    const uint32_t kinds[] = {kModeDefault, kModeCreateStream, kModeCreateCompressedSample};
    for (const Case& c : cases)
        for (uint32_t kind : kinds)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << kind);
            ManualSystem system;
            Sound* sound = system.MemorySound(SineWav(48000, 1, c.length, 0, 0.5f),
                                              kind | (c.loopFirst ? kModeLoopNormal : kModeLoopOff));
            ASSERT_NE(nullptr, sound);
            Channel channel = system.Play(sound);
            EXPECT_EQ(long(c.before) - 1, LastAbove(system.Render(c.before), 0, 0.1f));
            for (uint32_t mode : c.switches)
                ASSERT_EQ(kResultOk, channel.SetMode(mode));
            const std::vector<float> after = system.Render(8000);
            EXPECT_EQ(c.lastHeard, LastAbove(after, 0, 0.1f));
            if (c.lastHeard < 7999)
            {
                bool playing = true;
                EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing)) << "ended at its end";
            }
        }
}

TEST(AudioKitMix, ANonFiniteVelocityIsRefusedAndChangesNothing)
{
    ManualSystem system;
    Sound* sound = system.MemorySound(SineWav(48000, 1, 4800, 0, 0.5f), kMode3D);
    Channel channel = system.Play(sound, true);
    const Vector moving{1, 2, 3};
    ASSERT_EQ(kResultOk, channel.Set3DAttributes(nullptr, &moving));
    for (float bad : {NAN, INFINITY})
    {
        const Vector velocity{0, bad, 0};
        EXPECT_EQ(kResultInvalidFloat, channel.Set3DAttributes(nullptr, &velocity));
        Vector back{};
        channel.Get3DAttributes(nullptr, &back);
        EXPECT_EQ(2.0f, back.y);
    }
}
