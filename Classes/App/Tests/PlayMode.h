#pragma once
// Playing by hand, as a test: the game's data, the fake servers of a scenario (play.scenario by
// default, which answers what the person does) and the `player` executable in a window on an X
// server of the test's own, driven by real X input events (xdotool) at a person's pace: a pause
// before every press and every typed text (ZEMRA_PLAY_PACE_MS, 1000 ms unless set). What the
// screen shows is read back through the player's marks file ("locate PATH", "describe PATH") and
// its screenshots; what the game sent through the fake servers' console.

#include "Classes/App/Tests/XDisplayTesting.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PlayTesting
{
using namespace std::chrono_literals;

constexpr int kPlayScreenWidth = 1024;
constexpr int kPlayScreenHeight = 768;
constexpr auto kPlayWait = 120s;

using XTesting::WindowPoint;

// A person's pause before each action, in milliseconds.
inline int PaceMilliseconds()
{
    const char* set = std::getenv("ZEMRA_PLAY_PACE_MS");
    return set != nullptr && *set != '\0' ? std::atoi(set) : 1000;
}

class PlayModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = (std::filesystem::temp_directory_path() /
                    ("zemra-play-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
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
        // ZEMRA_PLAY_KEEP keeps the run's folder (its screenshots in shots/) for looking at.
        if (std::getenv("ZEMRA_PLAY_KEEP") != nullptr)
            std::printf("play folder kept: %s\n", m_Folder.c_str());
        else
            std::filesystem::remove_all(m_Folder);
    }

    // The game's data, written once for the tests of this process (the player only reads it)
    // and removed at its end; empty when it could not be written (the writer's log then stays, in
    // the folder beside it).
    static const std::string& GameData()
    {
        struct Written
        {
            std::filesystem::path top =
                std::filesystem::temp_directory_path() / ("zemra-play-data-" + std::to_string(getpid()));
            std::string data;
            Written()
            {
                std::filesystem::remove_all(top);
                std::filesystem::create_directories(top);
                const std::string folder = (top / "Data").string();
                const std::string write = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(folder) +
                                          " --game > " + ShellWord((top / "write.log").string()) + " 2>&1";
                if (std::system(write.c_str()) == 0)
                    data = folder;
            }
            Written(const Written&) = delete;
            Written& operator=(const Written&) = delete;
            ~Written()
            {
                if (!data.empty())
                    std::filesystem::remove_all(top);
            }
        };
        static const Written written;
        return written.data;
    }

    // The fake servers of `scenario`, the X server of the size and the windowed player on the
    // game's data, its window found.
    bool Start(const std::string& scenario = ZEMRA_PLAY_SCENARIO, int width = kPlayScreenWidth,
               int height = kPlayScreenHeight)
    {
        const std::string& data = GameData();
        if (data.empty())
        {
            ADD_FAILURE() << "the game's data could not be written";
            return false;
        }
        m_Servers = std::make_unique<XTesting::ConsoleWatch>(
            XTesting::StartChild({ZEMRA_FAKE_GAME_SERVER_EXECUTABLE, scenario}, {}));
        const std::string web = m_Servers->WaitForLine("web service on 127.0.0.1:", kPlayWait);
        if (web.empty())
        {
            ADD_FAILURE() << "the fake servers did not start: " << m_Servers->Text();
            return false;
        }
        const std::string port = web.substr(web.rfind(':') + 1);
        m_Marks = m_Folder + "/marks";
        std::ofstream(m_Marks).flush();
        // A window that never shows, or that the player could not open, while the player runs
        // on, is the X side's trouble: the player and its X server start once more, after what
        // was seen is told. A player that ended fails the test.
        for (int attempt = 1;; ++attempt)
        {
            std::string problem;
            if (!m_X.Start(width, height, problem, m_Folder + "/xvfb.log"))
            {
                ADD_FAILURE() << "no X server for the window: " << problem;
                return false;
            }
            // The player finds the web service through its server name's candidates, as
            // scripts/run points them.
            m_Player = std::make_unique<XTesting::ConsoleWatch>(XTesting::StartChild(
                {ZEMRA_PLAYER_EXECUTABLE, "--data", data, "--window", "--screenshot-marks", m_Marks,
                 "--screenshot-dir", m_Folder + "/shots"},
                {"DISPLAY=" + m_X.Display(), "LSAN_OPTIONS=detect_leaks=0",
                 "ZEMRA_WEB_CANDIDATES_TAVO11=127.0.0.1", "ZEMRA_WEB_CANDIDATE_PORT_TAVO11=" + port,
                 "ZEMRA_WEB_ADDRESS=127.0.0.1:" + port}));
            m_Window = XTesting::FindPlayerWindow(m_X, *m_Player, kPlayWait / 2, problem);
            if (!m_Window.empty())
                return true;
            if (m_Player->Ended() || attempt == 2)
            {
                ADD_FAILURE() << problem;
                return false;
            }
            std::printf("the player's window did not show; starting X and the player again: %s\n",
                        problem.c_str());
            m_Player.reset();
            m_X.Stop();
        }
    }

    // A person looks before acting.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(PaceMilliseconds())); }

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
    WindowPoint WhenShown(const std::string& path, std::string* reason = nullptr,
                          std::chrono::milliseconds wait = kPlayWait) const
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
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
    // What the widget at `path` shows now: "shown | TEXT | TEXT ..." (the texts of the labels
    // drawn at and below it) or "hidden".
    std::string Describe(const std::string& path) const
    {
        const size_t from = m_Player->Size();
        AppendMark("describe " + path);
        const std::string line = m_Player->WaitForLine("Described " + path + ": ", kPlayWait, from);
        const std::string prefix = "Described " + path + ": ";
        const size_t at = line.find(prefix);
        return at == std::string::npos ? std::string() : line.substr(at + prefix.size());
    }
    // Waits until the widget at `path` is shown with `text` among its drawn texts (any text when
    // empty); false after the wait.
    bool ShowsText(const std::string& path, const std::string& text = "",
                   std::chrono::milliseconds wait = kPlayWait) const
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const std::string seen = Describe(path);
            if (seen.rfind("shown", 0) == 0 && seen.find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }
    // Waits until no active object is at `path`; false after the wait.
    bool Hidden(const std::string& path, std::chrono::milliseconds wait = kPlayWait) const
    {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Describe(path) == "hidden")
                return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }
    std::string ConsoleTail() const
    {
        const std::string text = m_Player->Text();
        return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    // A screenshot "NAME.png" of the player's frame `frames` frames on, once written.
    bool Settle(const std::string& name, int frames = 3) const
    {
        const size_t from = m_Player->Size();
        AppendMark(name + " " + std::to_string(frames));
        return !m_Player->WaitForLine("Screenshot of mark " + name + " written", kPlayWait, from).empty();
    }
    std::string ShotPath(const std::string& name) const { return m_Folder + "/shots/" + name + ".png"; }
    // Presses the widget at `path` once it shows, as a person's finger after a look (a pause,
    // then the widget found again and the left button down and up 0.2 s later), and lets the
    // game take the press (not after a press that ends it).
    bool Press(const std::string& path, bool settle = true) const
    {
        std::string reason;
        WindowPoint at = WhenShown(path, &reason);
        if (at.Found())
        {
            // Aimed after the look: a widget that was still moving in is pressed where it is.
            Pause();
            at = WhenShown(path, &reason);
        }
        EXPECT_TRUE(at.Found()) << path << ": " << reason << "\n" << ConsoleTail();
        if (!at.Found())
            return false;
        std::string said;
        if (m_X.Xdotool({"mousemove", "--window", m_Window, std::to_string(at.x), std::to_string(at.y),
                         "mousedown", "1", "sleep", "0.2", "mouseup", "1"},
                        &said) != 0)
        {
            ADD_FAILURE() << path << ": xdotool failed: " << said;
            return false;
        }
        const bool settled = !settle || Settle("pressed", 2);
        EXPECT_TRUE(settled) << path << ": no frame after the press\n" << ConsoleTail();
        return settled;
    }
    // Drags the widget at `path` by (dx, dy) window pixels as a finger does: down on it, moved
    // there in steps over half a second, held there for two frames, up.
    bool Drag(const std::string& path, int dx, int dy) const
    {
        std::string reason;
        if (!WhenShown(path, &reason).Found())
        {
            ADD_FAILURE() << path << ": " << reason;
            return false;
        }
        Pause();
        const WindowPoint at = WhenShown(path, &reason);
        std::vector<std::string> steps = {"mousemove",          "--window",  m_Window, std::to_string(at.x),
                                          std::to_string(at.y), "mousedown", "1"};
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i)
            for (const std::string& word :
                 {std::string("sleep"), std::string("0.05"), std::string("mousemove"),
                  std::string("--window"), m_Window, std::to_string(at.x + dx * i / kSteps),
                  std::to_string(at.y + dy * i / kSteps)})
                steps.push_back(word);
        // The finger rests at the end until the game has taken it there (a slow frame would
        // otherwise take the lift with the last move), then lifts.
        return at.Found() && m_X.Xdotool(steps) == 0 && Settle("drag-held", 2) &&
               m_X.Xdotool({"mouseup", "1"}) == 0 && Settle("dragged", 2);
    }
    // A key as a person presses it (after a pause): "Escape", "Return".
    bool Key(const std::string& key) const
    {
        Pause();
        return m_X.Xdotool({"key", key}) == 0 && Settle("key", 2);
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
    // The account button, the account and its password typed, login: true once the server
    // took them and the hall asked for the points.
    bool LogIn(const std::string& account, const std::string& password)
    {
        if (!Received("MainID=91 ", 0))
        {
            ADD_FAILURE() << "no configuration request: " << m_Servers->Text();
            return false;
        }
        if (!Press("UI Root/ThirdLoginPanel/Btn_Click0"))
            return false;
        // Said here: the tests that log in first end quietly on a false answer, and a field
        // that could not be typed (a player that ended on it among others) is a failure.
        const std::pair<const char*, const std::string*> fields[] = {
            {"UI Root/LoginPanel/Input_Account", &account}, {"UI Root/LoginPanel/Input_Password", &password}};
        for (const auto& [field, text] : fields)
            if (!TypeInto(field, *text))
            {
                ADD_FAILURE() << field << ": the text could not be typed\n" << ConsoleTail();
                return false;
            }
        const size_t from = m_Servers->Size();
        if (!Press("UI Root/LoginPanel/Btn_Login"))
            return false;
        EXPECT_TRUE(Received("MainID=90 ", from)) << m_Servers->Text().substr(from);
        const bool hall = Received("MainID=113 ", from);
        EXPECT_TRUE(hall) << m_Servers->Text().substr(from);
        return hall;
    }
    // The hall is on the screen, its buttons taking presses.
    bool InTheHall() const { return WhenShown("UI Root/HallPanel/Btn_Dice").Found(); }
    // No request of the flow went unanswered by the scenario.
    void ExpectEveryRequestAnswered() const
    {
        const std::string text = m_Servers->Text();
        EXPECT_EQ(text.find("unanswered"), std::string::npos) << text;
    }

    std::string m_Folder;
    std::string m_Marks;
    std::string m_Window;
    XTesting::XServer m_X;
    std::unique_ptr<XTesting::ConsoleWatch> m_Servers;
    std::unique_ptr<XTesting::ConsoleWatch> m_Player;
};
} // namespace PlayTesting
