// Sprite animations driven by player frames of a fake clock. Over an in-code atlas: frames in
// name order, one frame at most per update once strictly more than a frame's time has gathered,
// the prefix choosing the frames, looping or stopping on the last frame, pause and rewind. Over
// engine sprites: backward stepping, stopping and rewinding at either end, scaled time, no
// target or no frames.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/Sprites/UI2DSprite.h"
#include "toolkit/Core/Sprites/UI2DSpriteAnimation.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteAnimation.h"
#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace TextTesting;

class SpriteAnimationTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The unscaled clock counts whole frame times from the third frame on.
        Frames(2);
        m_Atlas = NewAtlas();
        m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored", 256, 128));
        // Listed out of name order; widths tell the frames apart once made pixel-perfect.
        AddSprite(m_Atlas, "run2", 0, 0, 18, 10);
        AddSprite(m_Atlas, "walk1", 0, 20, 40, 10);
        AddSprite(m_Atlas, "run10", 0, 40, 14, 10);
        AddSprite(m_Atlas, "Run1", 0, 60, 30, 10);
        AddSprite(m_Atlas, "run1", 0, 80, 10, 10);
        AddSprite(m_Atlas, "jump", 0, 100, 50, 10);
        ZemraEngine::GameObject* object = ZemraEngine::GameObject::New("Runner");
        m_Sprite = object->AddComponent<UISprite>();
        m_Sprite->set_atlas(m_Atlas);
        m_Sprite->SetDimensions(100, 100);
        m_Animation = object->AddComponent<UISpriteAnimation>();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Animation->frames(); ++i)
            names.push_back(Utf8((*m_Animation->mSpriteNames)[i]));
        return names;
    }
    std::string Shown() { return Utf8(m_Sprite->spriteName()); }

    UIAtlas* m_Atlas = nullptr;
    UISprite* m_Sprite = nullptr;
    UISpriteAnimation* m_Animation = nullptr;
};

TEST_F(SpriteAnimationTest, FramesPlayInNameOrderOnceMoreThanAFrameTimeHasGathered)
{
    m_Animation->mPrefix = S("run");
    m_Animation->set_framesPerSecond(4); // a frame every 0.25 s; frames of the player are 0.125 s
    Frame();                             // Start builds the list; the first update gathers 0.125 s
    EXPECT_EQ(Names(), (std::vector<std::string>{"run1", "run10", "run2"})) << "names, not numbers";
    EXPECT_EQ(m_Animation->mIndex, 0);

    Frame();
    EXPECT_EQ(m_Animation->mDelta, 0.25f);
    EXPECT_EQ(m_Animation->mIndex, 0) << "exactly one frame's time is not enough";

    Frame();
    EXPECT_EQ(m_Animation->mIndex, 1);
    EXPECT_EQ(Shown(), "run10");
    EXPECT_EQ(m_Sprite->width(), 14) << "snapped to the frame's size";
    EXPECT_EQ(m_Animation->mDelta, 0.125f) << "the rest stays gathered";

    Frames(2);
    EXPECT_EQ(Shown(), "run2");
    Frames(2);
    EXPECT_EQ(Shown(), "run1") << "looping starts over";
    EXPECT_EQ(m_Sprite->width(), 10);

    // A long update advances one frame only and keeps the rest.
    Frame(1.0);
    EXPECT_EQ(Shown(), "run10");
    EXPECT_EQ(m_Animation->mDelta, 0.875f);
    Frame();
    EXPECT_EQ(Shown(), "run2");
    EXPECT_TRUE(m_Animation->isPlaying());
}

TEST_F(SpriteAnimationTest, PrefixLoopPauseAndRewind)
{
    // No prefix: every sprite of the atlas, lower case before upper at the first difference.
    Frame();
    EXPECT_EQ(Names(), (std::vector<std::string>{"jump", "run1", "Run1", "run10", "run2", "walk1"}));

    // A prefix matching one sprite: nothing moves.
    m_Animation->set_namePrefix(S("walk"));
    EXPECT_EQ(m_Animation->frames(), 1);
    const std::string before = Shown();
    const float gatheredBefore = m_Animation->mDelta;
    Frames(8);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(m_Animation->mDelta, gatheredBefore) << "no time gathered without two frames";

    // The same prefix does not rebuild; another does (and frames are taken case counting).
    AddSprite(m_Atlas, "walk2", 0, 120, 20, 10);
    m_Animation->set_namePrefix(S("walk"));
    EXPECT_EQ(m_Animation->frames(), 1);
    m_Animation->set_namePrefix(S("Run"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Run1"}));
    m_Animation->set_namePrefix(S("walk"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"walk1", "walk2"}));

    // Not looping, frames a, b, c: b, then c, then it stops with c still shown. Another atlas
    // is taken up by the next rebuild only.
    UIAtlas* letters = NewAtlas("Letters");
    letters->set_spriteMaterial(m_Atlas->spriteMaterial());
    AddSprite(letters, "c", 0, 0, 6, 10);
    AddSprite(letters, "a", 0, 20, 2, 10);
    AddSprite(letters, "b", 0, 40, 4, 10);
    m_Sprite->set_atlas(letters);
    EXPECT_EQ(Names(), (std::vector<std::string>{"walk1", "walk2"}));
    m_Animation->set_namePrefix(S(""));
    ASSERT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));

    m_Animation->set_loop(false);
    m_Animation->set_framesPerSecond(10); // 0.1 s: every 0.125 s frame advances
    m_Animation->mDelta = 0.0f;
    m_Animation->ResetToBeginning();
    EXPECT_EQ(Shown(), "a");
    EXPECT_EQ(m_Sprite->width(), 2);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        Frame();
        shown.push_back(Shown() + (m_Animation->isPlaying() ? "" : " stopped"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c", "c stopped", "c stopped"}));
    EXPECT_EQ(m_Animation->mIndex, 0);

    // Rewinding shows the first frame at once and keeps the gathered time; pausing holds.
    const float gathered = m_Animation->mDelta;
    m_Animation->ResetToBeginning();
    EXPECT_TRUE(m_Animation->isPlaying());
    EXPECT_EQ(Shown(), "a");
    EXPECT_EQ(m_Animation->mDelta, gathered);
    m_Animation->Pause();
    Frames(3);
    EXPECT_EQ(Shown(), "a");
    m_Animation->Play();
    Frame();
    EXPECT_EQ(Shown(), "b");

    // Below one frame a second nothing plays; without snapping the size stays.
    m_Animation->set_framesPerSecond(0);
    Frames(3);
    EXPECT_EQ(Shown(), "b");
    m_Animation->set_framesPerSecond(10);
    m_Animation->mSnap = false;
    m_Sprite->SetDimensions(64, 64);
    Frame();
    EXPECT_EQ(Shown(), "c");
    EXPECT_EQ(m_Sprite->width(), 64);
}
} // namespace

namespace
{
class Sprite2DAnimationTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Frames(2);
        m_Frames = zrt::Array<ZemraEngine::Sprite*>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            (*m_Frames)[i] =
                zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(CreateObjectFromCode<::Sprite>()));
    }
    // A paused animation of the four frames on a new object with the component given.
    template <class Target> UI2DSpriteAnimation* NewAnimation(int32_t framerate, bool loop)
    {
        ZemraEngine::GameObject* object = ZemraEngine::GameObject::New("Animated");
        object->AddComponent<Target>();
        UI2DSpriteAnimation* animation = object->AddComponent<UI2DSpriteAnimation>();
        animation->set_framesPerSecond(framerate);
        animation->loop = loop;
        animation->frames = m_Frames;
        return animation;
    }
    int32_t FrameOf(ZemraEngine::Sprite* sprite)
    {
        for (int32_t i = 0; i < m_Frames->Length(); ++i)
            if ((*m_Frames)[i] == sprite)
                return i;
        return -1;
    }

    zrt::Array<ZemraEngine::Sprite*>* m_Frames = nullptr;
};

TEST_F(Sprite2DAnimationTest, BackwardLoopingAndStoppingAtEitherEnd)
{
    // Backward at 10 frames a second on 0.125 s frames: a step every frame, wrapping around.
    UI2DSpriteAnimation* looping = NewAnimation<UI2DSprite>(-10, true);
    UI2DSprite* widget = looping->GetComponent<UI2DSprite>();
    Frame(); // Start shows frame 0 on the widget's next update
    std::vector<int32_t> shown{looping->mIndex};
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        shown.push_back(looping->mIndex);
        EXPECT_EQ(widget->nextSprite, (*m_Frames)[looping->mIndex]);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 3, 2, 1, 0, 3}));

    // Without loop the first step backward from 0 stops, frame 0 still shown on the renderer.
    UI2DSpriteAnimation* once = NewAnimation<ZemraEngine::SpriteRenderer>(-10, false);
    Frames(2);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->mIndex, 0);
    auto* renderer =
        ScriptingWrapperToNative<Zemra::SpriteRenderer>(once->GetComponent<ZemraEngine::SpriteRenderer>());
    EXPECT_EQ(FrameOf(zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(renderer->GetSprite()))), 0);

    // Play rewinds a finished animation: to the last frame backward, to the first forward.
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_EQ(once->mIndex, 3);
    Frames(4);
    EXPECT_EQ(once->mIndex, 0);
    EXPECT_FALSE(once->isPlaying());
    once->set_framesPerSecond(10);
    once->mIndex = 3;
    once->Play();
    EXPECT_EQ(once->mIndex, 0);

    // Rate 0 holds; pausing holds.
    once->set_framesPerSecond(0);
    Frames(3);
    EXPECT_EQ(once->mIndex, 0);
    EXPECT_TRUE(once->isPlaying());
    once->set_framesPerSecond(10);
    once->Pause();
    Frames(3);
    EXPECT_EQ(once->mIndex, 0);

    // Scaled time: a paused game holds the animation unless it ignores the time scale.
    looping->ignoreTimeScale = false;
    Frames(3); // the next due time moves onto game time
    Zemra::GetTimeManager().SetTimeScale(0.0f);
    const int32_t held = looping->mIndex;
    Frames(3);
    EXPECT_EQ(looping->mIndex, held);
    Zemra::GetTimeManager().SetTimeScale(1.0f);
    Frame();
    EXPECT_NE(looping->mIndex, held);

    // No target on the object disables it; no frames disables it on its update.
    UI2DSpriteAnimation* bare = NewAnimation<ZemraEngine::BoxCollider>(10, true);
    Frame();
    EXPECT_FALSE(bare->isPlaying());
    UI2DSpriteAnimation* empty = NewAnimation<UI2DSprite>(10, true);
    empty->frames = zrt::Array<ZemraEngine::Sprite*>::New(0);
    Frame();
    EXPECT_FALSE(empty->isPlaying());
    empty->ResetToBeginning(); // no frame to show, nothing read past the end
}
} // namespace
