// The toolkit's clock during a pause, and the debug overlay: its capped log, the line of
// values, its object, the raycast display an event camera switches on and the bounds it draws
// (what its GUI pass draws: DebugOverlayRenderTests.cpp).

#include "Runtime/GameCode/TimeManager.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkDebug.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;

class RealTimeDebugTest : public ToolkitTest
{
protected:
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (zrt::String* line : *TolkDebug::lines())
            lines.push_back(zrt::String::ToUTF8(line));
        return lines;
    }
};

TEST_F(RealTimeDebugTest, RealTimeKeepsRunningWhileTheGameIsPaused)
{
    // The clock measures real time from the third frame on.
    Frame();
    Zemra::GetTimeManager().SetTimeScale(0.0f);
    const float before = RealTime::time();
    Frame(0.125);
    EXPECT_FLOAT_EQ(RealTime::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(RealTime::time() - before, 0.125f);
    EXPECT_EQ(ZemraEngine::Time::deltaTime(), 0.0f) << "game time stands still";
    Zemra::GetTimeManager().SetTimeScale(1.0f);
}

TEST_F(RealTimeDebugTest, TheOverlayKeepsTheLast21LinesOnAnObjectThatSurvivesLoads)
{
    EXPECT_EQ(GameObject::Find("_Tolk Debug"), nullptr);
    for (int i = 1; i <= 25; ++i)
        (TolkDebug::LogString)("line " + std::to_string(i));
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line 25");
    GameObject* holder = GameObject::Find("_Tolk Debug");
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->GetComponent<TolkDebug>(), nullptr);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<TolkDebug>().size(), 1u) << "one overlay";

    TolkDebug::Clear();
    TolkDebug::Log(1, "a", 2.5);
    TolkDebug::Log();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1, a, 2.5", ""}));

    TolkDebug::DrawBounds(ZemraEngine::Bounds(ZemraEngine::Vector3(1, 2, 3), ZemraEngine::Vector3(4, 2, 0)));
}

TEST_F(RealTimeDebugTest, AnEventCameraSetsTheRaycastDisplayWhenItStarts)
{
    EXPECT_FALSE(TolkDebug::debugRaycast());
    GameObject* eye = GameObject::New("Eye");
    eye->AddComponent<ZemraEngine::Camera>();
    eye->AddComponent<UICamera>()->debug = true;
    Frame();
    EXPECT_TRUE(TolkDebug::debugRaycast());
    EXPECT_NE(GameObject::Find("_Tolk Debug"), nullptr);
}
} // namespace
