#pragma once
// The stored audio components the audio-components target reads: byte 0 of an input picks the
// class (modulo the count), the rest is the object's stored bytes. The object model with the
// audio classes and an audio manager on the kit's manual output start once per process; sounds
// decoded whole stop at 4 MiB of samples, so that one input stays cheap.

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/Settings.h"
#include "Runtime/Utilities/StartupDriver.h"

#include <cstdint>

constexpr int32_t kFuzzAudioClasses[] = {
    ClassID(AudioClip),           ClassID(AudioSource),           ClassID(AudioManager),
    ClassID(AudioChorusFilter),   ClassID(AudioDistortionFilter), ClassID(AudioEchoFilter),
    ClassID(AudioHighPassFilter), ClassID(AudioLowPassFilter),    ClassID(AudioReverbFilter),
    ClassID(AudioReverbZone)};

inline void StartAudioComponentsOnce()
{
    static const bool s_Started = []
    {
        Settings::SetOverrideForTests("audio.max_decoded_sample_bytes", "4194304");
        AudioKit::SetDefaultOutputType(AudioKit::kOutputManual);
        Zemra::RegisterAudioStartup();
        StartupDriver::Run(StartupLevel::GameCode);
        Object* manager = CreateObjectByClassId(ClassID(AudioManager), 0, kMemBaseObject, CreateDefault);
        manager->Reset();
        SetGameManager(ManagerContext_AudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)s_Started;
}

inline Object* CreateFuzzAudioObject(int32_t classId)
{
    StartAudioComponentsOnce();
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}
