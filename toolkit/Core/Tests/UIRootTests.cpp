// The UI root: the virtual height of the flexible and constrained styles on phone and tablet
// screens, the scale it gives its transform, the pixel size adjustment, the broadcast to every
// enabled root, an orthographic-camera behaviour below it, and the snapshot marker.

#include "Runtime/GameCode/TagManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Cameras/UIOrthoCamera.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <string>

namespace
{
using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;
using Scaling = UIRoot::Scaling;

// Counts the localisation messages that reach it.
class Localized : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Localized, ZemraEngine::MonoBehaviour)
public:
    int32_t calls = 0;
    zrt::Object* lastParam = nullptr;
    void OnLocalize() { ++calls; }
    void OnLanguage(zrt::Object* param)
    {
        ++calls;
        lastParam = param;
    }
};
} // namespace

ZRT_BEGIN_CLASS(Localized, zrt::kGameAssemblyName, "")
    ZRT_FIELD(calls);
    ZRT_FIELD(lastParam);
    ZRT_METHOD(OnLocalize);
    ZRT_METHOD(OnLanguage);
ZRT_END_CLASS()

namespace
{
class UIRootTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<Localized>(); }
    void TearDown() override { ToolkitTest::TearDown(); }
};

TEST_F(UIRootTest, TheVirtualHeightFollowsTheStyleAndTheScreen)
{
    struct Case
    {
        const char* what;
        Scaling style;
        bool fitWidth, fitHeight, shrinkPortrait;
        int32_t screenWidth, screenHeight;
        int32_t activeHeight;
        float adjustment;
    };
    const Case cases[] = {
        {"flexible tablet", Scaling::Flexible, false, true, false, 2048, 1536, 1536, 1.0f},
        {"flexible at the minimum", Scaling::Flexible, false, true, false, 480, 320, 320, 1.0f},
        {"flexible below the minimum", Scaling::Flexible, false, true, false, 240, 160, 320, 2.0f},
        {"flexible above the maximum", Scaling::Flexible, false, true, false, 1500, 3072, 1536, 0.5f},
        {"flexible portrait, shrunk after the limits", Scaling::Flexible, false, true, true, 640, 1136, 2016,
         1.0f},
        {"fit height", Scaling::Constrained, false, true, false, 1024, 768, 720, 720.0f / 768},
        {"fit, narrower screen", Scaling::Constrained, true, true, false, 1024, 768, 960, 960.0f / 768},
        {"fit, wider screen", Scaling::Constrained, true, true, false, 2436, 1125, 720, 720.0f / 1125},
        {"fill, narrower screen", Scaling::Constrained, false, false, false, 1024, 768, 720, 720.0f / 768},
        {"fill, wider screen", Scaling::Constrained, false, false, false, 2436, 1125, 591, 591.0f / 1125},
        {"fit width", Scaling::Constrained, true, false, false, 2436, 1125, 591, 591.0f / 1125},
        {"constrained on mobiles", Scaling::ConstrainedOnMobiles, true, true, false, 1024, 768, 960,
         960.0f / 768},
    };
    UIRoot* root = GameObject::New("UI Root")->AddComponent<UIRoot>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetScreenSizeIOS(c.screenWidth, c.screenHeight);
        root->scalingStyle = c.style;
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        root->shrinkPortraitUI = c.shrinkPortrait;
        EXPECT_EQ(root->activeHeight(), c.activeHeight);
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), c.adjustment);
        Frame();
        const float scale = 2.0f / float(c.activeHeight);
        EXPECT_TRUE(root->transform()->localScale().Equals(Vector3(scale, scale, scale)));
    }
    EXPECT_EQ(root->constraint(), UIRoot::Constraint::Fit);
    EXPECT_EQ(root->activeScaling(), Scaling::Constrained);
}

TEST_F(UIRootTest, PixelAdjustmentOfAnObjectComesFromTheNearestRoot)
{
    SetScreenSizeIOS(240, 160);
    GameObject* top = GameObject::New("Top");
    top->AddComponent<UIRoot>();
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(top->transform());
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustment(child), 2.0f);
    EXPECT_FLOAT_EQ(UIRoot::GetPixelSizeAdjustment(GameObject::New("Alone")), 1.0f);
    // Very small heights count as 2 pixels.
    EXPECT_FLOAT_EQ(top->GetComponent<UIRoot>()->GetPixelSizeAdjustment(0), 160.0f);
}

TEST_F(UIRootTest, BroadcastReachesEveryEnabledRootsHierarchy)
{
    GameObject* first = GameObject::New("First");
    first->AddComponent<UIRoot>();
    GameObject* below = GameObject::New("Below");
    below->transform()->SetParent(first->transform());
    Localized* deep = below->AddComponent<Localized>();
    GameObject* second = GameObject::New("Second");
    UIRoot* secondRoot = second->AddComponent<UIRoot>();
    Localized* other = second->AddComponent<Localized>();
    Localized* outside = GameObject::New("Outside")->AddComponent<Localized>();
    ASSERT_EQ(UIRoot::list()->Count(), 2);

    UIRoot::Broadcast("OnLocalize");
    UIRoot::Broadcast("NobodyListens");
    EXPECT_EQ(deep->calls, 1);
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(outside->calls, 0);

    secondRoot->set_enabled(false);
    ASSERT_EQ(UIRoot::list()->Count(), 1);
    zrt::Object* language = zrt::String::New("English");
    UIRoot::Broadcast("OnLanguage", language);
    EXPECT_EQ(deep->lastParam, language);
    EXPECT_EQ(other->calls, 1);

    LogCapture log;
    UIRoot::Broadcast("OnLanguage", nullptr);
    EXPECT_TRUE(
        log.ContainsText("SendMessage is bugged when you try to pass 'null' in the parameter field."));
    EXPECT_EQ(deep->calls, 2) << "nothing is sent";
}

TEST_F(UIRootTest, AnOrthographicCameraBehaviourBelowTheRootIsSwitchedOff)
{
    SetScreenSizeIOS(640, 480);
    GameObject* top = GameObject::New("UI Root");
    top->AddComponent<UIRoot>();
    GameObject* eye = GameObject::New("Camera");
    eye->transform()->SetParent(top->transform());
    Camera* camera = eye->AddComponent<Camera>();
    UIOrthoCamera* orthographic = eye->AddComponent<UIOrthoCamera>();
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.ContainsText("UIRoot should not be active at the same time as UIOrthoCamera. Disabling "
                                 "UIOrthoCamera."));
    EXPECT_FALSE(orthographic->enabled());
    EXPECT_EQ(camera->orthographicSize(), 1.0f);
    Frame();
    EXPECT_TRUE(top->transform()->localScale().Equals(Vector3(2.0f / 480, 2.0f / 480, 2.0f / 480)));

    // The snapshot marker tags its object for the editor only (a built-in tag).
    Zemra::TagManager::RegisterDefaultTagsAndLayers();
    UISnapshotPoint* point = GameObject::New("Point")->AddComponent<UISnapshotPoint>();
    Frame();
    EXPECT_EQ(point->tag(), "EditorOnly");
}
} // namespace
