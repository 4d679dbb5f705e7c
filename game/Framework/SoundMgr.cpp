#include "game/Framework/SoundMgr.h"
#include "game/Framework/FrameworkState.h"

#include "base/Utilities/StringUtilities.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <strings.h>

ZRT_BEGIN_CLASS(SoundMgr, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_FinishCall).Private();
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

namespace
{
constexpr float kDopplerLevel = 5.0f;
constexpr float kPanLevel = 1.0f;
constexpr float kSpread = 0.0f;
constexpr float kMinDistance = 1.0f;

// Kept until the switch stops it or it is gone; the dead are dropped as new ones come.
void RememberStarted(ZemraEngine::AudioSource* source)
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return;
    std::erase_if(state->m_StartedSounds, [source](const zrt::WeakHandle<ZemraEngine::AudioSource>& held)
                  { return !ZemraEngine::Object::Alive(held.Get()) || held.Get() == source; });
    state->m_StartedSounds.emplace_back(source);
}
} // namespace

SoundMgr* SoundMgr::Instance()
{
    const FrameworkState* state = GetFrameworkState();
    SoundMgr* current = state != nullptr ? state->m_SoundMgr.Get() : nullptr;
    return ZemraEngine::Object::Alive(current) ? current : nullptr;
}

void SoundMgr::Awake()
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_SoundMgr.Reset(this);
}

bool SoundMgr::canPlay()
{
    ZemraEngine::GameObject* sound = ZemraEngine::GameObject::Find("MusicGo/Sound");
    if (!ZemraEngine::Object::Alive(sound))
        return false;
    auto* source = sound->GetComponent<ZemraEngine::AudioSource>();
    return ZemraEngine::Object::Alive(source) && source->enabled();
}

ZemraEngine::AudioSource* SoundMgr::Play(ZemraEngine::GameObject* target, const std::string& path,
                                         const std::string& audioClipName, float volume, bool bLoop,
                                         ArgCallback finish, zrt::Object* arg)
{
    if (!canPlay())
        return nullptr;
    return PlayAudioClip(target, path, audioClipName, volume, bLoop, kPlayDistance, std::move(finish), arg,
                         false);
}

ZemraEngine::AudioSource* SoundMgr::PlayOneShot(const ZemraEngine::Vector3& position, const std::string& path,
                                                const std::string& audioClipName, float volume,
                                                ArgCallback finish, zrt::Object* arg)
{
    if (!canPlay())
        return nullptr;
    ZemraEngine::GameObject* holder = ZemraEngine::GameObject::New("One shot audio");
    holder->transform()->set_position(position);
    ZemraEngine::AudioSource* source = PlayAudioClip(holder, path, audioClipName, volume, false,
                                                     kPlayDistance, std::move(finish), arg, false);
    ZemraEngine::AudioClip* clip = source->clip();
    ZemraEngine::Object::Destroy(holder, ZemraEngine::Object::Alive(clip) ? clip->length() : 0.0f);
    return source;
}

ZemraEngine::AudioSource* SoundMgr::PlayAudioClip(ZemraEngine::GameObject* obj, const std::string& path,
                                                  const std::string& audioClipName, float volume, bool bLoop,
                                                  float distance, ArgCallback finish, zrt::Object* arg,
                                                  bool bRemoved)
{
    if (!ZemraEngine::Object::Alive(obj))
        return nullptr;
    ZemraEngine::AudioSource* source = GetOrCreateAudioSource(obj, path, audioClipName);
    SetAudioSource(source, bLoop, volume, kDopplerLevel, ZemraEngine::AudioRolloffMode::Custom, kPanLevel,
                   kSpread, kMinDistance, distance);
    if (!source->isPlaying())
        source->Play();
    RememberStarted(source);
    ZemraEngine::AudioClip* clip = source->clip();
    const float length = ZemraEngine::Object::Alive(clip) ? clip->length() : 0.0f;
    if (finish && !bLoop)
    {
        // One notification at a time: a new finite play replaces the pending one.
        if (m_FinishCall != nullptr)
            StopCoroutine(m_FinishCall);
        m_FinishCall = StartCoroutine(CallBackFunc(length, std::move(finish), arg));
    }
    if (bRemoved)
        ZemraEngine::Object::Destroy(source, length);
    return source;
}

void SoundMgr::PlaySource(ZemraEngine::AudioSource* source)
{
    if (!canPlay() || !ZemraEngine::Object::Alive(source))
        return;
    source->Play();
    RememberStarted(source);
}

void SoundMgr::StopStarted()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return;
    for (const zrt::WeakHandle<ZemraEngine::AudioSource>& held : state->m_StartedSounds)
        if (ZemraEngine::AudioSource* source = held.Get(); ZemraEngine::Object::Alive(source))
            source->Stop();
    state->m_StartedSounds.clear();
}

void SoundMgr::Stop(ZemraEngine::GameObject* obj, const std::string& audioClipName)
{
    if (ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName))
        source->Stop();
}

void SoundMgr::Pause(ZemraEngine::GameObject* obj, const std::string& audioClipName)
{
    if (ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName))
        source->Pause();
}

void SoundMgr::Mute(ZemraEngine::GameObject* obj, const std::string& audioClipName)
{
    if (ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName))
        source->set_mute(!source->mute());
}

bool SoundMgr::IsPlaying(ZemraEngine::GameObject* obj, const std::string& audioClipName)
{
    ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName);
    return source != nullptr && source->isPlaying();
}

bool SoundMgr::RemoveAudioSource(ZemraEngine::GameObject* obj, const std::string& audioClipName)
{
    ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName);
    if (source == nullptr)
        return false;
    ZemraEngine::Object::Destroy(source);
    return true;
}

ZemraEngine::AudioSource* SoundMgr::GetAudioSource(ZemraEngine::GameObject* obj,
                                                   const std::string& audioClipName)
{
    if (!ZemraEngine::Object::Alive(obj))
        return nullptr;
    const std::string wanted = TrimWhiteSpace(audioClipName);
    for (ZemraEngine::AudioSource* source : obj->GetComponents<ZemraEngine::AudioSource>())
    {
        ZemraEngine::AudioClip* clip = source->clip();
        if (ZemraEngine::Object::Alive(clip) &&
            strcasecmp(TrimWhiteSpace(clip->name()).c_str(), wanted.c_str()) == 0)
            return source;
    }
    return nullptr;
}

ZemraEngine::AudioSource* SoundMgr::GetOrCreateAudioSource(ZemraEngine::GameObject* obj,
                                                           const std::string& path,
                                                           const std::string& audioClipName)
{
    ZemraEngine::AudioSource* source = GetAudioSource(obj, audioClipName);
    if (source == nullptr)
    {
        source = obj->AddComponent<ZemraEngine::AudioSource>();
        source->set_clip(GetAudioClip(path, audioClipName));
        source->set_playOnAwake(false);
    }
    source->Stop();
    return source;
}

void SoundMgr::SetAudioSource(ZemraEngine::AudioSource* audioSrc, bool bLoop, float volume,
                              float dopplerLevel, ZemraEngine::AudioRolloffMode rolloffMode, float panLevel,
                              float spread, float minDistance, float maxDistance)
{
    audioSrc->set_dopplerLevel(dopplerLevel);
    audioSrc->set_rolloffMode(rolloffMode);
    audioSrc->set_panLevel(panLevel);
    audioSrc->set_spread(spread);
    audioSrc->set_minDistance(minDistance);
    audioSrc->set_maxDistance(maxDistance);
    audioSrc->set_loop(bLoop);
    audioSrc->set_volume(volume);
}

ZemraEngine::AudioClip* SoundMgr::GetAudioClip(const std::string& path, const std::string& audioClipName)
{
    auto* clip = ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New(path + audioClipName));
    if (!ZemraEngine::Object::Alive(clip))
    {
        ZemraEngine::Debug::Log("can't find audioclip at path: " + path + audioClipName);
        return nullptr;
    }
    return clip;
}

zrt::Enumerator SoundMgr::CallBackFunc(float delayTime, ArgCallback finish, zrt::Object* arg)
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(delayTime);
    m_FinishCall = nullptr;
    finish(arg);
}
