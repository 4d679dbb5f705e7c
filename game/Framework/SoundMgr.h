#pragma once
// Named sound clips from the resources played on any game object: one audio source per clip
// name and object (the source whose clip's name equals the name, both trimmed, ignoring case), each
// play restarting the clip from its beginning, with an optional call once a finite play has
// lasted the clip's length (scaled game time). Nothing plays while the game's sound switch
// (the audio source of "MusicGo/Sound") is off. Main thread only.

#include "game/Framework/Callback.h"
#include "scripting-api/ZemraEngine/Audio.h"

#include <string>

class SoundMgr : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SoundMgr, ZemraEngine::MonoBehaviour)
public:
    static constexpr float kPlayDistance = 50.0f;

    // The finish notification running now, if any.
    ZemraEngine::Coroutine* m_FinishCall;

    // The behaviour once it has woken, else null.
    static SoundMgr* Instance();
    void Awake();
    void OnDestroy() {}

    // True when "MusicGo/Sound" (active objects only) carries an enabled audio source.
    [[nodiscard]] static bool canPlay();

    ZemraEngine::AudioSource* Play(ZemraEngine::GameObject* target, const std::string& path,
                                   const std::string& audioClipName, float volume, bool bLoop,
                                   ArgCallback finish = nullptr, zrt::Object* arg = nullptr);
    // On a new object "One shot audio" at `position`, destroyed after the clip's length.
    ZemraEngine::AudioSource* PlayOneShot(const ZemraEngine::Vector3& position, const std::string& path,
                                          const std::string& audioClipName, float volume,
                                          ArgCallback finish = nullptr, zrt::Object* arg = nullptr);
    // Null for a missing object. The clip is loaded only for a new source.
    ZemraEngine::AudioSource* PlayAudioClip(ZemraEngine::GameObject* obj, const std::string& path,
                                            const std::string& audioClipName, float volume, bool bLoop,
                                            float distance, ArgCallback finish, zrt::Object* arg,
                                            bool bRemoved);

    // Plays a source the scene already carries, while the sound switch is on.
    static void PlaySource(ZemraEngine::AudioSource* source);
    // Stops every sound started here that still plays (the sound switch turned off).
    static void StopStarted();

    static void Stop(ZemraEngine::GameObject* obj, const std::string& audioClipName);
    static void Pause(ZemraEngine::GameObject* obj, const std::string& audioClipName);
    // Toggles the source's mute flag.
    static void Mute(ZemraEngine::GameObject* obj, const std::string& audioClipName);
    [[nodiscard]] static bool IsPlaying(ZemraEngine::GameObject* obj, const std::string& audioClipName);
    [[nodiscard]] static bool RemoveAudioSource(ZemraEngine::GameObject* obj,
                                                const std::string& audioClipName);
    static ZemraEngine::AudioSource* GetAudioSource(ZemraEngine::GameObject* obj,
                                                    const std::string& audioClipName);
    // The clip's source (stopped), made with the clip at path + name when there is none.
    static ZemraEngine::AudioSource* GetOrCreateAudioSource(ZemraEngine::GameObject* obj,
                                                            const std::string& path,
                                                            const std::string& audioClipName);
    static void SetAudioSource(ZemraEngine::AudioSource* audioSrc, bool bLoop, float volume,
                               float dopplerLevel, ZemraEngine::AudioRolloffMode rolloffMode, float panLevel,
                               float spread, float minDistance, float maxDistance);
    // Null with "can't find audioclip at path: " + path + name in the information log.
    static ZemraEngine::AudioClip* GetAudioClip(const std::string& path, const std::string& audioClipName);
    // Waits `delayTime` seconds of scaled game time, then calls finish(arg).
    zrt::Enumerator CallBackFunc(float delayTime, ArgCallback finish, zrt::Object* arg);
};
