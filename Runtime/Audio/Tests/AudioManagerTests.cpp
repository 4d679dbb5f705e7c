// The audio manager: the kit system and its route groups, the no-sound output, the speaker
// mode, the listener volume, pause and resume with scheduled plays, and a rebuild of the
// kit system that keeps every sound playable.

#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "testing/FileSizeLimit.h"
#include "testing/SettingOverrides.h"

#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/Audio/AudioState.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "base/Utilities/StartupDriver.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace
{
using namespace AudioKit;

std::string GroupName(ChannelGroup* group)
{
    char name[64] = {};
    group->GetName(name, sizeof name);
    return name;
}

ChannelGroup* ParentOf(ChannelGroup* group)
{
    ChannelGroup* parent = nullptr;
    group->GetParentGroup(&parent);
    return parent;
}

// The mixer clock of a real-time output, once it has moved past `from` (5 s at most).
uint64_t ClockAfter(System* system, uint64_t from)
{
    uint64_t clock = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (system->GetDSPClock(&clock) == kResultOk && clock <= from &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return clock;
}

using AudioManagerTest = AudioTest;

TEST_F(AudioManagerTest, BuildsTheRouteGroupTreeAndCarriesTheListenerVolumeOnUseVolGroupsOnly)
{
    ChannelGroup* master = m_Audio->GetMasterGroup();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(GroupName(m_Audio->GetFXIgnoreVolumeGroup()), "FX_IgnoreVol");
    EXPECT_EQ(GroupName(m_Audio->GetFXUseVolumeGroup()), "FX_UseVol");
    EXPECT_EQ(GroupName(m_Audio->GetNoFXIgnoreVolumeGroup()), "NoFX_IgnoreVol");
    EXPECT_EQ(GroupName(m_Audio->GetNoFXUseVolumeGroup()), "NoFX_UseVol");
    EXPECT_EQ(ParentOf(m_Audio->GetFXIgnoreVolumeGroup()), master);
    EXPECT_EQ(ParentOf(m_Audio->GetFXUseVolumeGroup()), m_Audio->GetFXIgnoreVolumeGroup());
    EXPECT_EQ(ParentOf(m_Audio->GetNoFXIgnoreVolumeGroup()), master);
    EXPECT_EQ(ParentOf(m_Audio->GetNoFXUseVolumeGroup()), m_Audio->GetNoFXIgnoreVolumeGroup());

    // A source that ignores the listener volume sounds at full level; one that uses it at 0.25.
    m_Audio->SetVolume(0.25f);
    m_Audio->AwakeAfterLoad(kDefaultAwakeFromLoad);
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate));
    AudioSource* usesVolume = NewSource(clip);
    usesVolume->Play();
    Render(1024); // the group volumes ramp in over the first block
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.125f, 0.002f);
    usesVolume->Stop(true);
    AudioSource* ignoresVolume = NewSource(clip);
    ignoresVolume->SetIgnoreListenerVolume(true);
    ignoresVolume->Play();
    Render(1024);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.5f, 0.002f);
}

TEST_F(AudioManagerTest, WithoutADriverSourcesPlayOnTheNoSoundOutputAndTimeAdvances)
{
    m_Audio->CloseAudioSystem();
    // The manual output offers no device (the setting is forgotten when the test ends).
    struct ForgetSettings
    {
        ~ForgetSettings() { SettingsTesting::Clear(); }
    } forgetSettings;
    SettingsTesting::Set("audio.manual_output_devices", "0");
    ASSERT_TRUE(m_Audio->InitAudioSystem());
    OutputType output = kOutputManual;
    Kit()->GetOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);

    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 10)));
    source->Play();
    EXPECT_TRUE(source->GetMainChannel());
    EXPECT_TRUE(source->IsPlaying());
    uint64_t start = 0;
    Kit()->GetDSPClock(&start);
    EXPECT_GT(ClockAfter(Kit(), start), start);
    unsigned position = 0;
    EXPECT_EQ(source->GetMainChannel().GetPosition(&position, kTimeUnitPCM), kResultOk);
}

TEST_F(AudioManagerTest, DisabledAudioRunsOnTheNoSoundOutputAndPlaysNothing)
{
    DeleteAudioManager();
    m_Audio = NewAudioManager([](AudioManager& manager) { manager.SetDisableAudio(true); });
    ASSERT_NE(Kit(), nullptr);
    OutputType output = kOutputManual;
    Kit()->GetOutput(&output);
    EXPECT_EQ(output, kOutputNoSound);
    uint64_t start = 0;
    Kit()->GetDSPClock(&start);
    EXPECT_GT(ClockAfter(Kit(), start), start);

    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate)));
    source->Play();
    EXPECT_FALSE(source->GetMainChannel());
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioManagerTest, SpeakerModeFollowsTheDriverExceptTheStereoEncodedModeAndFallsBackToStereo)
{
    struct Case
    {
        int32_t requested;
        SpeakerMode expected;
        bool refused;
    };
    // The manual output reports a stereo device.
    for (const Case& c :
         {Case{kSpeakerMode5Point1, kSpeakerModeStereo, false},
          Case{kSpeakerModeMono, kSpeakerModeMono, false},
          Case{kSpeakerModePrologic, kSpeakerModePrologic, false}, Case{-1, kSpeakerModeStereo, true}})
    {
        SCOPED_TRACE(c.requested);
        DeleteAudioManager();
        LogCapture log;
        m_Audio = NewAudioManager([&](AudioManager& manager) { manager.SetSpeakerMode(c.requested); });
        ASSERT_NE(Kit(), nullptr);
        SpeakerMode mode = kSpeakerModeRaw;
        Kit()->GetSpeakerMode(&mode);
        EXPECT_EQ(mode, c.expected);
        EXPECT_EQ(log.Contains(LogModeError, "FMOD could not set speaker mode to the one specified in the "
                                             "project settings. Falling back to stereo."),
                  c.refused);
        EXPECT_EQ(log.Count(), c.refused ? 1u : 0u);
    }
}

TEST_F(AudioManagerTest, ANewSpeakerModeRebuildsTheKitAndEverySoundPlaysAgain)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate));
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_TRUE(clip->GetAudioData().empty()); // decoded: the bytes are gone
    AudioSource* source = NewSource(clip);
    source->Play();
    m_Audio->SetSpeakerMode(kSpeakerModeMono);
    m_Audio->AwakeAfterLoad(kDefaultAwakeFromLoad);

    SpeakerMode mode = kSpeakerModeRaw;
    Kit()->GetSpeakerMode(&mode);
    EXPECT_EQ(mode, kSpeakerModeMono);
    EXPECT_FALSE(source->IsPlaying()); // the rebuild stopped it
    // A run-time clip whose bytes went with decoding cannot be read again: it stays silent,
    // and the source plays nothing instead of touching the old kit's sound.
    EXPECT_EQ(clip->GetSound(), nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // A clip that keeps its bytes (a stream) plays on the new kit.
    AudioSource* streamed = NewSource(NewClip(LevelWav(0.5f, kRate), AudioClip::kStreaming));
    m_Audio->SetSpeakerMode(kSpeakerModeStereo);
    m_Audio->AwakeAfterLoad(kDefaultAwakeFromLoad);
    streamed->Play();
    EXPECT_TRUE(streamed->IsPlaying());
    EXPECT_GT(AudioKitTest::Peak(Render(2048), 0), 0.4f);
}

TEST_F(AudioManagerTest, PauseAndResumeKeepScheduledStartsAndEndsAtTheSameAudioTime)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 10)));
    source->Play(-1.0); // one second from now
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(AudioKitTest::Peak(Render(1024), 0), 0.0f); // not before the update gives it its start
    m_Audio->Update();
    uint64_t clock = 0;
    Kit()->GetDSPClock(&clock);
    Channel channel = source->GetMainChannel();
    uint64_t start = 0;
    ASSERT_EQ(channel.GetDelay(kDelayDSPClockStart, &start), kResultOk);
    EXPECT_EQ(start, clock + kRate);
    EXPECT_TRUE(source->HasScheduledStart());
    source->SetScheduledEndTime(3.0);
    uint64_t end = 0;
    ASSERT_EQ(channel.GetDelay(kDelayDSPClockEnd, &end), kResultOk);
    EXPECT_EQ(end, uint64_t(3 * kRate));

    m_Audio->SetPause(true);
    EXPECT_FALSE(source->IsPlaying());
    Render(4800);
    m_Audio->SetPause(true); // pausing twice changes nothing
    Render(4800);
    m_Audio->SetPause(false);
    EXPECT_EQ(m_Audio->GetPausedDSPTicks(), 9600u);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetMainChannel(), channel); // the same channel resumed
    uint64_t shifted = 0;
    channel.GetDelay(kDelayDSPClockStart, &shifted);
    EXPECT_EQ(shifted, start + 9600);
    channel.GetDelay(kDelayDSPClockEnd, &shifted);
    EXPECT_EQ(shifted, end + 9600);
    m_Audio->SetPause(false); // resuming while not paused changes nothing
    EXPECT_EQ(m_Audio->GetPausedDSPTicks(), 9600u);

    // A positive delay is an audio time that does not count the time spent paused.
    AudioSource* later = NewSource(NewClip(LevelWav(0.5f, kRate)));
    later->Play(2.0);
    m_Audio->Update();
    later->GetMainChannel().GetDelay(kDelayDSPClockStart, &shifted);
    EXPECT_EQ(shifted, uint64_t(2 * kRate) + 9600);
}

TEST_F(AudioManagerTest, PlayWhilePausedStartsPausedAndSoundsOnResume)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate)));
    m_Audio->SetPause(true);
    source->Play();
    m_Audio->Update();
    EXPECT_EQ(AudioKitTest::Peak(Render(1024), 0), 0.0f);
    m_Audio->SetPause(false);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.5f, 0.002f);
}

// The game goes to the background (and comes back) in the frame a delayed sound was asked
// for: the sound starts when it was due, neither at once nor never.
TEST_F(AudioManagerTest, ADelayedPlayPausedAndResumedBeforeItsStartStillStartsOnTime)
{
    // A tenth of a second from the update, then the audio time of one second.
    for (double delay : {-0.1, 1.0})
    {
        SCOPED_TRACE(delay);
        AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate)));
        source->Play(delay);
        m_Audio->SetPause(true);
        m_Audio->SetPause(false);
        EXPECT_EQ(AudioKitTest::Peak(Render(256), 0), 0.0f); // not before its start time is set
        uint64_t clock = 0;
        Kit()->GetDSPClock(&clock);
        m_Audio->Update();
        EXPECT_TRUE(source->IsPlaying());
        const uint64_t due =
            delay < 0 ? clock + uint64_t(kRate / 10) : uint64_t(kRate) + m_Audio->GetPausedDSPTicks();
        ASSERT_GT(due, clock);
        const std::vector<float> out = Render(kRate / 2);
        EXPECT_EQ(AudioKitTest::FirstAbove(out, 0, 0.1f), long(due - clock));
        source->Stop(true);
        Render(4096);
    }
}
} // namespace

// What one run of the audio area keeps (its module behind the game code's slot, the live
// script filters, the output the player chose) ends with it; the next start makes its own.
TEST(AudioRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    const std::string wav = ::testing::TempDir() + "audio-restart-mix-" + std::to_string(getpid()) + ".wav";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        if (run == 0)
            AudioManager::SetOutput(AudioKit::kOutputWavWriter, wav);
        Zemra::RegisterAudioStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        AudioState* area = GetAudioState();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->liveFilters.empty());
        EXPECT_EQ(GetAudioModuleInterface(), area->module.get());
        auto* manager = static_cast<AudioManager*>(
            CreateObjectByClassId(ClassID(AudioManager), 0, kMemBaseObject, CreateDefault));
        manager->Reset();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        AudioKit::OutputType output = AudioKit::kOutputAutoDetect;
        ASSERT_NE(manager->GetKitSystem(), nullptr);
        manager->GetKitSystem()->GetOutput(&output);
        if (run == 0)
            EXPECT_EQ(output, AudioKit::kOutputWavWriter);
        else
            EXPECT_NE(output, AudioKit::kOutputWavWriter);
        DeleteObject(manager);
        StartupDriver::Shutdown();
        EXPECT_EQ(GetAudioState(), nullptr);
        EXPECT_EQ(GetAudioModuleInterface(), nullptr);
    }
    std::remove(wav.c_str());
}

// The sound mix's file can take no more (a full disk; here the process's file size limit): the
// log says so once, naming the file, the player's notice is given once, and the frames go on.
// Cut after the last update, the close says it.
TEST(AudioMixFileTest, AMixFileThatCannotGrowIsSaidOnce)
{
    const struct
    {
        const char* name;
        bool updating;
        const char* message;
    } cases[] = {
        {"by an update", true, "The sound mix could not be written on to '"},
        {"at the close", false, "The sound mix could not be finished in '"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string wav = ::testing::TempDir() + "audio-full-mix-" + std::to_string(getpid()) + ".wav";
        int cuts = 0;
        AudioManager::SetOutput(AudioKit::kOutputWavWriter, wav, [&cuts] { ++cuts; });
        Zemra::RegisterAudioStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        auto* manager = static_cast<AudioManager*>(
            CreateObjectByClassId(ClassID(AudioManager), 0, kMemBaseObject, CreateDefault));
        manager->Reset();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        size_t said = 0;
        {
            FileSizeLimit full(16 * 1024);
            ASSERT_TRUE(full.IsSet());
            LogCapture log;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < end)
            {
                if (c.updating)
                    manager->Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            DeleteObject(manager);
            for (const CapturedLogEntry& entry : log.Entries())
                said += entry.text.find(c.message + wav + "'") != std::string::npos;
        }
        EXPECT_EQ(said, 1u);
        EXPECT_EQ(cuts, 1);
        StartupDriver::Shutdown();
        std::remove(wav.c_str());
    }
}
