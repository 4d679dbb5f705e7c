// Audio sources: one-shots, pause and resume, the disabled-source warning, the properties'
// ranges and their effect on the rendered mix, the three rolloff modes, and the velocity of a
// source on a body.

#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/GarbageCollectSharedAssets.h"

#include <cmath>
#include <limits>

namespace
{
using namespace AudioKit;

bool ChannelPlays(Channel channel)
{
    bool playing = false;
    channel.IsPlaying(&playing);
    return playing;
}

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, OneShotsPlayOnTheirOwnChannelsLeaveWhenTheyEndAndStopCutsThemAll)
{
    AudioClip* shortClip = NewClip(LevelWav(0.1f, kRate / 10));
    AudioClip* longClip = NewClip(LevelWav(0.1f, kRate * 2));
    AudioSource* source = NewSource(nullptr);
    source->PlayOneShot(*shortClip);
    source->PlayOneShot(*longClip);
    source->PlayOneShot(*longClip);
    ASSERT_EQ(source->GetOneShotCount(), 3u);
    EXPECT_FALSE(source->GetOneShot(0).channel == source->GetOneShot(1).channel);
    EXPECT_FALSE(source->GetOneShot(1).channel == source->GetOneShot(2).channel);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.3f, 0.003f);
    EXPECT_FALSE(source->IsPlaying()); // one-shots are not the source's own play

    Render(kRate / 5);
    m_Audio->Update();
    ASSERT_EQ(source->GetOneShotCount(), 2u); // the short one ended
    Channel first = source->GetOneShot(0).channel;
    Channel second = source->GetOneShot(1).channel;
    EXPECT_TRUE(ChannelPlays(first));
    source->Stop(true);
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    EXPECT_FALSE(ChannelPlays(first));
    EXPECT_FALSE(ChannelPlays(second));
    EXPECT_EQ(AudioKitTest::Peak(Render(1024), 0, kDeclickFrames), 0.0f) << "silent once faded out";
}

TEST_F(AudioSourceTest, PauseThenPlayResumesTheSameChannelWhilePlayOnAPlayingSourceStartsOver)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2)));
    source->Play();
    Render(4096);
    Channel channel = source->GetMainChannel();
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    unsigned paused = 0;
    channel.GetPosition(&paused, kTimeUnitPCM);
    EXPECT_EQ(AudioKitTest::Peak(Render(2048), 0, kDeclickFrames), 0.0f) << "silent once faded out";
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetMainChannel(), channel);
    unsigned resumed = 0;
    channel.GetPosition(&resumed, kTimeUnitPCM);
    EXPECT_EQ(resumed, paused);

    source->Play();
    EXPECT_FALSE(ChannelPlays(channel));
    unsigned restarted = 99;
    source->GetMainChannel().GetPosition(&restarted, kTimeUnitPCM);
    EXPECT_EQ(restarted, 0u);
}

// A source whose object goes away while it plays (destroyed with its scene, or made inactive)
// stops its channels and releases its groups at once; what it played fades out all the same
// instead of breaking off. A 1 kHz sine of level 0.5 moves at most 0.066 from one frame to the
// next; its main channel and a one-shot stand together at -0.86 when the object goes.
TEST_F(AudioSourceTest, ASourceWhoseObjectGoesWhileItPlaysFadesOut)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate, 1000.0f));
    for (bool destroy : {true, false})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "made inactive");
        AudioSource* source = NewSource(clip);
        source->Play();
        source->PlayOneShot(*clip);
        const float last = Render(1000)[999 * 2];
        ASSERT_LT(last, -0.8f);
        if (destroy)
            Zemra::DestroyObjectHighLevel(source->GetGameObjectPtr(), true);
        else
            source->GetGameObject().SetActive(false);
        const std::vector<float> after = Render(1024);
        EXPECT_LT(std::fabs(after[0] - last), 0.14f) << "no step down to silence";
        EXPECT_LT(AudioKitTest::Peak(after, 0, 16, kDeclickFrames), AudioKitTest::Peak(after, 0, 0, 16));
        EXPECT_EQ(AudioKitTest::Peak(after, 0, kDeclickFrames), 0.0f) << "silent once faded out";
    }
}

TEST_F(AudioSourceTest, PlayingADisabledSourceOrOneOnAnInactiveObjectWarns)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate));
    for (bool disableObject : {false, true})
    {
        SCOPED_TRACE(disableObject);
        AudioSource* source = NewSource(clip);
        if (disableObject)
            source->GetGameObject().SetActive(false);
        else
            source->SetEnabled(false);
        LogCapture log;
        source->Play();
        source->PlayOneShot(*clip);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(source->GetOneShotCount(), 0u);
        ASSERT_EQ(log.Count(), 2u);
        for (const CapturedLogEntry& entry : log.Entries())
        {
            EXPECT_EQ(entry.mode & LogModeWarning, LogModeWarning);
            EXPECT_EQ(entry.text.rfind("Can not play a disabled audio source", 0), 0u);
            EXPECT_EQ(entry.instanceId, source->GetInstanceID());
        }
    }
}

TEST_F(AudioSourceTest, VolumeIsHeldWithinRangeAndAOneShotPlaysAtItsScale)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate));
    AudioSource* source = NewSource(clip);
    source->SetVolume(2.0f);
    EXPECT_EQ(source->GetVolume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->GetVolume(), 0.0f);
    source->SetVolume(1.0f);
    source->PlayOneShot(*clip, 0.5f);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);
    // A change reaches the one-shot playing.
    source->SetVolume(0.5f);
    Render(1024);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.125f, 0.002f);
}

TEST_F(AudioSourceTest, ANonFinitePitchIsIgnoredWithItsMessage)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate)));
    source->Play();
    source->SetPitch(2.0f);
    float frequency = 0.0f;
    source->GetMainChannel().GetFrequency(&frequency);
    EXPECT_EQ(frequency, 2.0f * kRate);
    struct Case
    {
        float pitch;
        const char* message;
    };
    for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(),
                               "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
                          Case{std::numeric_limits<float>::infinity(),
                               "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
                          Case{-std::numeric_limits<float>::infinity(),
                               "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"}})
    {
        LogCapture log;
        source->SetPitch(c.pitch);
        EXPECT_TRUE(log.Contains(LogModeError, c.message));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(source->GetPitch(), 2.0f);
        source->GetMainChannel().GetFrequency(&frequency);
        EXPECT_EQ(frequency, 2.0f * kRate);
    }
}

TEST_F(AudioSourceTest, SettersHoldTheirValuesInRange)
{
    AudioSource* source = NewSource(nullptr);
    source->SetMinDistance(-3.0f);
    EXPECT_EQ(source->GetMinDistance(), 0.0f);
    source->SetMinDistance(4.0f);
    source->SetMaxDistance(2.0f);
    EXPECT_EQ(source->GetMaxDistance(), 4.0f);
    source->SetDopplerLevel(9.0f);
    EXPECT_EQ(source->GetDopplerLevel(), 5.0f);
    source->SetPriority(300);
    EXPECT_EQ(source->GetPriority(), 255);
    source->SetPan2D(-2.0f);
    EXPECT_EQ(source->GetPan2D(), -1.0f);
    source->SetPanLevel(0.3f);
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 0.3f);
    source->SetSpread(720.0f);
    ASSERT_EQ(source->GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 1.0f);
}

TEST_F(AudioSourceTest, ResetGivesTheDefaultsAndTheCurvesTheirDefaultKeys)
{
    AudioSource* source = NewSource(nullptr);
    source->SetVolume(0.2f);
    source->SetRolloffMode(AudioSource::kRolloffCustom);
    source->GetRolloffCurve().GetKeys().clear();
    source->Reset();
    EXPECT_EQ(source->GetVolume(), 1.0f);
    EXPECT_EQ(source->GetRolloffMode(), AudioSource::kRolloffLogarithmic);
    EXPECT_EQ(source->GetMaxDistance(), 500.0f);
    EXPECT_TRUE(source->GetPlayOnAwake());
    ASSERT_EQ(source->GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).time, 1.0f);
    EXPECT_EQ(source->GetRolloffCurve().GetKey(1).value, 0.0f);
    ASSERT_EQ(source->GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetPanLevelCurve().GetKey(0).value, 1.0f);
    ASSERT_EQ(source->GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_EQ(source->GetSpreadCurve().GetKey(0).value, 0.0f);
}

TEST_F(AudioSourceTest, TheSameClipKeepsPlayingAndAnotherStopsTheSource)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate));
    AudioSource* source = NewSource(clip);
    source->Play();
    source->PlayOneShot(*clip);
    source->SetAudioClip(clip);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    source->SetAudioClip(NewClip(LevelWav(0.5f, kRate)));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetOneShotCount(), 0u);
}

TEST_F(AudioSourceTest, RolloffModesAttenuateByTheDistanceToTheListener)
{
    NewObject("Ear", {"AudioListener"});
    const float distance = 3.0f;
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2), AudioClip::kDecompressOnLoad, true),
                                    Vector3f(0.0f, 0.0f, distance));
    source->SetMinDistance(1.0f);
    source->SetMaxDistance(5.0f);
    m_Audio->Update();
    source->Play();
    struct Case
    {
        int32_t mode;
        float gain;
    };
    const Case cases[] = {
        {AudioSource::kRolloffLogarithmic, 1.0f / distance},
        {AudioSource::kRolloffLinear, (5.0f - distance) / (5.0f - 1.0f)},
        {AudioSource::kRolloffCustom, source->GetRolloffCurve().Evaluate(distance / 5.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        source->SetRolloffMode(c.mode);
        Render(1024); // the gain moves to the new level over one block
        const std::vector<float> mix = Render(1024);
        EXPECT_NEAR(AudioKitTest::Peak(mix, 0), 0.5f * c.gain, 0.002f);
        EXPECT_NEAR(AudioKitTest::Peak(mix, 1), 0.5f * c.gain, 0.002f);
    }
    // Within the minimum distance the logarithmic gain is whole, and a linear range of zero
    // width gives the whole level at any distance.
    source->SetRolloffMode(AudioSource::kRolloffLogarithmic);
    EXPECT_EQ(source->GetRolloffGain(0.5f, 1.0f), 1.0f);
    source->SetMaxDistance(1.0f);
    source->SetRolloffMode(AudioSource::kRolloffLinear);
    EXPECT_EQ(source->GetRolloffGain(40.0f, 1.0f), 1.0f);
    // The manager's rolloff scale stretches the logarithmic fall beyond the minimum distance.
    source->SetRolloffMode(AudioSource::kRolloffLogarithmic);
    EXPECT_NEAR(source->GetRolloffGain(3.0f, 2.0f), 1.0f / 5.0f, 1e-6f);
}

// A source moved while it was silent (a sound object placed anew between two plays) starts
// from where it is: its first frames carry no Doppler shift from the move, for a play and for
// a one-shot alike.
TEST_F(AudioSourceTest, ASourceMovedWhileSilentStartsWithoutADopplerJump)
{
    NewObject("Ear", {"AudioListener"});
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate, 1000.0f), AudioClip::kDecompressOnLoad, true);
    AudioSource* source = NewSource(clip, Vector3f(0, 0, 1)); // in front of the listener
    source->SetMinDistance(100.0f);
    const auto velocityOf = [](Channel channel)
    {
        AudioKit::Vector position{}, velocity{};
        channel.Get3DAttributes(&position, &velocity);
        return velocity.z;
    };
    m_Time->SetTime(0.0);
    m_Time->SetTime(0.02); // frames of 0.02 s
    source->Play();
    m_Audio->Update();
    Render(2048);
    source->Stop(true);
    for (bool oneShot : {false, true})
    {
        SCOPED_TRACE(oneShot);
        source->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, oneShot ? 1.0f : 20.0f));
        Channel channel;
        if (oneShot)
        {
            source->PlayOneShot(*clip, 1.0f);
            channel = source->GetOneShot(0).channel;
        }
        else
        {
            source->Play();
            channel = source->GetMainChannel();
        }
        EXPECT_EQ(velocityOf(channel), 0.0f);
        const std::vector<float> first = Render(2048); // the mixer runs before the frame's update
        m_Audio->Update();
        EXPECT_EQ(velocityOf(channel), 0.0f);
        EXPECT_NEAR(AudioKitTest::Frequency(first, 0, kRate, 0, 2048), 1000.0f, 20.0f);
        EXPECT_NEAR(AudioKitTest::Frequency(Render(2048), 0, kRate, 0, 2048), 1000.0f, 20.0f);
        source->Stop(true);
        Render(4096);
    }
}

// With the 3D physics running and its manager in its slot.
class AudioOnBodyTest : public AudioTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterDynamicsStartup();
        AudioTest::SetUp();
        m_Physics = static_cast<Zemra::PhysicsManager*>(CreateGameManagerFromCode(ClassID(PhysicsManager)));
        SetGameManager(ManagerContext_PhysicsManager, m_Physics);
    }
    void TearDown() override
    {
        AudioTest::TearDown();
        SetGameManager(ManagerContext_PhysicsManager, nullptr);
        DeleteObject(m_Physics);
    }
    Zemra::PhysicsManager* m_Physics = nullptr;
};

TEST_F(AudioOnBodyTest, ASourceOnABodyTakesTheBodysVelocitySoATeleportMakesNoDopplerJump)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate * 2), AudioClip::kDecompressOnLoad, true);
    AudioSource* carried = NewSource(clip);
    std::string error;
    auto* body = static_cast<Zemra::Rigidbody*>(
        Zemra::AddComponent(carried->GetGameObject(), ClassID(Rigidbody), nullptr, error));
    ASSERT_NE(body, nullptr) << error;
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(3, 0, 0));
    AudioSource* loose = NewSource(clip);
    carried->Play();
    loose->Play();
    const auto velocityOf = [](AudioSource* source)
    {
        AudioKit::Vector position{}, velocity{};
        source->GetMainChannel().Get3DAttributes(&position, &velocity);
        return Vector3f(velocity.x, velocity.y, velocity.z);
    };
    // Frames of 0.02 s: both jump 100 units to the right at once.
    m_Time->SetTime(0.0);
    m_Time->SetTime(0.02);
    for (AudioSource* source : {carried, loose})
        source->GetGameObject().QueryTransform()->SetPosition(Vector3f(100, 0, 0));
    m_Audio->FixedUpdate(); // the carried source's pass (it moves with its body)
    m_Audio->Update();      // the loose one's
    EXPECT_EQ(velocityOf(carried), Vector3f(3, 0, 0)) << "the body's own velocity";
    EXPECT_NEAR(velocityOf(loose).x, 100.0f / 0.02f, 1.0f) << "without a body: the move over the frame";
}
} // namespace

TEST_F(AudioSourceTest, TheAssetCollectorKeepsAClipWhileAOneShotPlaysItAndFreesItOnceItEnded)
{
    // A clip that nothing but the one-shot playing it refers to (the game's sound code drops
    // its own reference once the shot is started); the collector runs, as a low-memory clean-up
    // or a scene change does, while it plays and again once it ended.
    AudioClip* clip = NewClip(LevelWav(0.2f, kRate / 2));
    const int32_t clipId = clip->GetInstanceID();
    AudioSource* source = NewSource(nullptr);
    source->PlayOneShot(*clip);
    ASSERT_EQ(source->GetOneShotCount(), 1u);

    UnloadUnusedAssetsNow();
    UnloadUnusedAssetsNow();
    ASSERT_NE(PPtrToObject(clipId), nullptr);
    ASSERT_EQ(source->GetOneShotCount(), 1u);
    EXPECT_TRUE(ChannelPlays(source->GetOneShot(0).channel));
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.2f, 0.003f);

    Render(kRate);
    m_Audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    UnloadUnusedAssetsNow();
    EXPECT_EQ(PPtrToObject(clipId), nullptr);

    // A clip destroyed by script code while its shot plays: the collector running before the
    // source notices reads nothing of it.
    AudioClip* other = NewClip(LevelWav(0.2f, kRate / 2));
    source->PlayOneShot(*other);
    Zemra::DestroyObjectHighLevel(other, true);
    UnloadUnusedAssetsNow();
    m_Audio->Update();
    EXPECT_EQ(source->GetOneShotCount(), 0u);
}
