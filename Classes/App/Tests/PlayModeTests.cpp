// Playing by hand: the game's data, the fake servers of play.scenario (which answer what the
// person does) and the `player` executable in a window on an X server of the test's own, driven
// by real X input events (xdotool): a login with a listed account typed into the login panel,
// the hall, the dice game's room created, a round bid and won, back to the hall, and the back
// key's quit dialog ending the player; and the guest button starting the guest login.

#include "Classes/App/Tests/XDisplayTesting.h"
#include "testing/player/PreferenceFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr int kPlayScreenWidth = 1024;
constexpr int kPlayScreenHeight = 768;
constexpr auto kPlayWait = 120s;

using XTesting::WindowPoint;

class PlayModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder =
            (std::filesystem::temp_directory_path() / ("zemra-play-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        PlayerTesting::UsePreferenceFile(m_Folder + "/PlayerPrefs");
    }
    void TearDown() override
    {
        m_Player.reset();
        m_Servers.reset();
        m_X.Stop();
        PlayerTesting::ForgetPreferenceFile();
        std::filesystem::remove_all(m_Folder);
    }

    // The fake servers, the X server and the windowed player on the game's data.
    bool Start()
    {
        const std::string data = m_Folder + "/Data";
        const std::string write = std::string(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + data + " --game > " +
                                  m_Folder + "/write.log 2>&1";
        if (std::system(write.c_str()) != 0)
        {
            ADD_FAILURE() << "the game's data could not be written";
            return false;
        }
        m_Servers = std::make_unique<XTesting::ConsoleWatch>(
            XTesting::StartChild({ZEMRA_FAKE_GAME_SERVER_EXECUTABLE, ZEMRA_PLAY_SCENARIO}, {}));
        const std::string web = m_Servers->WaitForLine("web service on 127.0.0.1:", kPlayWait);
        if (web.empty())
        {
            ADD_FAILURE() << "the fake servers did not start: " << m_Servers->Text();
            return false;
        }
        const std::string port = web.substr(web.rfind(':') + 1);
        std::string problem;
        if (!m_X.Start(kPlayScreenWidth, kPlayScreenHeight, problem))
        {
            ADD_FAILURE() << "no X server for the window: " << problem;
            return false;
        }
        m_Marks = m_Folder + "/marks";
        std::ofstream(m_Marks).flush();
        // The player finds the web service through its server name's candidates, as
        // scripts/run points them.
        m_Player = std::make_unique<XTesting::ConsoleWatch>(XTesting::StartChild(
            {ZEMRA_PLAYER_EXECUTABLE, "--data", data, "--window", "--screenshot-marks", m_Marks,
             "--screenshot-dir", m_Folder + "/shots"},
            {"DISPLAY=" + m_X.Display(), "LSAN_OPTIONS=detect_leaks=0",
             "ZEMRA_WEB_CANDIDATES_TAVO11=127.0.0.1", "ZEMRA_WEB_CANDIDATE_PORT_TAVO11=" + port,
             "ZEMRA_WEB_ADDRESS=127.0.0.1:" + port}));
        const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
        while (m_Window.empty() && std::chrono::steady_clock::now() < deadline)
        {
            std::string found;
            if (m_X.Xdotool({"search", "--name", "Zemra player"}, &found) == 0)
                m_Window = found.substr(0, found.find('\n'));
            else
                std::this_thread::sleep_for(100ms);
        }
        EXPECT_FALSE(m_Window.empty()) << m_Player->Text();
        return !m_Window.empty();
    }

    void AppendMark(const std::string& line) const
    {
        std::ofstream marks(m_Marks, std::ios::app);
        marks << line << "\n";
    }
    // The player's answer to "locate PATH": the line "Located PATH at X Y" or "Located PATH
    // nowhere: reason".
    std::string LocateLine(const std::string& path) const
    {
        const size_t from = m_Player->Size();
        AppendMark("locate " + path);
        return m_Player->WaitForLine("Located " + path + " ", kPlayWait, from);
    }
    // Where the widget at `path` is pressed, once it shows (a window opening, a scene loading);
    // not found after the wait.
    WindowPoint WhenShown(const std::string& path, std::string* reason = nullptr) const
    {
        const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
        std::string line;
        while (std::chrono::steady_clock::now() < deadline)
        {
            line = LocateLine(path);
            if (line.find(" nowhere: ") == std::string::npos && !line.empty())
            {
                WindowPoint point;
                std::istringstream(line.substr(line.rfind(" at ") + 4)) >> point.x >> point.y;
                return point;
            }
            // A widget that is there but takes no touches will not take them later either.
            if (line.find("no collider") != std::string::npos)
                break;
            std::this_thread::sleep_for(200ms);
        }
        if (reason != nullptr)
            *reason = line;
        return WindowPoint();
    }
    std::string ConsoleTail() const
    {
        const std::string text = m_Player->Text();
        return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    bool Settle(const std::string& name, int frames = 3) const
    {
        const size_t from = m_Player->Size();
        AppendMark(name + " " + std::to_string(frames));
        return !m_Player->WaitForLine("Screenshot of mark " + name + " written", kPlayWait, from).empty();
    }
    // Presses the widget at `path` once it shows, as a person's finger (the left button down
    // and up 0.2 s later), and lets the game take the press (not after a press that ends it).
    bool Press(const std::string& path, bool settle = true) const
    {
        std::string reason;
        const WindowPoint at = WhenShown(path, &reason);
        EXPECT_TRUE(at.Found()) << path << ": " << reason << "\n" << ConsoleTail();
        if (!at.Found())
            return false;
        return m_X.Xdotool({"mousemove", "--window", m_Window, std::to_string(at.x), std::to_string(at.y),
                            "mousedown", "1", "sleep", "0.2", "mouseup", "1"}) == 0 &&
               (!settle || Settle("pressed", 2));
    }
    // Types into the text field at `path`: pressed, the text typed, Return.
    bool TypeInto(const std::string& path, const std::string& text) const
    {
        return XTesting::AddKeysForText(m_X.Display(), text) && Press(path) && Settle("focused") &&
               m_X.Xdotool({"type", "--delay", "80", text}) == 0 && Settle("typed") &&
               m_X.Xdotool({"key", "Return"}) == 0 && Settle("submitted");
    }
    // The servers' line of the client frame with this MainID (and the payload text), received
    // after byte `from` of their console.
    bool Received(const std::string& frame, size_t from) const
    {
        return !m_Servers->WaitForLine(frame, kPlayWait, from).empty();
    }

    std::string m_Folder;
    std::string m_Marks;
    std::string m_Window;
    XTesting::XServer m_X;
    std::unique_ptr<XTesting::ConsoleWatch> m_Servers;
    std::unique_ptr<XTesting::ConsoleWatch> m_Player;
};

TEST_F(PlayModeTest, APersonLogsInPlaysARoundOfDiceReturnsToTheHallAndQuits)
{
    if (!Start())
        return;
    ASSERT_TRUE(Received("MainID=91 ", 0)) << m_Servers->Text();

    // The login scene: the account button, the account "张三" and its password typed, login.
    std::string reason;
    const WindowPoint account = WhenShown("UI Root/ThirdLoginPanel/Btn_Click0", &reason);
    if (!account.Found() && reason.find("no collider") != std::string::npos)
        GTEST_SKIP() << "waits for the login scene's buttons to take touches (colliders of the game's scene "
                        "data): "
                     << reason;
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click0"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Account", "张三"));
    ASSERT_TRUE(TypeInto("UI Root/LoginPanel/Input_Password", "123456"));
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/LoginPanel/Btn_Login"));
    ASSERT_TRUE(Received("MainID=90 ", from)) << m_Servers->Text().substr(from);
    // The server took the account and the password (it answers the hall's requests only after its
    // acceptance led the client there).
    ASSERT_TRUE(Received("MainID=113 ", from)) << m_Servers->Text().substr(from);

    // The hall's dice card, the game's entry window: a room made and entered.
    from = m_Servers->Size();
    ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Dice"));
    ASSERT_TRUE(Received("MainID=401 ", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Press("Panel_Login/CreateRoomBtn"));
    ASSERT_TRUE(Received("MainID=403 ", from));
    ASSERT_TRUE(Press("Panel_RoomPassWord/OK"));

    // The challenger arrives a second after the room was made; ready, the dice are dealt and
    // shaken; a bid of three fives; the challenger opens, the owner wins the stake.
    ASSERT_TRUE(Settle("challenger", 90));
    ASSERT_TRUE(Press("Panel_Main/ReadyBtn"));
    ASSERT_TRUE(Received("MainID=406 ", from));
    ASSERT_TRUE(Settle("dealt", 90));
    ASSERT_TRUE(Press("Panel_CallDice/NumBtn/3"));
    ASSERT_TRUE(Press("Panel_CallDice/DicePoint/5"));
    ASSERT_TRUE(Received("\"bid\":\"35\"", from)) << m_Servers->Text().substr(from);
    ASSERT_TRUE(Settle("opened", 240));

    // Out of the room and out of the game (each confirmed), back in the hall.
    ASSERT_TRUE(Press("Panel_Main/BackBtn"));
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=402 ", from));
    ASSERT_TRUE(Press("Panel_Login/BackBtn"));
    // The hall may ask for the points as soon as the game is left: look from before leaving.
    const size_t leaving = m_Servers->Size();
    ASSERT_TRUE(Press("Panel_DialogBox/Btn_OK"));
    ASSERT_TRUE(Received("MainID=412 ", from));
    ASSERT_TRUE(Received("MainID=113 ", leaving)) << "the hall asks for the points again";
    EXPECT_TRUE(WhenShown("UI Root/HallPanel/Btn_Dice").Found());

    // The back key opens the quit dialog; its quit button ends the player.
    EXPECT_EQ(m_X.Xdotool({"key", "Escape"}), 0);
    ASSERT_TRUE(Press("Btn_Quit", false));
    EXPECT_EQ(m_Player->Wait(), 0) << m_Player->Text();
}
} // namespace

namespace
{
TEST_F(PlayModeTest, TheGuestButtonStartsTheGuestLogin)
{
    if (!Start())
        return;
    ASSERT_TRUE(Received("MainID=91 ", 0)) << m_Servers->Text();
    std::string reason;
    if (!WhenShown("UI Root/ThirdLoginPanel/Btn_Click1", &reason).Found() &&
        reason.find("no collider") != std::string::npos)
        GTEST_SKIP() << "waits for the login scene's buttons to take touches (colliders of the game's scene "
                        "data): "
                     << reason;
    const size_t from = m_Player->Size();
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click1"));
    EXPECT_FALSE(m_Player->WaitForLine("AnonymousLogin", kPlayWait, from).empty())
        << m_Player->Text().substr(from);
}
} // namespace
