// The shell's window on X screens unlike the usual 24-bit one: 15, 16 and 30 bits deep, 8-bit
// pseudo-colour, a second screen, screens smaller than the frame. Each test starts an X server of
// its own (Xvfb) with those screens, opens the window as the player does and reads back what the
// X server shows: the window's pixels through its colour map, where it stands, and where a click
// on it lands.

#include "Classes/App/Tests/XDisplayTesting.h"
#include "base/Utilities/CurrentThread.h"
#include "platform/shell/ShellStartup.h"
#include "platform/shell/ShellWindow.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib names its result type with a macro, which would replace the engine's own Status.
#undef Status

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};

// The frame the tests show: four upright bands of these colours (alpha of all kinds, which no
// window shows), 16 pixels wide each.
constexpr std::array<Rgba, 4> kBands = {
    {{24, 36, 70, 0x40}, {60, 170, 90, 0x00}, {250, 10, 130, 0x80}, {7, 200, 255, 0xff}}};
constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

std::vector<uint8_t> BandFrame()
{
    std::vector<uint8_t> frame(size_t(kFrameWidth) * kFrameHeight * 4);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
        {
            const Rgba& colour = kBands[size_t(x / 16)];
            uint8_t* pixel = frame.data() + (size_t(y) * kFrameWidth + size_t(x)) * 4;
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = colour.a;
        }
    return frame;
}

int BitCount(unsigned long mask)
{
    return __builtin_popcountl(mask);
}

// Whether `shown` (of 8 bits, as the colour map gives it) is `wanted` carried by a channel of
// `bits` bits: the channel holds the value cut or rounded to its bits, and shows that spread over
// 0..255 again (one off for the X server's arithmetic).
bool ShowsChannel(int shown, int wanted, int bits)
{
    const int top = (1 << bits) - 1;
    for (const int kept : {wanted >> (8 - bits), (wanted * top + 127) / 255})
        if (std::abs(shown - kept * 255 / top) <= 1)
            return true;
    return false;
}

class WindowScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* before = std::getenv("DISPLAY");
        m_HadDisplay = before != nullptr;
        m_PreviousDisplay = m_HadDisplay ? before : "";
        CurrentThread::RecordMainThread();
        m_Shell = std::make_unique<StateStepRun>(&RegisterShellStartup);
    }
    void TearDown() override
    {
        Reset();
        m_Shell.reset();
        if (m_HadDisplay)
            setenv("DISPLAY", m_PreviousDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    // No window, no X server.
    void Reset()
    {
        m_Window.Close();
        if (m_X != nullptr)
            XCloseDisplay(m_X);
        m_X = nullptr;
        m_Server.Stop();
    }

    // An X server of these screens and options in place of any before; DISPLAY names it with
    // `screen` (".1": its second screen), and so does the test's own connection to it.
    void Serve(const std::vector<std::string>& options, const std::string& screen = "")
    {
        Reset();
        std::string problem;
        ASSERT_TRUE(m_Server.StartWith(options, problem)) << problem;
        m_Display = m_Server.Display() + screen;
        setenv("DISPLAY", m_Display.c_str(), 1);
        m_X = XOpenDisplay(m_Display.c_str());
        ASSERT_NE(m_X, nullptr);
    }

    // The X window of the shell's window titled `title` on that screen, or 0.
    Window Find(const std::string& title, int screen = 0)
    {
        std::string found;
        if (m_Server.Xdotool({"search", "--screen", std::to_string(screen), "--name", "^" + title + "$"},
                             &found) != 0)
            return 0;
        return Window(std::strtoul(found.c_str(), nullptr, 10));
    }

    // The window shows the bands of BandFrame in their colours, as far as its pixels carry them,
    // and opaque where its pixels carry alpha.
    void ExpectBandsShown(Window window)
    {
        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(m_X, window, &attributes), 0);
        const Visual& visual = *attributes.visual;
        const unsigned long colourBits = visual.red_mask | visual.green_mask | visual.blue_mask;
        for (size_t band = 0; band < kBands.size(); ++band)
        {
            XImage* image =
                XGetImage(m_X, window, int(band) * 16 + 8, kFrameHeight / 2, 1, 1, AllPlanes, ZPixmap);
            ASSERT_NE(image, nullptr);
            XColor colour{};
            colour.pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            // The colour map is what the screen shows the pixel as (installed, as a window
            // manager does for the window with the focus).
            XQueryColor(m_X, attributes.colormap, &colour);
            const Rgba& wanted = kBands[band];
            const int shown[3] = {colour.red >> 8, colour.green >> 8, colour.blue >> 8};
            EXPECT_TRUE(ShowsChannel(shown[0], wanted.r, BitCount(visual.red_mask)) &&
                        ShowsChannel(shown[1], wanted.g, BitCount(visual.green_mask)) &&
                        ShowsChannel(shown[2], wanted.b, BitCount(visual.blue_mask)))
                << "band " << band << " of a " << attributes.depth << "-bit window shows " << shown[0] << ", "
                << shown[1] << ", " << shown[2] << " for " << int(wanted.r) << ", " << int(wanted.g) << ", "
                << int(wanted.b);
            const unsigned long depthBits =
                attributes.depth >= 32 ? 0xffffffffUL : (1UL << attributes.depth) - 1;
            if (const unsigned long alphaBits = depthBits & ~colourBits; alphaBits != 0)
            {
                EXPECT_EQ(colour.pixel & alphaBits, alphaBits) << "band " << band << " is not opaque";
            }
        }
    }

    // Polls the window until a touch ends or two seconds passed: the touches it brought.
    std::vector<ShellTouchEvent> PollTouches()
    {
        std::vector<ShellTouchEvent> touches;
        for (const auto until = std::chrono::steady_clock::now() + 2s;
             std::chrono::steady_clock::now() < until &&
             (touches.empty() || touches.back().phase != TouchPhase::kEnded);
             std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(m_Window.PollInput(input));
            touches.insert(touches.end(), input.touches.begin(), input.touches.end());
        }
        return touches;
    }

    XTesting::XServer m_Server;
    std::string m_Display;
    Display* m_X = nullptr;
    std::unique_ptr<StateStepRun> m_Shell;
    ShellWindow m_Window;

private:
    bool m_HadDisplay = false;
    std::string m_PreviousDisplay;
};

// SDL draws through a DirectColor visual where the screen has one, whose colour map it fills a
// step off at 16 bits, and at 30 bits it has no pixel format: the window takes a TrueColor visual.
TEST_F(WindowScreensTest, TheWindowShowsTheFramesColoursOnScreensOf15To30Bits)
{
    for (const int depth : {16, 15, 24, 30})
    {
        SCOPED_TRACE("a " + std::to_string(depth) + "-bit screen");
        ASSERT_NO_FATAL_FAILURE(Serve({"-screen", "0", "640x480x" + std::to_string(depth)}));
        const Status opened = m_Window.Open("colours", kFrameWidth, kFrameHeight);
        ASSERT_TRUE(opened.HasValue()) << opened.Error();
        const std::vector<uint8_t> frame = BandFrame();
        m_Window.Present(frame.data(), kFrameWidth, kFrameHeight);
        const Window window = Find("colours");
        ASSERT_NE(window, 0u);
        ExpectBandsShown(window);
    }
}

// Where the window cannot draw, the reason names the screen's pixels.
TEST_F(WindowScreensTest, OnAnEightBitScreenTheWindowSaysWhyItDoesNotOpen)
{
    ASSERT_NO_FATAL_FAILURE(Serve({"-screen", "0", "640x480x8"}));
    const Status opened = m_Window.Open("eight bits", kFrameWidth, kFrameHeight);
    ASSERT_FALSE(opened.HasValue());
    EXPECT_NE(
        opened.Error().find("the X screen 0 of DISPLAY '" + m_Display + "' has 8-bit PseudoColor pixels"),
        std::string::npos)
        << opened.Error();
    EXPECT_NE(opened.Error().find("true colour"), std::string::npos) << opened.Error();
    EXPECT_FALSE(m_Window.IsOpen());
}

// SDL puts its windows on the X screen of its first display, and lists the screens in their order.
TEST_F(WindowScreensTest, TheWindowOpensOnTheScreenDisplayNames)
{
    ASSERT_NO_FATAL_FAILURE(Serve({"-screen", "0", "640x480x24", "-screen", "1", "800x600x16"}, ".1"));
    const Status opened = m_Window.Open("second screen", kFrameWidth, kFrameHeight);
    ASSERT_TRUE(opened.HasValue()) << opened.Error();
    const std::vector<uint8_t> frame = BandFrame();
    m_Window.Present(frame.data(), kFrameWidth, kFrameHeight);
    EXPECT_EQ(Find("second screen", 0), 0u);
    const Window window = Find("second screen", 1);
    ASSERT_NE(window, 0u);
    ExpectBandsShown(window);
}

// A 640 x 480 frame on smaller screens: the window fits the screen with the frame's shape, the
// surface is told its size, and a click lands where it is made in the window.
TEST_F(WindowScreensTest, OnAScreenSmallerThanTheFrameTheWindowFitsItWithItsShape)
{
    const struct
    {
        int screenWidth, screenHeight, width, height;
    } cases[] = {{320, 240, 320, 240}, {480, 800, 480, 360}, {640, 480, 640, 480}, {1024, 768, 640, 480}};
    for (const auto& shape : cases)
    {
        const std::string screen =
            std::to_string(shape.screenWidth) + "x" + std::to_string(shape.screenHeight);
        SCOPED_TRACE("a " + screen + " screen");
        ASSERT_NO_FATAL_FAILURE(Serve({"-screen", "0", screen + "x24"}));
        const Status opened = m_Window.Open("small", 640, 480);
        ASSERT_TRUE(opened.HasValue()) << opened.Error();
        const Window window = Find("small");
        ASSERT_NE(window, 0u);
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        ASSERT_NE(XGetGeometry(m_X, window, &root, &x, &y, &width, &height, &border, &depth), 0);
        ASSERT_TRUE(XTranslateCoordinates(m_X, window, root, 0, 0, &x, &y, &child));
        EXPECT_EQ(int(width), shape.width);
        EXPECT_EQ(int(height), shape.height);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + int(width), shape.screenWidth);
        EXPECT_LE(y + int(height), shape.screenHeight);

        ShellWindowInput first;
        ASSERT_TRUE(m_Window.PollInput(first));
        const bool fitted = shape.width != 640 || shape.height != 480;
        EXPECT_EQ(first.resized, fitted);
        if (fitted)
        {
            EXPECT_EQ(first.width, shape.width);
            EXPECT_EQ(first.height, shape.height);
        }

        ASSERT_EQ(
            m_Server.Xdotool({"mousemove", "--window", std::to_string(window), "40", "30", "click", "1"}), 0);
        const std::vector<ShellTouchEvent> touches = PollTouches();
        ASSERT_FALSE(touches.empty());
        EXPECT_EQ(touches.front().phase, TouchPhase::kBegan);
        EXPECT_EQ(touches.front().position.x, 40.0f);
        EXPECT_EQ(touches.front().position.y, float(shape.height - 30));
    }
}
} // namespace
