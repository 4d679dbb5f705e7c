#pragma once
// Reverberation: the reverb filter (a built-in filter whose unit is the kit's reverb effect)
// and the reverb zone, which drives one of the kit's 3D reverbs at its world position with a
// minimum and maximum distance. Both take their settings from 27 numbered presets (0..26) or,
// with preset 27 (the user preset), from their own fields. Sources with BypassReverbZones
// send nothing to the zones. Main thread only.

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/GameCode/Behaviour.h"
#include "platform/audio-kit/AudioKit.h"

#include <cstdint>

// Preset 27 and above: the record is built from the component's fields.
constexpr int32_t kReverbUserPreset = 27;
// The fixed record of presets 0..26; null for any other number.
const AudioKit::ReverbProperties* GetReverbPreset(int32_t preset);

class AudioReverbFilter : public AudioFilter
{
    ZEMRA_DECLARE_OBJECT(AudioReverbFilter, AudioReverbFilter, AudioFilter, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    // The preset's values into the fields (presets 0..26), then the 14 parameters to the unit.
    void ApplyParameters() override;
    void ApplyPresetToFields();

    // Levels in millibels, times in seconds, references in Hz, diffusion and density in %.
    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f; // stored only: the kit's unit has no such parameter
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReflectionsDelay = 0.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    int32_t m_ReverbPreset = kReverbUserPreset;
};

class AudioReverbZone : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(AudioReverbZone, AudioReverbZone, Zemra::Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    // Releases the kit reverb and leaves the zone list.
    ~AudioReverbZone() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Moves the kit reverb to the current world position (the manager's frame pass).
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The preset's record (0..26), or one built from the fields with environment -1 and
    // flags 831.
    AudioKit::ReverbProperties GetProperties(int32_t preset) const;
    void ApplyPresetToFields();
    void ApplyToKit();
    void CreateReverb();
    void ReleaseReverb();
    AudioKit::Reverb3D* GetKitReverb() const { return m_KitReverb; }
    Zemra::ListNode& GetManagerNode() { return m_Node; }

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    int32_t m_Room = -1000;
    int32_t m_RoomHF = -100;
    int32_t m_RoomLF = 0;
    float m_DecayTime = 1.49f;
    float m_DecayHFRatio = 0.83f;
    int32_t m_Reflections = -2602;
    float m_ReflectionsDelay = 0.007f;
    int32_t m_Reverb = 200;
    float m_ReverbDelay = 0.011f;
    float m_HFReference = 5000.0f;
    float m_LFReference = 250.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;

private:
    Zemra::ListNode m_Node;
    AudioKit::Reverb3D* m_KitReverb = nullptr;
};
