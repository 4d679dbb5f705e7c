// The window manager and the framework's windows, panels and items in the script player: the
// window stack and its two lists, depth layers handed to panels, panels from prefabs (or empty
// stand-ins), and widget access through items.

#include "game/Framework/EventMgr.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UIItem.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkSceneFixture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <gmock/gmock.h>

#include <regex>

using ::testing::ElementsAre;
using ZemraEngine::GameObject;

namespace FrameworkTests
{
std::vector<std::string>& WindowTrace()
{
    static std::vector<std::string> trace;
    return trace;
}

// Records its creation, resumes and stops by class name.
class TracedWindow : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(TracedWindow, Client::UIScript::UIBaseWindow)
public:
    void OnCreate(const std::string& winName) override
    {
        UIBaseWindow::OnCreate(winName);
        WinUIPath = zrt::String::New("UI/Skin1/Login/");
        WindowTrace().push_back("create " + winName);
    }
    void OnResume() override
    {
        UIBaseWindow::OnResume();
        WindowTrace().push_back(std::string("resume ") + GetClass()->GetName());
    }
    void OnStop() override
    {
        WindowTrace().push_back(std::string("stop ") + GetClass()->GetName());
        UIBaseWindow::OnStop();
    }
};
class Win_Login : public TracedWindow
{
    ZRT_CLASS(Win_Login, TracedWindow)
};
class Win_Hall : public TracedWindow
{
    ZRT_CLASS(Win_Hall, TracedWindow)
};
class Win_HallChild : public Win_Hall
{
    ZRT_CLASS(Win_HallChild, Win_Hall)
};

// Records whether its view existed when it registered its listeners, and its Start.
class Panel_Main : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_Main, Client::UIScript::UIPanel)
public:
    void RegisterListen() override
    {
        WindowTrace().push_back(std::string("listen, view ") + (_view == nullptr ? "absent" : "present"));
        (void)EventMgr::Instance()->AddListener(this, "refresh");
    }
    void RemoveListen() override { (void)EventMgr::Instance()->RemoveListener(this, "refresh"); }
    bool HandleEvent(zrt::String* eventName, zrt::Object*, zrt::Object*, zrt::Object*) override
    {
        WindowTrace().push_back("event " + zrt::String::ToUTF8(eventName));
        return true;
    }
    void Start() override { WindowTrace().push_back("start Panel_Main"); }
};
class Panel_Side : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_Side, Client::UIScript::UIPanel)
};

ZRT_BEGIN_CLASS(TracedWindow, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Win_Login, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Win_Hall, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Win_HallChild, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_Main, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_Side, zrt::kGameAssemblyName, "FrameworkTests")
ZRT_END_CLASS()
} // namespace FrameworkTests

namespace FrameworkTestsOther
{
// The same short name as FrameworkTests.Panel_Main.
class Panel_Main : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_Main, Client::UIScript::UIPanel)
};
ZRT_BEGIN_CLASS(Panel_Main, zrt::kGameAssemblyName, "FrameworkTestsOther")
ZRT_END_CLASS()
} // namespace FrameworkTestsOther

namespace
{
using Client::UIScript::Intent;
using Client::UIScript::UIBaseWindow;
using FrameworkTests::Panel_Main;
using FrameworkTests::Panel_Side;
using FrameworkTests::Win_Hall;
using FrameworkTests::Win_HallChild;
using FrameworkTests::Win_Login;
using FrameworkTests::WindowTrace;

class WindowTest : public FrameworkBodiesSceneTest
{
protected:
    void SetUp() override
    {
        FrameworkSceneTest::SetUp();
        zrt::RegisterClasses<FrameworkTests::TracedWindow, Win_Login, Win_Hall, Win_HallChild, Panel_Main,
                             Panel_Side, FrameworkTestsOther::Panel_Main>();
        WindowTrace().clear();
        m_Manager = UIMgr::GetInstance();
        m_Manager->set_UIPrePath("UI/Skin1/");
    }
    // "UI/UI Root" with its camera and window parent.
    void StoreUIRoot()
    {
        GameObject* root = GameObject::New("UI Root");
        Child(root, "Camera")->AddComponent<ZemraEngine::Camera>();
        Child(root, "UIWin");
        StorePrefab("UI/UI Root", root);
    }
    template <class T> UIBaseWindow* Start(int32_t flags = Intent::FLAG_DEFAULT)
    {
        Intent* intent = Intent::For<T>();
        intent->SetFlag(flags);
        return m_Manager->StartWindow(intent);
    }
    template <class T> UIBaseWindow* Add() { return m_Manager->AddNewWindow(Intent::For<T>()); }
    static std::vector<UIBaseWindow*> Items(zrt::List<UIBaseWindow*>* list)
    {
        return std::vector<UIBaseWindow*>(list->begin(), list->end());
    }

    UIMgr* m_Manager = nullptr;
};

TEST_F(WindowTest, StartingTheSameClassResumesItAndAnotherReplacesItWithDepthsFromTheStart)
{
    StoreUIRoot();
    UIBaseWindow* login = Start<Win_Login>();
    ASSERT_NE(login, nullptr);
    // The UI root is made once, named after the scene; windows live under its "UIWin".
    GameObject* root = m_Manager->UIRoot();
    ASSERT_TRUE(ZemraEngine::Object::Alive(root));
    EXPECT_EQ(root->name(), "UIView_" + zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
    EXPECT_TRUE(ZemraEngine::Object::Alive(m_Manager->UiCamera()));
    EXPECT_TRUE(ZemraEngine::Object::Equals(login->WinParent()->transform()->parent()->gameObject(),
                                            m_Manager->UiRootWin()));
    const std::string rootName = login->WinParent()->name();
    EXPECT_TRUE(std::regex_match(rootName, std::regex("FrameworkTests\\.Win_Login_[1-9][0-9]{7}")))
        << rootName;
    EXPECT_THAT(WindowTrace(), ElementsAre("create FrameworkTests.Win_Login", "resume Win_Login"));

    // New panels take the next layers.
    EXPECT_EQ(login->GetUIPanel<Panel_Main>()->Depth(), 110);
    EXPECT_EQ(login->GetUIPanel<Panel_Side>()->Depth(), 120);
    EXPECT_EQ(m_Manager->CurrentLayerNum, 120);

    // The same class again: resumed, not replaced; whatever the flags say.
    WindowTrace().clear();
    EXPECT_EQ(Start<Win_Login>(Intent::FLAG_NO_HISTORY), login);
    EXPECT_THAT(WindowTrace(), ElementsAre("resume Win_Login"));
    EXPECT_EQ(m_Manager->CurrentWindow_List->Count(), 1);
    EXPECT_EQ(m_Manager->HistoryWindow_List->Count(), 1);

    // Another class: the current window goes first, and with it the depths start over.
    WindowTrace().clear();
    GameObject* loginRoot = login->WinParent();
    UIBaseWindow* hall = Start<Win_Hall>(Intent::FLAG_CLEAR_TOP);
    ASSERT_NE(hall, nullptr);
    EXPECT_THAT(WindowTrace(),
                ElementsAre("stop Win_Login", "create FrameworkTests.Win_Hall", "resume Win_Hall"));
    EXPECT_FALSE(ZemraEngine::Object::Alive(loginRoot));
    EXPECT_THAT(Items(m_Manager->HistoryWindow_List), ElementsAre(hall));
    EXPECT_EQ(hall->GetUIPanel<Panel_Main>()->Depth(), 110);
    EXPECT_EQ(m_Manager->UIRoot(), root) << "the root is kept while its UIWin lives";
}

TEST_F(WindowTest, AddedWindowsStayOpenUnderneathAndDestroyingRestoresTheLastShown)
{
    StoreUIRoot();
    UIBaseWindow* login = Start<Win_Login>();
    UIBaseWindow* hall = Add<Win_Hall>();
    EXPECT_TRUE(login->WinParent()->activeSelf());
    EXPECT_EQ(m_Manager->GetCurrentWindow(), hall);
    // Adding an open class resumes that window.
    EXPECT_EQ(Add<Win_Login>(), login);
    EXPECT_EQ(m_Manager->GetCurrentWindow(), login);
    EXPECT_THAT(Items(m_Manager->CurrentWindow_List), ElementsAre(login, hall));

    // The current one goes: the last shown becomes current without being resumed again.
    WindowTrace().clear();
    GameObject* loginRoot = login->WinParent();
    m_Manager->DestroyWindow(login);
    EXPECT_EQ(m_Manager->GetCurrentWindow(), hall);
    EXPECT_THAT(WindowTrace(), ElementsAre("stop Win_Login"));
    // Its root goes at once, and unused assets are unloaded after it.
    EXPECT_FALSE(ZemraEngine::Object::Alive(loginRoot));
    EXPECT_EQ(UnloadRequests(), 1);

    hall->GetUIPanel<Panel_Main>();
    EXPECT_NE(m_Manager->CurrentLayerNum, 100);
    hall->RemoveWindow();
    EXPECT_EQ(m_Manager->GetCurrentWindow(), nullptr);
    EXPECT_EQ(m_Manager->HistoryWindow_List->Count(), 0);
    EXPECT_EQ(m_Manager->CurrentLayerNum, 100);

    // Destroying all stops each shown window twice (it is on both lists); the second stop
    // finds nothing left.
    Start<Win_Login>();
    Add<Win_Hall>()->GetUIPanel<Panel_Side>();
    WindowTrace().clear();
    m_Manager->DestroyAllWindow();
    EXPECT_THAT(WindowTrace(),
                ElementsAre("stop Win_Login", "stop Win_Hall", "stop Win_Login", "stop Win_Hall"));
    EXPECT_EQ(m_Manager->CurrentWindow_List->Count(), 0);
    EXPECT_EQ(m_Manager->CurrentLayerNum, 100);
}

TEST_F(WindowTest, WindowsAreFoundByTheirExactClassAndIntentsCarryFlagsAndExtras)
{
    StoreUIRoot();
    UIBaseWindow* child = Start<Win_HallChild>();
    EXPECT_EQ(m_Manager->GetWindow<Win_Hall>(), nullptr) << "a subclass is not the class";
    EXPECT_EQ(m_Manager->GetWindow<Win_HallChild>(), child);
    EXPECT_EQ(m_Manager->ContainsWindow(zrt::ClassOf<Win_HallChild>()->GetTypeObject()), child);

    Intent* intent = Intent::For<Win_Hall>();
    EXPECT_EQ(intent->GetFlag(), Intent::FLAG_DEFAULT);
    intent->SetFlag(Intent::FLAG_CLEAR_TOP | Intent::FLAG_NO_HISTORY);
    EXPECT_EQ(intent->GetFlag(), 6);
    zrt::Object* first = zrt::String::New("first");
    zrt::Object* second = zrt::String::New("second");
    zrt::Object* fallback = zrt::String::New("none");
    intent->PutExtra(zrt::String::New("room"), first);
    intent->PutExtra(zrt::String::New("room"), second);
    EXPECT_EQ(intent->GetExtra(zrt::String::New("room"), fallback), second);
    EXPECT_EQ(intent->GetExtra(zrt::String::New("seat"), fallback), fallback);
    EXPECT_EQ(intent->Bundle()->Count(), 1);

    // An intent without a class opens nothing.
    Intent* empty = Intent::New();
    EXPECT_EQ(empty->GetFlag(), 0);
    LogCapture log;
    EXPECT_EQ(m_Manager->StartWindow(empty), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(m_Manager->GetCurrentWindow(), child);
}

TEST_F(WindowTest, WithoutTheUIRootPrefabWindowsAreStillMadeAndTheLackIsReported)
{
    LogCapture log;
    UIBaseWindow* login = Start<Win_Login>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no resources prefab \"UI/UI Root\""));
    EXPECT_TRUE(ZemraEngine::Object::Alive(login->WinParent()));
}

TEST_F(WindowTest, PanelsComeFromTheirPrefabOrAnEmptyStandInAndAreMadeOnce)
{
    StoreUIRoot();
    GameObject* prefab = GameObject::New("Panel_Main");
    prefab->AddComponent<UIPanel>();
    Child(prefab, "Label_Title");
    StorePrefab("UI/Skin1/Login/Panel_Main", prefab);
    UIBaseWindow* login = Start<Win_Login>();
    WindowTrace().clear();

    // Listeners first, before the view exists; Start last.
    Panel_Main* main = login->GetUIPanel<Panel_Main>();
    EXPECT_THAT(WindowTrace(), ElementsAre("listen, view absent", "start Panel_Main"));
    GameObject* view = main->View();
    ASSERT_TRUE(ZemraEngine::Object::Alive(view));
    EXPECT_EQ(view->name(), "Panel_Main");
    EXPECT_NE(view->transform()->Find("Label_Title"), nullptr) << "an instance of the prefab";
    EXPECT_TRUE(ZemraEngine::Object::Equals(view->transform()->parent()->gameObject(), login->WinParent()));
    EXPECT_EQ(view->GetComponent<UIPanel>()->depth(), 110);
    EXPECT_EQ(zrt::String::ToUTF8(main->UIPath), "UI/Skin1/Login/");

    // Asked again: the same panel, no second load, no new layer.
    WindowTrace().clear();
    EXPECT_EQ(login->GetUIPanel<Panel_Main>(), main);
    EXPECT_TRUE(WindowTrace().empty());
    // The panel hears the event bus until it is destroyed with its window.
    EXPECT_TRUE(EventMgr::Instance()->SendEvent("refresh"));
    EXPECT_THAT(WindowTrace(), ElementsAre("event refresh"));
    EXPECT_EQ(m_Manager->CurrentLayerNum, 110);
    // A class of the same short name in another namespace is that panel too (not of its type).
    EXPECT_TRUE(login->ContainUIPanel<FrameworkTestsOther::Panel_Main>());
    EXPECT_EQ(login->GetUIPanel<FrameworkTestsOther::Panel_Main>(), nullptr);
    EXPECT_EQ(login->UIPanelBuffer->Count(), 1);

    // With a path, under the manager's prefix; missing, an empty object named after the last
    // segment at the origin.
    Panel_Side* side = login->GetUIPanel<Panel_Side>("Common/");
    ASSERT_TRUE(ZemraEngine::Object::Alive(side->View()));
    EXPECT_EQ(side->View()->name(), "Panel_Side");
    EXPECT_EQ(side->View()->transform()->childCount(), 0);
    EXPECT_EQ(side->View()->transform()->localPosition(), ZemraEngine::Vector3(0, 0, 0));
    EXPECT_EQ(zrt::String::ToUTF8(side->UIPath), "");
    EXPECT_EQ(side->Depth(), 120);

    // A panel out of its window goes with its view; one not in the buffer is only reported.
    side->RemovePanel();
    EXPECT_EQ(side->Window(), nullptr);
    EXPECT_FALSE(login->ContainerUIPanel(side));
    {
        LogCapture log;
        login->RemovePanel(side);
        EXPECT_TRUE(log.Contains(LogModeScriptLog, "Panel_Sideis not find in uiPanelBuffer,please check!"));
    }
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(side->View()));
    EXPECT_TRUE(ZemraEngine::Object::Alive(main->View()));
    login->RemoveWindow();
    EXPECT_FALSE(EventMgr::Instance()->SendEvent("refresh"));
}

TEST_F(WindowTest, DepthLayersMoveUpAndPanelsOnObjectsAreFoundByActivity)
{
    EXPECT_EQ(m_Manager->UpDateCurrentLayerNum(), 110);
    EXPECT_EQ(m_Manager->UpDateCurrentLayerNum(), 120);
    EXPECT_EQ(m_Manager->UpDateCurrentLayerNum(), 130);
    m_Manager->Clear();

    // The object's own active panel, else its first direct child with an active panel.
    GameObject* holder = GameObject::New("Holder");
    holder->AddComponent<UIPanel>()->set_depth(7);
    GameObject* grandChildOwner = Child(holder, "Plain");
    Child(grandChildOwner, "Deep")->AddComponent<UIPanel>()->set_depth(99);
    GameObject* first = Child(holder, "First");
    first->AddComponent<UIPanel>()->set_depth(3);
    Child(holder, "Second")->AddComponent<UIPanel>()->set_depth(4);
    EXPECT_EQ(UIMgr::_GetPanelDepth(holder), 7);
    EXPECT_EQ(UIMgr::_GetPanelDepth(nullptr), 0);
    holder->SetActive(false);
    EXPECT_EQ(UIMgr::_GetPanelDepth(holder), 3) << "its own panel is inactive";
    first->SetActive(false);
    EXPECT_EQ(UIMgr::_GetPanelDepth(holder), 4);
    holder->transform()->Find("Second")->gameObject()->SetActive(false);
    EXPECT_EQ(UIMgr::_GetPanelDepth(holder), 0) << "only direct children count";
    EXPECT_EQ(UIMgr::_GetPanelDepth(grandChildOwner), 99);
    holder->SetActive(true);
    first->SetActive(true);

    // Every panel below moves up by the current layer.
    m_Manager->_SetPanelDepth(holder);
    EXPECT_EQ(holder->GetComponent<UIPanel>()->depth(), 107);
    EXPECT_EQ(first->GetComponent<UIPanel>()->depth(), 103);
    EXPECT_EQ(grandChildOwner->transform()->Find("Deep")->gameObject()->GetComponent<UIPanel>()->depth(),
              199);
    Frame();
    EXPECT_EQ(UIMgr::_GetMaxPanelDepth(), 199);

    // A panel without a view keeps its depth.
    Panel_Side* bare = zrt::New<Panel_Side>();
    bare->set_Depth(50);
    EXPECT_EQ(bare->Depth(), 0);
}

TEST_F(WindowTest, ItemsFindTheirWidgetsWhenTheyAppear)
{
    GameObject* go = GameObject::New("Label_Title");
    Client::UIScript::UIItem* item = Client::UIScript::UIItem::New(go);
    EXPECT_EQ(item->text(), "");
    item->set_text("ignored");
    EXPECT_EQ(item->spriteName(), "");
    EXPECT_EQ(item->mainTexture(), nullptr);

    UILabel* label = Child(go, "Text")->AddComponent<UILabel>();
    item->set_text("你好");
    EXPECT_EQ(zrt::String::ToUTF8(label->text()), "你好");
    EXPECT_EQ(item->label(), label);

    // Children by direct path; components' objects.
    GameObject* badge = Child(go, "Badge");
    item->ActiveObj("Badge", false);
    EXPECT_FALSE(badge->activeSelf());
    item->ActiveObj("", true);
    Client::UIScript::UIItem::ActiveObj(label, false);
    EXPECT_FALSE(label->gameObject()->activeSelf());
    Client::UIScript::UIItem::ActiveObj(nullptr, true);

    // Value controls: nothing without them, their values with them.
    EXPECT_EQ(item->value(), 0.0f);
    item->set_value(0.5f);
    EXPECT_EQ(item->InputValue(), "");
    item->InputClear();
    GameObject* field = Child(GameObject::New("Input_Account"), "Input");
    UILabel* typed = Child(field, "Label")->AddComponent<UILabel>();
    UIInput* input = field->AddComponent<UIInput>();
    input->label = typed;
    Client::UIScript::UIItem* account = Client::UIScript::UIItem::New(field);
    account->set_InputValue("player1");
    EXPECT_EQ(zrt::String::ToUTF8(input->value()), "player1");
    EXPECT_EQ(account->InputValue(), "player1");
    account->InputClear();
    EXPECT_EQ(account->InputValue(), "");
    EXPECT_EQ(zrt::String::ToUTF8(typed->text()), "");

    // The grid on the object itself, found once it is there.
    EXPECT_EQ(item->grid(), nullptr);
    UIGrid* grid = go->AddComponent<UIGrid>();
    EXPECT_EQ(item->grid(), grid);

    item->Destroy();
    EXPECT_EQ(item->Content(), nullptr);
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(go));
}
} // namespace
