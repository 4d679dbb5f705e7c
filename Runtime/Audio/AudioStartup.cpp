#include "Runtime/Audio/AudioStartup.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioState.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/VideoTexture.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

#include <memory>

namespace
{
// What the engine below reaches of audio through the module slot.
class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(paused);
    }
    void AddScriptFilter(Zemra::Behaviour& behaviour) override
    {
        Zemra::GameObject* go = behaviour.GetGameObjectPtr();
        if (go == nullptr)
            return;
        if (auto* listener = go->QueryComponent<AudioListener>();
            listener != nullptr && listener->IsAddedToManager())
            listener->ApplyFilters();
        if (auto* source = go->QueryComponent<AudioSource>())
            source->AttachCustomFilters();
    }
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter& filter) override { return filter.GetDSPIfExists(); }
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override
    {
        if (dsp != nullptr)
            dsp->SetBypass(bypass);
    }
    void DestroyCustomFilter(AudioCustomFilter* filter) override { delete filter; }
    void UpdateVideoTextures() override { BaseVideoTexture::UpdateAllTextures(); }
    void PauseVideoTextures() override { BaseVideoTexture::PauseAllTextures(); }
    // Stopping a video texture also makes its device texture again.
    void ReloadVideoTextures() override { BaseVideoTexture::StopAllTextures(); }
    AudioClip* CreateAudioClipFromDownload(WWW& download, bool is3D, bool stream, bool compressed,
                                           int32_t type) override
    {
        auto* clip = CreateObjectFromCode<AudioClip>();
        clip->Set3D(is3D);
        if (Status bound = clip->InitFromDownload(download, stream, compressed, type); !bound)
        {
            ErrorStringObject(bound.Error(), clip->GetInstanceID());
            DeleteObject(clip);
            return nullptr;
        }
        return clip;
    }
    AudioClip* CreateAudioClipFromFile(const std::string& path, const uint8_t* bytes, size_t size) override
    {
        auto* clip = CreateObjectFromCode<AudioClip>();
        clip->SetName(GetLastPathNameComponent(path).c_str());
        if (!clip->SetAudioData(bytes, size, false, false, AudioClip::kCompressedInMemory,
                                AudioKit::kSoundTypeOggVorbis, AudioKit::kSoundFormatPCM16))
        {
            DeleteObject(clip);
            return nullptr;
        }
        return clip;
    }
    bool IsSupportedAudioURL(const std::string& url) override { return IsSupportedAudioUrl(url); }
};

// The one pointer to the running area's state: made by the "audio" step, ended by its clean-up.
AudioState* gAudioState = nullptr;

void UpdateAudio()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void FixedUpdateAudio()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void StartAudio()
{
    if (gAudioState == nullptr)
    {
        gAudioState = new AudioState;
        gAudioState->module = std::make_unique<AudioModule>();
    }
    Zemra::AddAudioInternalCalls();
    if (!FrameHooks::Add(FrameStage::AudioFixedUpdate, "audio fixed update", &FixedUpdateAudio))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::Audio, "audio", &UpdateAudio))
        StartupDriver::Fail();
    SetAudioModuleInterface(gAudioState->module.get());
}

void StopAudio()
{
    SetAudioModuleInterface(nullptr);
    // Behaviours that outlive the area forget their filters.
    AudioCustomFilter::DestroyAll();
    (void)FrameHooks::Remove(FrameStage::Audio, "audio");
    (void)FrameHooks::Remove(FrameStage::AudioFixedUpdate, "audio fixed update");
    delete gAudioState;
    gAudioState = nullptr;
}

} // namespace

AudioState* GetAudioState()
{
    return gAudioState;
}

namespace Zemra
{
void RegisterAudioStartup()
{
    RegisterGameCodeStartup();
    RegisterMonoClasses();
    ProvideClassImplementation(ClassID(AudioManager), &AudioManager::RegisterClass);
    ProvideClassImplementation(ClassID(AudioListener), &AudioListener::RegisterClass,
                               &AudioListener::InitializeClass);
    ProvideClassImplementation(ClassID(AudioSource), &AudioSource::RegisterClass,
                               &AudioSource::InitializeClass);
    ProvideClassImplementation(ClassID(AudioClip), &AudioClip::RegisterClass);
    ProvideClassImplementation(ClassID(AudioBehaviour), &AudioBehaviour::RegisterClass);
    ProvideClassImplementation(ClassID(AudioReverbFilter), &AudioReverbFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioHighPassFilter), &AudioHighPassFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioChorusFilter), &AudioChorusFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioReverbZone), &AudioReverbZone::RegisterClass);
    ProvideClassImplementation(ClassID(AudioEchoFilter), &AudioEchoFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioLowPassFilter), &AudioLowPassFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioDistortionFilter), &AudioDistortionFilter::RegisterClass);
    ProvideClassImplementation(ClassID(AudioFilter), &AudioFilter::RegisterClass);
    // At the game-code level: the internal calls are in their table before the script runtime
    // starts.
    StartupDriver::Register(StartupLevel::GameCode, kAudioStep, &StartAudio, &StopAudio);
}
} // namespace Zemra
