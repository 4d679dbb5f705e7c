// The room window "DiceGame.Win_Main" and its panels: the room, the call panel, the stake
// keypad and the turn countdown.

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceRoomScreen.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/LobbyWidgets.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"

#include <algorithm>

namespace DiceGame
{
ZRT_BEGIN_CLASS(Win_Main, zrt::kGameAssemblyName, "DiceGame")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_Main::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_Main", "UIInfo")
    ZRT_FIELD(InputRoomPoints);
    ZRT_FIELD(InputAllPoints);
    ZRT_FIELD(Owner);
    ZRT_FIELD(Opponent);
    ZRT_FIELD(ReadyBtn);
    ZRT_FIELD(AutoBtn);
    ZRT_FIELD(Win);
    ZRT_FIELD(Lost);
    ZRT_FIELD(OpenBtn);
    ZRT_FIELD(NotOpenBtn);
    ZRT_FIELD(ModifyRoomBtn);
    ZRT_FIELD(RoomNum);
    ZRT_FIELD(RoomCode);
    ZRT_FIELD(IsReadyBtn);
    ZRT_FIELD(AllIn_Label);
    ZRT_FIELD(CallDicePiont);
    ZRT_FIELD(CallDiceBtn);
    ZRT_FIELD(FirstCallDice);
    ZRT_FIELD(Btn_MyBank);
    ZRT_FIELD(Btn_ClubDole);
    ZRT_FIELD(AddBtn);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_Main, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_CallDice::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_CallDice", "UIInfo")
    ZRT_FIELD(NumBtn);
    ZRT_FIELD(DicePoint);
    ZRT_FIELD(Up);
    ZRT_FIELD(Down);
    ZRT_FIELD(LabelTitle);
    ZRT_FIELD(CloseBtn);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_CallDice, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
    ZRT_FIELD(page);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_PointSetting::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_PointSetting",
                      "UIInfo")
    ZRT_FIELD(PassWord);
    ZRT_FIELD(KeyBoard);
    ZRT_FIELD(AllIn_Label);
    ZRT_FIELD(ClearBtn);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_PointSetting, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(Panel_TimeTips::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_TimeTips", "UIInfo")
    ZRT_FIELD(Anchor);
    ZRT_FIELD(Pos);
    ZRT_FIELD(Ratio);
    ZRT_FIELD(Label);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_TimeTips, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(uiInfo);
    ZRT_FIELD(mTimeFinishCallback).Private();
    ZRT_METHOD(RunAnimation);
    ZRT_METHOD(RunAnimationFinished);
ZRT_END_CLASS()

namespace
{
DiceRoom* SceneRoom()
{
    DiceScene* scene = RunningDiceScene();
    return scene != nullptr ? scene->Room() : nullptr;
}

DiceRoomScreen* SceneScreen()
{
    DiceScene* scene = RunningDiceScene();
    return scene != nullptr ? scene->Screen() : nullptr;
}

// The label of a button's first child.
void SetFirstChildLabel(ZemraEngine::GameObject* go, const std::string& text)
{
    if (!ZemraEngine::Object::Alive(go) || go->transform()->childCount() == 0)
        return;
    LobbyWidgets::SetLabel(go->transform()->GetChild(0)->gameObject(), text);
}

// The room's buttons by name, shared by every room panel.
using RoomAction = void (*)(Panel_Main* panel);
struct RoomButton
{
    const char* name;
    RoomAction action;
};

template <void (DiceRoom::*Method)()> void OnRoom(Panel_Main*)
{
    if (DiceRoom* room = SceneRoom())
        (room->*Method)();
}

const RoomButton kRoomButtons[] = {
    {"AddBtn",
     [](Panel_Main* panel)
     {
         if (panel->Window() != nullptr)
             panel->Window()->GetUIPanel<Panel_PropShop>("Common/")->Show();
     }},
    {"BackBtn", &OnRoom<&DiceRoom::BackBtnHandler>},
    {"HelpBtn", &OnRoom<&DiceRoom::HelpBtn>},
    {"ModifyRoomBtn",
     [](Panel_Main*)
     {
         if (DiceRoomScreen* screen = SceneScreen())
             screen->ShowKeypad();
     }},
    {"ReadyBtn", &OnRoom<&DiceRoom::ReadyBtnHandler>},
    {"AutoBtn", &OnRoom<&DiceRoom::AutoBtnHandler>},
    {"OpenBtn", &OnRoom<&DiceRoom::OpenBtnHandler>},
    {"NotOpenBtn", [](Panel_Main*) {}},
    {"BtnRoomNum", &OnRoom<&DiceRoom::CopyRoomNum>},
    {"CallDiceBtn", &OnRoom<&DiceRoom::CallDiceBtn>},
    {"CloseFirstDiceBtn", &OnRoom<&DiceRoom::CloseFirstDiceBtn>},
    {"Btn_MyBank", &OnRoom<&DiceRoom::BankBtn>},
    {"Btn_ClubDole", &OnRoom<&DiceRoom::ClubDoleBtn>},
};

// The wide keys of the keypad ("万" and "确定") take this sprite.
constexpr const char* kWideKeySprite = "num_btn_1";
} // namespace

// ---- Window -------------------------------------------------------------------------------

void Win_Main::OnCreate(const std::string& winName)
{
    UIBaseWindow::OnCreate(winName);
    WinUIPath = zrt::String::New(UIMgr::GetInstance()->UIPrePath() + "Main/");
}

void Win_Main::OnResume()
{
    Display();
    Panel_Main* room = GetUIPanel<Panel_Main>();
    // The round's panels are made with the room, hidden: a panel made later draws over the
    // earlier ones, and the rules or the shop opened before a round must stay over them.
    if (!ContainUIPanel<Panel_CallDice>())
        GetUIPanel<Panel_CallDice>()->Hide();
    GetUIPanel<Panel_TimeTips>();
    room->Show();
}

// ---- Room ---------------------------------------------------------------------------------

void Panel_Main::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    for (ZemraEngine::GameObject* block : {uiInfo->Owner, uiInfo->Opponent})
        LobbyWidgets::Show(LobbyWidgets::OptionalChild(block, "Piont"), false);
    LobbyWidgets::Show(uiInfo->CallDicePiont, false);
    ShowChannelButtons(uiInfo->AddBtn, uiInfo->Btn_MyBank, uiInfo->Btn_ClubDole);
}

void Panel_Main::Show()
{
    UIPanel::Show();
    if (roomStarted)
        return;
    roomStarted = true;
    if (DiceScene* scene = RunningDiceScene())
        scene->StartRoom();
}

void Panel_Main::SetBtnState(ZemraEngine::GameObject* button, const std::string& label, bool swapColours)
{
    if (!ZemraEngine::Object::Alive(button))
        return;
    if (UIButton* btn = button->GetComponent<UIButton>(); swapColours && ZemraEngine::Object::Alive(btn))
        TolkUtility::SwapButtonState(btn, true, true);
    LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(button, "Label"), label);
}

void Panel_Main::Destroy()
{
    UIPanel::Destroy();
    if (!roomStarted)
        return;
    roomStarted = false;
    if (DiceScene* scene = RunningDiceScene())
        scene->EndRoom();
}

void Panel_Main::OnButtonClick(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    for (const RoomButton& button : kRoomButtons)
        if (name == button.name)
            return button.action(this);
}

// ---- Call panel ---------------------------------------------------------------------------

void Panel_CallDice::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    SetDiceNumCallBack();
    SetDicePointCallback();
}

void Panel_CallDice::SetDiceNumCallBack()
{
    for (ZemraEngine::GameObject* count : ChildObjects(uiInfo->NumBtn))
        UIEventListener::Get(count)->onClick =
            UIEventListener::VoidDelegate::Bind<&Panel_CallDice::DiceNumBtnHandler>(this);
}

void Panel_CallDice::SetDicePointCallback()
{
    for (ZemraEngine::GameObject* face : ChildObjects(uiInfo->DicePoint))
        UIEventListener::Get(face)->onClick =
            UIEventListener::VoidDelegate::Bind<&Panel_CallDice::DicePointBtnHandler>(this);
}

void Panel_CallDice::Show()
{
    if (DiceRoom* room = SceneRoom(); room != nullptr && room->FirstCallMode())
        return FirstCallDiceShow();
    ShowCalls(false);
}

void Panel_CallDice::FirstCallDiceShow()
{
    ShowCalls(true);
}

void Panel_CallDice::ShowCalls(bool firstCall)
{
    UIPanel::Show();
    page = 0;
    SetDiceNumActive();
    HideAllDicePoint();
    LobbyWidgets::Show(uiInfo->LabelTitle, firstCall);
    LobbyWidgets::Show(uiInfo->CloseBtn, firstCall);
}

void Panel_CallDice::SetDiceNumActive()
{
    DiceRoom* room = SceneRoom();
    bool showUp = false, showDown = false;
    const std::vector<int32_t> counts =
        room ? room->Offer().Counts(page, showUp, showDown) : std::vector<int32_t>();
    const auto buttons = ChildObjects(uiInfo->NumBtn);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        LobbyWidgets::SetButtonEnabled(buttons[i], true);
        LobbyWidgets::Show(buttons[i], i < counts.size());
        if (i >= counts.size())
            continue;
        const std::string count = std::to_string(counts[i]);
        buttons[i]->set_name(count);
        SetFirstChildLabel(buttons[i], count);
    }
    LobbyWidgets::Show(uiInfo->Up, showUp);
    LobbyWidgets::Show(uiInfo->Down, showDown);
}

void Panel_CallDice::HideAllDicePoint()
{
    LobbyWidgets::Show(uiInfo->DicePoint, false);
}

void Panel_CallDice::ShowDicePoint(int32_t lowestFace)
{
    LobbyWidgets::Show(uiInfo->DicePoint, true);
    for (ZemraEngine::GameObject* face : ChildObjects(uiInfo->DicePoint))
        LobbyWidgets::Show(face, ParseInt32(face->name()) >= lowestFace);
}

void Panel_CallDice::DiceNumBtnHandler(ZemraEngine::GameObject* go)
{
    DiceRoom* room = SceneRoom();
    if (room == nullptr || !ZemraEngine::Object::Alive(go))
        return;
    LogString("DiceNumBtnHandler: " + go->name());
    // The chosen count is the one disabled.
    for (ZemraEngine::GameObject* count : ChildObjects(uiInfo->NumBtn))
        LobbyWidgets::SetButtonEnabled(count, count != go);
    const int32_t count = ParseInt32(go->name());
    room->ChooseCount(count);
    // The faces that beat the last call run from the lowest up to six.
    const std::vector<int32_t> faces = room->Offer().Faces(count);
    if (!faces.empty())
        ShowDicePoint(faces.front());
}

void Panel_CallDice::DicePointBtnHandler(ZemraEngine::GameObject* go)
{
    if (DiceRoom* room = SceneRoom(); room != nullptr && ZemraEngine::Object::Alive(go))
        room->ChooseFace(ParseInt32(go->name()));
}

void Panel_CallDice::OnButtonClick(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    if (name == Button::Up)
        UpBtnHandler();
    else if (name == Button::Down)
        DownBtnHandler();
    else if (name == Button::CloseBtn)
        CloseBtnHandler();
}

void Panel_CallDice::UpBtnHandler()
{
    page = 0;
    SetDiceNumActive();
}

void Panel_CallDice::DownBtnHandler()
{
    page = 1;
    SetDiceNumActive();
}

void Panel_CallDice::CloseBtnHandler()
{
    Hide();
}

// ---- Stake keypad -------------------------------------------------------------------------

void Panel_PointSetting::Construct(UIBaseWindow* window, const std::string& path)
{
    ConstructDicePanel(this, window, path);
    if (ZemraEngine::Object::Alive(uiInfo->ClearBtn))
        UIEventListener::Get(uiInfo->ClearBtn)->onPress =
            UIEventListener::BoolDelegate::Bind<&Panel_PointSetting::OnClearPress>(this);
    CreateNumBtn();
}

void Panel_PointSetting::CreateNumBtn()
{
    ZemraEngine::GameObject* key =
        LobbyWidgets::Child(uiInfo->KeyBoard, "Sprite", "DiceGame.Panel_PointSetting");
    if (key == nullptr)
        return;
    for (int32_t k = 1; k <= 12; ++k)
    {
        ZemraEngine::GameObject* made = ZemraEngine::Object::Instantiate(key);
        made->SetActive(true);
        made->transform()->set_parent(uiInfo->KeyBoard->transform());
        made->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
        made->set_name(std::to_string(k));
        SetFirstChildLabel(made, k == 10 ? "万" : k == 11 ? "0" : k == 12 ? "确定" : std::to_string(k));
        if (k == 10 || k == 12)
            LobbyWidgets::SetButtonSprite(made, kWideKeySprite);
        UIEventListener::Get(made)->onClick =
            UIEventListener::VoidDelegate::Bind<&Panel_PointSetting::KeyBoardBtnHandler>(this);
    }
    if (UIGrid* grid = uiInfo->KeyBoard->GetComponent<UIGrid>(); ZemraEngine::Object::Alive(grid))
        grid->Reposition();
}

void Panel_PointSetting::Refresh()
{
    DiceRoom* room = SceneRoom();
    if (room == nullptr || !room->KeypadOpen())
        return Hide();
    if (uiInfo->PassWord != nullptr)
        uiInfo->PassWord->set_text(room->Keys().Input());
    if (uiInfo->AllIn_Label != nullptr)
        LobbyWidgets::Show(uiInfo->AllIn_Label->Content(), room->Keys().AllIn());
}

void Panel_PointSetting::KeyBoardBtnHandler(ZemraEngine::GameObject* go)
{
    if (DiceRoomScreen* screen = SceneScreen(); screen != nullptr && ZemraEngine::Object::Alive(go))
        screen->KeypadKey(ParseInt32(go->name()));
}

void Panel_PointSetting::OnClearPress(ZemraEngine::GameObject*, bool pressed)
{
    if (DiceRoomScreen* screen = SceneScreen())
        screen->KeypadDeletePressed(pressed);
}

void Panel_PointSetting::OnButtonClick(ZemraEngine::GameObject* go)
{
    DiceRoomScreen* screen = SceneScreen();
    if (screen == nullptr || !ZemraEngine::Object::Alive(go))
        return;
    const std::string name = go->name();
    if (name == Button::CloseBtn)
        screen->CloseKeypad();
    else if (name == Button::AllInBtn)
        screen->AllInBtnHandler();
    else if (name == Button::ClearBtn)
        screen->KeypadDelete();
}

// ---- Countdown ----------------------------------------------------------------------------

void Panel_TimeTips::Construct(UIBaseWindow* window, const std::string& path)
{
    uiInfo = zrt::New<UIInfo>();
    UIPanel::Construct(window, path);
    GameObjectExtend::AssignAssetsInChildren(_view, uiInfo);
    if (ZemraEngine::Object::Alive(uiInfo->Pos))
        if (TweenPosition* tween = uiInfo->Pos->GetComponent<TweenPosition>();
            ZemraEngine::Object::Alive(tween))
            tween->SetOnFinished(EventDelegate::Callback::New(this, "RunAnimationFinished"));
    Hide();
}

void Panel_TimeTips::WaitForTime(int32_t timeLength, ArgCallback finishedCallback, float posX, float posY)
{
    Show();
    if (ZemraEngine::Object::Alive(uiInfo->Anchor))
        uiInfo->Anchor->transform()->set_localPosition(ZemraEngine::Vector3(posX, posY, 0));
    countdown.Start(timeLength);
    mTimeFinishCallback = ArgCallbackHolder::New(std::move(finishedCallback));
    SetLabelAndRodio(std::to_string(timeLength), 1.0f);
}

void Panel_TimeTips::Show()
{
    UIPanel::Show();
    countdown.Stop();
    RestBob();
}

void Panel_TimeTips::Hide()
{
    RestBob();
    UIPanel::Hide();
    countdown.Stop();
}

void Panel_TimeTips::RestBob()
{
    // A bob cut off by a bid, an open or the room closing would otherwise stay half way up
    // while hidden and finish at the start of the next countdown.
    if (!ZemraEngine::Object::Alive(uiInfo->Pos))
        return;
    if (TweenPosition* tween = uiInfo->Pos->GetComponent<TweenPosition>(); ZemraEngine::Object::Alive(tween))
    {
        tween->ResetToBeginning();
        tween->set_enabled(false);
    }
}

void Panel_TimeTips::Destroy()
{
    UIPanel::Destroy();
    countdown.Stop();
    mTimeFinishCallback = nullptr;
}

void Panel_TimeTips::Advance(float seconds)
{
    for (const TurnCountdown::Tick& tick : countdown.Advance(seconds))
        TimerCallBack(tick);
}

void Panel_TimeTips::TimerCallBack(const TurnCountdown::Tick& tick)
{
    if (tick.finished)
    {
        ArgCallbackHolder::Invoke(mTimeFinishCallback, nullptr);
        Hide();
    }
    SetLabelAndRodio(std::to_string(tick.remaining), tick.fill);
    if (tick.tween)
        RunAnimation();
}

void Panel_TimeTips::SetLabelAndRodio(const std::string& label, float fillAmount)
{
    if (uiInfo->Label != nullptr)
        uiInfo->Label->set_text(label);
    if (uiInfo->Ratio != nullptr)
        if (UISprite* sprite = uiInfo->Ratio->sprite(); ZemraEngine::Object::Alive(sprite))
            sprite->set_fillAmount(fillAmount);
}

void Panel_TimeTips::RunAnimation()
{
    if (!ZemraEngine::Object::Alive(uiInfo->Pos))
        return;
    if (TweenPosition* tween = uiInfo->Pos->GetComponent<TweenPosition>(); ZemraEngine::Object::Alive(tween))
        tween->PlayForward();
}

void Panel_TimeTips::RunAnimationFinished()
{
    if (!ZemraEngine::Object::Alive(uiInfo->Pos))
        return;
    if (TweenPosition* tween = uiInfo->Pos->GetComponent<TweenPosition>(); ZemraEngine::Object::Alive(tween))
        tween->ResetToBeginning();
}
} // namespace DiceGame
