// Script behaviours with "OnRenderObject" in the render manager's list: enabling joins them at
// the end, each camera's render calls them (Start first) after "OnPostRender" while it is still
// on, and a walk tolerates callbacks that switch listed behaviours off and on.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "testing/script-bridge/MonoTestFixture.h"
#include "testing/shader-fuzz/ShaderTestDevice.h"

#include <gmock/gmock.h>

#include <map>
#include <string>

namespace
{
using ::testing::ElementsAre;

class ScriptRenderObjectTest : public MonoTest
{
protected:
    void SetUp() override
    {
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        ShaderTesting::RegisterShaderTestDeviceStartup(shaders);
        Zemra::RegisterCameraStartup();
        MonoTest::SetUp();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Graphics));
        LoadMonoManager();
        GameImage::ScriptCalls().clear();
    }
    void TearDown() override
    {
        GameImage::ScriptHook() = nullptr;
        GameImage::ScriptCalls().clear();
        MonoTest::TearDown();
    }
    MonoBehaviour* AddRenderObjectScript(const char* name,
                                         std::initializer_list<const char*> components = {"Transform"})
    {
        Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags(name, true, 0, components);
        std::string error;
        Zemra::Component* component = Zemra::AddComponent(
            *go, ClassID(MonoBehaviour),
            zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", "RenderObjectScript"), error);
        EXPECT_EQ(error, "");
        m_Scripts[name] = static_cast<MonoBehaviour*>(component);
        return static_cast<MonoBehaviour*>(component);
    }
    static size_t ListedCount()
    {
        const Zemra::BehaviourList& list = Zemra::GetRenderManager().GetOnRenderObjectCallbacks();
        return list.GetSlotCount() - list.GetClearedCount();
    }
    static void Walk() { Zemra::GetRenderManager().InvokeOnRenderObjectCallbacks(); }

    std::map<std::string, MonoBehaviour*> m_Scripts;
};

TEST_F(ScriptRenderObjectTest, EnabledBehavioursAreCalledInJoinOrderAfterTheirStart)
{
    AddRenderObjectScript("A");
    MonoBehaviour* b = AddRenderObjectScript("B");
    std::string error;
    Zemra::GameObject* plain = Zemra::CreateGameObjectWithHideFlags("Plain", true, 0, {"Transform"});
    Zemra::AddComponent(*plain, ClassID(MonoBehaviour),
                        zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", "ImageFilterScript"),
                        error);
    EXPECT_EQ(ListedCount(), 2u) << "a script without the method is not listed";

    Walk();
    Walk();
    EXPECT_THAT(GameImage::ScriptCalls(),
                ElementsAre("A.Start", "A.OnRenderObject", "B.Start", "B.OnRenderObject", "A.OnRenderObject",
                            "B.OnRenderObject"));

    // Disabled or on an inactive game object: out of the list; enabled again: at its end.
    GameImage::ScriptCalls().clear();
    m_Scripts["A"]->SetEnabled(false);
    b->GetGameObject().Deactivate(0);
    Walk();
    EXPECT_TRUE(GameImage::ScriptCalls().empty());
    EXPECT_EQ(ListedCount(), 0u);
    b->GetGameObject().Activate();
    m_Scripts["A"]->SetEnabled(true);
    Walk();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("B.OnRenderObject", "A.OnRenderObject"));

    Zemra::DestroyObjectHighLevel(b);
    GameImage::ScriptCalls().clear();
    Walk();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("A.OnRenderObject")) << "a destroyed behaviour leaves";
}

TEST_F(ScriptRenderObjectTest, CallbacksThatSwitchListedBehavioursOffAndOnKeepTheWalkSound)
{
    for (const char* name : {"A", "B", "C", "D"})
        AddRenderObjectScript(name);
    m_Scripts["D"]->SetEnabled(false);
    Walk(); // Start has run for all but D
    GameImage::ScriptCalls().clear();
    GameImage::ScriptHook() = [this](::Object* behaviour, const std::string& method)
    {
        if (method != "OnRenderObject" || std::string(behaviour->GetName()) != "A")
            return;
        // A later one switched off is not called; one switched on waits for the next walk.
        m_Scripts["B"]->SetEnabled(false);
        m_Scripts["D"]->SetEnabled(true);
    };
    Walk();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("A.OnRenderObject", "C.OnRenderObject"));
    GameImage::ScriptHook() = nullptr;
    GameImage::ScriptCalls().clear();
    m_Scripts["B"]->SetEnabled(true);
    Walk();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("A.OnRenderObject", "C.OnRenderObject", "D.Start",
                                                      "D.OnRenderObject", "B.OnRenderObject"));
    EXPECT_EQ(ListedCount(), 4u);
    EXPECT_EQ(Zemra::GetRenderManager().GetOnRenderObjectCallbacks().GetClearedCount(), 0u)
        << "the list closes up after a walk";
}

TEST_F(ScriptRenderObjectTest, EachCameraCallsThemAfterOnPostRenderWhileItIsStillOn)
{
    MonoBehaviour* eye = AddRenderObjectScript("Eye", {"Transform", "Camera"});
    Zemra::Camera* camera = eye->GetGameObject().QueryComponent<Zemra::Camera>();
    ASSERT_NE(camera, nullptr);
    AddRenderObjectScript("Prop");
    Zemra::GetRenderManager().RenderCameras();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("Eye.OnPostRender", "Eye.Start", "Eye.OnRenderObject",
                                                      "Prop.Start", "Prop.OnRenderObject"));

    // A camera switched off in "OnPostRender" calls none of them in that frame.
    GameImage::ScriptCalls().clear();
    GameImage::ScriptHook() = [camera](::Object*, const std::string& method)
    {
        if (method == "OnPostRender")
            camera->SetEnabled(false);
    };
    Zemra::GetRenderManager().RenderCameras();
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("Eye.OnPostRender"));
}
} // namespace
