// Sound and the small scene behaviours in the script player: the sound manager's one source per
// clip name and its finish call, the sound switches and background music, the custom sprite
// animation on real time, the cameras fitted to the screen's ratio, the timing table, and the
// developer behaviour's tween reset.

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/FrameworkRegistration.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/SoundMgr.h"
#include "game/Framework/UICustomSpriteAnimation.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::ElementsAre;
using ScriptSource = ZemraEngine::AudioSource;
using ZemraEngine::GameObject;

namespace
{
std::vector<std::string>& SoundCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class SoundTest : public FrameworkSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        SoundCalls().clear();
        m_Sounds = GameObject::New("SoundMgr")->AddComponent<SoundMgr>();
        StoreResource("Sound/Click", NewClip("Click", 0.5f));
    }
    void TearDown() override
    {
        ZemraEngine::PlayerPrefs::DeleteAll();
        FrameworkSceneTest::TearDown();
    }
    // The game's sound switch: "MusicGo/Sound" with its source on or off.
    static ScriptSource* SoundSwitch(bool on)
    {
        GameObject* music = GameObject::Find("MusicGo");
        if (music == nullptr)
            music = GameObject::New("MusicGo");
        GameObject* sound = Child(music, "Sound");
        ScriptSource* source = sound->AddComponent<ScriptSource>();
        source->set_enabled(on);
        return source;
    }
    static const ::AudioSource& Native(ScriptSource* source)
    {
        return *ScriptingWrapperToNative<::AudioSource>(source);
    }
    static ArgCallback Finished(const char* what)
    {
        return [what](zrt::Object*) { SoundCalls().push_back(what); };
    }

    SoundMgr* m_Sounds = nullptr;
};

TEST_F(SoundTest, NothingPlaysWhileTheSoundSwitchIsOff)
{
    EXPECT_EQ(SoundMgr::Instance(), m_Sounds);
    GameObject* target = GameObject::New("Target");
    for (int step = 0; step < 2; ++step)
    {
        SCOPED_TRACE(step);
        if (step == 1)
            SoundSwitch(false);
        EXPECT_FALSE(SoundMgr::canPlay());
        EXPECT_EQ(m_Sounds->Play(target, "Sound/", "Click", 1.0f, false), nullptr);
        EXPECT_EQ(m_Sounds->PlayOneShot(ZemraEngine::Vector3(), "Sound/", "Click", 1.0f), nullptr);
        EXPECT_TRUE(target->GetComponents<ScriptSource>().empty());
        EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    }
}

TEST_F(SoundTest, OneSourcePerClipNameRestartsAtEachPlayWithTheGamesSettings)
{
    SoundSwitch(true);
    GameObject* target = GameObject::New("Target");
    ScriptSource* source = m_Sounds->Play(target, "Sound/", "Click", 0.5f, true);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    const ::AudioSource& native = Native(source);
    EXPECT_EQ(native.GetDopplerLevel(), 5.0f);
    EXPECT_EQ(native.GetRolloffMode(), 2);
    EXPECT_EQ(native.GetMinDistance(), 1.0f);
    EXPECT_EQ(native.GetMaxDistance(), 50.0f);
    EXPECT_TRUE(native.GetLoop());
    EXPECT_FALSE(native.GetPlayOnAwake());
    EXPECT_FLOAT_EQ(native.GetVolume(), 0.5f);

    // The same clip by another spelling: the same source (its path no longer read).
    EXPECT_EQ(m_Sounds->Play(target, "Elsewhere/", "click ", 1.0f, false), source);
    EXPECT_EQ(target->GetComponents<ScriptSource>().size(), 1u);
    EXPECT_FALSE(native.GetLoop());
    EXPECT_TRUE(SoundMgr::IsPlaying(target, "CLICK"));

    SoundMgr::Mute(target, "Click");
    EXPECT_TRUE(source->mute());
    SoundMgr::Mute(target, "Click");
    EXPECT_FALSE(source->mute());
    SoundMgr::Stop(target, "Click");
    EXPECT_FALSE(SoundMgr::IsPlaying(target, "Click"));
    EXPECT_FALSE(SoundMgr::IsPlaying(nullptr, "Click"));
    EXPECT_FALSE(SoundMgr::RemoveAudioSource(target, "Other"));
    EXPECT_TRUE(SoundMgr::RemoveAudioSource(target, "Click"));
    Frame();
    EXPECT_TRUE(target->GetComponents<ScriptSource>().empty());

    // A clip that is not there: a source that plays nothing, and one line.
    LogCapture log;
    ScriptSource* silent = m_Sounds->Play(target, "Sound/", "Nope", 1.0f, false);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->clip(), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "can't find audioclip at path: Sound/Nope"));
}

TEST_F(SoundTest, AFinitePlayCallsBackOnceAfterTheClipAndOneShotsLeaveNothingBehind)
{
    SoundSwitch(true);
    GameObject* target = GameObject::New("Target");
    m_Sounds->Play(target, "Sound/", "Click", 1.0f, false, Finished("finished"));
    Frames(3, 0.125);
    EXPECT_TRUE(SoundCalls().empty());
    Frames(4, 0.125);
    EXPECT_THAT(SoundCalls(), ElementsAre("finished"));
    Frames(8, 0.125);
    EXPECT_EQ(SoundCalls().size(), 1u);

    // A looping play never calls back.
    m_Sounds->Play(target, "Sound/", "Click", 1.0f, true, Finished("looped"));
    Frames(12, 0.125);
    EXPECT_THAT(SoundCalls(), ElementsAre("finished"));

    ScriptSource* shot = m_Sounds->PlayOneShot(ZemraEngine::Vector3(3, 0, 0), "Sound/", "Click", 1.0f);
    ASSERT_NE(shot, nullptr);
    GameObject* holder = GameObject::Find("One shot audio");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->transform()->position(), ZemraEngine::Vector3(3, 0, 0));
    Frames(6, 0.125);
    EXPECT_FALSE(ZemraEngine::Object::Alive(holder));
}

TEST_F(SoundTest, SwitchingSoundOffStopsWhatIsAlreadyPlaying)
{
    SoundSwitch(true);
    ScriptSource* shot = m_Sounds->PlayOneShot(ZemraEngine::Vector3(), "Sound/", "Click", 1.0f);
    GameObject* cup = GameObject::New("Cup");
    ScriptSource* own = cup->AddComponent<ScriptSource>();
    own->set_clip(NewClip("Shake", 0.6f));
    SoundMgr::PlaySource(own);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->isPlaying());
    ASSERT_TRUE(own->isPlaying());

    MusicSwitch::soundSwitch(false);
    EXPECT_FALSE(shot->isPlaying());
    EXPECT_FALSE(own->isPlaying());
    // Switched on again, nothing resumes; and while off a scene's own source stays silent.
    MusicSwitch::soundSwitch(true);
    EXPECT_FALSE(shot->isPlaying());
    EXPECT_FALSE(own->isPlaying());
    GameObject::Find("MusicGo/Sound")->GetComponent<ScriptSource>()->set_enabled(false);
    SoundMgr::PlaySource(own);
    EXPECT_FALSE(own->isPlaying());
}

TEST_F(SoundTest, TheSwitchesReadTheirPreferencesAndDriveMusicAndEffects)
{
    EXPECT_FALSE(MusicSwitch::GetPlayMusic()) << "missing";
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Music"), zrt::String::New("True"));
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New("Toggle_Sound"), zrt::String::New("False"));
    EXPECT_TRUE(MusicSwitch::GetPlayMusic());
    EXPECT_FALSE(MusicSwitch::GetPlaySound());

    GameObject* audio = GameObject::New("MusicGo");
    ScriptSource* music = Child(audio, "Music")->AddComponent<ScriptSource>();
    ScriptSource* sound = Child(audio, "Sound")->AddComponent<ScriptSource>();
    MusicSwitch* switches = audio->AddComponent<MusicSwitch>();
    switches->BGClip = zrt::Array<ZemraEngine::AudioClip*>::New(1);
    (*switches->BGClip)[0] = NewClip("BG", 2.0f);
    Frame();
    ASSERT_EQ(MusicSwitch::This(), switches);
    EXPECT_EQ(switches->soundSource, sound);

    MusicSwitch::musicSwitch(playMusicName::BG);
    EXPECT_TRUE(music->enabled());
    EXPECT_TRUE(music->isPlaying());
    MusicSwitch::musicSwitch(playMusicName::None);
    EXPECT_FALSE(music->enabled());
    {
        debug::ShowLog() = true;
        LogCapture log;
        MusicSwitch::musicSwitch(playMusicName::BG2);
        EXPECT_TRUE(music->enabled());
        EXPECT_TRUE(log.Contains(LogModeScriptError, "无此背景音乐"));
        debug::ShowLog() = false;
    }

    // Effects off: a new effect's source is made disabled; switching on enables it without
    // playing it.
    MusicSwitch::soundSwitch(MusicSwitch::GetPlaySound());
    ZemraEngine::AudioClip* click = NewClip("Click", 0.5f);
    MusicSwitch::playAudio(click);
    GameObject* effect = audio->transform()->Find("Click")->gameObject();
    ScriptSource* effectSource = effect->GetComponent<ScriptSource>();
    EXPECT_FALSE(effectSource->enabled());
    EXPECT_FALSE(MusicSwitch::AudioIsPlay(click));
    MusicSwitch::soundSwitch(true);
    EXPECT_TRUE(effectSource->enabled());
    EXPECT_TRUE(sound->enabled());
    EXPECT_FALSE(MusicSwitch::AudioIsPlay(click));
    MusicSwitch::playAudio(click);
    EXPECT_TRUE(MusicSwitch::AudioIsPlay(click));
    EXPECT_EQ(audio->transform()->childCount(), 3) << "one source per clip";

    LogCapture log;
    EXPECT_FALSE(MusicSwitch::AudioIsPlay(NewClip("Never", 0.1f)));
    EXPECT_TRUE(log.Contains(LogModeScriptError, "未播放过此音乐Never"));
}

TEST_F(SoundTest, CamerasAreFittedByTheFirstMatchingRowOfTheRatio)
{
    struct Case
    {
        float ratio;
        float first;  // MainCameraScale's size; 0: no row
        float second; // MainCameraScale2's size
    };
    for (const Case& c : {Case{16.0f / 9.0f, 3.15f, 3.2f}, Case{1.7f, 3.15f, 3.2f}, Case{1.65f, 3.15f, 3.2f},
                          Case{1.5f, 3.46f, 3.5f}, Case{1.595f, 3.46f, 3.29f}, Case{1.605f, 3.26f, 3.29f},
                          Case{4.0f / 3.0f, 3.8f, 4.0f}, Case{1.4f, 0.0f, 0.0f}, Case{1.61f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.ratio);
        float size = 0.0f;
        ZemraEngine::Vector3 position;
        EXPECT_EQ(MainCameraScale::Choose(c.ratio, size, position), c.first != 0.0f);
        EXPECT_EQ(c.first != 0.0f ? size : 0.0f, c.first);
        size = 0.0f;
        EXPECT_EQ(MainCameraScale2::Choose(c.ratio, size, position), c.second != 0.0f);
        EXPECT_EQ(c.second != 0.0f ? size : 0.0f, c.second);
    }

    // On a camera: the ratio is kept for the scenes, then the camera takes its row (this
    // headless screen has no size: no row, so the camera keeps its own).
    GameObject* go = GameObject::New("Main Camera");
    ZemraEngine::Camera* camera = go->AddComponent<ZemraEngine::Camera>();
    camera->set_orthographicSize(2.0f);
    go->AddComponent<MainCameraScale2>();
    Frame();
    const float ratio = float(ZemraEngine::Screen::width()) / float(ZemraEngine::Screen::height());
    EXPECT_TRUE(GameClass::f_screenScale == ratio ||
                (std::isnan(ratio) && std::isnan(GameClass::f_screenScale)));
    float size = 2.0f;
    ZemraEngine::Vector3 position = go->transform()->localPosition();
    (void)MainCameraScale2::Choose(ratio, size, position);
    EXPECT_EQ(camera->orthographicSize(), size);
    EXPECT_EQ(go->transform()->localPosition(), position);
}

TEST_F(SoundTest, SmallBehavioursPlayOnEnableAndTakeTheUIRootsScale)
{
    // The sound plays through the listener's object each time the object is enabled.
    GameObject* ear = GameObject::New("Ear");
    ear->AddComponent<ZemraEngine::AudioListener>();
    GameObject* popup = GameObject::New("Popup");
    PlayAudioForEnable* sound = popup->AddComponent<PlayAudioForEnable>();
    sound->playAudio = NewClip("Open", 0.5f);
    popup->SetActive(false);
    popup->SetActive(true);
    ScriptSource* source = ear->GetComponent<ScriptSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Native(source).GetOneShotCount(), 1u);
    sound->playOnAwake = false;
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_EQ(Native(source).GetOneShotCount(), 1u);

    GameObject* root = GameObject::New("UI Root");
    root->transform()->set_localScale(ZemraEngine::Vector3(0.5f, 0.5f, 0.5f));
    GameObject* camera = GameObject::New("UICamera");
    camera->AddComponent<UICameraController>();
    Frame();
    EXPECT_EQ(camera->transform()->localScale(), ZemraEngine::Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(SoundTest, TheTimingTableTakesTheQuickOrTheSlowColumn)
{
    PieceSpeed::SetSlowSpeed();
    EXPECT_EQ(Speed::fallSpeed(), 0.5f);
    EXPECT_EQ(Speed::StartNewGroup2(), 4.4f);
    EXPECT_EQ(Speed::FallTime1(), 0.1f);
    PieceSpeed::SetQuickSpeed();
    EXPECT_EQ(Speed::fallSpeed(), 1.0f);
    EXPECT_EQ(Speed::StartNewGroup2(), 3.4f);
    EXPECT_EQ(Speed::OnPayPress(), 0.4f);
    EXPECT_EQ(Speed::FallTime1(), 0.05f);
}

class SpriteAnimationTest : public FrameworkBodiesSceneTest
{
protected:
    // A sprite on an atlas of the frames c, a, b (stored out of order) and one other sprite.
    UICustomSpriteAnimation* Animated()
    {
        UIAtlas* atlas = GameObject::New("Atlas")->AddComponent<UIAtlas>();
        zrt::List<UISpriteData*>* sprites = zrt::List<UISpriteData*>::New();
        for (const char* name : {"dice_c", "dice_a", "other", "dice_b"})
        {
            UISpriteData* sprite = zrt::New<UISpriteData>();
            sprite->name = zrt::String::New(name);
            sprites->Add(sprite);
        }
        atlas->set_spriteList(sprites);
        GameObject* go = GameObject::New("Dice");
        UISprite* sprite = go->AddComponent<UISprite>();
        sprite->set_atlas(atlas);
        m_Sprite = sprite;
        UICustomSpriteAnimation* animation = UICustomSpriteAnimation::Get(go);
        EXPECT_EQ(UICustomSpriteAnimation::Get(go), animation);
        animation->set_namePrefix(zrt::String::New("dice_"));
        animation->set_framesPerSecond(10);
        return animation;
    }
    std::string Shown() { return zrt::String::ToUTF8(m_Sprite->spriteName()); }
    // One frame of 0.11 s of real time.
    std::vector<std::string> Step(int frames)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i)
        {
            Frame(0.11);
            shown.push_back(Shown());
        }
        return shown;
    }

    UISprite* m_Sprite = nullptr;
};

TEST_F(SpriteAnimationTest, AForwardRunStopsOnItsLastFrameAndCallsBackOnce)
{
    UICustomSpriteAnimation* animation = Animated();
    EXPECT_EQ(animation->frames(), 3);
    EXPECT_FALSE(animation->isPlaying());
    Step(3);
    animation->Play([](zrt::Object* go)
                    { SoundCalls().push_back("end " + static_cast<GameObject*>(go)->name()); });
    SoundCalls().clear();
    EXPECT_THAT(Step(4), ElementsAre("dice_b", "dice_c", "dice_c", "dice_c"));
    EXPECT_THAT(SoundCalls(), ElementsAre("end Dice"));
    EXPECT_FALSE(animation->isPlaying());

    // Again from the start (the index is already back at 0): b first.
    animation->Play(nullptr);
    EXPECT_THAT(Step(1), ElementsAre("dice_b"));
    animation->Pause();
    EXPECT_THAT(Step(2), ElementsAre("dice_b", "dice_b"));

    // Looping: a call at every wrap.
    animation->set_loop(true);
    animation->Play([](zrt::Object*) { SoundCalls().push_back("wrap"); });
    SoundCalls().clear();
    EXPECT_THAT(Step(5), ElementsAre("dice_c", "dice_a", "dice_b", "dice_c", "dice_a"));
    EXPECT_THAT(SoundCalls(), ElementsAre("wrap", "wrap"));
}

TEST_F(SpriteAnimationTest, BackwardsFromTheFirstFrameStartsAtTheLast)
{
    UICustomSpriteAnimation* animation = Animated();
    Frame();
    animation->PlayReverse(nullptr);
    EXPECT_THAT(Step(4), ElementsAre("dice_b", "dice_a", "dice_a", "dice_a"));
    EXPECT_FALSE(animation->isPlaying());

    // Changing the prefix rebuilds the list; too few frames animate nothing.
    animation->set_namePrefix(zrt::String::New("oth"));
    EXPECT_EQ(animation->frames(), 1);
    animation->Play(nullptr);
    EXPECT_THAT(Step(2), ElementsAre("dice_a", "dice_a"));
}

// Half a minute in the background mid-run comes back as one long frame of real time: the run goes
// on at its own rate, and so does the next run, instead of a frame at every engine frame until
// the half minute is used up.
TEST_F(SpriteAnimationTest, TimeInTheBackgroundIsNotPlayedOutFrameByFrame)
{
    UICustomSpriteAnimation* animation = Animated();
    animation->set_loop(true);
    Frame();
    animation->Play(nullptr);
    Step(1);
    SetPlayerPause(2);
    PlayerTesting::FakeNanoseconds() += 30'000'000'000ull;
    SetPlayerPause(0);
    // Back: the frame after the pause and the one that measures it.
    Frames(2, 0.02);
    // One second at 50 frames a second shows about ten frames (10 a second).
    const auto changesInASecond = [&]
    {
        int changes = 0;
        std::string shown = Shown();
        for (int i = 0; i < 50; ++i)
        {
            Frame(0.02);
            changes += Shown() != shown ? 1 : 0;
            shown = Shown();
        }
        return changes;
    };
    const int back = changesInASecond();
    EXPECT_GE(back, 9);
    EXPECT_LE(back, 11);

    // A later run, after the first stopped: the same rate.
    animation->set_loop(false);
    Step(3);
    EXPECT_FALSE(animation->isPlaying());
    animation->set_loop(true);
    animation->Play(nullptr);
    const int later = changesInASecond();
    EXPECT_GE(later, 9);
    EXPECT_LE(later, 11);
}

TEST_F(SoundTest, TheDeveloperBehavioursTestResetsItsTargetsTween)
{
    GameObject* target = GameObject::New("Target");
    TweenPosition* tween = target->AddComponent<TweenPosition>();
    tween->from = ZemraEngine::Vector3(0, 0, 0);
    tween->to = ZemraEngine::Vector3(100, 0, 0);
    tween->duration = 1.0f;
    Frames(4, 0.25);
    PrefabTest* keys = GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
    keys->target1 = target;
    LogCapture log;
    keys->Test();
    EXPECT_TRUE(log.ContainsText("++++++++++++++++++++++test+++++++++++++++++++++++++++"));
    EXPECT_EQ(tween->tweenFactor(), 0.0f);

    keys->target1 = nullptr;
    keys->Test();
    EXPECT_TRUE(log.Contains(LogModeScriptError, "PrefabTest: target1 has no TweenPosition"));
}
} // namespace

namespace
{
const StateSlot kFrameworkFields[] = {
    {"ShowLog", [] { debug::ShowLog() = true; }, [] { return debug::ShowLog().load(); }},
    {"soundClick", [] { MusicSwitch::soundClick() = true; }, [] { return MusicSwitch::soundClick(); }},
    {"the slow timing table", &PieceSpeed::SetSlowSpeed, [] { return Speed::fallSpeed() != 1.0f; }},
};
} // namespace

// The debug mode, the effect switch and the timing table are the running framework's: a second
// start finds them off and quick again.
TEST(FrameworkStateTest, ASecondStartFindsTheSwitchesAndTimingAsAFreshRunHasThem)
{
    ExpectFieldsEndWithEachRun(&RegisterFrameworkStartup, kFrameworkFields);
}
