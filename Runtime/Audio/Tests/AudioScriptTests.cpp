// Script audio filters (behaviours handling "OnAudioFilterRead") in the rendered mix, and the
// internal calls of AudioClip and AudioSource reached through the engine API's wrappers.

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "scripting-api/ZemraEngine/Audio.h"

#include <limits>

namespace AudioScriptTesting
{
// Halves every sample.
class Halver : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Halver, MonoBehaviour)
public:
    void OnAudioFilterRead(zrt::Array<float>* data, int32_t channels)
    {
        s_Channels = channels;
        for (float& sample : *data)
            sample *= 0.5f;
    }
    static int32_t s_Channels;
};
int32_t Halver::s_Channels = 0;

// Scribbles over the samples, then fails.
class Thrower : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Thrower, MonoBehaviour)
public:
    void OnAudioFilterRead(zrt::Array<float>* data, int32_t)
    {
        for (float& sample : *data)
            sample = 0.9f;
        zrt::RaiseInvalidOperationException("the filter broke");
    }
};

// A generator: writes a level whatever comes in.
class Generator : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Generator, MonoBehaviour)
public:
    void OnAudioFilterRead(zrt::Array<float>* data, int32_t)
    {
        for (float& sample : *data)
            sample = 0.3f;
    }
};
} // namespace AudioScriptTesting

ZRT_BEGIN_CLASS(AudioScriptTesting::Halver, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnAudioFilterRead);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AudioScriptTesting::Thrower, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnAudioFilterRead);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(AudioScriptTesting::Generator, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnAudioFilterRead);
ZRT_END_CLASS()

namespace
{
using namespace AudioKit;
using namespace AudioScriptTesting;

class AudioScriptTest : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        zrt::RegisterClasses<Halver, Thrower, Generator>();
        WakeManager();
    }

    template <class Script> MonoBehaviour* AddScript(Zemra::GameObject& go)
    {
        std::string error;
        auto* behaviour = static_cast<MonoBehaviour*>(
            Zemra::AddComponent(go, ClassID(MonoBehaviour), zrt::ClassOf<Script>(), error));
        EXPECT_NE(behaviour, nullptr) << error;
        return behaviour;
    }

    static ZemraEngine::AudioSource* ScriptSource(AudioSource* source)
    {
        return static_cast<ZemraEngine::AudioSource*>(ScriptingObjectFromNative(source));
    }
};

TEST_F(AudioScriptTest, AScriptFilterChangesTheSamplesAndADisabledOneWritesNone)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2)));
    MonoBehaviour* halver = AddScript<Halver>(source->GetGameObject());
    source->Play();
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);
    EXPECT_EQ(Halver::s_Channels, 2);

    halver->SetEnabled(false);
    DSP* unit = halver->GetAudioCustomFilter()->GetDSPIfExists();
    ASSERT_NE(unit, nullptr);
    bool bypass = false;
    unit->GetBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.5f, 0.002f) << "the bypassed unit is out of the path";
    // Reached by the mixer all the same, a disabled behaviour's filter leaves the block
    // unwritten: what the kit put there, silence.
    GetAudioModuleInterface()->SetDSPBypass(unit, false);
    EXPECT_EQ(AudioKitTest::Peak(Render(1024), 0), 0.0f);
    halver->SetEnabled(true);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);
}

TEST_F(AudioScriptTest, AScriptFilterAddedToTheListenersObjectFiltersTheWholeEffectPath)
{
    Zemra::GameObject* ear = NewObject("Ear", {"AudioListener"});
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2)));
    source->Play();
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.5f, 0.002f);
    AddScript<Halver>(*ear);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);
}

TEST_F(AudioScriptTest, AFilterThatThrowsIsLoggedOncePerBlockAndPassesNoSamples)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2)));
    MonoBehaviour* thrower = AddScript<Thrower>(source->GetGameObject());
    source->Play();
    LogCapture log;
    const std::vector<float> mix = Render(2048); // two blocks
    // Neither the input nor what the script wrote before it threw.
    EXPECT_EQ(AudioKitTest::Peak(mix, 0), 0.0f);
    EXPECT_EQ(AudioKitTest::Peak(mix, 1), 0.0f);
    ASSERT_EQ(log.Count(), 2u);
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_NE(entry.text.find("the filter broke"), std::string::npos);
        EXPECT_EQ(entry.instanceId, thrower->GetInstanceID());
    }
}

TEST_F(AudioScriptTest, ASourceWithoutClipPlaysItsScriptFilterUntilTheBehaviourIsDestroyed)
{
    AudioSource* source = NewSource(nullptr);
    MonoBehaviour* generator = AddScript<Generator>(source->GetGameObject());
    source->Play();
    ASSERT_EQ(source->GetPlayedDSP(), generator->GetAudioCustomFilter()->GetDSPIfExists());
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.3f, 0.002f);
    EXPECT_TRUE(source->IsPlaying());
    Zemra::DestroyObjectHighLevel(generator, true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetPlayedDSP(), nullptr);
    EXPECT_EQ(AudioKitTest::Peak(Render(1024), 0), 0.0f);
}

TEST_F(AudioScriptTest, ASourceWithoutClipDoesNotPlayABuiltInFilter)
{
    Zemra::GameObject* go = NewObject("Echo", {"AudioSource", "AudioEchoFilter"});
    auto* source = go->QueryComponent<AudioSource>();
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogModeWarning,
                             "Only custom filters can be played. Please add a custom filter or an "
                             "audioclip to the audiosource (Echo)."));
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioScriptTest, TheSourceCallsClampRefuseAndWarnAsTheyShould)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate * 4));
    AudioSource* native = NewSource(clip);
    ZemraEngine::AudioSource* source = ScriptSource(native);
    auto* scriptClip = static_cast<ZemraEngine::AudioClip*>(ScriptingObjectFromNative(clip));
    EXPECT_NEAR(scriptClip->length(), 4.0f, 1e-3f);
    EXPECT_EQ(source->clip(), scriptClip);

    source->set_volume(2.0f);
    EXPECT_EQ(source->volume(), 1.0f);
    source->set_pitch(1.5f);
    EXPECT_EQ(native->GetPitch(), 1.5f);
    {
        LogCapture log;
        source->set_pitch(std::numeric_limits<float>::infinity());
        source->set_pitch(std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(
            log.Contains(LogModeWarning, "Attempt to set pitch to infinite value from script ignored!"));
        EXPECT_TRUE(log.Contains(LogModeWarning, "Attempt to set pitch to NaN value from script ignored!"));
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Entries()[0].instanceId, native->GetInstanceID());
        EXPECT_EQ(native->GetPitch(), 1.5f);
    }
    source->set_mute(true);
    EXPECT_TRUE(source->mute());
    source->set_mute(false);
    source->set_loop(true);
    EXPECT_TRUE(native->GetLoop());
    source->set_rolloffMode(ZemraEngine::AudioRolloffMode::Custom);
    EXPECT_EQ(native->GetRolloffMode(), AudioSource::kRolloffCustom);
    source->set_minDistance(-1.0f);
    EXPECT_EQ(native->GetMinDistance(), 0.0f);
    source->set_maxDistance(12.0f);
    EXPECT_EQ(native->GetMaxDistance(), 12.0f);
    source->set_spread(720.0f);
    EXPECT_EQ(native->GetSpreadCurve().GetKey(0).value, 1.0f);
    source->set_panLevel(0.3f);
    EXPECT_EQ(native->GetPanLevelCurve().GetKey(0).value, 0.3f);
    source->set_dopplerLevel(7.0f);
    EXPECT_EQ(native->GetDopplerLevel(), 5.0f);
    source->set_playOnAwake(false);
    EXPECT_FALSE(native->GetPlayOnAwake());

    {
        // Play with a sample delay: one second later whatever the output's rate, warned once.
        LogCapture log;
        source->Play(44100);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeWarning,
                                 "Delayed playback via the optional argument of Play is deprecated. "
                                 "Use PlayDelayed instead!"));
        uint64_t clock = 0;
        Kit()->GetDSPClock(&clock);
        m_Audio->Update();
        uint64_t start = 0;
        native->GetMainChannel().GetDelay(kDelayDSPClockStart, &start);
        EXPECT_EQ(start, clock + kRate);
        log.Clear();
        source->Play();
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(scriptClip, 0.5f);
    source->PlayOneShot(nullptr, 0.5f);
    EXPECT_EQ(native->GetOneShotCount(), 1u);
    source->set_clip(scriptClip); // the same clip: nothing stops
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(native->GetOneShotCount(), 0u);
    source->set_clip(nullptr);
    EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioScriptTest, ADestroyedSourceRaisesExceptForThePitchWarningAndAMissingOneShotClip)
{
    AudioSource* native = NewSource(nullptr);
    ZemraEngine::AudioSource* source = ScriptSource(native);
    Zemra::DestroyObjectHighLevel(&native->GetGameObject(), true);
    LogCapture log;
    EXPECT_EQ(RaisedBy([&] { source->set_pitch(std::numeric_limits<float>::infinity()); }), "");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, 0);
    EXPECT_EQ(RaisedBy([&] { source->PlayOneShot(nullptr); }), "");
    EXPECT_EQ(RaisedBy([&] { source->set_volume(0.5f); }), "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { source->Play(); }), "System.NullReferenceException: ");
}
} // namespace

namespace
{
// A delay in samples past the clock's range (a script's -1 as an unsigned delay) starts the
// sound at the clock's last tick: it waits, and nothing overflows on the way.
TEST_F(AudioScriptTest, ADelayPastTheClocksRangeWaitsAtItsLastTick)
{
    AudioSource* native = NewSource(NewClip(LevelWav(0.5f, kRate)));
    LogCapture log;
    ScriptSource(native)->Play(UINT64_MAX);
    m_Audio->Update();
    uint64_t start = 0;
    native->GetMainChannel().GetDelay(kDelayDSPClockStart, &start);
    EXPECT_EQ(start, UINT64_MAX);
    for (float sample : Render(512))
        ASSERT_EQ(sample, 0.0f);
    EXPECT_TRUE(
        log.Contains(LogModeWarning, "Delayed playback via the optional argument of Play is deprecated"));
}
} // namespace
