// The listener (the active one, its filters in the effect path), the built-in filters' ranges
// and bypass, a source bypassing its effects, and the reverb filter's and zones' presets.

#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <cstring>

namespace
{
using namespace AudioKit;

bool Bypassed(DSP* dsp)
{
    bool bypass = false;
    dsp->GetBypass(&bypass);
    return bypass;
}

float Parameter(DSP* dsp, int index)
{
    float value = 0.0f;
    dsp->GetParameter(index, &value);
    return value;
}

using AudioListenerTest = AudioTest;

TEST_F(AudioListenerTest, TheListenerEnabledLastIsTheActiveOne)
{
    auto* first = NewObject("First", {"AudioListener"})->QueryComponent<AudioListener>();
    auto* second = NewObject("Second", {"AudioListener"})->QueryComponent<AudioListener>();
    EXPECT_EQ(m_Audio->GetActiveListener(), second);
    second->SetEnabled(false);
    EXPECT_EQ(m_Audio->GetActiveListener(), first);
    second->SetEnabled(true);
    EXPECT_EQ(m_Audio->GetActiveListener(), second);
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(m_Audio->GetActiveListener(), first);
    first->GetGameObject().SetActive(false);
    second->GetGameObject().SetActive(false);
    EXPECT_EQ(m_Audio->GetActiveListener(), nullptr);
}

TEST_F(AudioListenerTest, UnderARigidbodyTheListenerMovesInTheFixedStepOnly)
{
    Zemra::GameObject* body = NewObject("Body", {"Rigidbody"});
    Zemra::GameObject* ear = NewObject("Ear", {"AudioListener"});
    (void)ear->QueryTransform()->SetParent(body->QueryTransform());
    body->QueryTransform()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    auto listenerAt = [&]
    {
        AudioKit::Vector position{};
        Kit()->Get3DListenerAttributes(0, &position, nullptr, nullptr, nullptr);
        return position.x;
    };
    m_Audio->Update();
    EXPECT_EQ(listenerAt(), 0.0f);
    m_Audio->FixedUpdate();
    EXPECT_EQ(listenerAt(), 4.0f);
    // Without the body, every frame.
    auto* free = NewObject("Free ear", {"AudioListener"})->QueryComponent<AudioListener>();
    free->GetGameObject().QueryTransform()->SetPosition(Vector3f(-2.0f, 0.0f, 0.0f));
    m_Audio->Update();
    EXPECT_EQ(listenerAt(), -2.0f);
}

TEST_F(AudioListenerTest, TheListenersFiltersProcessTheEffectPathUntilItIsDisabled)
{
    Zemra::GameObject* ear = NewObject("Ear", {"AudioListener"});
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2, 1000.0f)));
    source->Play();
    const float full = AudioKitTest::Rms(Render(4096), 0, 1024);
    ASSERT_GT(full, 0.3f);
    // A filter added at run time joins the path at once: a 10 Hz low pass silences 1 kHz.
    std::string error;
    auto* lowPass = static_cast<AudioLowPassFilter*>(
        Zemra::AddComponent(*ear, ClassID(AudioLowPassFilter), nullptr, error));
    ASSERT_NE(lowPass, nullptr) << error;
    lowPass->m_CutoffFrequency = 10.0f;
    lowPass->ApplyParameters();
    EXPECT_LT(AudioKitTest::Rms(Render(4096), 0, 1024), 0.01f);
    // A source that bypasses the listener's effects is not filtered.
    source->Stop(true);
    AudioSource* dry = NewSource(source->GetAudioClip());
    dry->SetBypassListenerEffects(true);
    dry->Play();
    EXPECT_NEAR(AudioKitTest::Rms(Render(4096), 0, 1024), full, 0.01f);
    dry->Stop(true);
    // Disabled, the listener takes its filters out of the path.
    source->Play();
    ear->QueryComponent<AudioListener>()->SetEnabled(false);
    EXPECT_NEAR(AudioKitTest::Rms(Render(4096), 0, 1024), full, 0.01f);
    ear->QueryComponent<AudioListener>()->SetEnabled(true);
    EXPECT_LT(AudioKitTest::Rms(Render(4096), 0, 1024), 0.01f);
}

TEST_F(AudioListenerTest, FiltersOnASourceProcessItsWetGroupUnlessItBypassesEffects)
{
    AudioSource* source = NewSource(NewClip(LevelWav(0.5f, kRate * 2, 1000.0f)));
    std::string error;
    auto* highPass = static_cast<AudioHighPassFilter*>(
        Zemra::AddComponent(source->GetGameObject(), ClassID(AudioHighPassFilter), nullptr, error));
    ASSERT_NE(highPass, nullptr) << error;
    highPass->m_CutoffFrequency = 20000.0f;
    highPass->ApplyParameters();
    source->Play();
    EXPECT_LT(AudioKitTest::Rms(Render(4096), 0, 1024), 0.01f);
    source->Stop(true);
    source->SetBypassEffects(true);
    source->Play();
    bool active = true;
    highPass->GetDSPIfExists()->GetActive(&active);
    EXPECT_FALSE(active);
    EXPECT_GT(AudioKitTest::Rms(Render(4096), 0, 1024), 0.3f);
}

TEST_F(AudioListenerTest, FilterParametersAreHeldInRangeAndDisablingBypassesTheUnit)
{
    Zemra::GameObject* go =
        NewObject("Filters", {"AudioListener", "AudioChorusFilter", "AudioEchoFilter", "AudioHighPassFilter",
                              "AudioLowPassFilter", "AudioDistortionFilter"});
    auto* chorus = go->QueryComponent<AudioChorusFilter>();
    auto* echo = go->QueryComponent<AudioEchoFilter>();
    auto* highPass = go->QueryComponent<AudioHighPassFilter>();
    auto* lowPass = go->QueryComponent<AudioLowPassFilter>();
    auto* distortion = go->QueryComponent<AudioDistortionFilter>();
    chorus->m_Delay = 0.0f;
    chorus->m_WetMix2 = 3.0f;
    echo->m_Delay = 20000;
    echo->m_DryMix = -1.0f;
    highPass->m_HighpassResonanceQ = 0.0f;
    lowPass->m_CutoffFrequency = 40000.0f;
    distortion->m_DistortionLevel = 2.0f;
    for (AudioFilter* filter :
         std::initializer_list<AudioFilter*>{chorus, echo, highPass, lowPass, distortion})
    {
        filter->CheckConsistency();
        filter->ApplyParameters();
    }
    EXPECT_EQ(chorus->m_Delay, 0.1f);
    EXPECT_EQ(chorus->m_WetMix2, 1.0f);
    EXPECT_EQ(echo->m_Delay, 5000u);
    EXPECT_EQ(echo->m_DryMix, 0.0f);
    EXPECT_EQ(highPass->m_HighpassResonanceQ, 1.0f);
    EXPECT_EQ(lowPass->m_CutoffFrequency, 22000.0f);
    EXPECT_EQ(distortion->m_DistortionLevel, 1.0f);

    lowPass->Reset();
    ASSERT_EQ(lowPass->m_LowpassLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(lowPass->m_LowpassLevelCustomCurve.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(lowPass->m_LowpassLevelCustomCurve.GetKey(0).value, 0.77272725f);

    DSP* unit = echo->GetDSPIfExists();
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(Bypassed(unit));
    EXPECT_EQ(Parameter(unit, kEchoDelay), 5000.0f);
    echo->SetEnabled(false);
    EXPECT_EQ(echo->GetDSPIfExists(), unit); // the unit stays where it is
    EXPECT_TRUE(Bypassed(unit));
    echo->m_Delay = 250;
    echo->SetEnabled(true);
    EXPECT_FALSE(Bypassed(unit));
    EXPECT_EQ(Parameter(unit, kEchoDelay), 250.0f);
}

TEST_F(AudioListenerTest, ReverbFilterPresetsOverrideItsFields)
{
    auto* reverb =
        NewObject("Hall", {"AudioListener", "AudioReverbFilter"})->QueryComponent<AudioReverbFilter>();
    reverb->m_Room = -5.0f;
    reverb->m_DryLevel = -300.0f;
    reverb->m_ReverbPreset = 4;
    reverb->ApplyParameters();
    EXPECT_EQ(reverb->m_Room, -1000.0f);
    EXPECT_EQ(reverb->m_ReverbLevel, 1030.0f);
    EXPECT_EQ(reverb->m_DryLevel, -300.0f); // not part of a preset
    DSP* unit = reverb->GetDSPIfExists();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Parameter(unit, kReverbRoom), -1000.0f);
    EXPECT_EQ(Parameter(unit, kReverbReverbLevel), 1030.0f);
    EXPECT_EQ(Parameter(unit, kReverbDryLevel), -300.0f);
    // The user preset leaves the fields as they are; the stored room rolloff default is
    // brought into its range.
    reverb->Reset();
    reverb->CheckConsistency();
    EXPECT_EQ(reverb->m_RoomRolloff, 0.0f);
    reverb->m_Room = -5.0f;
    reverb->ApplyParameters();
    EXPECT_EQ(reverb->m_Room, -5.0f);
}

TEST_F(AudioListenerTest, ReverbZonesSendTheirPresetOrARecordBuiltFromTheirFields)
{
    auto* zone =
        NewObject("Zone", {"AudioReverbZone"}, Vector3f(1.0f, 2.0f, 3.0f))->QueryComponent<AudioReverbZone>();
    Reverb3D* reverb = zone->GetKitReverb();
    ASSERT_NE(reverb, nullptr);
    bool active = false;
    reverb->GetActive(&active);
    EXPECT_TRUE(active);

    zone->m_ReverbPreset = 0;
    zone->m_Room = -20;
    zone->ApplyToKit();
    ReverbProperties sent{};
    reverb->GetProperties(&sent);
    EXPECT_EQ(std::memcmp(&sent, GetReverbPreset(0), sizeof sent), 0);
    EXPECT_EQ(sent.Room, -10000);

    zone->m_ReverbPreset = kReverbUserPreset;
    zone->m_Room = -20;
    zone->m_DecayTime = 7.0f;
    zone->ApplyToKit();
    reverb->GetProperties(&sent);
    EXPECT_EQ(sent.Environment, -1);
    EXPECT_EQ(sent.Flags, 831u);
    EXPECT_EQ(sent.Room, -20);
    EXPECT_EQ(sent.DecayTime, 7.0f);

    zone->m_MinDistance = 8.0f;
    zone->m_MaxDistance = 2.0f;
    zone->CheckConsistency();
    EXPECT_EQ(zone->m_MaxDistance, 8.0f);
    m_Audio->Update();
    Vector position{};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    reverb->Get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(maxDistance, 8.0f);

    zone->SetEnabled(false);
    reverb->GetActive(&active);
    EXPECT_FALSE(active);
}
} // namespace
