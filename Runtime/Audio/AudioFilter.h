#pragma once
// The built-in audio filters: each component owns one kit DSP unit of a fixed type, keeps its
// parameters as stored fields with fixed ranges (CheckConsistency clamps them) and hands them
// to the unit by parameter index. Where the unit sits in the mix is decided by the source or
// listener on the same game object (a source's wet group, the listener's "FX_IgnoreVol"
// group). Enabling the component clears the unit's bypass, disabling sets it (the unit stays
// where it is). Main thread; the kit runs the units on its mixer.

#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/AnimationCurve.h"
#include "platform/audio-kit/AudioKit.h"

#include <cstdint>
#include <vector>

class AudioFilter : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(AudioFilter, AudioFilter, Zemra::Behaviour, true)
public:
    // The type value of a filter without a built-in unit.
    static constexpr int32_t kNoBuiltinUnit = 0x10000;

    AudioFilter(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
    // Releases the unit.
    ~AudioFilter() override;

    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The parameters to the unit, when it exists.
    virtual void ApplyParameters() {}

    // The unit, created first when missing (null when the kit could not make it).
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetDSPIfExists() const { return m_DSP; }
    void CreateDSP();
    void ReleaseDSP();

protected:
    int32_t m_DSPType = kNoBuiltinUnit;
    AudioKit::DSP* m_DSP = nullptr;
};

class AudioChorusFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioChorusFilter, AudioChorusFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void ApplyParameters() override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f; // ms
    float m_Rate = 0.8f;   // Hz
    float m_Depth = 0.03f;
};

class AudioDistortionFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioDistortionFilter, AudioDistortionFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void ApplyParameters() override;

    float m_DistortionLevel = 0.5f;
};

class AudioEchoFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioEchoFilter, AudioEchoFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void ApplyParameters() override;

    uint32_t m_Delay = 500; // ms
    float m_DecayRatio = 0.5f;
    float m_DryMix = 1.0f;
    float m_WetMix = 1.0f;
};

class AudioHighPassFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioHighPassFilter, AudioHighPassFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void ApplyParameters() override;

    float m_CutoffFrequency = 5000.0f; // Hz
    float m_HighpassResonanceQ = 1.0f;
};

class AudioLowPassFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioLowPassFilter, AudioLowPassFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void ApplyParameters() override;
    // Sets m_CutoffFrequency and hands it to the unit (a source's distance curve drives it).
    void SetCutoffFrequency(float hz);

    // Level by distance / the source's MaxDistance; with more than one key a source on the
    // game object sets the cutoff to 22000 - 21990 x level.
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_CutoffFrequency = 5000.0f; // Hz
    float m_LowpassResonanceQ = 1.0f;
};

// Calls visit(AudioFilter&) for each built-in filter on the game object, in component order.
template <class Visit> void ForEachAudioFilter(Zemra::GameObject* gameObject, Visit visit)
{
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Object* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClassID(ClassID(AudioFilter)))
            visit(*static_cast<AudioFilter*>(component));
    }
}

// The units of the game object's built-in and script filters, in component order: with
// `create` made when missing (a script filter only when its script handles the callback),
// without only the units that exist.
std::vector<AudioKit::DSP*> CollectFilterDSPs(Zemra::GameObject* gameObject, bool create);
