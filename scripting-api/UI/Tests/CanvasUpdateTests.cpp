// Object pools, the indexed set, the canvas update registry's pass, the controls' settings, and
// what graphics and controls share (colour tweens, set-if-changed, destruction), on the script
// player.

#include "scripting-api/UI/Controls/ControlSettings.h"
#include "scripting-api/UI/Support/CoroutineTween.h"
#include "scripting-api/UI/Support/IndexedSet.h"
#include "scripting-api/UI/Support/ObjectPool.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/Tests/UITestClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "testing/LogCapture.h"

#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::Events;

namespace
{
using Strings = std::vector<std::string>;
using UICanvasUpdateTest = UITesting::UIScriptTest;
using ObjectList = zrt::List<zrt::Object*>;

int32_t g_GetActions = 0;
void CountGet(ObjectList*)
{
    ++g_GetActions;
}

TEST_F(UICanvasUpdateTest, PoolsHandOutReleasedObjectsAgainAndCountThem)
{
    g_GetActions = 0;
    auto* pool = ObjectPool<ObjectList*>::New(&CountGet, nullptr);
    ObjectList* first = pool->Get();
    EXPECT_EQ(pool->countAll, 1);
    EXPECT_EQ(pool->countActive(), 1);
    EXPECT_EQ(pool->countInactive(), 0);
    pool->Release(first);
    EXPECT_EQ(pool->countActive(), 0);
    EXPECT_EQ(pool->countInactive(), 1);
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(g_GetActions, 2);

    LogCapture log;
    pool->Release(first);
    pool->Release(first);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(
        log.Contains(LogModeScriptError, "Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool->countInactive(), 2) << "the second release is still pushed";

    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    components->Add(GameObject::New("A")->transform());
    ComponentListPool::Release(components);
    ComponentListPool::ComponentList* again = ComponentListPool::Get();
    EXPECT_EQ(again, components);
    EXPECT_EQ(again->Count(), 0);
}

TEST_F(UICanvasUpdateTest, IndexedSetsSwapTheLastElementIntoAFreedSlot)
{
    auto* set = Collections::IndexedSet<zrt::Object*>::New();
    std::vector<zrt::Object*> items;
    for (int i = 0; i < 40; ++i)
    {
        items.push_back(zrt::String::New(std::to_string(i)));
        set->Add(items.back());
    }
    set->Add(items[3]);
    EXPECT_EQ(set->Count(), 40) << "an element is held once";

    set->RemoveAt(1);
    EXPECT_EQ((*set)[1], items[39]);
    EXPECT_EQ(set->IndexOf(items[39]), 1);
    EXPECT_EQ(set->IndexOf(items[1]), -1);
    EXPECT_FALSE(set->Remove(items[1]));

    zrt::Object* replacement = zrt::String::New("new");
    set->set_Item(2, replacement);
    EXPECT_TRUE(set->Contains(replacement));
    EXPECT_FALSE(set->Contains(items[2]));
    EXPECT_EQ(set->IndexOf(replacement), 2);

    // Every element stays mapped to its slot through removals.
    set->RemoveAll([&](zrt::Object* item)
                   { return item == items[0] || item == items[39] || item == items[20]; });
    EXPECT_EQ(set->Count(), 36);
    for (int32_t i = 0; i < set->Count(); ++i)
        EXPECT_EQ(set->IndexOf((*set)[i]), i);

    try
    {
        set->Insert(0, replacement);
        ADD_FAILURE() << "Insert must fail";
    }
    catch (const zrt::ManagedException& failure)
    {
        EXPECT_EQ(
            failure.GetException()->GetMessage(),
            "Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
    }
    set->Clear();
    EXPECT_EQ(set->Count(), 0);
    EXPECT_FALSE(set->Contains(items[5]));
}

class RegistryTest : public UITesting::UIScriptTest
{
protected:
    static TestCanvasElement* Element(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->SetParent(parent);
        return go->AddComponent<TestCanvasElement>();
    }
};

TEST_F(RegistryTest, LayoutRunsParentsFirstThroughEachStageThenGraphicsRunOnce)
{
    TestCanvasElement* root = Element("Root");
    TestCanvasElement* child = Element("Child", root->transform());
    TestCanvasElement* graphic = Element("Graphic");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(child);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(root);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);

    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Events(), (Strings{"Root:0", "Child:0", "Root:1", "Child:1", "Root:2", "Child:2", "Graphic:3",
                                 "Graphic:4"}));
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());

    // Both queues are empty after the pass; the player's frame runs the next one.
    Events().clear();
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Events().empty());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);
    Frame();
    EXPECT_EQ(Events(), (Strings{"Graphic:3", "Graphic:4"}));
}

TEST_F(RegistryTest, AThrowingOrDestroyedElementDoesNotStopThePass)
{
    TestCanvasElement* failing = Element("Failing");
    failing->throwAt = int32_t(CanvasUpdate::Layout);
    TestCanvasElement* later = Element("Later", failing->transform());
    TestCanvasElement* gone = Element("Gone");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(failing);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(later);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone);
    ZemraEngine::Object::DestroyImmediate(gone->gameObject());

    LogCapture log;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Events(), (Strings{"Failing:0", "Later:0", "Failing:1", "Later:1", "Failing:2", "Later:2"}));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("rebuild failed"), std::string::npos);
    EXPECT_EQ(log.Entries()[0].instanceId, failing->transform()->GetInstanceID());
}

TEST_F(RegistryTest, ElementsQueuedDuringThePassFollowTheStageRules)
{
    TestCanvasElement* first = Element("First");
    TestCanvasElement* lateLayout = Element("LateLayout");
    TestCanvasElement* graphic = Element("Graphic");
    first->queueOnLayout = lateLayout;
    graphic->queueOnPreRender = graphic;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(first);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(graphic);

    LogCapture log;
    Canvas::ForceUpdateCanvases();
    // Added during Layout: joins Layout's walk and PostLayout, not Prelayout.
    EXPECT_EQ(Events(), (Strings{"First:0", "First:1", "LateLayout:1", "First:2", "LateLayout:2", "Graphic:3",
                                 "Graphic:4"}));
    EXPECT_TRUE(log.Contains(LogModeScriptError,
                             "Trying to add Graphic (TestCanvasElement) for graphic rebuild while we "
                             "are already inside a graphic rebuild loop. This is not supported."));
    Events().clear();
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Events().empty()) << "the refused element is not queued for the next pass";
}

TEST_F(RegistryTest, UnregisteringLeavesBothQueues)
{
    TestCanvasElement* element = Element("Element");
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(element);
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(element);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(element);
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Events().empty());
}

TEST(ControlSettingsTest, DefaultsAndFieldByFieldEquality)
{
    const ColorBlock block = ColorBlock::defaultColorBlock();
    EXPECT_FLOAT_EQ(block.highlightedColor().r, 245.0f / 255.0f);
    EXPECT_FLOAT_EQ(block.disabledColor().a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(block.pressedColor().g, 200.0f / 255.0f);
    EXPECT_EQ(block.colorMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(block.fadeDuration(), 0.1f);
    EXPECT_TRUE(block.Equals(ColorBlock::defaultColorBlock()));
    ColorBlock changed = block;
    changed.set_fadeDuration(0.2f);
    EXPECT_FALSE(block.Equals(changed));
    EXPECT_TRUE(ColorBlock().normalColor().Equals(Color(0, 0, 0, 0)));

    const Navigation navigation = Navigation::defaultNavigation();
    EXPECT_EQ(navigation.mode(), Navigation::Mode::Automatic);
    EXPECT_EQ(navigation.selectOnUp(), nullptr);
    EXPECT_EQ(int32_t(Navigation::Mode::Horizontal) | int32_t(Navigation::Mode::Vertical),
              int32_t(Navigation::Mode::Automatic));
    Navigation other = navigation;
    EXPECT_TRUE(navigation.Equals(other));
    other.set_mode(Navigation::Mode::Explicit);
    EXPECT_FALSE(navigation.Equals(other));
}

using CoroutineTween::ColorTween;
using CoroutineTween::ColorTweenMode;
using CoroutineTween::TweenRunner;

std::vector<Color>& TweenValues()
{
    static std::vector<Color> s_Values;
    return s_Values;
}
void RecordTweenValue(zrt::Object*, const Color& color)
{
    TweenValues().push_back(color);
}

ColorTween Tween(float duration, ColorTweenMode mode)
{
    ColorTween tween;
    tween.set_startColor(Color(1.0f, 0.5f, 0.25f, 1.0f));
    tween.set_targetColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    tween.set_duration(duration);
    tween.set_tweenMode(mode);
    tween.AddOnChangedCallback(&RecordTweenValue, nullptr);
    return tween;
}

TEST_F(UICanvasUpdateTest, ColorTweensStepOncePerFrameAndANewTweenStopsTheRunningOne)
{
    TweenValues().clear();
    GameObject* host = GameObject::New("Host");
    auto* runner = TweenRunner<ColorTween>::New();
    runner->Init(host->AddComponent<EventRecorder>());

    // No duration: the end value at once, with only the alpha channel moved.
    runner->StartTween(Tween(0.0f, ColorTweenMode::Alpha));
    ASSERT_EQ(TweenValues().size(), 1u);
    EXPECT_TRUE(TweenValues()[0].Equals(Color(1.0f, 0.5f, 0.25f, 0.0f)));

    TweenValues().clear();
    runner->StartTween(Tween(1.0f, ColorTweenMode::RGB));
    ASSERT_EQ(TweenValues().size(), 1u) << "the first step runs at once";
    Frames(2);
    ASSERT_EQ(TweenValues().size(), 3u);
    EXPECT_LT(TweenValues()[2].r, TweenValues()[1].r);
    EXPECT_LT(TweenValues()[1].r, TweenValues()[0].r);
    EXPECT_EQ(TweenValues()[2].a, 1.0f) << "RGB keeps the start alpha";

    runner->StartTween(Tween(0.0f, ColorTweenMode::All));
    TweenValues().clear();
    Frames(3);
    EXPECT_TRUE(TweenValues().empty()) << "the stopped tween does not step again";

    host->SetActive(false);
    runner->StartTween(Tween(5.0f, ColorTweenMode::All));
    ASSERT_EQ(TweenValues().size(), 1u) << "an inactive host jumps to the end";
    EXPECT_TRUE(TweenValues()[0].Equals(Color(0.0f, 0.0f, 0.0f, 0.0f)));

    LogCapture log;
    TweenRunner<ColorTween>::New()->StartTween(Tween(1.0f, ColorTweenMode::All));
    EXPECT_TRUE(log.ContainsText("Coroutine container not configured... did you forget to call Init?"));
}

TEST_F(UICanvasUpdateTest, SetIfChangedStoresOnlyDifferentValues)
{
    Color color = Color::white();
    EXPECT_FALSE(SetPropertyUtility::SetColor(color, Color::white()));
    EXPECT_TRUE(SetPropertyUtility::SetColor(color, Color(1.0f, 1.0f, 1.0f, 0.999f)));
    EXPECT_EQ(color.a, 0.999f);

    float value = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(value, 2.0f));
    ColorBlock block = ColorBlock::defaultColorBlock();
    EXPECT_FALSE(SetPropertyUtility::SetStruct(block, ColorBlock::defaultColorBlock()));
    Navigation navigation = Navigation::defaultNavigation();
    Navigation toExplicit = navigation;
    toExplicit.set_mode(Navigation::Mode::Explicit);
    EXPECT_TRUE(SetPropertyUtility::SetStruct(navigation, toExplicit));
    EXPECT_EQ(navigation.mode(), Navigation::Mode::Explicit);

    GameObject* a = GameObject::New("A");
    GameObject* current = nullptr;
    EXPECT_FALSE(SetPropertyUtility::SetClass<GameObject>(current, nullptr));
    EXPECT_TRUE(SetPropertyUtility::SetClass(current, a));
    EXPECT_FALSE(SetPropertyUtility::SetClass(current, a));
    EXPECT_TRUE(SetPropertyUtility::SetClass<GameObject>(current, nullptr));
    EXPECT_EQ(current, nullptr);
    zrt::String* text = zrt::String::New("same");
    EXPECT_FALSE(SetPropertyUtility::SetClass(text, zrt::String::New("same")));
}

TEST_F(UICanvasUpdateTest, MiscDestroysAtTheEndOfTheFrameInThePlayer)
{
    GameObject* parent = GameObject::New("Parent");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(parent->transform());
    GameObject* other = GameObject::New("Other");

    Misc::DestroyImmediate(other);
    Misc::Destroy(child);
    EXPECT_TRUE(ZemraEngine::Object::Alive(other)) << "not the editor: deferred";
    EXPECT_TRUE(ZemraEngine::Object::Alive(child));
    EXPECT_EQ(child->transform()->parent(), nullptr) << "detached first";
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(other));
    EXPECT_FALSE(ZemraEngine::Object::Alive(child));
    Misc::Destroy(child);
    Misc::DestroyImmediate(nullptr);
}

TEST_F(UICanvasUpdateTest, CanvasRenderersTakeColoursAndRefuseOverlongVertexLists)
{
    auto* renderer = GameObject::New("Element")->AddComponent<CanvasRenderer>();
    ASSERT_TRUE(ZemraEngine::Object::Alive(renderer));
    renderer->SetColor(Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_TRUE(renderer->GetColor().Equals(Color(0.5f, 0.25f, 1.0f, 0.75f)));

    auto* vertices = zrt::List<UIVertex>::New();
    for (int i = 0; i < CanvasRenderer::kMaxVertices; ++i)
        vertices->Add(UIVertex::simpleVert());
    LogCapture log;
    renderer->SetVertices(vertices);
    EXPECT_EQ(vertices->Count(), CanvasRenderer::kMaxVertices) << "the limit itself is allowed";
    vertices->Add(UIVertex::simpleVert());
    renderer->SetVertices(vertices);
    EXPECT_EQ(vertices->Count(), 0);
    EXPECT_TRUE(
        log.ContainsText("Number of vertices set exceeds 65535, rendering of this element will be skipped"));
    EXPECT_EQ(log.Count(), 1u);
    renderer->Clear();
}
} // namespace
