#include "Runtime/Audio/AudioReverb.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <iterator>

using namespace AudioKit;

namespace
{
// Presets 0..26: instance, environment, environment diffusion, room, room HF, room LF, decay
// time, decay HF ratio, decay LF ratio, reflections, reflections delay, reverb, reverb delay,
// modulation time, modulation depth, HF reference, LF reference, diffusion, density, flags.
const ReverbProperties kReverbPresets[] = {
    {0,      -1,  1.0f,   -10000, -10000, 0,    1.0f, 1.0f, 1.0f, -2602,
     0.007f, 200, 0.011f, 0.25f,  0.0f,   5000, 250,  0,    0,    831},
    {0,      0,   1.0f,   -1000, -100, 0,    1.49f, 0.83f, 1.0f, -2602,
     0.007f, 200, 0.011f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,      1,   1.0f,   -1000, -6000, 0,    0.17f, 0.1f, 1.0f, -1204,
     0.001f, 207, 0.002f, 0.25f, 0.0f,  5000, 250,   100,  100,  63},
    {0,      2,  1.0f,   -1000, -454, 0,    0.4f, 0.83f, 1.0f, -1646,
     0.002f, 53, 0.003f, 0.25f, 0.0f, 5000, 250,  100,   100,  63},
    {0,      3,    1.0f,   -1000, -1200, 0,    1.49f, 0.54f, 1.0f, -370,
     0.007f, 1030, 0.011f, 0.25f, 0.0f,  5000, 250,   100,   60,   63},
    {0,      4,     1.0f,   -1000, -6000, 0,    0.5f, 0.1f, 1.0f, -1376,
     0.003f, -1104, 0.004f, 0.25f, 0.0f,  5000, 250,  100,  100,  63},
    {0,      5,  1.0f,   -1000, -300, 0,    2.31f, 0.64f, 1.0f, -711,
     0.012f, 83, 0.017f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,     6,    1.0f,  -1000, -476, 0,    4.32f, 0.59f, 1.0f, -789,
     0.02f, -289, 0.03f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,     7,  1.0f,   -1000, -500, 0,    3.92f, 0.7f, 1.0f, -1230,
     0.02f, -2, 0.029f, 0.25f, 0.0f, 5000, 250,   100,  100,  63},
    {0,      8,    1.0f,   -1000, 0,    0,    2.91f, 1.3f, 1.0f, -602,
     0.015f, -302, 0.022f, 0.25f, 0.0f, 5000, 250,   100,  100,  31},
    {0,     9,  1.0f,  -1000, -698, 0,    7.24f, 0.33f, 1.0f, -1166,
     0.02f, 16, 0.03f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,     10,  1.0f,  -1000, -1000, 0,    10.05f, 0.23f, 1.0f, -602,
     0.02f, 198, 0.03f, 0.25f, 0.0f,  5000, 250,    100,   100,  63},
    {0,      11,    1.0f,  -1000, -4000, 0,    0.3f, 0.1f, 1.0f, -1831,
     0.002f, -1630, 0.03f, 0.25f, 0.0f,  5000, 250,  100,  100,  63},
    {0,      12,  1.0f,   -1000, -300, 0,    1.49f, 0.59f, 1.0f, -1219,
     0.007f, 441, 0.011f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,      13,  1.0f,  -1000, -237, 0,    2.7f, 0.79f, 1.0f, -1214,
     0.013f, 395, 0.02f, 0.25f, 0.0f, 5000, 250,  100,   100,  63},
    {0,      14, 0.3f,   -1000, -270, 0,    1.49f, 0.86f, 1.0f, -1204,
     0.007f, -4, 0.011f, 0.25f, 0.0f, 5000, 250,   100,   100,  63},
    {0,      15,   0.3f,   -1000, -3300, 0,    1.49f, 0.54f, 1.0f, -2560,
     0.162f, -229, 0.088f, 0.25f, 0.0f,  5000, 250,   79,    100,  63},
    {0,      16,    0.5f,   -1000, -800, 0,    1.49f, 0.67f, 1.0f, -2273,
     0.007f, -1691, 0.011f, 0.25f, 0.0f, 5000, 250,   50,    100,  63},
    {0,    17,    0.27f, -1000, -2500, 0,    1.49f, 0.21f, 1.0f, -2780,
     0.3f, -1434, 0.1f,  0.25f, 0.0f,  5000, 250,   27,    100,  31},
    {0,      18,  1.0f,   -1000, -1000, 0,    1.49f, 0.83f, 1.0f, -10000,
     0.061f, 500, 0.025f, 0.25f, 0.0f,  5000, 250,   100,   100,  63},
    {0,      19,    0.21f, -1000, -2000, 0,    1.49f, 0.5f, 1.0f, -2466,
     0.179f, -1926, 0.1f,  0.25f, 0.0f,  5000, 250,   21,   100,  63},
    {0,      20,    1.0f,   -1000, 0,    0,    1.65f, 1.5f, 1.0f, -1363,
     0.008f, -1153, 0.012f, 0.25f, 0.0f, 5000, 250,   100,  100,  31},
    {0,      21,   0.8f,   -1000, -1000, 0,    2.81f, 0.14f, 1.0f, 429,
     0.014f, 1023, 0.021f, 0.25f, 0.0f,  5000, 250,   80,    60,   63},
    {0,      22,   1.0f,   -1000, -4000,  0,    1.49f, 0.1f, 1.0f, -449,
     0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000, 250,   100,  100,  63},
    {0,      23,  0.5f,  -1000, 0,    0,    8.39f, 1.39f, 1.0f, -115,
     0.002f, 985, 0.03f, 0.25f, 0.0f, 5000, 250,   100,   100,  31},
    {0,     24,   0.6f,  -1000, -400,  0,    17.23f, 0.56f, 1.0f, -1713,
     0.02f, -613, 0.03f, 0.25f, 0.31f, 5000, 250,    100,   100,  31},
    {0,     25,  0.5f,  -1000, -151, 0,    7.56f, 0.91f, 1.0f, -626,
     0.02f, 774, 0.03f, 0.25f, 0.0f, 5000, 250,   100,   100,  31},
};
static_assert(std::size(kReverbPresets) == kReverbUserPreset, "presets 0..26");

Vector WorldPosition(const Zemra::Behaviour& behaviour)
{
    Zemra::GameObject* go = behaviour.GetGameObjectPtr();
    Zemra::Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return Vector{position.x, position.y, position.z};
}
} // namespace

const ReverbProperties* GetReverbPreset(int32_t preset)
{
    return preset >= 0 && preset < kReverbUserPreset ? &kReverbPresets[preset] : nullptr;
}

// ---- AudioReverbFilter -----------------------------------------------------------------------------

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = kDSPTypeReverb;
}

template <class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* level : {&m_DryLevel, &m_Room, &m_RoomHF, &m_RoomRolloff, &m_RoomLF})
        *level = std::clamp(*level, -10000.0f, 0.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReverbPreset = kReverbUserPreset;
}

void AudioReverbFilter::ApplyPresetToFields()
{
    const ReverbProperties* preset = GetReverbPreset(m_ReverbPreset);
    if (preset == nullptr)
        return;
    m_Room = float(preset->Room);
    m_RoomHF = float(preset->RoomHF);
    m_RoomLF = float(preset->RoomLF);
    m_ReflectionsLevel = float(preset->Reflections);
    m_ReverbLevel = float(preset->Reverb);
    m_DecayTime = preset->DecayTime;
    m_DecayHFRatio = preset->DecayHFRatio;
    m_ReverbDelay = preset->ReverbDelay;
    m_Diffusion = preset->Diffusion;
    m_Density = preset->Density;
    m_HFReference = preset->HFReference;
    m_LFReference = preset->LFReference;
}

void AudioReverbFilter::ApplyParameters()
{
    ApplyPresetToFields();
    if (m_DSP == nullptr)
        return;
    const float values[] = {
        m_DryLevel,         m_Room,        m_RoomHF,      m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel,
        m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density,      m_HFReference,
        m_RoomLF,           m_LFReference};
    static_assert(std::size(values) == kReverbLFReference + 1, "the unit's 14 parameters");
    for (int index = 0; index < int(std::size(values)); ++index)
        m_DSP->SetParameter(index, values[index]);
}

// ---- AudioReverbZone -------------------------------------------------------------------------------

AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode)
    : Zemra::Behaviour(label, mode), m_Node(this)
{
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    m_Node.RemoveFromList();
}

template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioReverbZone)

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    for (int32_t* level : {&m_Room, &m_RoomHF, &m_RoomLF})
        *level = std::clamp(*level, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ApplyPresetToFields();
}

AudioKit::ReverbProperties AudioReverbZone::GetProperties(int32_t preset) const
{
    if (const ReverbProperties* fixed = GetReverbPreset(preset))
        return *fixed;
    return ReverbProperties{0,
                            -1,
                            1.0f,
                            m_Room,
                            m_RoomHF,
                            m_RoomLF,
                            m_DecayTime,
                            m_DecayHFRatio,
                            1.0f,
                            m_Reflections,
                            m_ReflectionsDelay,
                            m_Reverb,
                            m_ReverbDelay,
                            0.25f,
                            0.0f,
                            m_HFReference,
                            m_LFReference,
                            m_Diffusion,
                            m_Density,
                            831};
}

void AudioReverbZone::ApplyPresetToFields()
{
    const ReverbProperties properties = GetProperties(m_ReverbPreset);
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_RoomLF = properties.RoomLF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_LFReference = properties.LFReference;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::ApplyToKit()
{
    if (m_KitReverb == nullptr)
        return;
    const Vector position = WorldPosition(*this);
    m_KitReverb->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    const ReverbProperties properties = GetProperties(m_ReverbPreset);
    m_KitReverb->SetProperties(&properties);
}

void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    System* system = manager != nullptr ? manager->GetKitSystem() : nullptr;
    if (system == nullptr)
        return;
    if (m_KitReverb == nullptr)
    {
        Reverb3D* reverb = nullptr;
        if (CheckAudioKitResult(system->CreateReverb(&reverb),
                                "AudioReverbZone could not create its reverb: "))
            m_KitReverb = reverb;
    }
    if (m_KitReverb == nullptr)
        return;
    m_KitReverb->SetActive(true);
    ApplyToKit();
    system->Update();
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->Release();
    m_KitReverb = nullptr;
}

void AudioReverbZone::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    ApplyPresetToFields();
    ApplyToKit();
}

void AudioReverbZone::Update()
{
    if (m_KitReverb == nullptr)
        return;
    const Vector position = WorldPosition(*this);
    m_KitReverb->Set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::AddToManager()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(*this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->SetActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(*this);
}
