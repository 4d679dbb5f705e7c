// The video panel's engine face in the script player: its widgets found by their paths, a page
// of public videos cloned into the grid with their labels, a clone's play button reaching its
// row, the end of the list on the load-more button, and the close button destroying the clones.
#include "game/Client/ClientStartup.h"
#include "game/Client/VedioBehaviours.h"
#include "game/Client/VedioPanel.h"
#include "game/Client/WebAddiction.h"
#include "game/Framework/SaveDate.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include <gtest/gtest.h>

using ZemraEngine::GameObject;

namespace
{
// The script player with the client as the player starts it (its classes and its state).
class ClientSceneTest : public FrameworkSceneTest
{
protected:
    void RegisterStartup() override
    {
        FrameworkSceneTest::RegisterStartup();
        RegisterClientStartup();
    }
};

class VedioBehavioursTest : public ClientSceneTest
{
protected:
    void SetUp() override
    {
        ClientSceneTest::SetUp();
        GameObject* root = GameObject::New("VedioPanel");
        GameObject* publicVedio = Child(Child(root, "Vedio"), "PublicVedio");
        m_PublicGrid = Child(Child(publicVedio, "PublicVedioPanel"), "Grid");
        m_PublicGrid->AddComponent<UIGrid>();
        m_LoadMore = Child(m_PublicGrid, "Btn_LoadMorePublicVedio");
        m_LoadMore->AddComponent<UIButton>();
        Child(m_LoadMore, "Label")->AddComponent<UILabel>();
        GameObject* publicEntry = Child(publicVedio, "Tg_PublicVedioInfo");
        for (const char* label : {"Label_NickName", "Label_Title", "Label_PlayTime"})
            Child(publicEntry, label)->AddComponent<UILabel>();
        Child(publicEntry, "Btn_PlayVedio");
        publicEntry->AddComponent<PublicVedioInfoBehaviour>();
        GameObject* myVedio = Child(Child(root, "Vedio"), "MyVedio");
        Child(Child(myVedio, "MyVedioPanel"), "Grid")->AddComponent<UIGrid>();
        GameObject* myEntry = Child(myVedio, "Tg_MyVedioInfo");
        for (const char* button : {"Btn_PlayVedio", "Btn_Delete", "Btn_UpLoading"})
            Child(myEntry, button);
        Child(myEntry, "Label_Time")->AddComponent<UILabel>();
        myEntry->AddComponent<MyVedioInfoBehaviour>();
        GameObject* comment = Child(root, "Comment");
        Child(comment, "Input_Comment")->AddComponent<UIInput>();
        Child(Child(Child(comment, "CommentPanel"), "Grid"), "Lb_CommentLabel")->AddComponent<UILabel>();
        Child(comment, "Label_VedioCommentTips")->AddComponent<UILabel>();
        GameObject* buttons = Child(root, "Button");
        for (const char* button : {"Tg_MyVedio", "Tg_PublicVedio", "Btn_CloseVedio", "Btn_Send"})
            Child(buttons, button)->AddComponent<UIButton>();
        GameObject* moreComments = Child(buttons, "Btn_LoadMoreComment");
        moreComments->AddComponent<UIButton>();
        Child(moreComments, "Label")->AddComponent<UILabel>();
        Child(root, "Label_ShareVedioByPeople")->AddComponent<UILabel>();
        m_Root = root;
        m_Log.emplace();
        m_Behaviour = root->AddComponent<VedioPanelBehaviour>();
    }
    void TearDown() override
    {
        m_Log.reset();
        SceneState::Reset();
        FrameworkSceneTest::TearDown();
    }
    static void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }
    static std::string LabelOf(GameObject* go, const std::string& path)
    {
        ZemraEngine::Transform* found = go->transform()->Find(path);
        EXPECT_TRUE(ZemraEngine::Object::Alive(found)) << path;
        if (!ZemraEngine::Object::Alive(found))
            return std::string();
        return zrt::String::ToUTF8(found->gameObject()->GetComponent<UILabel>()->text());
    }

    std::optional<LogCapture> m_Log;
    GameObject* m_Root = nullptr;
    GameObject* m_PublicGrid = nullptr;
    GameObject* m_LoadMore = nullptr;
    VedioPanelBehaviour* m_Behaviour = nullptr;
};

TEST_F(VedioBehavioursTest, APageOfPublicVideosIsClonedIntoTheGridAndTheListEnds)
{
    ASSERT_EQ(VedioPanelBehaviour::This(), m_Behaviour);
    EXPECT_FALSE(m_Root->activeSelf());
    EXPECT_FALSE(m_Log->Contains(LogModeScriptError, "no widget"));
    ASSERT_NE(VedioPanelBehaviour::Panel(), nullptr);
    EXPECT_EQ(Response::GetHandler(ResponseHandler::VedioPanel), VedioPanelBehaviour::Panel());

    m_LoadMore->transform()->Find("Label")->gameObject()->GetComponent<UILabel>()->set_text(
        zrt::String::New("更多"));
    // The panel is open while its page arrives.
    m_Root->SetActive(true);
    VedioPanelBehaviour::Panel()->OnBtn_LoadMorePublicVedioClick();
    Receive(182, "182%-1%v1#Alice#Round one#12;v2#[ff0000]Bob#Big win#7");
    ZemraEngine::Transform* first = m_PublicGrid->transform()->Find("1001");
    ZemraEngine::Transform* second = m_PublicGrid->transform()->Find("1002");
    ASSERT_TRUE(ZemraEngine::Object::Alive(first));
    ASSERT_TRUE(ZemraEngine::Object::Alive(second));
    EXPECT_EQ(LabelOf(first->gameObject(), "Label_NickName"), "分享者：Alice");
    EXPECT_EQ(LabelOf(second->gameObject(), "Label_NickName"), "分享者：[\xE2\x80\x8B"
                                                               "ff0000]Bob");
    EXPECT_EQ(LabelOf(second->gameObject(), "Label_PlayTime"), "播放次数：7");
    // The frame that first shows the page has the entries in their cells already: the grid's own
    // layout on the next frame moves nothing.
    const ZemraEngine::Vector3 placed[] = {first->localPosition(), second->localPosition(),
                                           m_LoadMore->transform()->localPosition()};
    EXPECT_NE(placed[0], placed[1]);
    EXPECT_NE(placed[1], placed[2]);
    Frame();
    EXPECT_EQ(first->localPosition(), placed[0]);
    EXPECT_EQ(second->localPosition(), placed[1]);
    EXPECT_EQ(m_LoadMore->transform()->localPosition(), placed[2]);
    EXPECT_FALSE(m_LoadMore->GetComponent<UIButton>()->isEnabled());
    EXPECT_EQ(LabelOf(m_LoadMore, "Label"), "已到底部");

    // The clone's play button reaches its own row: the sharer shows, the close button is off.
    UIEventListener::Get(second->Find("Btn_PlayVedio")->gameObject())->OnClick();
    EXPECT_TRUE(GameClass::isShowPlay);
    EXPECT_EQ(VedioPanelBehaviour::Panel()->SelectedVedio(), "v2");
    EXPECT_EQ(LabelOf(m_Root, "Label_ShareVedioByPeople"), "[\xE2\x80\x8B"
                                                           "ff0000]Bob");
    EXPECT_FALSE(m_Root->transform()->Find("Button/Btn_CloseVedio")->GetComponent<UIButton>()->isEnabled());

    UIEventListener::Get(m_Root->transform()->Find("Button/Btn_CloseVedio")->gameObject())->OnClick();
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(m_PublicGrid->transform()->Find("1001")));
    EXPECT_TRUE(VedioPanelBehaviour::Panel()->PublicVedioList.empty());
    // The next opening's pages can be followed again: the button has its caption back.
    EXPECT_EQ(LabelOf(m_LoadMore, "Label"), "更多");
}

// The comments scroll in a window of their panel, as in the game's data, their block of lines
// growing down from its top: scrolled down and the panel closed, the next opening shows them
// from the first line again.
TEST_F(VedioBehavioursTest, TheCommentsAreSeenAgainFromTheirFirstLine)
{
    GameObject* grid = m_Root->transform()->Find("Comment/CommentPanel/Grid")->gameObject();
    UILabel* lines = grid->transform()->Find("Lb_CommentLabel")->gameObject()->GetComponent<UILabel>();
    lines->set_pivot(UIWidget::Pivot::Top);
    lines->set_width(140);
    lines->set_height(900);
    UIScrollView* view = ListWindow(grid, -150, 150, 300);
    m_Root->SetActive(true);
    VedioPanelBehaviour::Panel()->InitOpenVedioPanel();
    Frame();
    const float first = grid->transform()->localPosition().y;
    view->MoveRelative(ZemraEngine::Vector3(0, 400, 0));
    Frame();
    ASSERT_NEAR(grid->transform()->localPosition().y, first + 400, 0.5f);

    UIEventListener::Get(m_Root->transform()->Find("Button/Btn_CloseVedio")->gameObject())->OnClick();
    Frame();
    m_Root->SetActive(true);
    VedioPanelBehaviour::Panel()->InitOpenVedioPanel();
    Frame();
    EXPECT_NEAR(grid->transform()->localPosition().y, first, 0.5f);
}

// An own recording's upload button reaches the main game's upload form (the hook the main game
// gives the panel), and its delete button closes up the own list's grid.
TEST_F(VedioBehavioursTest, AnOwnEntryOpensTheUploadFormAndADeletedOneClosesUpTheList)
{
    int uploads = 0;
    VedioPanelHooks hooks;
    hooks.showUploadPanel = [&] { ++uploads; };
    VedioPanelBehaviour::SetMainGameHooks(std::move(hooks));
    UserInfo::str_lastUserAccount() = "acc";
    ASSERT_TRUE(SaveDate::SetString("accMyVedioKey", "a&b"));
    ASSERT_TRUE(SaveDate::SetString("a", "x%y%z"));
    ASSERT_TRUE(SaveDate::SetString("b", "u%v%w"));
    VedioPanelBehaviour::Panel()->CreatMyVedioData();
    GameObject* grid = m_Root->transform()->Find("Vedio/MyVedio/MyVedioPanel/Grid")->gameObject();
    ZemraEngine::Transform* first = grid->transform()->Find("1001");
    ASSERT_TRUE(ZemraEngine::Object::Alive(first));
    UIEventListener::Get(first->Find("Btn_UpLoading")->gameObject())->OnClick();
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(GameClass::str_Game_UpDataBy102, "x&y&z");

    Frame();
    UIGrid* layout = grid->GetComponent<UIGrid>();
    layout->set_enabled(false);
    UIEventListener::Get(first->Find("Btn_Delete")->gameObject())->OnClick();
    EXPECT_TRUE(layout->enabled()) << "the grid lays the remaining entry out again";
    std::string kept;
    ASSERT_TRUE(SaveDate::GetString("accMyVedioKey", kept));
    EXPECT_EQ(kept, "b&");
    VedioPanelBehaviour::SetMainGameHooks({});
    SaveDate::DeleteAll();
}
} // namespace

namespace
{
// The online-time page's watch as the hall makes it: it counts on from the server's online time
// once a second of game time and raises the three-hour prompt on time.
class WebAddictionBehaviourTest : public ClientSceneTest
{
};

TEST_F(WebAddictionBehaviourTest, ThePageCountsTheOnlineTimeAndPromptsAtThreeHours)
{
    LogCapture log;
    UserInfo::str_360OnLineTime_Server() = "10798";
    auto* watch = GameObject::New("WebAddictionBy360(Clone)")->AddComponent<WebAddictionBehaviour>();
    Frame(0.1);
    EXPECT_TRUE(log.ContainsText("防沉迷网络机制"));
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "10798");
    Frames(11, 0.1); // 1.2 s
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "10799");
    EXPECT_FALSE(log.ContainsText("3小时"));
    Frames(10, 0.1); // 2.2 s
    EXPECT_EQ(UserInfo::str_360OnLineTime_Client(), "10800");
    EXPECT_EQ(watch->Watch().int_onlineTime, 10800);
    EXPECT_TRUE(log.ContainsText("3小时"));
    watch->OnLineLevelBy360(zrt::String::New("2"));
    EXPECT_EQ(UserInfo::str_360OnLineLevel_Client(), "2");
}
} // namespace
