#include "game/Framework/MusicSwitch.h"
#include "game/Framework/FrameworkState.h"

#include "base/Utilities/StateField.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/SoundMgr.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Cameras/UIViewport.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <cmath>
#include <strings.h>

ZRT_BEGIN_ENUM(playMusicName, zrt::kGameAssemblyName, "")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(BG);
    ZRT_ENUM_VALUE(BG2);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(MusicSwitch, zrt::kGameAssemblyName, "")
    ZRT_FIELD(BGClip);
    ZRT_FIELD(listener);
    ZRT_FIELD(musicSource);
    ZRT_FIELD(soundSource);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PlayAudioForEnable, zrt::kGameAssemblyName, "")
    ZRT_FIELD(playOnAwake);
    ZRT_FIELD(playAudio);
    ZRT_METHOD(OnEnable);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(AnimatedTextureUV, zrt::kGameAssemblyName, "")
    ZRT_FIELD(uvAnimationTileX);
    ZRT_FIELD(uvAnimationTileY);
    ZRT_FIELD(framesPerSecond);
    ZRT_FIELD(index).Private();
    ZRT_FIELD(size).Private();
    ZRT_FIELD(uIndex).Private();
    ZRT_FIELD(vIndex).Private();
    ZRT_FIELD(offset).Private();
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(MainCameraScale, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(MainCameraScale2, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(LayoutCameraFit, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mCamera).Private().NotSerialized();
    ZRT_FIELD(mRoot).Private().NotSerialized();
    ZRT_FIELD(mViewport).Private().NotSerialized();
    ZRT_FIELD(mLayoutSize).Private().NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UICameraController, zrt::kGameAssemblyName, "")
    ZRT_FIELD(_tr).Private();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

namespace
{
// The effect sources of the game's run; null when there are none yet (or no game).
zrt::List<ZemraEngine::AudioSource*>* EffectSources()
{
    const FrameworkState* state = GetFrameworkState();
    return state != nullptr ? state->audioDec.Get() : nullptr;
}

bool PreferenceIsTrue(const char* name)
{
    const std::string text = zrt::String::ToUTF8(
        ZemraEngine::PlayerPrefs::GetString(zrt::String::New(name), zrt::String::Empty()));
    // A boolean's text, as the settings toggles write it ("True" / "False"), in any case.
    return strcasecmp(text.c_str(), "true") == 0;
}

ZemraEngine::AudioSource* EffectSource(ZemraEngine::AudioClip* clip)
{
    zrt::List<ZemraEngine::AudioSource*>* sources = EffectSources();
    if (sources == nullptr || !ZemraEngine::Object::Alive(clip))
        return nullptr;
    const std::string name = clip->name();
    for (ZemraEngine::AudioSource* source : *sources)
    {
        if (ZemraEngine::Object::Alive(source) && ZemraEngine::Object::Alive(source->clip()) &&
            source->clip()->name() == name)
            return source;
    }
    return nullptr;
}

ZemraEngine::AudioSource* PlayedSource(ZemraEngine::AudioClip* clip)
{
    ZemraEngine::AudioSource* source = EffectSource(clip);
    if (source == nullptr)
        ZemraEngine::Debug::LogError("未播放过此音乐" +
                                     (ZemraEngine::Object::Alive(clip) ? clip->name() : std::string()));
    return source;
}

template <class T> T* ChildComponent(ZemraEngine::Component* owner, const char* child)
{
    ZemraEngine::Transform* found = owner->transform()->Find(child);
    return ZemraEngine::Object::Alive(found) ? found->gameObject()->GetComponent<T>() : nullptr;
}

void FitCamera(ZemraEngine::MonoBehaviour* behaviour, bool (*choose)(float, float&, ZemraEngine::Vector3&))
{
    float size = 0.0f;
    ZemraEngine::Vector3 position;
    if (!choose(GameClass::f_screenScale, size, position))
        return;
    if (ZemraEngine::Camera* camera = behaviour->GetComponent<ZemraEngine::Camera>();
        ZemraEngine::Object::Alive(camera))
        camera->set_orthographicSize(size);
    behaviour->transform()->set_localPosition(position);
}

// One row of a camera's fitting table: the ratio above `above` and below `below`. The first
// row compares the ratio widened to double with the double 1.7; the others compare
// single-precision values, so ratios of exactly 1.4 or 1.61 match no row.
struct CameraRow
{
    double above;
    bool widened;
    float below;
    float size;
    ZemraEngine::Vector3 position;
};

template <size_t N>
bool ChooseRow(const CameraRow (&rows)[N], float r, float& size, ZemraEngine::Vector3& position)
{
    for (const CameraRow& row : rows)
    {
        const bool aboveLow = row.widened ? double(r) > row.above : r > float(row.above);
        if (aboveLow && r < row.below)
        {
            size = row.size;
            position = row.position;
            return true;
        }
    }
    return false;
}

void StoreScreenRatio()
{
    GameClass::f_screenScale = float(ZemraEngine::Screen::width()) / float(ZemraEngine::Screen::height());
}

SpeedTable& RunningSpeeds()
{
    return RunningFields(GetSpeedTable(), "Speed's table");
}
} // namespace

ZEMRA_STATE_FIELD(MusicSwitch, soundClick, GetFrameworkFields())
ZEMRA_STATE_FIELD(Speed, fallSpeed, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartNewGroup0, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartNewGroup1, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartNewGroup2, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, NewGroup, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartShowRoundBallance0, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartShowRoundBallance1, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, StartShowRoundBallance2, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, DeleteDiggerAni, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, DeleteAnimation, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, ShowUpFall, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, DiggerFallBallance, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, FallBallance, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, OnPayPress, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, OnSplitEnd, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, FallTime0, GetSpeedTable())
ZEMRA_STATE_FIELD(Speed, FallTime1, GetSpeedTable())

MusicSwitch* MusicSwitch::This()
{
    const FrameworkState* state = GetFrameworkState();
    MusicSwitch* current = state != nullptr ? state->m_MusicSwitch.Get() : nullptr;
    return ZemraEngine::Object::Alive(current) ? current : nullptr;
}

void MusicSwitch::Start()
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_MusicSwitch.Reset(this);
    listener = ChildComponent<ZemraEngine::AudioListener>(this, "Sound");
    soundSource = ChildComponent<ZemraEngine::AudioSource>(this, "Sound");
    musicSource = ChildComponent<ZemraEngine::AudioSource>(this, "Music");
    ZemraEngine::Object::DontDestroyOnLoad(gameObject());
}

bool MusicSwitch::GetPlayMusic()
{
    return PreferenceIsTrue("Toggle_Music");
}

bool MusicSwitch::GetPlaySound()
{
    return PreferenceIsTrue("Toggle_Sound");
}

void MusicSwitch::musicSwitch(playMusicName _name)
{
    MusicSwitch* self = This();
    if (self == nullptr || !ZemraEngine::Object::Alive(self->musicSource))
    {
        ZemraEngine::Debug::LogError("MusicSwitch: no music source");
        return;
    }
    const int32_t track = int32_t(_name);
    self->musicSource->set_enabled(track >= 0);
    if (track < 0)
        return;
    if (self->BGClip == nullptr || track >= self->BGClip->Length())
    {
        debug::LogError("无此背景音乐");
        return;
    }
    self->musicSource->set_clip((*self->BGClip)[track]);
    if (!self->musicSource->isPlaying())
        self->musicSource->Play();
}

void MusicSwitch::soundSwitch(bool b)
{
    soundClick() = b;
    // What the sound manager already started is silenced too, not only what plays next.
    if (!b)
        SoundMgr::StopStarted();
    if (MusicSwitch* self = This(); self != nullptr && ZemraEngine::Object::Alive(self->soundSource))
        self->soundSource->set_enabled(b);
    zrt::List<ZemraEngine::AudioSource*>* sources = EffectSources();
    if (sources == nullptr)
        return;
    for (ZemraEngine::AudioSource* source : *sources)
    {
        if (ZemraEngine::Object::Alive(source))
            source->set_enabled(b);
    }
}

void MusicSwitch::playAudio(ZemraEngine::AudioClip* playAudiao)
{
    if (!ZemraEngine::Object::Alive(playAudiao))
        return;
    if (ZemraEngine::AudioSource* source = EffectSource(playAudiao))
    {
        source->Play();
        return;
    }
    ZemraEngine::GameObject* holder = ZemraEngine::GameObject::New(playAudiao->name());
    if (MusicSwitch* self = This())
        holder->transform()->set_parent(self->transform());
    auto* source = holder->AddComponent<ZemraEngine::AudioSource>();
    source->set_clip(playAudiao);
    if (FrameworkState* state = GetFrameworkState())
    {
        if (state->audioDec.IsEmpty())
            state->audioDec.Reset(zrt::List<ZemraEngine::AudioSource*>::New());
        state->audioDec->Add(source);
    }
    source->set_playOnAwake(false);
    source->set_enabled(soundClick());
    source->Play();
}

void MusicSwitch::stopAudio(ZemraEngine::AudioClip* playAudiao)
{
    if (ZemraEngine::AudioSource* source = PlayedSource(playAudiao))
        source->Stop();
}

bool MusicSwitch::AudioIsPlay(ZemraEngine::AudioClip* playAudiao)
{
    ZemraEngine::AudioSource* source = PlayedSource(playAudiao);
    return source != nullptr && source->isPlaying();
}

void PlayAudioForEnable::OnEnable()
{
    if (playOnAwake && ZemraEngine::Object::Alive(playAudio))
        TolkTools::PlaySound(playAudio);
}

void AnimatedTextureUV::Update()
{
    const float tiles = uvAnimationTileX * uvAnimationTileY;
    index = std::fmod(ZemraEngine::Time::time() * framesPerSecond, tiles);
    size = ZemraEngine::Vector2(1.0f / uvAnimationTileX, 1.0f / uvAnimationTileY);
    uIndex = std::fmod(index, uvAnimationTileX);
    vIndex = index / uvAnimationTileX;
    offset = ZemraEngine::Vector2(uIndex * size.x, 1.0f - size.y - vIndex * size.y);
    ZemraEngine::Renderer* renderer = gameObject()->renderer();
    if (!ZemraEngine::Object::Alive(renderer))
        return;
    ZemraEngine::Material* material = renderer->material();
    if (!ZemraEngine::Object::Alive(material))
        return;
    material->SetTextureOffset("_MainTex", offset);
    material->SetTextureScale("_MainTex", size);
}

void MainCameraScale::Awake()
{
    StoreScreenRatio();
}

void MainCameraScale::Start()
{
    FitCamera(this, &MainCameraScale::Choose);
}

bool MainCameraScale::Choose(float r, float& size, ZemraEngine::Vector3& position)
{
    static const CameraRow kRows[] = {
        {1.7, true, INFINITY, 3.15f, {0.92f, 0.1f, -10.0f}},
        {1.61, false, 1.7f, 3.15f, {0.92f, 0.1f, -10.0f}},
        {1.4, false, 1.6f, 3.46f, {0.92f, 0.09f, -10.0f}},
        {1.59, false, 1.61f, 3.26f, {0.92f, 0.09f, -10.0f}},
        {-INFINITY, false, 1.4f, 3.8f, {0.92f, 0.03f, -10.0f}},
    };
    return ChooseRow(kRows, r, size, position);
}

void MainCameraScale2::Awake()
{
    StoreScreenRatio();
}

void MainCameraScale2::Start()
{
    FitCamera(this, &MainCameraScale2::Choose);
}

bool MainCameraScale2::Choose(float r, float& size, ZemraEngine::Vector3& position)
{
    // The middle bands are tested in the opposite order from MainCameraScale's.
    static const CameraRow kRows[] = {
        {1.7, true, INFINITY, 3.2f, {0.82f, -0.06f, -10.0f}},
        {1.61, false, 1.7f, 3.2f, {0.82f, -0.06f, -10.0f}},
        {1.59, false, 1.61f, 3.29f, {0.82f, -0.06f, -10.0f}},
        {1.4, false, 1.6f, 3.5f, {0.82f, -0.08f, -10.0f}},
        {-INFINITY, false, 1.4f, 4.0f, {0.82f, -0.09f, -10.0f}},
    };
    return ChooseRow(kRows, r, size, position);
}

void UICameraController::Awake()
{
    ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find("UI Root");
    _tr = ZemraEngine::Object::Alive(root) ? root->transform() : nullptr;
}

void UICameraController::Start()
{
    if (ZemraEngine::Object::Alive(_tr))
        transform()->set_localScale(_tr->localScale());
}

int32_t UIRootLayoutHeight(UIRoot* root)
{
    if (!ZemraEngine::Object::Alive(root))
        return 0;
    return root->activeScaling() == UIRoot::Scaling::Constrained ? root->manualHeight : root->activeHeight();
}

void LayoutCameraFit::Awake()
{
    mCamera = GetComponent<ZemraEngine::Camera>();
    ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find("UI Root");
    mRoot = ZemraEngine::Object::Alive(root) ? root->GetComponent<UIRoot>() : nullptr;
    mViewport = GetComponent<UIViewport>();
    if (ZemraEngine::Object::Alive(mViewport))
        mLayoutSize = mViewport->fullSize;
    else if (ZemraEngine::Object::Alive(mCamera))
        mLayoutSize = mCamera->orthographicSize();
}

void LayoutCameraFit::Update()
{
    const int32_t layout = UIRootLayoutHeight(mRoot);
    if (!ZemraEngine::Object::Alive(mCamera) || layout <= 0)
        return;
    const float size = mLayoutSize * float(mRoot->activeHeight()) / float(layout);
    if (ZemraEngine::Object::Alive(mViewport))
    {
        mViewport->fullSize = size;
        return;
    }
    if (size > 0.0f && mCamera->orthographicSize() != size)
        mCamera->set_orthographicSize(size);
}

void PieceSpeed::SetQuickSpeed()
{
    // The quick table is the one a run starts with.
    RunningSpeeds() = SpeedTable();
}

void PieceSpeed::SetSlowSpeed()
{
    SpeedTable& speed = RunningSpeeds();
    speed.fallSpeed = 0.5f;
    speed.StartNewGroup0 = 2.2f;
    speed.StartNewGroup1 = 3.2f;
    speed.StartNewGroup2 = 4.4f;
    speed.NewGroup = 1.0f;
    speed.StartShowRoundBallance0 = 2.0f;
    speed.StartShowRoundBallance1 = 2.8f;
    speed.StartShowRoundBallance2 = 3.8f;
    speed.DeleteDiggerAni = 0.9f;
    speed.DeleteAnimation = 0.9f;
    speed.ShowUpFall = 0.9f;
    speed.DiggerFallBallance = 0.9f;
    speed.FallBallance = 0.9f;
    speed.OnPayPress = 0.8f;
    speed.OnSplitEnd = 1.0f;
    speed.FallTime0 = 0.1f;
    speed.FallTime1 = 0.1f;
}
