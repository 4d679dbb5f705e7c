#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/AnimationCurveTransfer.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>

using namespace AudioKit;

std::vector<DSP*> CollectFilterDSPs(Zemra::GameObject* gameObject, bool create)
{
    std::vector<DSP*> units;
    if (gameObject == nullptr)
        return units;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Object* component = gameObject->GetComponentAtIndex(i);
        DSP* dsp = nullptr;
        if (component == nullptr)
            continue;
        if (component->IsDerivedFromClassID(ClassID(AudioFilter)))
        {
            auto* filter = static_cast<AudioFilter*>(component);
            dsp = create ? filter->GetDSP() : filter->GetDSPIfExists();
        }
        else if (component->IsDerivedFromClassID(ClassID(MonoBehaviour)))
            dsp = GetAudioCustomFilterDSP(*static_cast<MonoBehaviour*>(component), create);
        if (dsp != nullptr)
            units.push_back(dsp);
    }
    return units;
}

// ---- AudioFilter ------------------------------------------------------------------------------------

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

void AudioFilter::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyParameters();
}

void AudioFilter::AddToManager()
{
    CreateDSP();
    ApplyParameters();
    if (m_DSP != nullptr)
        m_DSP->SetBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}

DSP* AudioFilter::GetDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP != nullptr || m_DSPType == kNoBuiltinUnit || manager == nullptr ||
        manager->GetKitSystem() == nullptr)
        return;
    DSP* dsp = nullptr;
    if (manager->GetKitSystem()->CreateDSPByType(DSPType(m_DSPType), &dsp) != kResultOk)
        return;
    m_DSP = dsp;
    m_DSP->SetBypass(!GetEnabled());
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->Release();
    m_DSP = nullptr;
}

// ---- AudioChorusFilter -----------------------------------------------------------------------------

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeChorus;
}

template <class TransferFunction> void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth})
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::ApplyParameters()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->SetParameter(kChorusDryMix, m_DryMix);
    m_DSP->SetParameter(kChorusWetMix1, m_WetMix1);
    m_DSP->SetParameter(kChorusWetMix2, m_WetMix2);
    m_DSP->SetParameter(kChorusWetMix3, m_WetMix3);
    m_DSP->SetParameter(kChorusDelay, m_Delay);
    m_DSP->SetParameter(kChorusRate, m_Rate);
    m_DSP->SetParameter(kChorusDepth, m_Depth);
}

// ---- AudioDistortionFilter -------------------------------------------------------------------------

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeDistortion;
}

template <class TransferFunction> void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::ApplyParameters()
{
    if (m_DSP != nullptr)
        m_DSP->SetParameter(kDistortionLevel, m_DistortionLevel);
}

// ---- AudioEchoFilter -------------------------------------------------------------------------------

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeEcho;
}

template <class TransferFunction> void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // The wet mix is stored before the dry mix.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_Delay = std::clamp(m_Delay, 10u, 5000u);
    for (float* value : {&m_DecayRatio, &m_DryMix, &m_WetMix})
        *value = std::clamp(*value, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::ApplyParameters()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->SetParameter(kEchoDelay, float(m_Delay));
    m_DSP->SetParameter(kEchoDecayRatio, m_DecayRatio);
    m_DSP->SetParameter(kEchoDryMix, m_DryMix);
    m_DSP->SetParameter(kEchoWetMix, m_WetMix);
}

// ---- AudioHighPassFilter ---------------------------------------------------------------------------

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeHighPass;
}

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::ApplyParameters()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->SetParameter(kHighPassCutoff, m_CutoffFrequency);
    m_DSP->SetParameter(kHighPassResonance, m_HighpassResonanceQ);
}

// ---- AudioLowPassFilter ----------------------------------------------------------------------------

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeLowPass;
    m_LowpassLevelCustomCurve.AddKey(Keyframe<float>(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe<float>(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    m_LowpassLevelCustomCurve.GetKeys().clear();
    m_LowpassLevelCustomCurve.InvalidateCache();
    CheckConsistency();
}

void AudioLowPassFilter::ApplyParameters()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->SetParameter(kLowPassCutoff, m_CutoffFrequency);
    m_DSP->SetParameter(kLowPassResonance, m_LowpassResonanceQ);
}

void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    m_CutoffFrequency = hz;
    if (m_DSP != nullptr)
        m_DSP->SetParameter(kLowPassCutoff, m_CutoffFrequency);
}
