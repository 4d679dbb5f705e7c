// The shared tips dialog in the script player: its button layouts and captions, the buttons'
// and the auto-close's order of hiding and calling back, each dialog cancelling only its own
// auto-close, which presses beside its card it takes, and the developer keys that show it in
// the bank window.

#include "game/Framework/Panel_DialogBox.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/TimerMgr.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ZemraEngine::GameObject;

// The bank window as the developer keys find it: a class named "Win_Bank" without a namespace.
class Win_Bank : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(Win_Bank, Client::UIScript::UIBaseWindow)
public:
    void OnCreate(const std::string& winName) override
    {
        UIBaseWindow::OnCreate(winName);
        WinUIPath = zrt::String::New("UI/Bank/Skin1/");
    }
};
ZRT_BEGIN_CLASS(Win_Bank, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

namespace FrameworkTests
{
class Win_Other : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(Win_Other, Client::UIScript::UIBaseWindow)
};
ZRT_BEGIN_CLASS(Win_Other, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
} // namespace FrameworkTests

namespace
{
using Client::UIScript::Intent;
using DiceGame::Panel_DialogBox;

std::vector<std::string>& DialogCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class DialogTest : public FrameworkBodiesSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkBodiesSceneTest::SetUp();
        zrt::RegisterClasses<Win_Bank, FrameworkTests::Win_Other>();
        DialogCalls().clear();
        UIMgr::GetInstance()->set_UIPrePath("UI/Skin1/");
        GameObject* root = GameObject::New("UI Root");
        Child(root, "UIWin");
        StorePrefab("UI/UI Root", root);
        // The dialog as the game ships it: the message deeper down, each button with its label.
        GameObject* dialog = GameObject::New("Panel_DialogBox");
        dialog->AddComponent<UIPanel>();
        Child(dialog, "Label_Title")->AddComponent<UILabel>();
        Child(Child(dialog, "Bg"), "Label_Content")->AddComponent<UILabel>();
        for (const char* button : {"Btn_OK", "Btn_Cancle", "Btn_Yes"})
        {
            GameObject* control = Child(dialog, button);
            control->AddComponent<UIWidgetContainer>();
            Child(control, "Label")->AddComponent<UILabel>();
        }
        StorePrefab("UI/Skin1/Common/Panel_DialogBox", dialog);
        StorePrefab("UI/Bank/Skin1/Panel_DialogBox", dialog);
        m_Window = UIMgr::GetInstance()->StartWindow(Intent::For<Win_Bank>());
        m_Dialog = m_Window->GetUIPanel<Panel_DialogBox>("Common/");
    }
    GameObject* Button(const char* name) { return m_Dialog->View()->transform()->Find(name)->gameObject(); }
    std::string Caption(const char* button)
    {
        return zrt::String::ToUTF8(
            Button(button)->transform()->Find("Label")->gameObject()->GetComponent<UILabel>()->text());
    }
    std::string Shown(const char* path)
    {
        return zrt::String::ToUTF8(
            m_Dialog->View()->transform()->Find(path)->gameObject()->GetComponent<UILabel>()->text());
    }
    // The button's click as the event system delivers it.
    void Click(const char* button) { UIEventListener::Get(Button(button))->OnClick(); }
    std::vector<std::string> Visible()
    {
        std::vector<std::string> visible;
        for (const char* button : {"Btn_OK", "Btn_Cancle", "Btn_Yes"})
            if (Button(button)->activeSelf())
                visible.push_back(button);
        return visible;
    }
    // Records the call, whether the dialog was still shown then, and the argument.
    ArgCallback Recorder(Panel_DialogBox* dialog)
    {
        return [dialog](zrt::Object* arg)
        {
            DialogCalls().push_back(std::string("callback ") +
                                    zrt::String::ToUTF8(static_cast<zrt::String*>(arg)) +
                                    (dialog->IsShow() ? " shown" : " hidden"));
        };
    }
    static zrt::String* Text(const char* text) { return zrt::String::New(text); }

    Client::UIScript::UIBaseWindow* m_Window = nullptr;
    Panel_DialogBox* m_Dialog = nullptr;
};

TEST_F(DialogTest, LayoutsShowTheirButtonsWithDefaultOrGivenCaptions)
{
    EXPECT_FALSE(m_Dialog->IsShow()) << "a new dialog is hidden";
    struct Case
    {
        int32_t state;
        std::vector<std::string> visible;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {"Btn_Yes"}}, Case{2, {"Btn_OK", "Btn_Cancle"}}, Case{3, {}}})
    {
        SCOPED_TRACE(c.state);
        m_Dialog->SetTipsPanel(nullptr, Text("text"), 0.0f, c.state, nullptr, nullptr);
        EXPECT_TRUE(m_Dialog->IsShow());
        EXPECT_EQ(Visible(), c.visible);
    }
    EXPECT_EQ(Caption("Btn_OK"), "确定");
    EXPECT_EQ(Caption("Btn_Cancle"), "取消");
    EXPECT_EQ(Caption("Btn_Yes"), "确定");

    m_Dialog->SetTipsPanel(Text("Title"), Text("Body"), 0.0f, 2, nullptr, nullptr, Text("No"), Text("Go"),
                           Text("Fine"));
    EXPECT_EQ(Caption("Btn_Cancle"), "No");
    EXPECT_EQ(Caption("Btn_OK"), "Go");
    EXPECT_EQ(Caption("Btn_Yes"), "Fine");
    EXPECT_EQ(Shown("Label_Title"), "Title");
    EXPECT_EQ(Shown("Bg/Label_Content"), "Body");
    // Null texts keep the last use's; empty captions restore the defaults.
    m_Dialog->SetTipsPanel(nullptr, nullptr, 0.0f, 2, nullptr, nullptr, nullptr, Text(""), nullptr);
    EXPECT_EQ(Shown("Label_Title"), "Title");
    EXPECT_EQ(Shown("Bg/Label_Content"), "Body");
    EXPECT_EQ(Caption("Btn_OK"), "确定");
    EXPECT_EQ(Caption("Btn_Cancle"), "取消");

    // Showing again puts the dialog on the top layer.
    const int32_t top = UIMgr::GetInstance()->UpDateCurrentLayerNum();
    m_Dialog->Show();
    EXPECT_EQ(m_Dialog->Depth(), top + 10);
    EXPECT_EQ(m_Dialog->View()->GetComponent<UIPanel>()->depth(), top + 10);
}

TEST_F(DialogTest, ButtonsCallBackThenHideAndCancelOnlyHides)
{
    m_Dialog->SetTipsPanel(nullptr, Text("确定退出游戏？"), 0.0f, 2, Recorder(m_Dialog), Text("x"));
    Click("Btn_Cancle");
    EXPECT_FALSE(m_Dialog->IsShow());
    EXPECT_TRUE(DialogCalls().empty());

    m_Dialog->SetTipsPanel(nullptr, Text("确定退出游戏？"), 0.0f, 2, Recorder(m_Dialog), Text("x"));
    Click("Btn_OK");
    EXPECT_FALSE(m_Dialog->IsShow());
    EXPECT_THAT(DialogCalls(), ElementsAre("callback x shown"));

    DialogCalls().clear();
    m_Dialog->SetTipsPanel(nullptr, Text("您已断线，需要重新登陆!"), 0.0f, 1, Recorder(m_Dialog), Text("y"));
    Click("Btn_Yes");
    EXPECT_FALSE(m_Dialog->IsShow());
    EXPECT_THAT(DialogCalls(), ElementsAre("callback y shown"));

    // Without a callback the buttons only hide; another object's click is ignored.
    DialogCalls().clear();
    m_Dialog->SetTipsPanel(nullptr, Text("text"), 0.0f, 1, nullptr, nullptr);
    m_Dialog->OnButtonClick(m_Dialog->View());
    EXPECT_TRUE(m_Dialog->IsShow());
    Click("Btn_Yes");
    EXPECT_FALSE(m_Dialog->IsShow());
    EXPECT_TRUE(DialogCalls().empty());
}

TEST_F(DialogTest, TheAutoCloseHidesFirstThenCallsBackOnceAndAnyLaterUseCancelsIt)
{
    m_Dialog->SetTipsPanel(nullptr, Text("钱包点数为0，无法存入！"), 2.0f, 0, Recorder(m_Dialog), Text("z"));
    Frames(3, 0.5);
    EXPECT_TRUE(m_Dialog->IsShow());
    Frames(3, 0.5);
    EXPECT_FALSE(m_Dialog->IsShow());
    EXPECT_THAT(DialogCalls(), ElementsAre("callback z hidden"));
    Frames(8, 0.5);
    EXPECT_EQ(DialogCalls().size(), 1u);

    // A new use before the close: only its own timing holds.
    DialogCalls().clear();
    m_Dialog->SetTipsPanel(nullptr, Text("a"), 2.0f, 0, Recorder(m_Dialog), Text("a"));
    Frames(3, 0.5);
    m_Dialog->SetTipsPanel(nullptr, Text("b"), 0.0f, 1, Recorder(m_Dialog), Text("b"));
    Frames(8, 0.5);
    EXPECT_TRUE(m_Dialog->IsShow());
    EXPECT_TRUE(DialogCalls().empty());

    // A button hiding it first: the callback runs once, from the button.
    m_Dialog->SetTipsPanel(nullptr, Text("c"), 2.0f, 1, Recorder(m_Dialog), Text("c"));
    Click("Btn_Yes");
    Frames(8, 0.5);
    EXPECT_THAT(DialogCalls(), ElementsAre("callback c shown"));

    // Less than a second is no auto-close.
    DialogCalls().clear();
    m_Dialog->SetTipsPanel(nullptr, Text("d"), 0.5f, 0, Recorder(m_Dialog), Text("d"));
    Frames(8, 0.5);
    EXPECT_TRUE(m_Dialog->IsShow());
    EXPECT_TRUE(DialogCalls().empty());
}

// The card as the game's data makes it: a face of 340 x 180 whose collider covers the face. A
// press is a ray into the screen; one that ends on the dialog reaches nothing under it.
TEST_F(DialogTest, AQuestionOrANoticeTakesThePressesBesideItsCardATipOnlyThoseOnIt)
{
    GameObject* view = m_Dialog->View();
    UISprite* card = view->AddComponent<UISprite>();
    card->set_width(340);
    card->set_height(180);
    view->AddComponent<ZemraEngine::BoxCollider>()->set_size(ZemraEngine::Vector3(340.0f, 180.0f, 0.0f));
    auto endsOnDialog = [view](float x, float y)
    {
        ZemraEngine::RaycastHit hit;
        return ZemraEngine::Physics::Raycast(ZemraEngine::Vector3(x, y, -100.0f),
                                             ZemraEngine::Vector3(0, 0, 1), hit) &&
               hit.m_Collider != nullptr && hit.m_Collider->gameObject() == view;
    };
    struct Case
    {
        int32_t state;
        float seconds;
        bool takesAll;
    };
    // A timed tip after a question, and a question after a timed tip, each sizing the same card.
    for (const Case& c : {Case{2, 0.0f, true}, Case{0, 2.0f, false}, Case{1, 0.0f, true},
                          Case{3, 0.0f, false}, Case{1, 2.0f, true}})
    {
        SCOPED_TRACE(c.state);
        m_Dialog->SetTipsPanel(nullptr, Text("text"), c.seconds, c.state, nullptr, nullptr);
        Frame();
        EXPECT_TRUE(endsOnDialog(0.0f, 0.0f));
        EXPECT_TRUE(endsOnDialog(165.0f, -85.0f));
        // Beside the card: a screen's button below the dialog, and a far corner.
        EXPECT_EQ(endsOnDialog(0.0f, -150.0f), c.takesAll);
        EXPECT_EQ(endsOnDialog(-500.0f, 380.0f), c.takesAll);
    }
}

TEST_F(DialogTest, ReusingOneDialogLeavesAnotherDialogsNoticeClosingByItself)
{
    Client::UIScript::UIBaseWindow* other =
        UIMgr::GetInstance()->AddNewWindow(Intent::For<FrameworkTests::Win_Other>());
    Panel_DialogBox* notice = other->GetUIPanel<Panel_DialogBox>("Common/");
    notice->SetTipsPanel(nullptr, Text("notice"), 2.0f, 0, Recorder(notice), Text("notice"));
    Frames(2, 0.5);
    m_Dialog->SetTipsPanel(nullptr, Text("question"), 0.0f, 2, nullptr, nullptr);
    m_Dialog->Hide();
    Frames(4, 0.5);
    EXPECT_FALSE(notice->IsShow());
    EXPECT_THAT(DialogCalls(), ElementsAre("callback notice hidden"));
    EXPECT_FALSE(m_Dialog->IsShow());
}

TEST_F(DialogTest, DeveloperKeysShowTheBankWindowsDialog)
{
    struct LoginReturn : IPrefabTestLoginReturn
    {
        std::vector<std::string> calls;
        void SetClearEdit() override { calls.push_back("clear edit"); }
        void FailLevel(const std::string& level) override { calls.push_back("fail " + level); }
    } login;
    PrefabTest::SetLoginReturn(&login);
    GameObject::New("PrefabTest")->AddComponent<PrefabTest>();
    Frame();
    constexpr int32_t kAlpha1 = 49;

    // Key 5: the lost-connection notice; its Yes goes back to the login scene.
    ReleaseKey(kAlpha1 + 4);
    // The window's one dialog, whatever path it was first made with.
    Panel_DialogBox* shared = m_Window->GetUIPanel<Panel_DialogBox>();
    EXPECT_EQ(shared, m_Dialog);
    ASSERT_TRUE(shared->IsShow());
    EXPECT_EQ(zrt::String::ToUTF8(shared->View()
                                      ->transform()
                                      ->Find("Bg/Label_Content")
                                      ->gameObject()
                                      ->GetComponent<UILabel>()
                                      ->text()),
              "您已断线，请重新登陆");
    {
        LogCapture log; // this data has no scene "1_Login"
        UIEventListener::Get(shared->View()->transform()->Find("Btn_Yes")->gameObject())->OnClick();
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_THAT(login.calls, ElementsAre("clear edit", "fail 2_Hall"));

    // Key 1: its Yes destroys the bank window.
    ReleaseKey(kAlpha1);
    ASSERT_TRUE(shared->IsShow());
    EXPECT_EQ(Visible(), std::vector<std::string>{"Btn_Yes"});
    UIEventListener::Get(shared->View()->transform()->Find("Btn_Yes")->gameObject())->OnClick();
    EXPECT_EQ(UIMgr::GetInstance()->GetCurrentWindow(), nullptr);
    EXPECT_EQ(UIMgr::GetInstance()->HistoryWindow_List->Count(), 0);
}
} // namespace
