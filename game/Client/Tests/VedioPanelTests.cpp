// The video panel against the fake game server (scenarios/video.scenario): the pages of public
// videos and comments, the end of each list, playing and commenting, the own recordings kept
// in encrypted preferences, closing and opening again, and replies that lack fields.
#include "game/Client/ClientStartup.h"
#include "game/Client/Tests/FakeRowWidgets.h"
#include "game/Client/Tests/VideoServer.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Framework/SaveDate.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/StateStepRun.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
struct FakeVedioView : IVedioView
{
    void SetShown(Part part, bool on) override { shown[part] = on; }
    void SetSharerText(const std::string& text) override { sharer = text; }
    void SetCloseEnabled(bool on) override { closeEnabled = on; }
    std::string CommentInput() override { return input; }
    std::string CommentLabel() override { return comments; }
    void SetCommentLabel(const std::string& text) override { comments = text; }
    void SetCommentTips(const std::string& text) override { tips = text; }
    void ShowReachedBottom(LoadMore which, bool reached) override { bottom[which] = reached; }
    IRowWidgets& NewEntry(List which, const std::string& name) override
    {
        names[which].push_back(name);
        entries[which].push_back(std::make_unique<FakeRowWidgets>());
        return *entries[which].back();
    }
    void LayOut(List which) override { ++layouts[which]; }
    void RewindComments() override {}
    // The entries of a list not yet destroyed.
    size_t Alive(List which)
    {
        size_t alive = 0;
        for (const auto& entry : entries[which])
            alive += entry->destroyed ? 0 : 1;
        return alive;
    }

    std::map<Part, bool> shown;
    std::map<LoadMore, bool> bottom;
    std::map<List, std::vector<std::string>> names;
    std::map<List, std::vector<std::unique_ptr<FakeRowWidgets>>> entries;
    std::map<List, int> layouts;
    std::string sharer, input, comments, tips;
    bool closeEnabled = true;
};

class VedioPanelTest : public FrameworkTest
{
protected:
    // The client as the player starts it: the rows' hooks are its state's, which the player's
    // shutdown ends.
    void RegisterStartup() override
    {
        FrameworkTest::RegisterStartup();
        RegisterClientStartup();
    }
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // After the player's start, which takes the log's observer for itself.
        m_Log.emplace();
        m_Server.emplace();
        ASSERT_TRUE(m_Server->Start());
        UserInfo::str_lastUserAccount() = "acc";
        UserInfo::str_UserNickname() = "Me";
        VedioPanelHooks hooks;
        hooks.showTip = [this](const std::string& code) { m_Tips.push_back(code); };
        hooks.closeVedioPanel = [this] { ++m_Closes; };
        hooks.hideUploadPanel = [this] { ++m_UploadHides; };
        m_Panel = std::make_unique<VedioPanel>(m_View, std::move(hooks));
        m_Panel->Awake();
    }
    void TearDown() override
    {
        m_Panel.reset();
        m_Server.reset();
        m_Log.reset();
        SaveDate::DeleteAll();
        SceneState::Reset();
        FrameworkTest::TearDown();
    }
    bool PollUntil(const std::function<bool()>& done) { return m_Server->PollUntil(done); }
    static void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }
    FakeRowWidgets& Entry(IVedioView::List list, size_t index) { return *m_View.entries[list][index]; }

    std::optional<LogCapture> m_Log;
    std::optional<VideoServer> m_Server;
    FakeVedioView m_View;
    std::unique_ptr<VedioPanel> m_Panel;
    std::vector<std::string> m_Tips;
    int m_Closes = 0;
    int m_UploadHides = 0;
};

using List = IVedioView::List;

TEST_F(VedioPanelTest, OpeningBuildsBothListsAndThePagesRunToTheBottom)
{
    // 14:05:09 on 2 March 2016 as 100-ns ticks since year 1.
    ASSERT_TRUE(SaveDate::SetString("accMyVedioKey", "r1&r2&&r3"));
    ASSERT_TRUE(SaveDate::SetString("r1", "round@635925243090000000@x"));
    ASSERT_TRUE(SaveDate::SetString("r2", "round without time"));
    EXPECT_FALSE(m_View.shown[IVedioView::Part::Panel]);
    m_Panel->InitOpenVedioPanel();
    EXPECT_TRUE(m_View.shown[IVedioView::Part::PublicVedio]);
    EXPECT_FALSE(m_View.shown[IVedioView::Part::MyVedio]);

    EXPECT_EQ(m_View.names[List::MyVedio], (std::vector<std::string>{"1001", "1002", "1003"}));
    EXPECT_EQ(Entry(List::MyVedio, 0).label["Label_Time"], "03月02日 14:05:09");
    EXPECT_EQ(Entry(List::MyVedio, 1).label["Label_Time"], "未知时间");
    // An empty recording keeps the template's time label.
    EXPECT_EQ(Entry(List::MyVedio, 2).label.count("Label_Time"), 0u);
    EXPECT_EQ(m_Panel->MyVedioList[2]->str_DataKey, "r3");

    ASSERT_TRUE(
        PollUntil([&] { return m_View.names[List::PublicVedio].size() == 2 && !m_View.comments.empty(); }));
    EXPECT_EQ(m_Server->Received(), (std::vector<std::string>{R"(182 {"Page":"1"})", R"(187 {"Page":"1"})"}));
    EXPECT_EQ(GameClass::str_VedioID_Group, (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(GameClass::str_VedioPlayTimes_Group, (std::vector<std::string>{"12", "7"}));
    FakeRowWidgets& bob = Entry(List::PublicVedio, 1);
    EXPECT_EQ(bob.label["Label_NickName"], "分享者：Bob");
    EXPECT_EQ(bob.label["Label_Title"], "标题：Big win");
    EXPECT_EQ(bob.label["Label_PlayTime"], "播放次数：7");
    EXPECT_EQ(m_View.comments, "[2cecee]Alice[-][ffea00]:Nice play[-]\n\r[2cecee]Bob[-][ffea00]:Wow[-]\n\r");
    EXPECT_FALSE(m_View.bottom[IVedioView::LoadMore::PublicVedio]);

    // The second page is the last; its entry follows the first page's, its name escaped.
    m_Panel->OnBtn_LoadMorePublicVedioClick();
    ASSERT_TRUE(PollUntil([&] { return m_View.names[List::PublicVedio].size() == 3; }));
    EXPECT_TRUE(m_View.bottom[IVedioView::LoadMore::PublicVedio]);
    EXPECT_EQ(m_View.names[List::PublicVedio].back(), "1003");
    EXPECT_EQ(Entry(List::PublicVedio, 2).label["Label_NickName"], "分享者：[\xE2\x80\x8B"
                                                                   "ff0000]Eve");
    m_Panel->OnBtn_LoadMoreCommentClick();
    ASSERT_TRUE(PollUntil([&] { return m_View.bottom[IVedioView::LoadMore::Comment]; }));
    // A later page leaves the comments shown.
    EXPECT_FALSE(m_View.comments.empty());
}

// A page's entries are added after the last page's: a page or a comment page that comes again, or
// one asked for before the panel was closed, adds nothing.
TEST_F(VedioPanelTest, APageSentTwiceOrAfterTheCloseAddsNothing)
{
    const std::string page = "182%1%v1#Alice#Round one#12";
    const std::string comments = "187%c%1#Ann#Hi";
    m_Panel->OnBtn_LoadMorePublicVedioClick();
    m_Panel->OnBtn_LoadMoreCommentClick();
    for (const std::string& reply : {page, page, comments, comments})
        Receive(reply.starts_with("182") ? 182 : 187, reply);
    EXPECT_EQ(m_View.names[List::PublicVedio].size(), 1u);
    EXPECT_EQ(m_View.comments, "[2cecee]Ann[-][ffea00]:Hi[-]\n\r");

    m_Panel->OnBtn_LoadMorePublicVedioClick();
    m_Panel->OnBtn_CloseVedioClick();
    Receive(182, page);
    EXPECT_TRUE(m_Panel->PublicVedioList.empty());
}

// A comment taken starts the comments again from their first page: a list paged to its end before
// can be followed past that page again.
TEST_F(VedioPanelTest, ACommentTakenLetsTheCommentsBePagedAgain)
{
    m_Panel->OnBtn_LoadMoreCommentClick();
    Receive(187, "187%c%1#Ann#Hi");
    m_Panel->OnBtn_LoadMoreCommentClick();
    Receive(187, "187%end");
    ASSERT_TRUE(m_View.bottom[IVedioView::LoadMore::Comment]);

    Receive(185, "185%评论成功");
    EXPECT_FALSE(m_View.bottom[IVedioView::LoadMore::Comment]);
    Receive(187, "187%c%1#Ann#Hi;2#Me#Nice");
    EXPECT_EQ(m_View.comments, "[2cecee]Ann[-][ffea00]:Hi[-]\n\r[2cecee]Me[-][ffea00]:Nice[-]\n\r");
}

TEST_F(VedioPanelTest, PlayingAPublicVideoThenCommentingOnIt)
{
    m_Panel->InitOpenVedioPanel();
    ASSERT_TRUE(PollUntil([&] { return m_Panel->PublicVedioList.size() == 2 && !m_View.comments.empty(); }));
    // No video chosen yet: the comment is refused, and the player is told so.
    m_View.input = "gg";
    m_Panel->OnBtn_SendClick();
    EXPECT_TRUE(m_Log->Contains(LogModeWarning, "no video is chosen; the comment is not sent"));
    EXPECT_EQ(m_Tips, std::vector<std::string>{"67"});
    EXPECT_EQ(GameClass::str_VedioReturn, "请先播放要评论的视频");

    m_Panel->PublicVedioList[1]->OnBtn_PlayVedioClick();
    EXPECT_EQ(m_View.sharer, "Bob");
    EXPECT_FALSE(m_View.closeEnabled);
    // A second play request while one plays is ignored.
    m_Panel->PublicVedioList[0]->OnBtn_PlayVedioClick();
    ASSERT_TRUE(PollUntil([&] { return GameClass::isPlayPublicVedio; }));
    EXPECT_EQ(GameClass::str_PublicVedioDataBy102, "round-data-v2");

    m_View.comments = "old";
    m_Panel->OnBtn_SendClick();
    ASSERT_TRUE(PollUntil([&] { return m_Server->Received().size() == 6 && m_View.comments != "old"; }));
    EXPECT_EQ(m_Server->Received(), (std::vector<std::string>{
                                        R"(182 {"Page":"1"})",
                                        R"(187 {"Page":"1"})",
                                        R"(183 {"VedioID":"v2"})",
                                        R"(185 {"VedioID":"v2","VedioComments":"gg"})",
                                        R"(187 {"Page":"1"})",
                                        "151 ",
                                    }));
    EXPECT_EQ(GameClass::str_VedioReturn, "评论成功");
    EXPECT_EQ(m_Tips, (std::vector<std::string>{"67", "67"}));
    // The first page asked for again holds the comment sent.
    EXPECT_EQ(m_View.comments, "[2cecee]Alice[-][ffea00]:Nice play[-]\n\r[2cecee]Bob[-][ffea00]:Wow[-]\n\r"
                               "[2cecee]Player[-][ffea00]:gg[-]\n\r");
}

TEST_F(VedioPanelTest, AVideoThatIsGoneShowsItsTipAndLeavesThePanelFree)
{
    FakeRowWidgets widgets;
    PublicVedioInfo gone(widgets);
    gone.str_VedioID = "v1";
    gone.OnBtn_PlayVedioClick();
    ASSERT_TRUE(PollUntil([&] { return !m_Tips.empty(); }));
    EXPECT_EQ(m_Tips, std::vector<std::string>{"65"});
    EXPECT_FALSE(GameClass::isPlayPublicVedio);
    // Nothing plays: the panel closes again and another video can be chosen.
    EXPECT_TRUE(m_View.closeEnabled);
    EXPECT_FALSE(GameClass::isShowPlay);
}

// The server does not answer the play of v9: after its wait the video counts as one that did
// not load, the panel can be closed and another video played, and the reply, should it come
// after all, plays nothing.
TEST_F(VedioPanelTest, APlayTheServerNeverAnswersIsGivenUpAndALateReplyPlaysNothing)
{
    FakeRowWidgets widgets;
    PublicVedioInfo unanswered(widgets);
    unanswered.str_VedioID = "v9";
    unanswered.OnBtn_PlayVedioClick();
    EXPECT_FALSE(m_View.closeEnabled);
    ASSERT_TRUE(m_Panel->AwaitsPlay());
    m_Panel->OnFrame(100);
    m_Panel->OnFrame(100 + kReplyWaitSeconds - 0.5);
    EXPECT_FALSE(m_View.closeEnabled);
    EXPECT_TRUE(GameClass::isShowPlay);
    EXPECT_TRUE(m_Tips.empty());
    m_Panel->OnFrame(100 + kReplyWaitSeconds);
    EXPECT_TRUE(m_View.closeEnabled);
    EXPECT_FALSE(GameClass::isShowPlay);
    EXPECT_FALSE(m_Panel->AwaitsPlay());
    EXPECT_EQ(m_Tips, std::vector<std::string>{"65"});

    Receive(183, "183%play%round-data-v9");
    EXPECT_FALSE(GameClass::isPlayPublicVedio);
    EXPECT_TRUE(m_Log->Contains(LogModeWarning, "reply 183 for a play that no request waits for; dropped"));
}

TEST_F(VedioPanelTest, ClosingDestroysTheEntriesAndTheNextOpeningStartsFromTheFirstPages)
{
    int slotHides = 0;
    VedioPanelHooks hooks;
    hooks.hideSlot = [&] { ++slotHides; };
    hooks.closeVedioPanel = [this] { ++m_Closes; };
    m_Panel = std::make_unique<VedioPanel>(m_View, std::move(hooks));
    m_Panel->Awake();
    ASSERT_TRUE(SaveDate::SetString("accMyVedioKey", "r1"));
    m_Panel->InitOpenVedioPanel();
    ASSERT_TRUE(PollUntil([&] { return m_Panel->PublicVedioList.size() == 2 && !m_View.comments.empty(); }));
    // Both lists paged to their bottom: the next opening's first pages can be followed again.
    m_Panel->OnBtn_LoadMorePublicVedioClick();
    m_Panel->OnBtn_LoadMoreCommentClick();
    ASSERT_TRUE(PollUntil(
        [&]
        {
            return m_View.bottom[IVedioView::LoadMore::PublicVedio] &&
                   m_View.bottom[IVedioView::LoadMore::Comment];
        }));
    m_Panel->OnBtn_CloseVedioClick();
    EXPECT_FALSE(m_View.bottom[IVedioView::LoadMore::PublicVedio]);
    EXPECT_FALSE(m_View.bottom[IVedioView::LoadMore::Comment]);
    EXPECT_EQ(m_View.Alive(List::PublicVedio), 0u);
    EXPECT_EQ(m_View.Alive(List::MyVedio), 0u);
    EXPECT_TRUE(m_Panel->PublicVedioList.empty());
    EXPECT_EQ(m_Panel->int_Page, 0);
    EXPECT_EQ(m_Panel->int_CommentPage, 0);
    EXPECT_EQ(m_Closes, 1);
    EXPECT_EQ(slotHides, 1);
    EXPECT_TRUE(m_View.shown[IVedioView::Part::Sharer]);

    m_Panel->InitOpenVedioPanel();
    // The public list's reply can be back before the comments' request reached the server.
    ASSERT_TRUE(PollUntil([&] { return m_Panel->PublicVedioList.size() == 2; }));
    ASSERT_TRUE(m_Server->WaitForReceived(6));
    const auto received = m_Server->Received();
    ASSERT_EQ(received.size(), 6u);
    EXPECT_EQ(received[4], R"(182 {"Page":"1"})");
    EXPECT_EQ(received[5], R"(187 {"Page":"1"})");
    // Entry names keep counting across openings.
    EXPECT_EQ(m_View.names[List::PublicVedio].back(), "1005");
    EXPECT_EQ(m_View.names[List::MyVedio].back(), "1002");
}

TEST_F(VedioPanelTest, OwnRecordingsPlayUploadAndDelete)
{
    int repositions = 0, uploads = 0;
    ListRows::Hooks()->repositionMyVedioGrid = [&] { ++repositions; };
    ListRows::Hooks()->showUploadPanel = [&] { ++uploads; };
    ASSERT_TRUE(SaveDate::SetString("accMyVedioKey", "a&b&c"));
    ASSERT_TRUE(SaveDate::SetString("b", "x%y%z"));
    m_Panel->CreatMyVedioData();
    ASSERT_EQ(m_Panel->MyVedioList.size(), 3u);
    MyVedioInfo& b = *m_Panel->MyVedioList[1];
    b.OnBtn_UpLoadingClick();
    EXPECT_EQ(GameClass::str_Game_UpDataBy102, "x&y&z");
    EXPECT_EQ(uploads, 1);
    b.OnBtn_PlayVedioClick();
    EXPECT_EQ(GameClass::str_MyVedioData, "x%y%z");
    EXPECT_TRUE(GameClass::isPlayMyVedio);
    EXPECT_EQ(m_View.sharer, "Me");
    EXPECT_FALSE(m_View.closeEnabled);
    GameClass::str_MyVedioData.clear();
    m_Panel->MyVedioList[0]->OnBtn_PlayVedioClick();
    EXPECT_EQ(GameClass::str_MyVedioData, "");

    FakeRowWidgets& widgets = Entry(List::MyVedio, 1);
    b.OnBtn_DeleteClick();
    std::string stored;
    ASSERT_TRUE(SaveDate::GetString("accMyVedioKey", stored));
    EXPECT_EQ(stored, "a&c&");
    EXPECT_EQ(GameClass::str_Game_VedioKey, "a&c&");
    EXPECT_TRUE(widgets.destroyed);
    EXPECT_EQ(repositions, 1);
    EXPECT_EQ(m_Panel->MyVedioList.size(), 2u);
}

// An own recording is on no server list: while it plays, a comment is not sent to the public video
// that played before it.
TEST_F(VedioPanelTest, ACommentWhileAnOwnRecordingPlaysIsNotSentToTheVideoPlayedBefore)
{
    ASSERT_TRUE(SaveDate::SetString("accMyVedioKey", "a"));
    ASSERT_TRUE(SaveDate::SetString("a", "x%y%z"));
    m_Panel->CreatMyVedioData();
    ASSERT_EQ(m_Panel->MyVedioList.size(), 1u);
    m_Panel->SelectVedio("v2");
    GameClass::isShowPlay = false; // the public video has played to its end

    m_Panel->MyVedioList[0]->OnBtn_PlayVedioClick();
    ASSERT_TRUE(GameClass::isPlayMyVedio);
    m_View.input = "gg";
    m_Panel->OnBtn_SendClick();
    EXPECT_TRUE(m_Log->Contains(LogModeWarning, "no video is chosen; the comment is not sent"));
    EXPECT_EQ(GameClass::str_VedioReturn, "请先播放要评论的视频");
}

TEST_F(VedioPanelTest, RepliesThatLackFieldsStopWithALogLine)
{
    HallClass::str_UnBindingTips = "3";
    m_Panel->Start();
    EXPECT_EQ(m_View.tips, "发送一次评论需要消耗3个喇叭");

    for (int page = 0; page < 3; ++page)
        m_Panel->OnBtn_LoadMorePublicVedioClick();
    Receive(182, "no separator");
    Receive(182, "182%many%v1#a#b#c");
    Receive(182, "182%1%v1#a#b#c;v2#short");
    m_Panel->PlayAsked();
    Receive(183, "183%play");
    EXPECT_TRUE(m_View.names[List::PublicVedio].empty());
    EXPECT_TRUE(m_Log->Contains(LogModeError, "reply 182 lacks a field it needs"));
    EXPECT_TRUE(m_Log->Contains(LogModeError, "reply 183 lacks a field it needs"));

    Receive(184, "184%upload%0%上传成功");
    EXPECT_EQ(m_UploadHides, 1);
    EXPECT_EQ(GameClass::str_VedioReturn, "上传成功");
    EXPECT_EQ(m_Tips, std::vector<std::string>{"67"});

    // The first comment page with no comments empties the label and ends the list.
    m_Panel->OnBtn_LoadMoreCommentClick();
    m_View.comments = "old";
    Receive(187, "187%end");
    EXPECT_EQ(m_View.comments, "");
    EXPECT_TRUE(m_View.bottom[IVedioView::LoadMore::Comment]);
}
} // namespace

namespace
{
const StateSlot kClientFields[] = {
    {"This", [] { VedioPanelBehaviour::This() = StateFieldMarker<VedioPanelBehaviour>(); },
     [] { return VedioPanelBehaviour::This() != nullptr; }},
    {"vedioPanel", [] { VedioPanel::vedioPanel() = StateFieldMarker<VedioPanel>(); },
     [] { return VedioPanel::vedioPanel() != nullptr; }},
};
} // namespace

// The live video panel is the running client's: a second start finds none of the first's.
TEST(ClientStateTest, ASecondStartFindsNoLivePanelOfTheFirst)
{
    ExpectFieldsEndWithEachRun(&RegisterClientStateStartup, kClientFields);
}
