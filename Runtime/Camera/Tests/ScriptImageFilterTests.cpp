// Script behaviours with "OnRenderImage" as their camera's image filters: enabling joins
// them (in the stage their method's attributes choose, in component order), the filter's
// call reaches the script with the render textures' script objects after its Start, and
// disabling takes them out again.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "testing/LogCapture.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;

class ScriptImageFilterTest : public MonoTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterCameraStartup();
        MonoTest::SetUp();
        LoadMonoManager();
        GameImage::ScriptCalls().clear();
    }
    void TearDown() override
    {
        GameImage::ScriptCalls().clear();
        MonoTest::TearDown();
    }
    static MonoBehaviour* AddScript(Zemra::GameObject& gameObject, const char* className)
    {
        std::string error;
        Zemra::Component* component = Zemra::AddComponent(
            gameObject, ClassID(MonoBehaviour),
            zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", className), error);
        EXPECT_EQ(error, "");
        return static_cast<MonoBehaviour*>(component);
    }
    static RenderTexture* NewTexture(const char* name)
    {
        auto* texture = static_cast<RenderTexture*>(
            CreateObjectByClassId(ClassID(RenderTexture), 0, kMemBaseObject, CreateDefault));
        texture->SetName(name);
        return texture;
    }
};

TEST_F(ScriptImageFilterTest, EnabledBehavioursJoinTheirCamerasFiltersByStageAndOrder)
{
    Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("Eye", true, 0, {"Transform", "Camera"});
    auto* camera = go->QueryComponent<Zemra::Camera>();
    ASSERT_NE(camera, nullptr);
    MonoBehaviour* converting = AddScript(*go, "ConvertingImageFilterScript");
    MonoBehaviour* plain = AddScript(*go, "ImageFilterScript");
    MonoBehaviour* opaque = AddScript(*go, "OpaqueImageFilterScript");
    const ImageFilters& filters = camera->GetImageFilters();
    ASSERT_EQ(filters.GetFinalFilters().size(), 2u);
    EXPECT_EQ(filters.GetFinalFilters()[0].object, converting) << "component order";
    EXPECT_TRUE(filters.GetFinalFilters()[0].transformsToLDR);
    EXPECT_EQ(filters.GetFinalFilters()[1].object, plain);
    EXPECT_FALSE(filters.GetFinalFilters()[1].transformsToLDR);
    ASSERT_EQ(filters.GetOpaqueFilters().size(), 1u);
    EXPECT_EQ(filters.GetOpaqueFilters()[0].object, opaque);

    // The call: Start first (it has not run yet), then the textures' script objects; none
    // for the screen.
    RenderTexture* source = NewTexture("source");
    RenderTexture* destination = NewTexture("destination");
    const ImageFilter& filter = filters.GetFinalFilters()[1];
    filter.renderFunc(filter.object, source, destination);
    filter.renderFunc(filter.object, source, nullptr);
    EXPECT_THAT(GameImage::ScriptCalls(), ElementsAre("Eye.Start", "Eye.OnRenderImage:source>destination",
                                                      "Eye.OnRenderImage:source>null"));

    plain->SetEnabled(false);
    ASSERT_EQ(filters.GetFinalFilters().size(), 1u);
    EXPECT_EQ(filters.GetFinalFilters()[0].object, converting);
    plain->SetEnabled(true);
    EXPECT_EQ(filters.GetFinalFilters().size(), 2u) << "enabled again, joined again";
    Zemra::DestroyObjectHighLevel(opaque);
    EXPECT_TRUE(filters.GetOpaqueFilters().empty()) << "a destroyed behaviour leaves";
    DeleteObject(source);
    DeleteObject(destination);
}

TEST_F(ScriptImageFilterTest, BehavioursWithoutACameraOrWithoutTheMethodJoinNothing)
{
    LogCapture log;
    Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("Eye", true, 0, {"Transform", "Camera"});
    AddScript(*go, "LifeCycle");
    EXPECT_FALSE(go->QueryComponent<Zemra::Camera>()->GetImageFilters().HasFilters());
    Zemra::GameObject* plain = Zemra::CreateGameObjectWithHideFlags("Plain", true, 0, {"Transform"});
    MonoBehaviour* filter = AddScript(*plain, "ImageFilterScript");
    filter->SetEnabled(false);
    filter->SetEnabled(true);
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
