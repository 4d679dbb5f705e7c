// The loudspeaker and lucky card against the fake game server, the broadcast queue and its
// scrolling across the bar, and the bar's fold.
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGamePanels/LoudSpeakerBar.h"
#include "game/MainGamePanels/Tests/MainGameReader.h"
#include "game/Net/LabelText.h"
#include "testing/game-scenario/ScenarioServer.h"

#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct FakeLoudSpeakerView : ILoudSpeakerView
{
    struct Line
    {
        std::string markup;
        bool vip = false;
        float x = 156;      // the template's position
        int32_t starts = 0; // times the line was put at the start of the bar
    };
    void ShowForm(Form which, bool shown) override { forms[which] = shown; }
    std::string InputText() const override { return input; }
    int32_t CreateLine(const std::string& markup, bool vipMark) override
    {
        lines[++lastLine] = Line{markup, vipMark};
        created.push_back(lastLine);
        createdMarkup.push_back(markup);
        return lastLine;
    }
    void DestroyLine(int32_t line) override { lines.erase(line); }
    void MoveLine(int32_t line, float x, float y) override
    {
        EXPECT_EQ(y, 170);
        Line& l = lines.at(line);
        l.starts += x == 156 || (x == 155 && l.x != 156) ? 1 : 0;
        l.x = x;
    }
    float LineX(int32_t line) const override { return lines.at(line).x; }
    float LineWidth(int32_t) const override { return 40; }
    void ShowBar(bool shown) override { bar = shown; }
    bool IsBarShown() const override { return bar; }
    void ShowSlotSprite(bool shown) override { slotSprite = shown; }
    bool IsSlotSpriteShown() const override { return slotSprite; }
    float SliderValue() const override { return slider; }
    void SetSliderValue(float value) override { slider = std::clamp(value, 0.0f, 1.0f); }
    void ShowLinePanel(bool shown) override { linePanel = shown; }
    void SetBarCollider(float sizeX, float centreX) override { collider = {sizeX, centreX}; }

    std::map<Form, bool> forms;
    std::string input;
    std::map<int32_t, Line> lines;
    std::vector<int32_t> created;
    std::vector<std::string> createdMarkup;
    int32_t lastLine = 0;
    bool bar = false, slotSprite = false, linePanel = true;
    float slider = 1;
    std::pair<float, float> collider;
};

class LoudSpeakerBarTest : public ScriptingRuntimeTest
{
protected:
    void SetUp() override
    {
        ScriptingRuntimeTest::SetUp();
        GameClass::str_PropsId = {"1", "2"};
        GameClass::str_PropsPrices = {"5", "8.5"};
        UserInfo::str_UserAccount() = "player1";
        LoudSpeakerServices services;
        services.showTip = [this](const std::string& code) { m_Tips.push_back(code); };
        services.use = [this](const std::string& item, int32_t amount, double price)
        { m_Uses.push_back(item + " " + std::to_string(amount) + " " + std::to_string(price)); };
        m_Bar = std::make_unique<LoudSpeakerBar>(m_View, m_Game, std::move(services));
    }
    void TearDown() override
    {
        SceneState::Reset();
        ScriptingRuntimeTest::TearDown();
    }
    // The main game's loop: the handler's broadcasts, one queued line per pass, the bar's frame.
    void StartServer()
    {
        m_Server.OnMessage = [this](int32_t mainId, const std::string& text) { Read(mainId, text); };
        m_Server.OnFrame = [this](float deltaTime) { Frame(deltaTime); };
        std::string error;
        ASSERT_TRUE(m_Server.Start(PANEL_SCENARIOS "/loudspeaker.scenario", "3_TAVO", error,
                                   ResponseHandler::GamePanelController_Phone))
            << error;
    }
    void Frame(float deltaTime = 0.02f)
    {
        m_Bar->TakeQueuedLine(m_Newbie);
        m_Bar->Update(deltaTime);
    }
    // The main game's handler: the broadcasts' texts into the bar's queue.
    void Read(int32_t mainId, const std::string& text)
    {
        ReadAsMainGame(mainId, text, m_Game, m_Bar->Queue());
    }
    // Frames until the bar has nothing left to show (at most `limit`).
    void RunUntilIdle(int limit = 5000)
    {
        for (int frame = 0; frame < limit && (m_Bar->IsScrolling() || m_Bar->QueuedTexts() > 0); ++frame)
            Frame();
    }

    LogCapture m_Log;
    FakeLoudSpeakerView m_View;
    ScenarioServer m_Server;
    GameClass m_Game{};
    std::unique_ptr<LoudSpeakerBar> m_Bar;
    std::vector<std::string> m_Tips;
    std::vector<std::string> m_Uses;
    bool m_Newbie = false;
};
} // namespace

TEST_F(LoudSpeakerBarTest, ALoudspeakerLineGoesOutAndScrollsBackOnce)
{
    StartServer();
    m_Bar->OnBtn_LoudSpeakerClick();
    EXPECT_TRUE(m_View.forms[ILoudSpeakerView::Form::LoudSpeaker]);
    m_View.input = "hello world";
    m_Bar->OnBtn_LoudSpeakerSureClick();
    EXPECT_FALSE(m_View.forms[ILoudSpeakerView::Form::LoudSpeaker]);
    EXPECT_EQ(m_Uses, std::vector<std::string>{"1 1 5.000000"});
    ASSERT_TRUE(m_Server.RunFramesUntil([&] { return !m_View.created.empty(); }));
    EXPECT_EQ(m_Server.Received(153)[0],
              (nlohmann::json{{"PropsID", "1"}, {"LoudSpeakerInfo", "hello world"}}));
    const int32_t line = m_View.created[0];
    EXPECT_EQ(m_View.lines[line].markup, "[00FF00]hello\u00A0world[-]");
    EXPECT_TRUE(m_View.lines[line].vip);
    EXPECT_TRUE(m_View.bar);
    // Type "0": one run from x 156 until it leaves past -230 - width.
    RunUntilIdle();
    EXPECT_FALSE(m_View.lines.count(line));
    EXPECT_FALSE(m_View.bar);
    EXPECT_FALSE(m_Bar->IsScrolling());
}

TEST_F(LoudSpeakerBarTest, EachLineRunsByItsOwnTypeAndColour)
{
    struct Case
    {
        const char* type;
        int32_t runs;
    };
    for (const Case& c : {Case{"3", 3}, Case{"0", 1}, Case{"1", 1}, Case{"2", 1}})
    {
        m_View.lines.clear();
        m_View.created.clear();
        Read(154, std::string("154%s%ann%hi%FF0000%") + c.type + "%0");
        std::map<int32_t, int32_t> starts;
        for (int frame = 0; frame < 5000 && (m_Bar->IsScrolling() || m_Bar->QueuedTexts() > 0); ++frame)
        {
            Frame();
            for (const auto& [id, l] : m_View.lines)
                starts[id] = l.starts;
        }
        ASSERT_EQ(m_View.created.size(), 1u) << c.type;
        EXPECT_EQ(starts[m_View.created[0]], c.runs) << c.type;
    }
    EXPECT_TRUE(m_View.slotSprite);

    // Two broadcasts before the next pass: each line keeps its own colour, VIP mark and type (a
    // type-"0" line runs once even when a type-"3" broadcast came after it).
    m_View.created.clear();
    m_View.createdMarkup.clear();
    m_View.slotSprite = false;
    Read(154, "154%s%ann%first%FF0000%0%1");
    Read(154, "154%s%bob%second%0000FF%3%0");
    std::map<int32_t, int32_t> starts;
    std::map<int32_t, bool> vip;
    for (int frame = 0; frame < 5000 && (m_Bar->IsScrolling() || m_Bar->QueuedTexts() > 0); ++frame)
    {
        Frame();
        if (frame == 0)
            EXPECT_FALSE(m_View.slotSprite) << "the first line is not of type 3";
        for (const auto& [id, l] : m_View.lines)
        {
            starts[id] = l.starts;
            vip[id] = l.vip;
        }
    }
    ASSERT_EQ(m_View.created.size(), 2u);
    EXPECT_EQ(m_View.lines.size(), 0u);
    EXPECT_EQ(m_View.createdMarkup, (std::vector<std::string>{"[FF0000]first[-]", "[0000FF]second[-]"}));
    EXPECT_TRUE(vip[m_View.created[0]]);
    EXPECT_FALSE(vip[m_View.created[1]]);
    EXPECT_EQ(starts[m_View.created[0]], 1);
    EXPECT_EQ(starts[m_View.created[1]], 3);
    EXPECT_TRUE(m_View.slotSprite);

    // A broadcast lacking the colour, type and VIP flag takes the last one's.
    m_View.createdMarkup.clear();
    Read(154, "154%s%cy%third");
    RunUntilIdle();
    EXPECT_EQ(m_View.createdMarkup, (std::vector<std::string>{"[0000FF]third[-]"}));
}

TEST_F(LoudSpeakerBarTest, QueuedLinesWaitForTheirTurn)
{
    // The player's own type-"2" line waits for the round's settlement.
    Read(154, "154%s%player1%mine%FF0000%2%0");
    Frame();
    EXPECT_TRUE(m_View.created.empty());
    m_Bar->OnRoundSettled();
    // The newbie guide holds every line.
    m_Newbie = true;
    Frame();
    EXPECT_TRUE(m_View.created.empty());
    m_Newbie = false;
    Frame();
    EXPECT_EQ(m_View.created.size(), 1u);
    // A short broadcast queues its text but raises nothing.
    GameClass otherGame{};
    LoudSpeakerBar other(m_View, otherGame, {});
    ReadAsMainGame(154, "154%s%ann%short", otherGame, other.Queue());
    EXPECT_EQ(other.QueuedTexts(), 1u);
    EXPECT_FALSE(other.IsLoudSpeaker());
}

// An empty line, or one of blanks alone (which would scroll by as an empty bar), spends no
// loudspeaker: each is refused with the empty line's tip, the form left open.
TEST_F(LoudSpeakerBarTest, AnEmptyLineIsNeverSentAndTheLuckyCardIs)
{
    StartServer();
    m_Bar->OnBtn_LoudSpeakerClick();
    for (const char* blank :
         {"", " ", "   ", "\t \t", "\n", " \r\n ", "\xE3\x80\x80\xE3\x80\x80", " \xE3\x80\x80 "})
    {
        m_Tips.clear();
        m_View.input = blank;
        m_Bar->OnBtn_LoudSpeakerSureClick();
        EXPECT_EQ(m_Tips, std::vector<std::string>{"28"}) << '"' << blank << '"';
        EXPECT_TRUE(m_View.forms[ILoudSpeakerView::Form::LoudSpeaker]);
    }
    m_Bar->OnBtn_LuckyClick();
    m_Bar->OnBtn_LuckySureClick();
    EXPECT_FALSE(m_View.forms[ILoudSpeakerView::Form::Lucky]);
    ASSERT_TRUE(m_Server.WaitForReceived(153, 1));
    const std::vector<nlohmann::json> uses = m_Server.Received(153);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0], (nlohmann::json{{"PropsID", "2"}}));
    EXPECT_EQ(m_Uses, std::vector<std::string>{"2 1 8.500000"});
}

TEST_F(LoudSpeakerBarTest, PlayerTextCannotBreakOutOfItsColour)
{
    struct Case
    {
        const char* colour;
        const char* text;
        const char* markup;
    };
    const Case cases[] = {
        {"00ff00", "hi", "[00ff00]hi[-]"},
        // A tag in the text is broken by a zero-width space after its bracket.
        {"00FF00", "[FF0000]red[-][b]",
         "[00FF00][\xE2\x80\x8B"
         "FF0000]red[\xE2\x80\x8B-][\xE2\x80\x8B"
         "b][-]"},
        // A colour that is not six hex digits is white.
        {"FF0000]x[", "hi", "[FFFFFF]hi[-]"},
        {"FFF", "hi", "[FFFFFF]hi[-]"},
        {"GG0000", "hi", "[FFFFFF]hi[-]"},
        {"", "hi", "[FFFFFF]hi[-]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelText::Coloured(c.colour, c.text), c.markup) << c.colour << " " << c.text;
    EXPECT_EQ(LoudSpeakerBar::BarText("a b\nc"), "a\u00A0b\u00A0c");
}

TEST_F(LoudSpeakerBarTest, TheBarFoldsAndUnfoldsAndIgnoresTouchesWhileMoving)
{
    m_Bar->OnLoudSpeakerBgClick();
    EXPECT_FALSE(m_View.linePanel);
    EXPECT_EQ(m_View.collider, (std::pair<float, float>{60, 30}));
    EXPECT_LT(m_View.slider, 1);
    m_Bar->Update(0.02f);
    const float moving = m_View.slider;
    EXPECT_GT(moving, 0.02f);
    // Touching it while it moves does nothing.
    m_Bar->OnLoudSpeakerBgClick();
    EXPECT_EQ(m_View.collider, (std::pair<float, float>{60, 30}));
    for (int frame = 0; frame < 10; ++frame)
        m_Bar->Update(0.02f);
    EXPECT_LE(m_View.slider, 0.02f);

    m_Bar->OnLoudSpeakerBgClick();
    EXPECT_EQ(m_View.collider, (std::pair<float, float>{366, 183}));
    EXPECT_FALSE(m_View.linePanel);
    for (int frame = 0; frame < 10; ++frame)
        m_Bar->Update(0.02f);
    EXPECT_GE(m_View.slider, 1);
    EXPECT_TRUE(m_View.linePanel);
}
