// Round videos: the recording rule, the key list, the video mode's replays and what it puts
// back when it ends, and the upload's check against the fake game server.
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGame/RoundReply.h"
#include "game/MainGamePanels/RoundVideos.h"
#include "testing/game-scenario/ScenarioServer.h"

#include "game/Net/NetStartup.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct MemoryVideoStore : IVideoStore
{
    bool HasKey(const std::string& key) override { return values.count(key) && !values[key].empty(); }
    std::string GetString(const std::string& key) override { return values[key]; }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    std::map<std::string, std::string> values;
};

struct FakeVideosView : IRoundVideosView
{
    void OpenVideoPanel() override { panelOpen = true; }
    void ShowNewVideoMark(bool shown) override { newVideoMark = shown; }
    bool IsNewVideoMarkShown() const override { return newVideoMark; }
    std::string UploadTitle() const override { return title; }
    void ShowUploadForm(bool shown) override { uploadForm = shown; }
    void ShowTextTip(const std::string& text, float seconds) override { tips.emplace_back(text, seconds); }

    bool panelOpen = false, newVideoMark = true, uploadForm = true;
    std::string title;
    std::vector<std::pair<std::string, float>> tips;
};

class RoundVideosTest : public ::testing::Test
{
protected:
    // The player's record is the running network layer's, fresh for each test.
    StateStepRun m_Net{&RegisterGameNetStartup};

    void SetUp() override
    {
        UserInfo::str_lastUserAccount() = "acct";
        RoundVideosServices services;
        services.throwOutBoard = [this] { m_Calls.push_back("throw"); };
        services.clearBoard = [this] { m_Calls.push_back("clear"); };
        services.showBricks = [this] { m_Calls.push_back("bricks"); };
        services.showLevel = [this] { m_Calls.push_back("level"); };
        services.showScores = [this] { m_Calls.push_back("scores"); };
        // The main game's handler, as a replayed round writes the record.
        services.playRound = [this](const std::string& text)
        {
            m_Calls.push_back("play " + text);
            GameClass::f_brickArray = {9, 9, 9};
            GameClass::int_level = 0;
            UserInfo::str_Game_currentTotalScore() = "777";
            UserInfo::str_Game_lastTotalScore() = "700";
            UserInfo::str_Search_lastTotalScore() = "700";
        };
        m_Videos = std::make_unique<RoundVideos>(m_View, m_Store, std::move(services));
    }
    void TearDown() override { SceneState::Reset(); }
    // A real round's result as the main game's handler holds it: the recording and its key.
    static void HoldRound(const std::string& text, const std::string& key)
    {
        GameClass::str_Game_DataBy102Value = RoundReplies::RecordingValue(text, 638000000000000000);
        GameClass::str_Game_DataBy102Key = key;
    }

    LogCapture m_Log;
    MemoryVideoStore m_Store;
    FakeVideosView m_View;
    std::unique_ptr<RoundVideos> m_Videos;
    std::vector<std::string> m_Calls;
};
} // namespace

TEST_F(RoundVideosTest, LargeGroupsStoreTheRound)
{
    struct Case
    {
        const char* type;
        const char* pieces;
        bool stored;
    };
    const Case cases[] = {
        {"5", "7", true},    {"5", "6", false}, {"21", "15", true},  {"21", "14", false}, {"1", "13", true},
        {"22", "12", false}, {"15", "8", true}, {"99", "40", false}, {"5", "x", false},   {"", "20", false},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        const std::string key = "key" + std::to_string(++round);
        HoldRound("102%round" + std::to_string(round), key);
        m_Videos->VedioData(c.type, c.pieces);
        EXPECT_EQ(m_Store.HasKey(key), c.stored) << c.type << " " << c.pieces;
    }
    EXPECT_EQ(m_Store.values["key1"], "102%round1@638000000000000000");

    // Every listed type at its threshold and one piece short of it.
    const std::pair<const char*, int32_t> thresholds[] = {
        {"1", 13}, {"22", 13}, {"2", 11},  {"13", 11}, {"24", 11}, {"3", 10}, {"14", 10}, {"4", 9},
        {"25", 9}, {"5", 7},   {"11", 14}, {"12", 12}, {"23", 12}, {"15", 8}, {"21", 15},
    };
    for (const auto& [type, needed] : thresholds)
    {
        for (const int32_t pieces : {needed - 1, needed})
        {
            const std::string key = "key" + std::to_string(++round);
            HoldRound("102%round" + std::to_string(round), key);
            m_Videos->VedioData(type, std::to_string(pieces));
            EXPECT_EQ(m_Store.HasKey(key), pieces == needed) << type << " " << pieces;
        }
    }
}

TEST_F(RoundVideosTest, ARoundWithTwoQualifyingGroupsIsStoredOnceAtTheFront)
{
    HoldRound("102%first", "41");
    m_Videos->VedioData("5", "7");
    HoldRound("102%second", "42");
    m_Videos->VedioData("5", "9");
    m_Videos->VedioData("3", "10");
    EXPECT_EQ(m_Videos->VedioKeyList(), (std::vector<std::string>{"42", "41"}));
    EXPECT_EQ(GameClass::str_Game_VedioKey, "42&41&");
    EXPECT_EQ(m_Store.values["acctMyVedioKey"], "42&41&");

    // Two rounds with equal lengths share a key: the later one is not stored.
    HoldRound("102%other", "42");
    m_Videos->VedioData("5", "7");
    EXPECT_EQ(m_Store.values["42"], "102%second@638000000000000000");
    EXPECT_EQ(m_Videos->VedioKeyList().size(), 2u);

    // The next scene start reads the list back.
    RoundVideos next(m_View, m_Store, {});
    next.LoadKeyList();
    EXPECT_EQ(next.VedioKeyList(), (std::vector<std::string>{"42", "41"}));
}

// The list a recording writes back is the account's as stored: not a list left in the process by
// another account or by nothing at all (a new process), and not one that still holds a video
// deleted from the panel since the scene started.
TEST_F(RoundVideosTest, ARecordingKeepsTheAccountsStoredList)
{
    m_Store.values["41"] = "102%first@1";
    m_Store.values["acctMyVedioKey"] = "41&";
    m_Store.values["otherMyVedioKey"] = "77&";
    for (const char* leftInProcess : {"", "77&"})
    {
        GameClass::str_Game_VedioKey = leftInProcess;
        RoundVideos scene(m_View, m_Store, {});
        scene.LoadKeyList();
        HoldRound("102%first", "41"); // the same round again: its key is stored already
        scene.VedioData("5", "7");
        EXPECT_EQ(m_Store.values["acctMyVedioKey"], "41&") << "left: " << leftInProcess;
    }

    m_Store.values["acctMyVedioKey"] = "41&";
    m_Videos->LoadKeyList();
    // The panel deletes video 41 as its row does: the joined list and the store without it.
    GameClass::str_Game_VedioKey.clear();
    m_Store.values["acctMyVedioKey"].clear();
    HoldRound("102%second", "42");
    m_Videos->VedioData("5", "7");
    EXPECT_EQ(m_Store.values["acctMyVedioKey"], "42&");
    EXPECT_EQ(m_Videos->VedioKeyList(), (std::vector<std::string>{"42"}));
}

TEST_F(RoundVideosTest, EndingTheVideoModePutsBackTheBricksTheLevelAndTheRealScores)
{
    GameClass::f_brickArray = {1, 2, 3};
    GameClass::int_level = 2;
    UserInfo::str_Game_currentTotalScore() = "5000";
    UserInfo::str_Game_lastTotalScore() = "4800";
    UserInfo::str_Search_lastTotalScore() = "4800";
    m_Videos->OnBtn_VedioGameClick();
    EXPECT_TRUE(m_View.panelOpen);
    EXPECT_FALSE(m_View.newVideoMark);
    EXPECT_TRUE(m_Videos->isPlayVedio());

    // The replay starts a second later, also in a game left open for a week (where a float clock
    // would no longer take a frame's 0.02 s).
    for (const float openBefore : {0.0f, 7 * 24 * 3600.0f})
    {
        SCOPED_TRACE(openBefore);
        m_Videos->Update(openBefore);
        m_Calls.clear();
        m_Videos->PlayVedio("102%a%b");
        EXPECT_EQ(m_Calls, std::vector<std::string>{"throw"});
        for (int frame = 0; frame < 45; ++frame)
            m_Videos->Update(0.02f);
        EXPECT_EQ(m_Calls.size(), 1u);
        for (int frame = 0; frame < 10; ++frame)
            m_Videos->Update(0.02f);
        EXPECT_EQ(m_Calls, (std::vector<std::string>{"throw", "clear", "play 102%a%b"}));
        EXPECT_EQ(UserInfo::str_Game_currentTotalScore(), "777");
    }
    // A second press of the video button while replaying keeps what the mode started with.
    m_Videos->OnBtn_VedioGameClick();

    GameClass::isShowPlay = true;
    m_Calls.clear();
    m_Videos->CloseVedioPanel();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"clear", "bricks", "level", "scores"}));
    EXPECT_EQ(GameClass::f_brickArray, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(GameClass::int_level, 2);
    EXPECT_EQ(UserInfo::str_Game_currentTotalScore(), "5000");
    EXPECT_EQ(UserInfo::str_Game_lastTotalScore(), "4800");
    EXPECT_EQ(UserInfo::str_Search_lastTotalScore(), "4800");
    EXPECT_FALSE(m_Videos->isPlayVedio());
    EXPECT_FALSE(GameClass::isShowPlay);
}

TEST_F(RoundVideosTest, OnlyATitledCompleteRoundIsUploaded)
{
    ScenarioServer server;
    std::string error;
    ASSERT_TRUE(server.Start(PANEL_SCENARIOS "/video.scenario", "3_TAVO", error,
                             ResponseHandler::GamePanelController_Phone))
        << error;
    std::string complete = "102";
    for (int field = 1; field < 18; ++field)
        complete += "&" + std::to_string(field);
    complete += "@638000000000000000";

    // No title, or one of blanks alone (a public video listed without a title): nothing is sent.
    GameClass::str_Game_UpDataBy102 = complete;
    for (const char* blank : {"", "   ", "\t \n", "\xE3\x80\x80"})
    {
        m_View.title = blank;
        m_Videos->OnBtn_UpClick();
    }
    // Seventeen entries (empty ones do not count): refused.
    m_View.title = "My <best> round";
    GameClass::str_Game_UpDataBy102 = "102&&1&2&3&4&5&6&7&8&9&10&11&12&13&14&15&16";
    m_Videos->OnBtn_UpClick();
    EXPECT_EQ(m_View.tips,
              (std::vector<std::pair<std::string, float>>{{"标题不能为空", 2.0f},
                                                          {"标题不能为空", 2.0f},
                                                          {"标题不能为空", 2.0f},
                                                          {"标题不能为空", 2.0f},
                                                          {"视频格式出错,\n\r请选择其他视频上传", 2.0f}}));

    GameClass::str_Game_UpDataBy102 = complete;
    m_Videos->OnBtn_UpClick();
    ASSERT_TRUE(server.WaitForReceived(184, 1));
    const std::vector<nlohmann::json> uploads = server.Received(184);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], (nlohmann::json{{"VedioTitle", "My <best> round"}, {"VedioCode", complete}}));
    m_Videos->OnBtn_CloseUpLoadingClick();
    EXPECT_FALSE(m_View.uploadForm);
}
