// The debug overlay in the immediate GUI's pass on Mesa's 64 x 64 frame: its log lines are drawn
// one below the other from the top-left corner, and with no lines the path of the hovered object
// when the raycast display is on.

#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tests/UIRenderFixture.h"
#include "toolkit/Core/Tools/TolkDebug.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using ZemraEngine::GameObject;

class DebugOverlayRenderTest : public UIRenderTest
{
protected:
    void SetUpGfxDevice() override
    {
        UIRenderTest::SetUpGfxDevice();
        std::function<void()> areas = m_RegisterAreas;
        m_RegisterAreas = [areas]
        {
            areas();
            Zemra::RegisterIMGUIStartup();
        };
    }
    void SetUp() override
    {
        UIRenderTest::SetUp();
        if (IsSkipped())
            return;
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
        ASSERT_TRUE(SetUpFrame({}));
        // The overlay's labels are as high as the label style makes a line of text (the native
        // style's record is freed at once, not by a finalizer after the test).
        ZemraEngine::GUIStyle* style = ZemraEngine::GUIStyle::New();
        m_Line = int(std::lround(style->CalcSize(ZemraEngine::GUIContent::New(zrt::String::New("line"))).y));
        style->Finalize();
        ASSERT_GT(m_Line, 4);
        ASSERT_LT(3 * m_Line, kFrameSize);
    }

    // Lit pixels in the band of line `index` (0 at the top) of the drawn frame.
    int LitInLine(const std::vector<uint8_t>& frame, int index) const
    {
        int lit = 0;
        for (int y = index * m_Line; y < std::min((index + 1) * m_Line, kFrameSize); ++y)
            for (int x = 0; x < kFrameSize; ++x)
                lit += Pixel(frame, x, kFrameSize - 1 - y)[0] > 96 ? 1 : 0;
        return lit;
    }

    int m_Line = 0;
};

TEST_F(DebugOverlayRenderTest, TheOverlayDrawsItsLinesTopLeftOrElseTheHoveredObjectsPath)
{
    (TolkDebug::LogString)("one");
    (TolkDebug::LogString)("two");
    TolkDebug::set_debugRaycast(true);
    GameObject* hovered = GameObject::New("Button");
    UICamera::hoveredObject() = hovered;
    Frame();
    std::vector<uint8_t> frame = DrawnFrame();
    EXPECT_GT(LitInLine(frame, 0), 0) << "the first line";
    EXPECT_GT(LitInLine(frame, 1), 0) << "the second line, below it";
    EXPECT_EQ(LitInLine(frame, 2), 0) << "no path while there are lines";

    TolkDebug::Clear();
    Frame();
    frame = DrawnFrame();
    EXPECT_GT(LitInLine(frame, 0), 0) << "Last Hit: Button";
    EXPECT_EQ(LitInLine(frame, 1), 0);

    UICamera::hoveredObject() = nullptr;
    Frame();
    EXPECT_EQ(LitInLine(DrawnFrame(), 0), 0) << "nothing hovered, nothing drawn";
}
} // namespace
