// The player's window as a person meets it on every screen: resized to two sizes, the scene, the
// shared dialogs over it and where a press lands stay in step; a hover ends when the pointer
// leaves, also when the next press comes with the pointer's move; Escape reaches the game while
// a text field has the keyboard, and a password field shows no typed character, in the field
// nor in the keyboard's own text line.

#include "Classes/App/Tests/KeyboardLineShot.h"
#include "Classes/App/Tests/PlayMode.h"
#include "Classes/App/Tests/Screenshots.h"

#include <cmath>

namespace
{
using namespace std::chrono_literals;
using PlayTesting::kPlayWait;
using PlayTesting::PlayModeTest;
using PlayTesting::WindowPoint;

// The game's screens are laid out for 480 pixels of height (the window opens 640 x 480).
constexpr int kLaidOutHeight = 480;
// The login scene's backdrop and the guest button's rest and hover colours (the data's).
constexpr DemoShots::Rgb kBackdrop = {24, 36, 70};
constexpr DemoShots::Rgb kGuestButton = {70, 130, 220};
constexpr DemoShots::Rgb kHovered = {225, 200, 150};

bool Near(const DemoShots::Rgb& got, const DemoShots::Rgb& want)
{
    return std::abs(got.r - want.r) <= 12 && std::abs(got.g - want.g) <= 12 && std::abs(got.b - want.b) <= 12;
}

std::string Text(const DemoShots::Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A place relative to the middle of a window of that size.
struct Offset
{
    double x = 0, y = 0;
};
Offset FromMiddle(const WindowPoint& at, int width, int height)
{
    return {at.x - width / 2.0, at.y - height / 2.0};
}

class PlayWindowTest : public PlayModeTest
{
protected:
    // A frame of the window's size, once the player draws at that size.
    bool FrameOfSize(int width, int height, DemoShots::Picture& frame)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (!Settle("frame") || !DemoShots::ReadPng(ShotPath("frame"), frame))
                return false;
            if (frame.width == width && frame.height == height)
                return true;
        }
        return false;
    }
    bool Resize(int width, int height, DemoShots::Picture& frame)
    {
        return m_X.Xdotool({"windowsize", m_Window, std::to_string(width), std::to_string(height)}) == 0 &&
               FrameOfSize(width, height, frame);
    }
    // Moves the pointer to the place (after a person's pause).
    bool MoveTo(const WindowPoint& at) const
    {
        Pause();
        return m_X.Xdotool({"mousemove", "--window", m_Window, std::to_string(at.x), std::to_string(at.y)}) ==
               0;
    }
};

TEST_F(PlayWindowTest, ResizedTheSceneItsDialogsAndTheirTouchesStayInStepAndHoversEndWithTheirPointer)
{
    if (!Start())
        return;
    // Room to grow: the window at the screen's top left corner.
    ASSERT_EQ(m_X.Xdotool({"windowmove", m_Window, "0", "0"}), 0);
    const std::string button = "UI Root/ThirdLoginPanel/Btn_Click0";
    const std::string guest = "UI Root/ThirdLoginPanel/Btn_Click1";
    const std::string dialog = "QuitPanel(Clone)";
    const std::string back = dialog + "/Btn_Back";
    int width = 640, height = 480;
    const WindowPoint first = WhenShown(button);
    ASSERT_TRUE(first.Found()) << ConsoleTail();
    const Offset buttonAt = FromMiddle(first, width, height);
    // The back key opens the quit dialog over the scene; again, it closes it.
    ASSERT_TRUE(Key("Escape"));
    const WindowPoint firstBack = WhenShown(back);
    ASSERT_TRUE(firstBack.Found()) << ConsoleTail();
    const Offset backAt = FromMiddle(firstBack, width, height);
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(Hidden(dialog));

    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{800, 600}})
    {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        width = w;
        height = h;
        DemoShots::Picture frame;
        ASSERT_TRUE(Resize(width, height, frame)) << ConsoleTail();
        // The scene spans the window's height, scaled as its layout's 480 pixels to it.
        const double scale = double(height) / kLaidOutHeight;
        for (int y : {1, height - 2})
            EXPECT_TRUE(Near(frame.At(width / 2, y), kBackdrop))
                << "row " << y << ": " << Text(frame.At(width / 2, y));
        const Offset scene = FromMiddle(WhenShown(button), width, height);
        EXPECT_NEAR(scene.x, buttonAt.x * scale, 2.0);
        EXPECT_NEAR(scene.y, buttonAt.y * scale, 2.0);
        // The shared dialog scales with it, and a press where it is drawn closes it.
        ASSERT_TRUE(Key("Escape"));
        const WindowPoint backPoint = WhenShown(back);
        const Offset over = FromMiddle(backPoint, width, height);
        EXPECT_NEAR(over.x, backAt.x * scale, 2.0);
        EXPECT_NEAR(over.y, backAt.y * scale, 2.0);
        ASSERT_TRUE(Press(back));
        EXPECT_TRUE(Hidden(dialog)) << ConsoleTail();
    }

    // The guest button lights while the pointer is over it. The next press comes with the
    // pointer's move onto the empty backdrop; the light goes with the pointer.
    const double scale = double(height) / kLaidOutHeight;
    WindowPoint over = WhenShown(guest);
    ASSERT_TRUE(over.Found());
    // Right of the caption, on the button's own colour.
    over.x += int(90 * scale);
    ASSERT_TRUE(MoveTo(over));
    DemoShots::Picture frame;
    ASSERT_TRUE(Settle("hovered", 20) && DemoShots::ReadPng(ShotPath("hovered"), frame));
    EXPECT_TRUE(Near(frame.At(over.x, over.y), kHovered)) << Text(frame.At(over.x, over.y));
    const WindowPoint empty{width / 2 + int(150 * scale), height / 2};
    Pause();
    ASSERT_EQ(m_X.Xdotool({"mousemove", "--window", m_Window, std::to_string(empty.x),
                           std::to_string(empty.y), "mousedown", "1", "sleep", "0.2", "mouseup", "1"}),
              0);
    ASSERT_TRUE(MoveTo(WindowPoint{empty.x, empty.y + int(60 * scale)}));
    ASSERT_TRUE(Settle("left", 20) && DemoShots::ReadPng(ShotPath("left"), frame));
    EXPECT_TRUE(Near(frame.At(over.x, over.y), kGuestButton)) << Text(frame.At(over.x, over.y));
}

TEST_F(PlayWindowTest, EscapeReachesTheGameWhileAFieldTypesAndAPasswordShowsNoTypedCharacter)
{
    if (!Start())
        return;
    const std::string password = "UI Root/LoginPanel/Input_Password";
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(Press(password));
    ASSERT_TRUE(Settle("focused"));
    ASSERT_EQ(m_X.Xdotool({"type", "--delay", "80", "abc1"}), 0);
    ASSERT_TRUE(Settle("typed"));
    const std::string typed = Describe(password);
    // The keyboard's text line shows a dot for each character: four others typed in their place
    // look the same.
    const auto line = [this]()
    {
        XTesting::WindowImage image;
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(XTesting::GrabWindow(m_X.Display(), m_Window, image));
        return XTesting::ReadKeyboardLine(image);
    };
    const XTesting::KeyboardLineShot first = line();
    ASSERT_EQ(m_X.Xdotool({"key", "--delay", "80", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}), 0);
    ASSERT_EQ(m_X.Xdotool({"type", "--delay", "80", "wxyz"}), 0);
    ASSERT_TRUE(Settle("retyped"));
    const XTesting::KeyboardLineShot second = line();
    EXPECT_TRUE(first.shown);
    EXPECT_GT(first.dark, 20) << "no dots for the typed characters";
    EXPECT_TRUE(first.ink == second.ink) << "the text line shows the password's characters";

    // The back key with the keyboard open: the game opens its quit dialog, the field lets go of
    // the keyboard (what is typed now goes nowhere).
    ASSERT_TRUE(Key("Escape"));
    EXPECT_TRUE(ShowsText("QuitPanel(Clone)")) << ConsoleTail();
    ASSERT_EQ(m_X.Xdotool({"type", "--delay", "80", "zz"}), 0);
    ASSERT_TRUE(Settle("after"));
    EXPECT_EQ(Describe(password).find("zz"), std::string::npos) << Describe(password);
    ASSERT_TRUE(Press("QuitPanel(Clone)/Btn_Back"));
    EXPECT_TRUE(Hidden("QuitPanel(Clone)"));

    // Four characters typed into the password field, none of them shown.
    EXPECT_EQ(typed.find("abc1"), std::string::npos) << typed;
    EXPECT_NE(typed.find("****"), std::string::npos) << typed;
}
} // namespace
