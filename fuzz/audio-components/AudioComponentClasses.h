#pragma once
// What the audio-components target reads: byte 0 of an input picks (modulo the count of
// kinds) a stored component's class, whose stored bytes follow, or a clip made through the audio
// module from a download's bytes or a file's bytes (DownloadInput: bytes 1 and 2 say how, the
// rest are the bytes). The object model with the audio classes and an audio manager on the
// kit's manual output start once per process; sounds decoded whole stop at 4 MiB of samples,
// so that one input stays cheap.

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/SettingOverrides.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>
#include <iterator>

constexpr int32_t kFuzzAudioClasses[] = {
    ClassID(AudioClip),           ClassID(AudioSource),           ClassID(AudioManager),
    ClassID(AudioChorusFilter),   ClassID(AudioDistortionFilter), ClassID(AudioEchoFilter),
    ClassID(AudioHighPassFilter), ClassID(AudioLowPassFilter),    ClassID(AudioReverbFilter),
    ClassID(AudioReverbZone)};

// Kinds after the stored classes: a clip reading a download, a clip of a file in memory.
constexpr uint8_t kFuzzDownloadClip = uint8_t(std::size(kFuzzAudioClasses));
constexpr uint8_t kFuzzFileClip = kFuzzDownloadClip + 1;
constexpr uint8_t kFuzzAudioKinds = kFuzzFileClip + 1;

// Byte 1 of a download input: bit 0 stream, bit 1 compressed, bit 2 3D, bits 3-5 the type asked
// for (an index into kFuzzDownloadTypes, 0 taking the URL's), bits 6-7 the URL's extension
// (kFuzzDownloadExtensions). Byte 2: how much has arrived when the clip is made, in 255ths (255:
// all of it, and done); the rest arrives before the clip plays again.
constexpr int32_t kFuzzDownloadTypes[] = {0, 20, 13, 14, 10, 21, 12, 16};
constexpr const char* kFuzzDownloadExtensions[] = {"wav", "mp3", "ogg", "xm"};
inline uint8_t FuzzDownloadHow(bool stream, bool compressed, bool is3D, uint8_t type, uint8_t extension)
{
    return uint8_t((stream ? 1 : 0) | (compressed ? 2 : 0) | (is3D ? 4 : 0) | ((type & 7) << 3) |
                   ((extension & 3) << 6));
}

inline void StartAudioComponentsOnce()
{
    static const bool s_Started = []
    {
        SettingsTesting::Set("audio.max_decoded_sample_bytes", "4194304");
        AudioManager::SetOutput(AudioKit::kOutputManual, std::string());
        Zemra::RegisterAudioStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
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
