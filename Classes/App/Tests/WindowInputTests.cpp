// A person's hands on the player's window: the `player` executable windowed on an X server of
// the test's own (Xvfb), the demo scene, and real X input events (xdotool, through the X
// server's test extension). The mouse is the device's finger: the toolkit's touch pads hear a
// press, a click, a double click and a drag with its drop, the pointer's hover, the wheel
// scrolls the scroll view, a window hidden with the button held lets go of the pad and takes the
// next click where it is made, and a resized window is pressed where it now draws. The keyboard is
// the device's on-screen keyboard and back key: typed text (Chinese among it) fills the focused
// input field, Backspace deletes, Return submits (the field keeps what it submitted in the
// preferences), Escape is the back key and cancels an open keyboard with it. The window's
// clipboard is the shell's: what the game copies another program pastes, and the other way round.
// Hidden, the window lets the player's main thread sleep; left alone, it lets the display's screen
// saver start unless the game disabled the device's idle timer. A tap that reaches the window together
// with its keyboard focus is a tap, a tap made while a level loads does not reach the new screen, and an
// iconified window that the window manager maximizes stays in the background until it is shown; resized or
// moved, it hovers the pointer where the pointer now is. On a German, French or Russian keyboard, with AltGr,
// dead keys, Caps Lock, the keypad and a layout switch, each key types what its layout gives it, and an
// accent begun in one field does not land in the next. Through a pinyin input method, Return, Backspace and
// Escape act on the composition, and a composition does not land in the next field. Asked to close, destroyed
// by another program, or its X server gone, the window ends the player through its quit path.

#include "Classes/App/Tests/KeyboardLineShot.h"
#include "Classes/App/Tests/Screenshots.h"
#include "Classes/App/Tests/XDisplayTesting.h"
#include "base/Utilities/CurrentThread.h"
#include "platform/prefs/TypedKeyValueStore.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellDevice.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellStartup.h"
#include "platform/shell/ShellWindow.h"
#include "testing/EnvironmentScope.h"
#include "testing/ShellWord.h"
#include "testing/StateStepRun.h"
#include "testing/player/PreferenceFile.h"
#include "tools/demo-data/DemoData.h"

#include <gtest/gtest.h>

#include <png.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#if __has_include(<X11/extensions/scrnsaver.h>)
#include <X11/extensions/scrnsaver.h>
#define ZEMRA_TEST_HAS_SCREEN_SAVER_INFO 1
#endif

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The X screen is larger than the window, so that the window can grow.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// How long the player may take for what a step waits on (a start under the sanitizer and Mesa
// on a busy machine is slow).
constexpr auto kPlayerWait = 120s;

using Point = XTesting::WindowPoint;

class WindowInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder =
            (std::filesystem::temp_directory_path() / ("zemra-window-input-" + std::to_string(getpid())))
                .string();
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Prefs = m_Folder + "/PlayerPrefs";
        PlayerTesting::UsePreferenceFile(m_Prefs);
    }
    void TearDown() override
    {
        m_Player.reset();
        m_Server.Stop();
        PlayerTesting::ForgetPreferenceFile();
        std::filesystem::remove_all(m_Folder);
    }

    // The X server, the demo data and the windowed player on it, paced by the wall clock, with
    // a marks file the test appends to; false (the test skipped or failed) when one is missing.
    // A second call starts the player again on the same server and data.
    bool StartPlayer(const std::vector<std::string>& environment = {})
    {
        const std::string data = m_Folder + "/Data";
        if (!StartServer())
            return false;
        m_Marks = m_Folder + "/marks";
        std::ofstream(m_Marks).flush();
        // The leak check at the player's exit is left to the headless runs (see WindowOnXTests).
        std::vector<std::string> variables = {"DISPLAY=" + m_Server.Display(), "LSAN_OPTIONS=detect_leaks=0"};
        variables.insert(variables.end(), environment.begin(), environment.end());
        m_Player = std::make_unique<XTesting::ConsoleWatch>(
            XTesting::StartChild({ZEMRA_PLAYER_EXECUTABLE, "--data", data, "--window", "--screenshot-marks",
                                  m_Marks, "--screenshot-dir", m_Folder + "/shots"},
                                 variables));
        std::string why;
        m_Window = XTesting::FindPlayerWindow(m_Server, *m_Player, kPlayerWait, why);
        EXPECT_FALSE(m_Window.empty()) << why;
        return !m_Window.empty();
    }

    // The X server and the demo data, once. The first scene stays (no features level after
    // it): the tests press its widgets for as long as they take.
    bool StartServer()
    {
        if (!m_Server.Display().empty())
            return true;
        std::string problem;
        if (!m_Server.Start(kScreenWidth, kScreenHeight, problem, m_Folder + "/xvfb.log"))
        {
            ADD_FAILURE() << "no X server for the window: " << problem;
            return false;
        }
        const std::string write = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " +
                                  ShellWord(m_Folder + "/Data") + " --features-frame 0 > /dev/null 2>&1";
        EXPECT_EQ(std::system(write.c_str()), 0);
        return true;
    }

    void AppendMark(const std::string& line) const
    {
        std::ofstream marks(m_Marks, std::ios::app);
        marks << line << "\n";
    }
    // Where the widget at `path` is pressed in the window now (pixels from its top left), as
    // the player tells it; {-1, -1} when it does not.
    Point Locate(const std::string& path) const
    {
        const size_t from = m_Player->Size();
        AppendMark("locate " + path);
        const std::string line = m_Player->WaitForLine("Located " + path + " at ", kPlayerWait, from);
        Point point{-1, -1};
        std::istringstream(line.substr(std::min(line.size(), line.rfind(" at ") + 4))) >> point.x >> point.y;
        return point;
    }
    // What the widget at `path` shows now, as the player tells it ("shown | TEXT ..." or
    // "hidden"); empty when it does not answer.
    std::string Describe(const std::string& path) const
    {
        const size_t from = m_Player->Size();
        AppendMark("describe " + path);
        const std::string prefix = "Described " + path + ": ";
        const std::string line = m_Player->WaitForLine(prefix, kPlayerWait, from);
        const size_t at = line.find(prefix);
        return at == std::string::npos ? std::string() : line.substr(at + prefix.size());
    }
    // Frames pass: a named screenshot `frames` frames after the player read its mark.
    bool Settle(const std::string& name, int frames = 3) const
    {
        const size_t from = m_Player->Size();
        AppendMark(name + " " + std::to_string(frames));
        return !m_Player->WaitForLine("Screenshot of mark " + name + " written", kPlayerWait, from).empty();
    }
    // The demo's field pressed and its focus taken; false when the player does not show it.
    bool FocusDemoInput() const
    {
        const Point input = Locate("UI Root/Demo Input");
        EXPECT_GE(input.x, 0) << m_Player->Text();
        if (input.x < 0)
            return false;
        Click(input);
        return Settle("focused");
    }
    // The left button pressed at the point and released 0.2 s later.
    void Click(Point at) const
    {
        EXPECT_EQ(m_Server.Xdotool({"mousemove", "--window", m_Window, std::to_string(at.x),
                                    std::to_string(at.y), "mousedown", "1", "sleep", "0.2", "mouseup", "1"}),
                  0);
    }
    // The console line of the message, said after byte `from` of the console.
    bool Heard(const std::string& message, size_t from) const
    {
        return !m_Player->WaitForLine(message, kPlayerWait, from).empty();
    }
    // What the demo's input field kept in the preferences file the player wrote; a note of what
    // is wrong with the file, or of the missing key, when it kept nothing.
    std::string SavedInput() const
    {
        std::ifstream file(m_Prefs, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::map<std::string, TypedKeyValueStore::Value> values;
        if (!TypedKeyValueStore::Parse(bytes, values))
            return "(no preferences in " + m_Prefs + ")";
        const auto found = values.find(kDemoInputSavedAs);
        return found != values.end() ? found->second.stringValue
                                     : "(no " + std::string(kDemoInputSavedAs) + ")";
    }
    // Ends the player with the termination signal, which stops it through its quit path (the
    // preferences written, the console's last line out), and answers its exit status.
    int Close()
    {
        kill(m_Player->Pid(), SIGTERM);
        return m_Player->Wait();
    }

    std::string m_Folder;
    std::string m_Prefs;
    std::string m_Marks;
    std::string m_Window;
    XTesting::XServer m_Server;
    std::unique_ptr<XTesting::ConsoleWatch> m_Player;
};

TEST_F(WindowInputTest, TheMouseIsTheFingerTheWheelScrollsAndAResizedWindowIsPressedWhereItDraws)
{
    if (!StartPlayer())
        return;
    const Point left = Locate("UI Root/Left Pad");
    const Point right = Locate("UI Root/Right Pad");
    ASSERT_GE(left.x, 0) << m_Player->Text();
    ASSERT_GE(right.x, 0) << m_Player->Text();

    // The pointer over a pad with no button held: it hovers there.
    size_t from = m_Player->Size();
    EXPECT_EQ(m_Server.Xdotool(
                  {"mousemove", "--window", m_Window, std::to_string(right.x), std::to_string(right.y)}),
              0);
    EXPECT_TRUE(Heard("DemoTouchPad Right Pad OnHover True", from)) << m_Player->Text().substr(from);

    // A click: the press and the release, then the click.
    from = m_Player->Size();
    Click(left);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnPress True", from));
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnPress False", from));
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnClick", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("clicked"));

    // A double click: the second press carries the tap count of two. The window system counts
    // the clicks as the window reads them, so a frame that runs long between the two (a busy
    // machine) would part them; the player is held while they are made and reads both at once.
    from = m_Player->Size();
    kill(m_Player->Pid(), SIGSTOP);
    EXPECT_EQ(m_Server.Xdotool({"mousemove", "--window", m_Window, std::to_string(right.x),
                                std::to_string(right.y), "click", "--repeat", "2", "--delay", "120", "1"}),
              0);
    kill(m_Player->Pid(), SIGCONT);
    EXPECT_TRUE(Heard("DemoTouchPad Right Pad OnDoubleClick", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("doubled"));

    // A drag from the right pad onto the left one, dropped there. Each stage waits for the
    // player to take the one before, however long its frames run.
    from = m_Player->Size();
    EXPECT_EQ(m_Server.Xdotool({"mousemove", "--window", m_Window, std::to_string(right.x),
                                std::to_string(right.y), "mousedown", "1"}),
              0);
    EXPECT_TRUE(Heard("DemoTouchPad Right Pad OnPress True", from)) << m_Player->Text().substr(from);
    std::vector<std::string> drag;
    for (int step = 1; step <= 6; ++step)
    {
        const int x = right.x + (left.x - right.x) * step / 6;
        for (const std::string& word :
             {std::string("sleep"), std::string("0.1"), std::string("mousemove"), std::string("--window"),
              m_Window, std::to_string(x), std::to_string(left.y)})
            drag.push_back(word);
    }
    EXPECT_EQ(m_Server.Xdotool(drag), 0);
    EXPECT_TRUE(Heard("DemoTouchPad Right Pad OnDragStart", from)) << m_Player->Text().substr(from);
    EXPECT_EQ(m_Server.Xdotool({"sleep", "0.2", "mouseup", "1"}), 0);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnDrop Right Pad", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("dropped"));

    // Hidden with the button held on a pad and the button let go meanwhile: shown again, the pad
    // is not pressed again, and the next click lands where it is made (SDL, which never saw the
    // release, takes that click's press for none). The window is hidden once the pad is pressed.
    from = m_Player->Size();
    EXPECT_EQ(m_Server.Xdotool({"mousemove", "--window", m_Window, std::to_string(left.x),
                                std::to_string(left.y), "mousedown", "1"}),
              0);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnPress True", from)) << m_Player->Text().substr(from);
    EXPECT_EQ(m_Server.Xdotool({"sleep", "0.5", "windowunmap", m_Window, "sleep", "0.5", "mouseup", "1",
                                "sleep", "0.3", "windowmap", m_Window}),
              0);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnPress False", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("reshown"));
    const size_t shown = m_Player->Size();
    Click(right);
    EXPECT_TRUE(Heard("DemoTouchPad Right Pad OnClick", shown)) << m_Player->Text().substr(shown);
    ASSERT_TRUE(Settle("clickedafter"));
    const std::string hidden = m_Player->Text().substr(from);
    EXPECT_EQ(hidden.find("Left Pad OnClick"), std::string::npos) << hidden;
    EXPECT_EQ(m_Player->Text().find("Left Pad OnPress True", shown), std::string::npos) << hidden;

    // The wheel over a button of the scroll view moves its grid (the first button with it) up
    // or down: its rows overflow the view's height, and the view is a vertical one.
    const std::string first = "UI Root/Demo Scroll View/Demo Grid/Button 1";
    const Point before = Locate(first);
    const Point over = Locate("UI Root/Demo Scroll View/Demo Grid/Button 5");
    ASSERT_GE(over.x, 0) << m_Player->Text();
    EXPECT_EQ(
        m_Server.Xdotool({"mousemove", "--window", m_Window, std::to_string(over.x), std::to_string(over.y),
                          "sleep", "0.3", "click", "--repeat", "6", "--delay", "60", "5"}),
        0);
    ASSERT_TRUE(Settle("scrolled", 30));
    const Point after = Locate(first);
    EXPECT_NE(after.y, before.y) << "the wheel moved the grid no row's way";
    EXPECT_EQ(after.x, before.x) << "the wheel moved the grid sideways";

    // The window grows: frames of its new size, and the pads pressed where they now are.
    EXPECT_EQ(m_Server.Xdotool({"windowsize", m_Window, "800", "600"}), 0);
    ASSERT_TRUE(Settle("resized", 5));
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(
        DemoShots::ReadPngPixels(m_Folder + "/shots/resized.png", PNG_FORMAT_RGB, width, height, rgb));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const Point moved = Locate("UI Root/Left Pad");
    EXPECT_NE(moved.y, left.y) << "the pad sits elsewhere in the larger window";
    from = m_Player->Size();
    Click(moved);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnClick", from)) << m_Player->Text().substr(from);

    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
    EXPECT_NE(m_Player->Text().find("player: SIGTERM received, stopping"), std::string::npos);
    EXPECT_EQ(m_Player->Text().find("ERROR: AddressSanitizer"), std::string::npos);
}

TEST_F(WindowInputTest, TheKeyboardTypesIntoTheFocusedFieldAndEscapeIsTheBackKey)
{
    if (!StartPlayer())
        return;
    const Point input = Locate("UI Root/Demo Input");
    const Point pad = Locate("UI Root/Left Pad");
    ASSERT_GE(input.x, 0) << m_Player->Text();
    ASSERT_GE(pad.x, 0) << m_Player->Text();

    // The field takes the focus and opens the keyboard; the text typed (Chinese too, as the
    // on-screen keyboard types it), one character deleted, Return submits.
    ASSERT_TRUE(XTesting::AddKeysForText(m_Server.Display(), "你好"));
    Click(input);
    ASSERT_TRUE(Settle("focused"));
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "80", "你好ab"}), 0);
    EXPECT_EQ(m_Server.Xdotool({"key", "BackSpace"}), 0);
    ASSERT_TRUE(Settle("typed"));
    EXPECT_EQ(m_Server.Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(Settle("submitted"));

    // Typed again, then Escape: the keyboard is cancelled and nothing is submitted.
    Click(input);
    ASSERT_TRUE(Settle("refocused"));
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "80", "xyz"}), 0);
    ASSERT_TRUE(Settle("retyped"));
    EXPECT_EQ(m_Server.Xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(Settle("cancelled"));

    // With no keyboard open Escape is the back key: the event system's cancel key, which takes
    // the selection away from the pad a press selected.
    size_t from = m_Player->Size();
    Click(pad);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnSelect True", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("selected"));
    from = m_Player->Size();
    EXPECT_EQ(m_Server.Xdotool({"key", "Escape"}), 0);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnSelect False", from)) << m_Player->Text().substr(from);

    // What the field submitted is in the preferences the player wrote as it ended.
    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
    EXPECT_EQ(SavedInput(), "你好a");
}

// A typo put right as a person does at a desktop: the arrow keys, Home and End move the
// keyboard's caret through what was typed, and typing, Backspace and Delete act there.
TEST_F(WindowInputTest, ATypoIsCorrectedWhereTheCaretIs)
{
    if (!StartPlayer())
        return;
    ASSERT_TRUE(FocusDemoInput());
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "80", "plyer"}), 0);
    EXPECT_EQ(m_Server.Xdotool({"key", "--delay", "80", "Left", "Left", "Left", "a", "Home", "Delete",
                                "Right", "BackSpace", "k", "End", "s", "Left", "Right", "Return"}),
              0);
    ASSERT_TRUE(Settle("corrected"));
    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
    EXPECT_EQ(SavedInput(), "kayers");
}

// A line longer than the field stays one line at the field's size while it is typed: the field
// shows its end, where the caret is, rather than shrinking the whole of it into lines too small
// to read.
TEST_F(WindowInputTest, ALongLineTypedIntoTheFieldShowsItsEndOnOneLine)
{
    if (!StartPlayer())
        return;
    ASSERT_TRUE(FocusDemoInput());
    const std::string typed = "Hello toolkit world, a long line typed here";
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "60", typed}), 0);
    ASSERT_TRUE(Settle("typed"));
    const std::string shown = Describe("UI Root/Demo Input/Label");
    const std::string prefix = "shown | ";
    ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    const std::string text = shown.substr(prefix.size());
    EXPECT_LT(text.size(), typed.size()) << text;
    EXPECT_GT(text.size(), 5u) << text;
    EXPECT_EQ(typed.compare(typed.size() - text.size(), text.size(), text), 0) << text;
    EXPECT_EQ(m_Server.Xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(Settle("submitted"));
    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
    EXPECT_EQ(SavedInput(), typed);
}

// The keyboard's own text line, where a phone shows it above its keys: while the field types, a
// band along the window's bottom with the placeholder, then what is typed (Chinese among it) and
// the caret where the keyboard has it, which Left, Home and End move; in a text longer than the
// band the text scrolls so that the caret stays in sight. No band while no keyboard is open.
TEST_F(WindowInputTest, TheKeyboardsTextLineShowsWhatIsTypedAndWhereTheCaretIs)
{
    if (!StartPlayer())
        return;
    ASSERT_TRUE(XTesting::AddKeysForText(m_Server.Display(), "你好"));
    const auto line = [this](const std::string& name)
    {
        XTesting::KeyboardLineShot shot;
        XTesting::WindowImage image;
        EXPECT_TRUE(Settle(name));
        // The window shows the frame of the screenshot once it has been presented.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(XTesting::GrabWindow(m_Server.Display(), m_Window, image)) << name;
        return XTesting::ReadKeyboardLine(image);
    };
    const auto keys = [this](std::vector<std::string> names)
    {
        names.insert(names.begin(), {"key", "--delay", "80"});
        EXPECT_EQ(m_Server.Xdotool(names), 0);
    };
    EXPECT_FALSE(line("closed").shown) << "a band with no keyboard open";

    ASSERT_TRUE(FocusDemoInput());
    const XTesting::KeyboardLineShot empty = line("empty");
    ASSERT_TRUE(empty.shown);
    EXPECT_GT(empty.grey, 20) << "no placeholder";
    EXPECT_EQ(empty.dark, 0);
    const int start = empty.caretX;
    ASSERT_GE(start, 0) << "no caret";

    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "80", "你好"}), 0);
    const XTesting::KeyboardLineShot chinese = line("chinese");
    EXPECT_GT(chinese.dark, 40) << "the Chinese characters do not show";
    EXPECT_GT(chinese.caretX, start);
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "80", "abc"}), 0);
    const int end = line("typed").caretX;
    EXPECT_GT(end, chinese.caretX);
    keys({"Left", "Left"});
    const XTesting::KeyboardLineShot back = line("left");
    EXPECT_LT(back.caretX, end);
    EXPECT_GT(back.caretX, chinese.caretX);
    keys({"Home"});
    EXPECT_EQ(line("home").caretX, start);
    keys({"End"});
    EXPECT_EQ(line("end").caretX, end);

    // Longer than the band: at its end the caret is in sight at the right, the text's start gone
    // from the left; at its start the caret and the text's start are back in sight.
    EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "30",
                                " the quick brown fox jumps over the lazy dog and runs far away from here"}),
              0);
    const XTesting::KeyboardLineShot tail = line("long");
    EXPECT_GT(tail.caretX, end);
    keys({"Home"});
    const XTesting::KeyboardLineShot head = line("longhome");
    EXPECT_EQ(head.caretX, start);
    EXPECT_NE(head.ink, tail.ink) << "the text did not scroll";
    keys({"End"});
    const XTesting::KeyboardLineShot again = line("longend");
    EXPECT_EQ(again.caretX, tail.caretX);
    EXPECT_EQ(again.ink, tail.ink);

    EXPECT_EQ(m_Server.Xdotool({"key", "Return"}), 0);
    EXPECT_FALSE(line("submitted").shown) << "the band outlived the keyboard";
    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
}

// A Chinese player's input method (IBus with its pinyin engine, on a session bus of the test's
// own), as the player's SDL window reaches it; the test is skipped where they are not installed.
class InputMethod
{
public:
    InputMethod() = default;
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;
    ~InputMethod()
    {
        for (XTesting::ChildProcess* child : {&m_InputMethod, &m_SessionBus})
        {
            if (child->pid <= 0)
                continue;
            kill(child->pid, SIGTERM);
            (void)XTesting::WaitForExit(child->pid);
            close(child->output);
        }
    }

    // False, saying what is missing, when it cannot start. `folder` keeps its files.
    bool Start(const std::string& display, const std::string& folder, std::string& missing)
    {
        std::filesystem::create_directories(folder + "/run");
        std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
        const std::vector<std::string> homes = {"HOME=" + folder,
                                                "XDG_CONFIG_HOME=" + folder + "/config",
                                                "XDG_CACHE_HOME=" + folder + "/cache",
                                                "XDG_DATA_HOME=" + folder + "/data",
                                                "XDG_RUNTIME_DIR=" + folder + "/run",
                                                "DISPLAY=" + display};
        m_SessionBus = XTesting::StartChild(
            {"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=3"}, homes, 3);
        std::string address;
        if (m_SessionBus.pid < 0 || !XTesting::ReadUntilLine(m_SessionBus.output, "", address) ||
            address.size() < 2)
        {
            missing = "no session bus (dbus-daemon)";
            return false;
        }
        address.pop_back();
        m_Environment = homes;
        m_Environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + address);
        m_Environment.push_back("XMODIFIERS=@im=ibus");
        // Its own address, written (as the display's) where its clients look under these homes.
        m_InputMethod = XTesting::StartChild({"ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                              "--cache=none", "--address=unix:path=" + folder + "/ibus"},
                                             m_Environment, 3);
        if (m_InputMethod.pid < 0)
        {
            missing = "no ibus-daemon";
            return false;
        }
        // The pinyin engine for every input context, once the daemon and its configuration answer
        // (setting it may report a failure and still take).
        const auto ask = [this](const std::vector<std::string>& arguments, std::string& said)
        {
            XTesting::ChildProcess tool = XTesting::StartChild(arguments, m_Environment);
            XTesting::ReadToEnd(tool.output, said);
            close(tool.output);
            return XTesting::WaitForExit(tool.pid);
        };
        for (const auto until = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(200ms))
        {
            std::string said;
            if (ask({"ibus", "engine", "libpinyin"}, said) == 127)
                break;
            said.clear();
            if (ask({"ibus", "engine"}, said) == 0 && said.rfind("libpinyin", 0) == 0)
                return true;
        }
        missing = "no ibus with its pinyin engine (Debian's ibus and ibus-libpinyin)";
        return false;
    }
    // What a program on the display needs to reach it.
    const std::vector<std::string>& Environment() const { return m_Environment; }

private:
    XTesting::ChildProcess m_SessionBus;
    XTesting::ChildProcess m_InputMethod;
    std::vector<std::string> m_Environment;
};

// Pinyin composed in the input method's own window (the field shows only what it commits): Return
// commits the letters being composed and does not also finish the field, Backspace and Escape
// act on the composition and leave the field and its keyboard alone, a composition left open as
// the field closes does not land in the field opened next, and with no field open the input
// method takes no keys.
TEST_F(WindowInputTest, AnInputMethodsCompositionStaysInTheFieldItWasBegunIn)
{
    if (!StartServer())
        return;
    InputMethod pinyin;
    std::string missing;
    if (!pinyin.Start(m_Server.Display(), m_Folder + "/im", missing))
        GTEST_SKIP() << missing;
    if (!StartPlayer(pinyin.Environment()))
        return;
    const Point input = Locate("UI Root/Demo Input");
    const Point pad = Locate("UI Root/Left Pad");
    ASSERT_GE(input.x, 0) << m_Player->Text();
    ASSERT_GE(pad.x, 0) << m_Player->Text();
    const auto keys = [this](std::vector<std::string> names)
    {
        names.insert(names.begin(), {"key", "--delay", "120"});
        EXPECT_EQ(m_Server.Xdotool(names), 0);
    };

    Click(input);
    ASSERT_TRUE(Settle("focused"));
    keys({"n", "i", "space"});                  // the first candidate: 你
    keys({"h", "a", "o", "Return"});            // the letters committed; the field stays open
    keys({"m", "a", "BackSpace", "BackSpace"}); // the composition emptied, the field left alone
    keys({"m", "a", "Escape", "a", "Return"});  // the composition cancelled, the keyboard not
    keys({"m", "a"});
    ASSERT_TRUE(Settle("composing"));
    // The field is left with "ma" being composed, and taken again: Return finishes it as it is.
    Click(pad);
    ASSERT_TRUE(Settle("left"));
    Click(input);
    ASSERT_TRUE(Settle("refocused"));
    keys({"Return"});
    ASSERT_TRUE(Settle("submitted"));
    keys({"Return"});
    ASSERT_TRUE(Settle("after"));

    // With no field open the keys are the game's: the input method composes nothing, and Escape
    // is the back key, which takes the selection away from the pad a press selected.
    size_t from = m_Player->Size();
    Click(pad);
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnSelect True", from)) << m_Player->Text().substr(from);
    ASSERT_TRUE(Settle("selected"));
    from = m_Player->Size();
    keys({"n", "i", "Escape"});
    EXPECT_TRUE(Heard("DemoTouchPad Left Pad OnSelect False", from)) << m_Player->Text().substr(from);

    EXPECT_EQ(Close(), 128 + SIGTERM) << m_Player->Text();
    EXPECT_EQ(SavedInput(), "你haoa");
}

// The window system asks the window to close (a window manager's close button), another
// program destroys the window outright, or the X server itself goes away: each way the player
// ends through its quit path, with status 0 and what the field submitted in its preferences.
TEST_F(WindowInputTest, AClosedOrDestroyedWindowEndsThePlayerThroughItsQuitPath)
{
    const auto askToClose = [this]
    {
        Display* x = XOpenDisplay(m_Server.Display().c_str());
        if (x == nullptr)
            return false;
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = std::stoul(m_Window);
        close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        const bool sent = XSendEvent(x, close.xclient.window, False, NoEventMask, &close) != 0;
        XCloseDisplay(x);
        return sent;
    };
    // The server's end comes last: the later ways need it.
    for (const std::string way : {"asked", "destroyed", "lost"})
    {
        SCOPED_TRACE(way);
        // Each run's field starts empty.
        std::filesystem::remove(m_Prefs);
        if (!StartPlayer())
            return;
        ASSERT_TRUE(FocusDemoInput());
        EXPECT_EQ(m_Server.Xdotool({"type", "--delay", "60", way}), 0);
        ASSERT_TRUE(Settle("typed"));
        EXPECT_EQ(m_Server.Xdotool({"key", "Return"}), 0);
        ASSERT_TRUE(Settle("submitted"));
        if (way == "asked")
            ASSERT_TRUE(askToClose());
        else if (way == "destroyed")
            ASSERT_EQ(m_Server.Xdotool({"windowclose", m_Window}), 0);
        else
            m_Server.Stop();
        EXPECT_EQ(m_Player->Wait(), 0) << m_Player->Text();
        EXPECT_EQ(m_Player->Text().find("X Error"), std::string::npos) << m_Player->Text();
        EXPECT_EQ(SavedInput(), way);
    }
}

// In the background the player runs no frame, and its main thread sleeps on the window instead
// of pacing 60 refreshes a second that do nothing: while the window is hidden it wakes a few
// times a second (a look for a stop signal), and a stop signal still ends it.
TEST_F(WindowInputTest, AHiddenWindowLetsThePlayersMainThreadSleep)
{
    if (!StartPlayer())
        return;
    ASSERT_TRUE(Settle("shown"));
    // The main thread's sleeps that ended (each is one wake-up).
    const auto wakeUps = [this]
    {
        const std::string pid = std::to_string(m_Player->Pid());
        std::ifstream status("/proc/" + pid + "/task/" + pid + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stoull(line.substr(line.find(':') + 1));
        ADD_FAILURE() << "no wake-up count for the player's main thread";
        return 0ull;
    };
    ASSERT_EQ(m_Server.Xdotool({"windowunmap", m_Window}), 0);
    std::this_thread::sleep_for(500ms); // the pause taken
    const unsigned long long hidden = wakeUps();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(wakeUps() - hidden, 20u) << "the hidden player's main thread kept waking";

    ASSERT_EQ(m_Server.Xdotool({"windowmap", m_Window}), 0);
    ASSERT_TRUE(Settle("reshown"));
    ASSERT_EQ(m_Server.Xdotool({"windowunmap", m_Window}), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Close(), 143) << m_Player->Text();
}

// How a program hands its copy over: as UTF-8 or only as Latin-1 (STRING), refusing to be asked
// for another type or handing it over as it holds it whatever is asked, in one piece or in
// pieces of `piece` bytes (INCR), or not at all (it owns the clipboard and never answers).
struct ClipboardOffer
{
    bool latin1 = false;
    bool whateverIsAsked = false;
    size_t piece = 0;
    bool answers = true;
};

// Another program on the X display with a window of its own, which copies and pastes through
// the display's clipboard (the CLIPBOARD selection, as UTF-8 text).
class OtherXProgram
{
public:
    explicit OtherXProgram(const std::string& display)
    {
        m_Display = XOpenDisplay(display.c_str());
        if (m_Display == nullptr)
            return;
        m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
        m_Clipboard = XInternAtom(m_Display, "CLIPBOARD", False);
        m_Utf8 = XInternAtom(m_Display, "UTF8_STRING", False);
        m_Property = XInternAtom(m_Display, "PASTED", False);
    }
    ~OtherXProgram()
    {
        if (m_Display != nullptr)
            XCloseDisplay(m_Display);
    }
    bool Connected() const { return m_Display != nullptr; }

    // Pastes: asks the clipboard's owner for its text; false when none came within the wait.
    bool Paste(std::string& text, std::chrono::milliseconds wait)
    {
        XConvertSelection(m_Display, m_Clipboard, m_Utf8, m_Property, m_Window, CurrentTime);
        XFlush(m_Display);
        XEvent event;
        if (!NextEvent(SelectionNotify, event, wait) || event.xselection.property == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_Display, m_Window, m_Property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                               &format, &items, &after, &data) != Success)
            return false;
        text.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
        return type == m_Utf8;
    }
    // Copies: owns the clipboard with `text` and hands it to whoever asks until `stop` is set.
    void Copy(const std::string& text, const std::atomic<bool>& stop, ClipboardOffer offer = {})
    {
        XSetSelectionOwner(m_Display, m_Clipboard, m_Window, CurrentTime);
        XSync(m_Display, False);
        m_Owning = true;
        const Atom offered = offer.latin1 ? XA_STRING : m_Utf8;
        while (!stop)
        {
            XEvent event;
            if (!NextEvent(SelectionRequest, event, 50ms) || !offer.answers)
                continue;
            const XSelectionRequestEvent request = event.xselectionrequest;
            XEvent reply = {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            const bool inPieces = offer.piece > 0 && text.size() > offer.piece;
            const bool given = request.target == offered || offer.whateverIsAsked;
            if (given)
            {
                if (inPieces)
                {
                    XSelectInput(m_Display, request.requestor, PropertyChangeMask);
                    const long size = long(text.size());
                    XChangeProperty(m_Display, request.requestor, request.property,
                                    XInternAtom(m_Display, "INCR", False), 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                }
                else
                    XChangeProperty(m_Display, request.requestor, request.property, offered, 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                                    int(text.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(m_Display, request.requestor, False, 0, &reply);
            XFlush(m_Display);
            if (!given || !inPieces)
                continue;
            // Each piece once the one before it was taken; an empty piece ends the text.
            for (size_t at = 0; !stop;)
            {
                if (!NextEvent(request.requestor, PropertyNotify, event, 50ms) ||
                    event.xproperty.atom != request.property || event.xproperty.state != PropertyDelete)
                    continue;
                const size_t size = std::min(offer.piece, text.size() - at);
                XChangeProperty(m_Display, request.requestor, request.property, offered, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data() + at), int(size));
                XFlush(m_Display);
                at += size;
                if (size == 0)
                    break;
            }
            XSelectInput(m_Display, request.requestor, NoEventMask);
        }
    }
    // Whether the X server took the copy's claim of the clipboard (any thread).
    bool Claimed() const { return m_Owning; }
    // Whether this program still owns the clipboard (while it does not copy).
    bool OwnsClipboard() { return XGetSelectionOwner(m_Display, m_Clipboard) == m_Window; }

private:
    bool NextEvent(int type, XEvent& event, std::chrono::milliseconds wait)
    {
        return NextEvent(m_Window, type, event, wait);
    }
    bool NextEvent(Window window, int type, XEvent& event, std::chrono::milliseconds wait)
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until)
        {
            if (XCheckTypedWindowEvent(m_Display, window, type, &event))
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    Display* m_Display = nullptr;
    Window m_Window = None;
    Atom m_Clipboard = None, m_Utf8 = None, m_Property = None;
    std::atomic<bool> m_Owning{false};
};

// A shell window the test opens itself, on an X server of its own that DISPLAY names meanwhile;
// the test's thread is the main one, as the player's start-up records it.
class OwnWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string problem;
        ASSERT_TRUE(m_Server.Start(kScreenWidth, kScreenHeight, problem)) << problem;
        m_Display.emplace("DISPLAY", m_Server.Display().c_str());
        CurrentThread::RecordMainThread();
        m_Shell = std::make_unique<StateStepRun>(&RegisterShellStartup);
    }
    void TearDown() override
    {
        m_Window.Close();
        m_Shell.reset();
        m_Display.reset();
    }
    void Open(const char* title)
    {
        const Status opened = m_Window.Open(title, 64, 48);
        ASSERT_TRUE(opened.HasValue()) << opened.Error();
    }
    // The X window of the title; empty when none shows.
    std::string FindWindow(const char* title)
    {
        std::string found;
        if (m_Server.Xdotool({"search", "--sync", "--name", std::string("^") + title + "$"}, &found) != 0)
            return std::string();
        return found.substr(0, found.find('\n'));
    }
    // The window's polls for a while, as its frames take them; the touches they brought (also
    // entered into the shell's touch table when `intoTable`, as the player's shell enters them).
    std::vector<TouchPhase> PollTouches(std::chrono::milliseconds duration, bool intoTable = false)
    {
        std::vector<TouchPhase> phases;
        for (const auto until = std::chrono::steady_clock::now() + duration;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(m_Window.PollInput(input));
            for (const ShellTouchEvent& touch : input.touches)
            {
                if (intoTable)
                    ReportShellTouchEvent(touch);
                phases.push_back(touch.phase);
            }
        }
        return phases;
    }

    XTesting::XServer m_Server;
    std::unique_ptr<StateStepRun> m_Shell;
    ShellWindow m_Window;

private:
    std::optional<EnvironmentScope> m_Display;
};

TEST_F(OwnWindowTest, TheShellsClipboardIsTheWindowSystemsWhileTheWindowIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Open("clipboard"));
    ShellWindow& window = m_Window;
    XTesting::XServer& server = m_Server;
    OtherXProgram other(server.Display());
    ASSERT_TRUE(other.Connected());

    // The game copies (a room number, Chinese text in it; on the main thread, or on another,
    // which the window's poll hands on); the other program pastes it, served while the window
    // takes its events.
    const struct
    {
        std::string copied;
        bool onAnotherThread;
    } copies[] = {{"房间 123456", false}, {"654321", false}, {"线程 42", true}};
    for (const auto& [copied, onAnotherThread] : copies)
    {
        if (onAnotherThread)
            std::thread([&copied = copied] { ShellClipboardSetText(copied); }).join();
        else
            ShellClipboardSetText(copied);
        std::string pasted;
        std::atomic<bool> done{false};
        // The window's claim of the clipboard reaches the X server with its next poll; a paste
        // that gets there first finds the clipboard as it was, and is made again.
        const std::string& expected = copied;
        std::thread paste(
            [&]
            {
                const auto until = std::chrono::steady_clock::now() + 5s;
                while (!(other.Paste(pasted, 1s) && pasted == expected) &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(10ms);
                done = true;
            });
        while (!done)
        {
            ShellWindowInput input;
            EXPECT_TRUE(window.PollInput(input));
            std::this_thread::sleep_for(5ms);
        }
        paste.join();
        EXPECT_EQ(pasted, copied);
    }

    // The other program copies; the game's paste reads it.
    std::atomic<bool> stop{false};
    std::thread copy([&] { other.Copy("复制的 777", stop); });
    std::string pasted;
    for (auto until = std::chrono::steady_clock::now() + 5s;
         pasted != "复制的 777" && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms))
        pasted = ShellClipboardGetText();
    stop = true;
    copy.join();
    EXPECT_EQ(pasted, "复制的 777");
}

// Other programs hand their copies over in other ways: an older one offers Latin-1 only, a long
// text comes in pieces, and one may never answer. The game's paste reads the first two as they
// were copied; for the last it finds nothing within about a second, and the clipboard stays
// that program's.
TEST_F(OwnWindowTest, APasteReadsWhatOtherProgramsOfferAndDoesNotWaitLongForOneThatDoesNotAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Open("paste"));
    std::string longText;
    for (int i = 0; longText.size() < (1u << 20); ++i)
        longText += "行" + std::to_string(i) + "\n";
    const struct
    {
        const char* name;
        std::string copied;
        ClipboardOffer offer;
        std::string pasted;
    } cases[] = {
        {"Latin-1 only", "caf\xe9 55555", {true, false, 0, true}, "café 55555"},
        {"Latin-1 whatever is asked", "\xbd 135790", {true, true, 0, true}, "½ 135790"},
        {"a megabyte in pieces", longText, {false, false, 65536, true}, longText},
        {"no answer", "135790", {false, false, 0, false}, ""},
    };
    for (const auto& c : cases)
    {
        OtherXProgram other(m_Server.Display());
        ASSERT_TRUE(other.Connected());
        std::atomic<bool> stop{false};
        std::thread copy([&] { other.Copy(c.copied, stop, c.offer); });
        while (!other.Claimed())
            std::this_thread::sleep_for(5ms);
        const auto start = std::chrono::steady_clock::now();
        const std::string pasted = ShellClipboardGetText();
        const auto took = std::chrono::steady_clock::now() - start;
        stop = true;
        copy.join();
        // What the window said meanwhile reaches the X server with its next poll.
        ShellWindowInput input;
        EXPECT_TRUE(m_Window.PollInput(input));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(pasted.size(), c.pasted.size()) << c.name;
        EXPECT_TRUE(pasted == c.pasted) << c.name;
        EXPECT_LT(took, 1500ms) << c.name;
        EXPECT_TRUE(other.OwnsClipboard()) << c.name << ": the paste took the clipboard from its owner";
    }

    // The game's own copy, which the window serves, pastes back at once.
    ShellClipboardSetText("房间 246810");
    ShellWindowInput input;
    EXPECT_TRUE(m_Window.PollInput(input));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ShellClipboardGetText(), "房间 246810");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

// The window busy with a long frame while the focus comes to it and a quick tap follows: both
// wait in its queue and are taken in one poll. The tap is a tap all the same, as a phone's
// screen has no first touch that only wakes the window.
TEST_F(OwnWindowTest, ATapThatArrivesWithTheWindowsFocusIsATap)
{
    ASSERT_NO_FATAL_FAILURE(Open("taps"));
    XTesting::XServer& server = m_Server;
    const std::string id = FindWindow("taps");
    ASSERT_FALSE(id.empty());
    Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const auto poll = [this](std::chrono::milliseconds duration) { return PollTouches(duration); };
    (void)poll(300ms);

    // The focus goes elsewhere, then comes back with the tap while the window takes nothing.
    XSetInputFocus(x, None, RevertToNone, CurrentTime);
    XSync(x, False);
    (void)poll(300ms);
    XSetInputFocus(x, std::stoul(id), RevertToParent, CurrentTime);
    XSync(x, False);
    ASSERT_EQ(server.Xdotool({"mousemove", "--window", id, "30", "20", "mousedown", "1", "mouseup", "1"}), 0);
    XSync(x, False);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(poll(500ms), (std::vector<TouchPhase>{TouchPhase::kBegan, TouchPhase::kEnded}));
    XCloseDisplay(x);
}

// The clicks of a series count by when they were made, as a phone counts its taps: a quick second
// click that a long frame leaves for a poll of its own still makes a double click, and two slow
// clicks that one poll reads together are two single ones. The clicks carry the X server's time
// they were made at (sent as the window system would send them), whatever the poll's time.
TEST_F(OwnWindowTest, ClicksCountInASeriesByWhenTheyWereMadeNotByWhenAPollReadsThem)
{
    ASSERT_NO_FATAL_FAILURE(Open("clicks"));
    const std::string id = FindWindow("clicks");
    ASSERT_FALSE(id.empty());
    Display* x = XOpenDisplay(m_Server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const Window window = std::stoul(id);
    ASSERT_EQ(m_Server.Xdotool({"mousemove", "--window", id, "30", "20"}), 0);
    (void)PollTouches(300ms);
    const auto click = [&](Time time)
    {
        for (int type : {ButtonPress, ButtonRelease})
        {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = x;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(x);
            event.xbutton.time = time;
            event.xbutton.x = 30;
            event.xbutton.y = 20;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            (void)XSendEvent(x, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                             &event);
        }
        XSync(x, False);
    };
    // The tap counts of the presses the window's polls bring for a while.
    const auto taps = [this](std::chrono::milliseconds duration)
    {
        std::vector<int> counts;
        for (const auto until = std::chrono::steady_clock::now() + duration;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(m_Window.PollInput(input));
            for (const ShellTouchEvent& touch : input.touches)
            {
                if (touch.phase == TouchPhase::kBegan)
                    counts.push_back(touch.tapCount);
            }
        }
        return counts;
    };

    constexpr Time kStart = 100000;
    click(kStart);
    EXPECT_EQ(taps(300ms), std::vector<int>{1});
    std::this_thread::sleep_for(700ms); // the long frame
    click(kStart + 120);
    EXPECT_EQ(taps(300ms), std::vector<int>{2}) << "the double click's second click";
    click(kStart + 2120);
    click(kStart + 4120);
    EXPECT_EQ(taps(300ms), (std::vector<int>{1, 1})) << "two slow clicks read in one poll";
    XCloseDisplay(x);
}

// A level loads on the main thread while the window takes no events (the test polls none
// meanwhile). A tap made then was made on the screen the load replaces: it does not reach the
// new one, neither whole nor with its release after the load. A press taken before the load
// and released after it ends as it did, and a tap after the load is a tap.
TEST_F(OwnWindowTest, ATapMadeWhileALevelLoadsDoesNotReachTheNewScreen)
{
    ASSERT_NO_FATAL_FAILURE(Open("loads"));
    XTesting::XServer& server = m_Server;
    const std::string id = FindWindow("loads");
    ASSERT_FALSE(id.empty());
    Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    XSetInputFocus(x, std::stoul(id), RevertToParent, CurrentTime);
    XSync(x, False);
    const auto poll = [this](std::chrono::milliseconds duration) { return PollTouches(duration); };
    (void)poll(300ms);
    using Phases = std::vector<TouchPhase>;
    // The load's end, as the player's level load tells the window.
    const auto loadEnds = [this, x]
    {
        XSync(x, False);
        std::this_thread::sleep_for(100ms);
        m_Window.ForgetPressesBeforeNow();
    };

    ASSERT_EQ(server.Xdotool({"mousemove", "--window", id, "30", "20", "mousedown", "1", "mouseup", "1"}), 0);
    loadEnds();
    EXPECT_EQ(poll(300ms), Phases{}) << "a tap made during the load";

    ASSERT_EQ(server.Xdotool({"mousedown", "1", "mousemove", "--window", id, "32", "22"}), 0);
    loadEnds();
    EXPECT_EQ(poll(300ms), Phases{}) << "a press made during the load";
    ASSERT_EQ(server.Xdotool({"mousemove", "--window", id, "34", "24", "mouseup", "1"}), 0);
    EXPECT_EQ(poll(300ms), Phases{}) << "its motion and release after the load";

    ASSERT_EQ(server.Xdotool({"mousedown", "1"}), 0);
    EXPECT_EQ(poll(300ms), Phases{TouchPhase::kBegan});
    loadEnds();
    ASSERT_EQ(server.Xdotool({"mouseup", "1"}), 0);
    EXPECT_EQ(poll(300ms), Phases{TouchPhase::kEnded}) << "a press held through the load";

    ASSERT_EQ(server.Xdotool({"mousedown", "1", "mouseup", "1"}), 0);
    EXPECT_EQ(poll(300ms), (Phases{TouchPhase::kBegan, TouchPhase::kEnded})) << "a tap after the load";

    // The load ends in the frame whose poll took the press, before that frame reads its input
    // (the player's frame integrates a loaded level first): the press, in the touch table, is
    // taken off it, and its release after the load is dropped. A whole tap that one poll took
    // goes with the release that waits for the next frame; a press a frame read stays.
    const auto pollIntoTable = [this](std::chrono::milliseconds duration)
    { return PollTouches(duration, true); };
    const auto tableHolds = []
    {
        Phases phases;
        for (const ShellTouch& touch : GetShellTouches())
            phases.push_back(touch.phase);
        return phases;
    };
    BeginShellTouchFrame();
    ASSERT_EQ(server.Xdotool({"mousedown", "1"}), 0);
    ASSERT_EQ(pollIntoTable(300ms), Phases{TouchPhase::kBegan});
    m_Window.ForgetPressesBeforeNow();
    EXPECT_EQ(tableHolds(), Phases{}) << "a press no frame read when the load ended";
    BeginShellTouchFrame();
    ASSERT_EQ(server.Xdotool({"mouseup", "1"}), 0);
    EXPECT_EQ(pollIntoTable(300ms), Phases{}) << "its release after the load";
    EXPECT_EQ(tableHolds(), Phases{});

    BeginShellTouchFrame();
    ASSERT_EQ(server.Xdotool({"mousedown", "1", "mouseup", "1"}), 0);
    ASSERT_EQ(pollIntoTable(300ms), (Phases{TouchPhase::kBegan, TouchPhase::kEnded}));
    ASSERT_EQ(tableHolds(), Phases{TouchPhase::kBegan}) << "the release waits for the next frame";
    m_Window.ForgetPressesBeforeNow();
    BeginShellTouchFrame();
    EXPECT_EQ(tableHolds(), Phases{}) << "a whole tap no frame read";
    EXPECT_EQ(pollIntoTable(300ms), Phases{});

    // A double tap in one place (a busy phone's one poll takes both): the first tap, in the
    // table, goes with the second, which waits behind it.
    BeginShellTouchFrame();
    ASSERT_EQ(server.Xdotool({"mousedown", "1", "mouseup", "1", "mousedown", "1", "mouseup", "1"}), 0);
    XSync(x, False);
    std::this_thread::sleep_for(100ms);
    {
        ShellWindowInput input;
        ASSERT_TRUE(m_Window.PollInput(input));
        Phases phases;
        for (const ShellTouchEvent& touch : input.touches)
        {
            ReportShellTouchEvent(touch);
            phases.push_back(touch.phase);
        }
        ASSERT_EQ(phases,
                  (Phases{TouchPhase::kBegan, TouchPhase::kEnded, TouchPhase::kBegan, TouchPhase::kEnded}));
    }
    ASSERT_EQ(tableHolds(), Phases{TouchPhase::kBegan});
    m_Window.ForgetPressesBeforeNow();
    EXPECT_EQ(tableHolds(), Phases{}) << "a double tap no frame read";
    for (int frame = 0; frame < 4; ++frame)
    {
        BeginShellTouchFrame();
        EXPECT_EQ(tableHolds(), Phases{})
            << "a double tap no frame read, " << frame << " frames after the load";
    }
    EXPECT_EQ(pollIntoTable(300ms), Phases{});

    BeginShellTouchFrame();
    ASSERT_EQ(server.Xdotool({"mousedown", "1"}), 0);
    ASSERT_EQ(pollIntoTable(300ms), Phases{TouchPhase::kBegan});
    BeginShellTouchFrame();
    m_Window.ForgetPressesBeforeNow();
    EXPECT_EQ(tableHolds(), Phases{TouchPhase::kStationary}) << "a press a frame read before the load";
    ASSERT_EQ(server.Xdotool({"mouseup", "1"}), 0);
    EXPECT_EQ(pollIntoTable(300ms), Phases{TouchPhase::kEnded});
    BeginShellTouchFrame();

    // The player tells the window of its loss of the focus the same way; the tap that gives the
    // focus back comes before the next poll.
    XSetInputFocus(x, None, RevertToNone, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(100ms);
    ShellWindowInput input;
    ASSERT_TRUE(m_Window.PollInput(input));
    ASSERT_EQ(input.focused, std::optional<bool>(false));
    m_Window.ForgetPressesBeforeNow();
    XSetInputFocus(x, std::stoul(id), RevertToParent, CurrentTime);
    ASSERT_EQ(server.Xdotool({"mousedown", "1", "mouseup", "1"}), 0);
    XSync(x, False);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(poll(300ms), (Phases{TouchPhase::kBegan, TouchPhase::kEnded}))
        << "a tap that gives the focus back";
    XCloseDisplay(x);
}

// Another program raised over the game while the button is held there: its window, mapped
// under the pointer, takes the focus, and with it the button's release. Nothing stays pressed:
// the finger is taken away, and the first tap once that program is gone is a whole tap.
TEST_F(OwnWindowTest, APressWhoseReleaseAnotherWindowTookIsTakenAwayAndTheNextTapIsATap)
{
    ASSERT_NO_FATAL_FAILURE(Open("held"));
    XTesting::XServer& server = m_Server;
    const std::string id = FindWindow("held");
    ASSERT_FALSE(id.empty());
    Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(x, nullptr);
    const auto poll = [this](std::chrono::milliseconds duration) { return PollTouches(duration); };
    // The game's window has the focus, as one a person plays in.
    XSetInputFocus(x, std::stoul(id), RevertToParent, CurrentTime);
    XSync(x, False);
    (void)poll(300ms);
    ASSERT_EQ(server.Xdotool({"mousemove", "--window", id, "30", "20", "mousedown", "1"}), 0);
    EXPECT_EQ(poll(300ms), (std::vector<TouchPhase>{TouchPhase::kBegan}));

    const Window other =
        XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0);
    XMapRaised(x, other);
    XSync(x, False);
    std::this_thread::sleep_for(100ms);
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    // The window's frames go on meanwhile: it hears that it lost the focus before the release.
    EXPECT_TRUE(poll(300ms).empty());
    ASSERT_EQ(server.Xdotool({"mouseup", "1"}), 0);
    EXPECT_EQ(poll(500ms), (std::vector<TouchPhase>{TouchPhase::kCanceled}));

    XDestroyWindow(x, other);
    XSync(x, False);
    (void)poll(300ms);
    ASSERT_EQ(server.Xdotool({"mousemove", "--window", id, "30", "20", "mousedown", "1", "mouseup", "1"}), 0);
    EXPECT_EQ(poll(500ms), (std::vector<TouchPhase>{TouchPhase::kBegan, TouchPhase::kEnded}));
    XCloseDisplay(x);
}

// The device's idle timer lets its screen sleep when nothing touches it, unless the game
// disables the timer. The window's counterpart is the display's screen saver: left alone, the
// window lets it start, and it stays off while the timer is disabled. The X server's screen
// saver is told apart through its extension's library (the test is skipped where it is missing).
TEST_F(OwnWindowTest, TheScreenSaverStartsWhileTheIdleTimerIsEnabledAndNotWhileItIsDisabled)
{
#if defined(ZEMRA_TEST_HAS_SCREEN_SAVER_INFO)
    void* library = dlopen("libXss.so.1", RTLD_NOW);
    using QueryInfo = int (*)(Display*, Drawable, XScreenSaverInfo*);
    const auto query =
        library != nullptr ? reinterpret_cast<QueryInfo>(dlsym(library, "XScreenSaverQueryInfo")) : nullptr;
    if (query == nullptr)
        GTEST_SKIP() << "the X screen saver extension's library (libXss) is not installed";
    Display* x = XOpenDisplay(m_Server.Display().c_str());
    ASSERT_NE(x, nullptr);
    // The screen saver starts after a second without input.
    XSetScreenSaver(x, 1, 0, DefaultBlanking, DefaultExposures);
    XSync(x, False);
    ASSERT_NO_FATAL_FAILURE(Open("idle"));
    ShellWindow& window = m_Window;
    // Wakes the display and leaves it alone for a while, the window taking its events as its
    // frames do; then whether the screen saver runs.
    const auto savingAfterIdling = [&]
    {
        XForceScreenSaver(x, ScreenSaverReset);
        XSync(x, False);
        for (const auto until = std::chrono::steady_clock::now() + 2500ms;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(window.PollInput(input));
        }
        XScreenSaverInfo info{};
        EXPECT_NE(query(x, DefaultRootWindow(x), &info), 0);
        return info.state == ScreenSaverOn;
    };
    ASSERT_FALSE(IsShellIdleTimerDisabled());
    EXPECT_TRUE(savingAfterIdling()) << "the enabled idle timer at the start";
    SetShellIdleTimerDisabled(true);
    EXPECT_FALSE(savingAfterIdling()) << "the idle timer disabled";
    SetShellIdleTimerDisabled(false);
    EXPECT_TRUE(savingAfterIdling()) << "the idle timer enabled again";
    XForceScreenSaver(x, ScreenSaverReset);
    XCloseDisplay(x);
    dlclose(library);
#else
    GTEST_SKIP() << "built without the X screen saver extension's header (libxss-dev)";
#endif
}

// A window manager iconifies a window by unmapping it, and may maximize it (or give it back its
// size) while it stays iconified, changing its state property and its size as it does: the
// application stays in the background until the window is mapped again.
TEST_F(OwnWindowTest, AnIconifiedWindowMaximizedStaysInTheBackgroundUntilItIsShown)
{
    ASSERT_NO_FATAL_FAILURE(Open("iconic"));
    ShellWindow& window = m_Window;
    std::string found;
    ASSERT_EQ(m_Server.Xdotool({"search", "--sync", "--name", "^iconic$"}, &found), 0);
    const Window id = std::stoul(found.substr(0, found.find('\n')));
    Display* x = XOpenDisplay(m_Server.Display().c_str());
    ASSERT_NE(x, nullptr);
    // Polls as the frames do until `done` holds for a poll's input (at most 3 s); the shown
    // states the polls reported, in order.
    std::vector<bool> shown;
    const auto pollUntil = [&](auto done)
    {
        for (const auto until = std::chrono::steady_clock::now() + 3s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(window.PollInput(input));
            if (input.shown.has_value())
                shown.push_back(*input.shown);
            if (done(input))
                return true;
        }
        return false;
    };
    XUnmapWindow(x, id);
    XSync(x, False);
    ASSERT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.shown == false; }));

    shown.clear();
    const Atom state[] = {XInternAtom(x, "_NET_WM_STATE_HIDDEN", False),
                          XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                          XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    XChangeProperty(x, id, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), int(std::size(state)));
    XResizeWindow(x, id, 300, 200);
    XSync(x, False);
    EXPECT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.resized && input.width == 300; }));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 0) << "maximized while iconified";

    XMapWindow(x, id);
    XSync(x, False);
    EXPECT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.shown == true; }))
        << "mapped again";
    XCloseDisplay(x);
}

// The window resized under a pointer that stays still (the window manager maximizes it, or
// another program sizes it): the hover follows the window, so that the button the pointer was
// over before is not shown hovered where the pointer no longer is.
TEST_F(OwnWindowTest, AResizedWindowHoversThePointerWhereItIsNow)
{
    ASSERT_NO_FATAL_FAILURE(Open("hover"));
    ShellWindow& window = m_Window;
    std::string found;
    ASSERT_EQ(m_Server.Xdotool({"search", "--sync", "--name", "^hover$"}, &found), 0);
    const std::string id = found.substr(0, found.find('\n'));
    // Polls as the frames do until `done` holds for a poll's input (at most 3 s); that input.
    ShellWindowInput last;
    const auto pollUntil = [&](auto done)
    {
        for (const auto until = std::chrono::steady_clock::now() + 3s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(window.PollInput(input));
            if (done(input))
            {
                last = input;
                return true;
            }
        }
        return false;
    };
    ASSERT_EQ(m_Server.Xdotool({"mousemove", "--window", id, "20", "10"}), 0);
    ASSERT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.hovered; }));
    EXPECT_EQ(last.hover, Vector2f(20, 38)); // 48 high

    const struct
    {
        const char* width;
        const char* height;
        Vector2f hover;
    } sizes[] = {
        {"200", "100", Vector2f(20, 90)}, {"10", "100", Vector2f(-1, -1)}, {"64", "48", Vector2f(20, 38)}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.width);
        ASSERT_EQ(m_Server.Xdotool({"windowsize", "--sync", id, size.width, size.height}), 0);
        ASSERT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.resized; }));
        EXPECT_TRUE(last.hovered);
        EXPECT_EQ(last.hover, size.hover);
    }

    // Moved alone (a restored window goes back to its place in a poll after its size): the
    // pointer stands 10 to the left of and 5 above where it stood in the window.
    std::string place;
    ASSERT_EQ(m_Server.Xdotool({"getwindowgeometry", "--shell", id}, &place), 0);
    const auto field = [&place](const std::string& name)
    { return std::stoi(place.substr(place.find(name + "=") + name.size() + 1)); };
    const int x = field("X"), y = field("Y");
    ASSERT_EQ(m_Server.Xdotool({"windowmove", "--sync", id, std::to_string(x + 10), std::to_string(y + 5)}),
              0);
    ASSERT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.hovered; }));
    EXPECT_EQ(last.hover, Vector2f(10, 43));

    // The pointer moved by another program (its motion hovers the new place), then the window
    // resized under it: the hover stays where the pointer now is, not where it stood before.
    ASSERT_EQ(m_Server.Xdotool({"mousemove", "--window", id, "40", "30"}), 0);
    ASSERT_TRUE(pollUntil([](const ShellWindowInput& input)
                          { return input.hovered && input.hover == Vector2f(40, 18); }));
    for (const auto& [width, height, hover] :
         {std::tuple{"200", "100", Vector2f(40, 70)}, std::tuple{"64", "48", Vector2f(40, 18)}})
    {
        SCOPED_TRACE(width);
        ASSERT_EQ(m_Server.Xdotool({"windowsize", "--sync", id, width, height}), 0);
        ASSERT_TRUE(pollUntil([](const ShellWindowInput& input) { return input.resized; }));
        EXPECT_TRUE(last.hovered);
        EXPECT_EQ(last.hover, hover);
    }
}

// Another program destroys the window, and its unmapping is read before SDL notes the window
// hidden (as under a window manager, which reparents it): the window still closes at once.
// Before, SDL's hide step on the way out waited for an unmapping that never came: a close still
// waiting after 10 s ends the test program.
TEST_F(OwnWindowTest, AWindowAnotherProgramDestroyedClosesAtOnceThoughItsUnmappingWasRead)
{
    ASSERT_NO_FATAL_FAILURE(Open("destroyed"));
    const std::string id = FindWindow("destroyed");
    ASSERT_FALSE(id.empty());
    SDL_Window* window = nullptr;
    for (Uint32 number = 1; number < 10000 && window == nullptr; ++number)
        if (SDL_Window* found = SDL_GetWindowFromID(number);
            found != nullptr && std::string(SDL_GetWindowTitle(found)) == "destroyed")
            window = found;
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;

    ASSERT_EQ(m_Server.Xdotool({"windowclose", id}), 0);
    // The unmapping and the destruction reach the window's connection; the unmapping is taken
    // from it before SDL reads it.
    XSync(display, False);
    XEvent unmapped;
    ASSERT_TRUE(XCheckTypedWindowEvent(display, xWindow, UnmapNotify, &unmapped));

    std::atomic<bool> closed{false};
    std::thread watchdog(
        [&]
        {
            for (const auto until = std::chrono::steady_clock::now() + 10s;
                 !closed && std::chrono::steady_clock::now() < until;)
                std::this_thread::sleep_for(10ms);
            if (!closed)
            {
                std::fprintf(stderr, "the destroyed window's close still waits after 10 s\n");
                m_Server.Stop();
                std::_Exit(1);
            }
        });
    const auto began = std::chrono::steady_clock::now();
    m_Window.Close();
    closed = true;
    watchdog.join();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
}

// A person's keyboard on the shell's own window: keys pressed by where they stand on the
// keyboard (their key codes, as the US layout names them), under the layouts the X server is set
// to (setxkbmap; the test is skipped where it is not installed).
class KeyboardLayoutTest : public OwnWindowTest
{
protected:
    using FakeKeyEvent = int (*)(Display*, unsigned int, int, unsigned long);

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OwnWindowTest::SetUp());
        if (!SetLayout({"us"}))
            GTEST_SKIP() << "setxkbmap is not installed (Debian's x11-xkb-utils has it)";
        m_Xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (m_Xtst != nullptr)
            m_FakeKey = reinterpret_cast<FakeKeyEvent>(dlsym(m_Xtst, "XTestFakeKeyEvent"));
        if (m_FakeKey == nullptr)
            GTEST_SKIP() << "the X test extension's library (libXtst) is not installed";
        m_X = XOpenDisplay(m_Server.Display().c_str());
        ASSERT_NE(m_X, nullptr);
        // The window's input method composes dead keys from the compose table of the locale it
        // opens under, and a legacy locale's (GB18030's, EUC-JP's) has none: the layouts' cases
        // are those of a UTF-8 locale, whatever locale the tests run under.
        m_Locale.emplace("LC_ALL", "C.UTF-8");
        ASSERT_NO_FATAL_FAILURE(Open("keys"));
        std::string found;
        ASSERT_EQ(m_Server.Xdotool({"search", "--sync", "--name", "^keys$"}, &found), 0);
        XSetInputFocus(m_X, std::stoul(found.substr(0, found.find('\n'))), RevertToParent, CurrentTime);
        XSync(m_X, False);
        (void)Poll(200ms);
    }
    void TearDown() override
    {
        if (m_X != nullptr)
            XCloseDisplay(m_X);
        if (m_Xtst != nullptr)
            dlclose(m_Xtst);
        OwnWindowTest::TearDown();
    }

    bool SetLayout(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"setxkbmap", "-display", m_Server.Display(), "-option", ""};
        command.insert(command.end(), arguments.begin(), arguments.end());
        XTesting::ChildProcess tool = XTesting::StartChild(command, {});
        if (tool.pid < 0)
            return false;
        std::string said;
        XTesting::ReadToEnd(tool.output, said);
        close(tool.output);
        return XTesting::WaitForExit(tool.pid) == 0;
    }
    // The key code of the key that types `symbol` on a US keyboard.
    KeyCode UsKey(KeySym symbol) { return m_UsKeys.at(symbol); }
    void RecordUsKeys()
    {
        for (KeySym symbol : {XK_a, XK_e, XK_q, XK_y, XK_z, XK_1, XK_2, XK_grave, XK_apostrophe, XK_space,
                              XK_Shift_L, XK_Alt_L, XK_Caps_Lock, XK_Num_Lock, XK_KP_End, XK_KP_Enter,
                              XK_Return, XK_BackSpace, XK_Escape})
            m_UsKeys[symbol] = XKeysymToKeycode(m_X, symbol);
        // AltGr: the right Alt key, on the US layout just another Alt.
        m_UsKeys[XK_Alt_R] = XKeysymToKeycode(m_X, XK_Alt_R);
    }
    // Presses the keys together (the first held while the next goes down) and lets them go.
    void Press(const std::vector<KeySym>& usKeys)
    {
        for (KeySym key : usKeys)
            m_FakeKey(m_X, UsKey(key), True, CurrentTime);
        for (auto key = usKeys.rbegin(); key != usKeys.rend(); ++key)
            m_FakeKey(m_X, UsKey(*key), False, CurrentTime);
        XSync(m_X, False);
        std::this_thread::sleep_for(20ms);
    }
    bool NumLockOn()
    {
        // The modifier Num Lock sets, and whether the keyboard's state holds it.
        const KeyCode numLock = XKeysymToKeycode(m_X, XK_Num_Lock);
        XModifierKeymap* modifiers = XGetModifierMapping(m_X);
        unsigned int mask = 0;
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i)
            if (modifiers->modifiermap[i] == numLock)
                mask |= 1u << (i / modifiers->max_keypermod);
        XFreeModifiermap(modifiers);
        Window root, child;
        int rootX, rootY, x, y;
        unsigned int state = 0;
        (void)XQueryPointer(m_X, DefaultRootWindow(m_X), &root, &child, &rootX, &rootY, &x, &y, &state);
        return mask != 0 && (state & mask) != 0;
    }
    // What the window's polls bring for a while: typed text, with the keys written as "<BS>",
    // "<RET>", "<BACK>" (the back key's press; its release is left out).
    std::string Poll(std::chrono::milliseconds duration)
    {
        std::string typed;
        for (const auto until = std::chrono::steady_clock::now() + duration;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
        {
            ShellWindowInput input;
            EXPECT_TRUE(m_Window.PollInput(input));
            for (const ShellWindowKey& key : input.keys)
                typed += key.kind == ShellWindowKey::Kind::Text             ? key.text
                         : key.kind == ShellWindowKey::Kind::DeleteBackward ? "<BS>"
                         : key.kind == ShellWindowKey::Kind::Return         ? "<RET>"
                         : key.kind == ShellWindowKey::Kind::BackDown       ? "<BACK>"
                                                                            : "";
            ReportShellWindowInput(input);
        }
        return typed;
    }

    Display* m_X = nullptr;

private:
    void* m_Xtst = nullptr;
    FakeKeyEvent m_FakeKey = nullptr;
    std::map<KeySym, KeyCode> m_UsKeys;
    std::optional<EnvironmentScope> m_Locale;
};

TEST_F(KeyboardLayoutTest, EachLayoutTypesItsOwnCharactersFromTheSameKeys)
{
    RecordUsKeys();
    using Keys = std::vector<std::vector<KeySym>>;
    const struct
    {
        std::vector<std::string> layout;
        Keys keys;
        std::string typed;
    } cases[] = {
        // QWERTZ: Y and Z change places; AltGr gives @ and the euro sign; the key left of 1 is
        // the dead circumflex.
        {{"de"},
         {{XK_y}, {XK_z}, {XK_Shift_L, XK_2}, {XK_Alt_R, XK_q}, {XK_Alt_R, XK_e}, {XK_grave}, {XK_e}},
         "zy\"@€ê"},
        // AZERTY: the digit row gives & and é, with Shift the digits; A stands where Q is.
        {{"fr"}, {{XK_1}, {XK_Shift_L, XK_1}, {XK_2}, {XK_q}}, "&1éa"},
        // Russian, then with Caps Lock.
        {{"ru"}, {{XK_a}, {XK_Caps_Lock}, {XK_a}, {XK_Caps_Lock}, {XK_a}}, "фФф"},
        // The US international keyboard's dead acute, before a letter and before a space.
        {{"us", "-variant", "intl"}, {{XK_apostrophe}, {XK_e}, {XK_apostrophe}, {XK_space}}, "é'"},
        // A layout switch (Alt+Shift) while the window has the focus, and back.
        {{"us,ru", "-option", "grp:alt_shift_toggle"},
         {{XK_a}, {XK_Alt_L, XK_Shift_L}, {XK_a}, {XK_Alt_L, XK_Shift_L}, {XK_a}},
         "aфa"},
        // The keys that are the same everywhere.
        {{"de"}, {{XK_BackSpace}, {XK_Return}, {XK_KP_Enter}, {XK_Escape}}, "<BS><RET><RET><BACK>"},
    };
    ShellKeyboardShow("", ShellKeyboardSettings());
    for (const auto& [layout, keys, typed] : cases)
    {
        ASSERT_TRUE(SetLayout(layout));
        (void)Poll(100ms);
        for (const std::vector<KeySym>& together : keys)
            Press(together);
        EXPECT_EQ(Poll(300ms), typed) << layout[0];
        ShellKeyboardShow("", ShellKeyboardSettings());
    }

    // The keypad's 1 types a 1 with Num Lock on, and is no digit with it off.
    ASSERT_TRUE(SetLayout({"us"}));
    for (const bool on : {true, false})
    {
        if (NumLockOn() != on)
            Press({XK_Num_Lock});
        ASSERT_EQ(NumLockOn(), on);
        Press({XK_KP_End});
        EXPECT_EQ(Poll(300ms), on ? "1" : "") << "Num Lock " << (on ? "on" : "off");
    }
}

// An accent begun with a dead key in one field, which then loses the focus, is not carried into
// the field typed in next.
TEST_F(KeyboardLayoutTest, ADeadKeyLeftPendingStaysWithTheFieldItWasPressedIn)
{
    RecordUsKeys();
    ASSERT_TRUE(SetLayout({"de"}));
    ShellKeyboardShow("", ShellKeyboardSettings());
    (void)Poll(100ms);
    Press({XK_grave}); // the dead circumflex
    EXPECT_EQ(Poll(200ms), "");
    // The field is left (a tap elsewhere) and another one is opened.
    ShellKeyboardHide();
    (void)Poll(100ms);
    ShellKeyboardShow("", ShellKeyboardSettings());
    (void)Poll(100ms);
    Press({XK_e});
    EXPECT_EQ(Poll(300ms), "e");
    // Within one field the dead key still makes its accent.
    Press({XK_grave});
    Press({XK_e});
    EXPECT_EQ(Poll(300ms), "ê");
}
} // namespace
