// The entry window "DiceGame.Win_Login" and its panels: the main panel, the join panel, the
// created room's number and the rules (which the room window shows too).

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/SceneState/SceneRecords.h"
#include "toolkit/Interaction/Controls/UIInput.h"

namespace DiceGame
{
ZRT_BEGIN_CLASS(Win_Login, zrt::kGameAssemblyName, "DiceGame")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_Login::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_Login", "UIInfo")
    ZRT_FIELD(InputAllPoints);
    ZRT_FIELD(AddBtn);
    ZRT_FIELD(Btn_MyBank);
    ZRT_FIELD(Btn_ClubDole);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_Login, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_JoinPrivateRoom::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_JoinPrivateRoom",
                      "UIInfo")
    ZRT_FIELD(Input);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_JoinPrivateRoom, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
    ZRT_METHOD(OnInputChange);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_RoomPassWord::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_RoomPassWord",
                      "UIInfo")
    ZRT_FIELD(PassWord);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_RoomPassWord, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
    ZRT_FIELD(passWord).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_Help::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_Help", "UIInfo")
    ZRT_FIELD(Content);
    ZRT_FIELD(ConentPanel);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_Help, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
ZRT_END_CLASS()

namespace
{
// The help panel's scrolling content lies this many depth steps above it.
constexpr int32_t kHelpContentDepth = 10;

DiceEntry* SceneEntry()
{
    DiceScene* scene = RunningDiceScene();
    return scene != nullptr ? &scene->Entry() : nullptr;
}

} // namespace

// ---- Window -------------------------------------------------------------------------------

void Win_Login::OnCreate(const std::string& winName)
{
    UIBaseWindow::OnCreate(winName);
    WinUIPath = zrt::String::New(UIMgr::GetInstance()->UIPrePath() + "Login/");
}

void Win_Login::OnResume()
{
    Display();
    GetUIPanel<Panel_Login>()->Show();
}

// ---- Main panel ---------------------------------------------------------------------------

void Panel_Login::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    SetPlayerScore(UserInfo::str_Hall_totalScore());
    ShowChannelButtons(uiInfo->AddBtn, uiInfo->Btn_MyBank, uiInfo->Btn_ClubDole);
}

void Panel_Login::Show()
{
    UIPanel::Show();
    if (DiceEntry* entry = SceneEntry())
        entry->Show();
}

void Panel_Login::SetPlayerScore(const std::string& text)
{
    if (uiInfo->InputAllPoints != nullptr)
        uiInfo->InputAllPoints->set_text(text);
}

void Panel_Login::OnButtonClick(ZemraEngine::GameObject* go)
{
    DiceEntry* entry = SceneEntry();
    if (entry == nullptr || !ZemraEngine::Object::Alive(go) || _window == nullptr)
        return;
    const std::string name = go->name();
    if (name == Button::CreateRoomBtn)
        entry->CreateRoomBtnHandler();
    else if (name == Button::JoinRoomBtn)
        JoinRoomBtnHandler();
    else if (name == Button::HelpBtn)
        HelpBtnHandler();
    else if (name == Button::BackBtn)
        entry->BackBtnHandler();
    else if (name == Button::AddBtn)
        AddBtnHandler();
    else if (name == Button::Btn_MyBank)
        entry->BankBtn();
    else if (name == Button::Btn_ClubDole)
        entry->ClubDoleBtn();
}

void Panel_Login::JoinRoomBtnHandler()
{
    LogString("JoinRoomBtnHandler");
    _window->GetUIPanel<Panel_JoinPrivateRoom>()->Show();
}

void Panel_Login::HelpBtnHandler()
{
    _window->GetUIPanel<Panel_Help>("Main/")->Show();
}

void Panel_Login::AddBtnHandler()
{
    _window->GetUIPanel<Panel_PropShop>("Common/")->Show();
}

// ---- Join ---------------------------------------------------------------------------------

void Panel_JoinPrivateRoom::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    if (ZemraEngine::Object::Alive(uiInfo->Input))
        if (UIInput* input = uiInfo->Input->GetComponent<UIInput>(); ZemraEngine::Object::Alive(input))
            EventDelegate::Set(input->onChange, EventDelegate::Callback::New(this, "OnInputChange"));
}

void Panel_JoinPrivateRoom::Show()
{
    UIPanel::Show();
    ShowErrorTip(false, std::string());
    LobbyWidgets::SetInput(uiInfo->Input, std::string());
}

void Panel_JoinPrivateRoom::ShowErrorTip(bool show, const std::string& text)
{
    ZemraEngine::GameObject* tips = LobbyWidgets::OptionalChild(uiInfo->Input, "Tips");
    LobbyWidgets::Show(tips, show);
    if (!text.empty())
        LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(tips, "Label"), text);
}

void Panel_JoinPrivateRoom::OnInputChange()
{
    ShowErrorTip(false, std::string());
}

void Panel_JoinPrivateRoom::PastRoomNum(const std::string& text)
{
    if (DiceEntry* entry = SceneEntry())
        entry->PasteRoomNum(text);
}

void Panel_JoinPrivateRoom::OnButtonClick(ZemraEngine::GameObject* go)
{
    DiceEntry* entry = SceneEntry();
    if (entry == nullptr || !ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    if (name == Button::CloseBtn)
        Hide();
    else if (name == Button::PasteBtn)
        entry->PasteBtnHandler();
    else if (name == Button::EnterBtn)
    {
        entry->TypeRoomNumber(LobbyWidgets::InputText(uiInfo->Input));
        entry->EnterBtnHandler();
    }
}

// ---- The created room's number ------------------------------------------------------------

void Panel_RoomPassWord::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
}

void Panel_RoomPassWord::Show()
{
    UIPanel::Show();
    ShowRoomPassWorld();
}

void Panel_RoomPassWord::ShowRoomPassWorld()
{
    passWord = zrt::String::New(GetRoomPassWord());
    if (uiInfo->PassWord != nullptr)
        uiInfo->PassWord->set_text(GetRoomPassWord());
}

const std::string& Panel_RoomPassWord::GetRoomPassWord()
{
    return DiceGameClass::RoomNum;
}

void Panel_RoomPassWord::OnButtonClick(ZemraEngine::GameObject* go)
{
    DiceEntry* entry = SceneEntry();
    if (entry == nullptr || !ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    if (name == Button::OK)
        entry->OKBtnHandler();
    else if (name == Button::CloseBtn)
        entry->CloseBtnHandler();
}

// ---- Rules --------------------------------------------------------------------------------

void Panel_Help::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    StackContent();
}

void Panel_Help::StackContent()
{
    SetChildPanelDepth(uiInfo->ConentPanel, kHelpContentDepth);
}

void Panel_Help::Show()
{
    UIPanel::Show();
    SetPanelDepth();
    StackContent();
    if (uiInfo->Content != nullptr)
        uiInfo->Content->set_text(HelpText());
}

void Panel_Help::OnButtonClick(ZemraEngine::GameObject* go)
{
    if (ZemraEngine::Object::Alive(go) && go->name() == Button::CloseBtn)
        Hide();
}
} // namespace DiceGame

namespace DiceGame
{
void RegisterDiceWindowClasses()
{
    zrt::RegisterClasses<
        Win_Login, Win_Main, Panel_Login::UIInfo, Panel_Login, Panel_JoinPrivateRoom::UIInfo,
        Panel_JoinPrivateRoom, Panel_RoomPassWord::UIInfo, Panel_RoomPassWord, Panel_Help::UIInfo, Panel_Help,
        Panel_Main::UIInfo, Panel_Main, Panel_CallDice::UIInfo, Panel_CallDice, Panel_PointSetting::UIInfo,
        Panel_PointSetting, Panel_TimeTips::UIInfo, Panel_TimeTips, Panel_PropShop::UIInfo, Panel_PropShop>();
}
} // namespace DiceGame
