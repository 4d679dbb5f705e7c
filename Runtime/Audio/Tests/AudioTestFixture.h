#pragma once
// The audio components on the kit's manual output (48 kHz stereo, 1024-frame blocks): a fresh
// object model with the audio classes and an audio manager in its slot, the script runtime
// and the engine API (for script filters and the internal calls), clips made from libsndfile
// encodings, game objects with components, and rendering through the manager's kit system on
// the test's thread.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "testing/LogCapture.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <initializer_list>
#include <vector>

class AudioTest : public ScriptingManagerTest
{
protected:
    static constexpr int kRate = 48000;

    void SetUp() override
    {
        AudioManager::SetOutput(AudioKit::kOutputManual, std::string());
        Zemra::RegisterAudioStartup();
        ScriptingManagerTest::SetUp();
        // The list joined the runtime's table when it started; a runtime started by an earlier
        // test in this process takes it now.
        RegisterEngineInternalCalls();
        m_Audio = NewAudioManager();
    }

    void TearDown() override
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(ClassID(GameObject), &objects, false);
        std::vector<int32_t> ids;
        for (Object* object : objects)
            ids.push_back(object->GetInstanceID());
        for (int32_t id : ids)
            if (Object* object = PPtrToObject(id))
                Zemra::DestroyObjectHighLevel(object, true);
        for (AudioClip* clip : FindObjectsOfType<AudioClip>())
            DeleteObject(clip);
        DeleteAudioManager();
        ScriptingManagerTest::TearDown();
    }

    // A manager made from code: reset, configured, awoken (which makes the kit system), in
    // its slot.
    template <class Configure = void (*)(AudioManager&)>
    AudioManager* NewAudioManager(Configure configure = [](AudioManager&) {})
    {
        auto* manager = static_cast<AudioManager*>(
            CreateObjectByClassId(ClassID(AudioManager), 0, kMemBaseObject, CreateDefault));
        manager->Reset();
        configure(*manager);
        SetGameManager(ManagerContext_AudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return manager;
    }

    void DeleteAudioManager()
    {
        if (m_Audio == nullptr)
            return;
        SetGameManager(ManagerContext_AudioManager, nullptr);
        DeleteObject(m_Audio);
        m_Audio = nullptr;
    }

    AudioKit::System* Kit() const { return m_Audio->GetKitSystem(); }

    // Interleaved stereo frames mixed now.
    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(Kit()->RenderManual(out.data(), frames), AudioKit::kResultOk);
        return out;
    }

    // A mono 16-bit WAV at the output's rate holding a constant level (or a sine).
    static std::vector<uint8_t> LevelWav(float level, int frames, float frequency = 0.0f)
    {
        return AudioKitTest::Encode(AudioKitTest::Tone(kRate, 1, frames, frequency, level), kRate, 1,
                                    SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    }

    static AudioClip* NewClip(const std::vector<uint8_t>& bytes,
                              int32_t loadMode = AudioClip::kDecompressOnLoad, bool is3D = false,
                              int32_t type = 0, bool useHardware = false)
    {
        auto* clip = CreateObjectFromCode<AudioClip>();
        (void)clip->SetAudioData(bytes.data(), bytes.size(), is3D, useHardware, loadMode, type, 0);
        return clip;
    }

    // An active game object at the position with the named components.
    static Zemra::GameObject* NewObject(const char* name, std::initializer_list<const char*> components,
                                        const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents(name, components);
        go->QueryTransform()->SetPosition(position);
        return go;
    }

    // A source on its own game object, not playing on awake, with the clip.
    static AudioSource* NewSource(AudioClip* clip, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        Zemra::GameObject* go = NewObject("Source", {"AudioSource"}, position);
        auto* source = go->QueryComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }

    AudioManager* m_Audio = nullptr;
};
