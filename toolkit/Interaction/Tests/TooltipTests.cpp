// The tooltip window in the script player: fading in at 60 frames per second, the background
// sized around the label, placement kept on the screen with the UI camera, the pixel placement
// without one, and which tooltip is in use.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Players/UITooltip.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"

#include <cmath>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

class TooltipTest : public UISceneTest
{
protected:
    // A tooltip with a background and a label at (10, -10) inside it, started.
    UITooltip* NewTooltip()
    {
        GameObject* go = Child("Tooltip");
        UITooltip* tooltip = go->AddComponent<UITooltip>();
        tooltip->background = Child("Background", Vector3(), go->transform())->AddComponent<UISprite>();
        tooltip->text = Child("Text", Vector3(10.0f, -10.0f, 0.0f), go->transform())->AddComponent<UILabel>();
        tooltip->text->set_trueTypeFont(
            zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateBuiltinFont())));
        tooltip->text->set_fontSize(20);
        Frame();
        return tooltip;
    }
    static void Show(const char* text, float mouseX = 100.0f, float mouseY = 300.0f)
    {
        Zemra::GetInputManager().SetMousePosition(Vector2f(mouseX, mouseY));
        UITooltip::ShowText(zrt::String::New(text));
    }
};

TEST_F(TooltipTest, ItFadesInOneSixthOfTheWayPerFrameAndSnapsInTheThirtyEighthFrame)
{
    UITooltip* tooltip = NewTooltip();
    EXPECT_FALSE(UITooltip::isVisible());
    EXPECT_EQ(tooltip->background->color().a, 0.0f) << "hidden at start";

    Show("Hello");
    EXPECT_TRUE(UITooltip::isVisible());
    Frame(1.0 / 60.0);
    EXPECT_NEAR(tooltip->mCurrent, 1.0f / 6.0f, 1e-3f);
    EXPECT_NEAR(tooltip->background->color().a, tooltip->mCurrent * tooltip->mCurrent, 1e-5f);
    EXPECT_NEAR(tooltip->transform()->localScale().x, 1.5f - tooltip->mCurrent * 0.5f, 1e-5f);
    Frames(36, 1.0 / 60.0);
    EXPECT_LT(tooltip->mCurrent, 1.0f) << "37 frames";
    Frame(1.0 / 60.0);
    EXPECT_EQ(tooltip->mCurrent, 1.0f) << "38 frames";
    EXPECT_EQ(tooltip->transform()->localScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(tooltip->transform()->localPosition(), tooltip->mPos);

    // An empty text fades it out from where it is.
    Show("");
    EXPECT_FALSE(UITooltip::isVisible());
    Frame(1.0 / 60.0);
    EXPECT_NEAR(tooltip->mCurrent, 5.0f / 6.0f, 1e-3f);
}

TEST_F(TooltipTest, TheBackgroundFramesTheTextAndTheWindowStaysOnTheScreen)
{
    UITooltip* tooltip = NewTooltip();
    Show("A longer tooltip text");
    const ZemraEngine::Vector2 printed = tooltip->text->printedSize();
    ASSERT_GT(printed.x, 0.0f);
    EXPECT_EQ(tooltip->background->width(), ZemraEngine::Mathf::RoundToInt(printed.x + 20.0f));
    EXPECT_EQ(tooltip->background->height(), ZemraEngine::Mathf::RoundToInt(printed.y + 20.0f));

    // Its top-left corner at the mouse, in whole units.
    const Vector3 placed = tooltip->transform()->localPosition();
    EXPECT_EQ(placed.x, std::round(placed.x));
    EXPECT_NEAR(m_Camera->WorldToScreenPoint(tooltip->transform()->position()).x, 100.0f, 1.0f);
    EXPECT_NEAR(m_Camera->WorldToScreenPoint(tooltip->transform()->position()).y, 300.0f, 1.0f);

    // Near the right and bottom edges the window's far edges stay on the screen.
    Show("A longer tooltip text", 635.0f, 3.0f);
    const Vector3 corner = m_Camera->WorldToScreenPoint(tooltip->transform()->position());
    EXPECT_NEAR(corner.x + tooltip->mSize.x, 640.0f, 1.0f);
    EXPECT_NEAR(corner.y - tooltip->mSize.y, 0.0f, 1.0f);
}

TEST_F(TooltipTest, WithoutCameraOrScalingItFadesInWhereItWas)
{
    UITooltip* tooltip = NewTooltip();
    tooltip->uiCamera = nullptr;
    tooltip->scalingTransitions = false;
    tooltip->transform()->set_localPosition(Vector3(5.0f, 6.0f, 0.0f));
    Show("Hello", 630.0f, 3.0f);
    // Kept on the screen, in centre-origin pixels.
    EXPECT_NEAR(tooltip->mPos.x, 320.0f - tooltip->mSize.x, 1e-3f);
    EXPECT_NEAR(tooltip->mPos.y, tooltip->mSize.y - 240.0f, 1e-3f);
    Frames(40, 1.0 / 60.0);
    EXPECT_EQ(tooltip->mCurrent, 1.0f);
    EXPECT_EQ(tooltip->transform()->localPosition(), Vector3(5.0f, 6.0f, 0.0f));
}

TEST_F(TooltipTest, TheLatestTooltipIsInUseUntilItIsDestroyed)
{
    UITooltip* first = NewTooltip();
    UITooltip* second = NewTooltip();
    EXPECT_EQ(UITooltip::mInstance(), second);
    Show("Hello");
    EXPECT_EQ(second->mTarget, 1.0f);
    EXPECT_EQ(first->mTarget, 0.0f);

    // Destroying another tooltip keeps this one; destroying it leaves none.
    ZemraEngine::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(UITooltip::mInstance(), second);
    ZemraEngine::Object::Destroy(second->gameObject());
    Frame();
    EXPECT_FALSE(UITooltip::isVisible());
    Show("Nobody shows this");
}
} // namespace
