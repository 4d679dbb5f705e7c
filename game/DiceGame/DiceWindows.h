#pragma once
// The dice scene's windows under the window manager and their panels, each made from its
// prefab below the manager's prefix ("UI/Skin1/"): the entry window "DiceGame.Win_Login"
// (panels from "Login/": Panel_Login, Panel_JoinPrivateRoom, Panel_RoomPassWord) and the room
// window "DiceGame.Win_Main" (panels from "Main/": Panel_Main, Panel_CallDice,
// Panel_PointSetting, Panel_TimeTips), with the rules "Main/Panel_Help", the shop
// "Common/Panel_PropShop" and the dialog "Common/Panel_DialogBox" of either. A panel binds its
// UIInfo record by its children's names, sends every click of its controls to one handler that
// looks at the clicked object's name, and hands what it means to the scene's entry or room
// (DiceScene.h). Library-internal. Main thread only.

#include "game/DiceGame/DiceRules.h"
#include "game/Framework/CallbackHolder.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UIItem.h"

#include <string>

namespace DiceGame
{
using Client::UIScript::UIBaseWindow;
using Client::UIScript::UIItem;
using Client::UIScript::UIPanel;

// The entry window: its panels lie in the prefix's "Login/" folder; every resume shows the
// main panel.
class Win_Login : public UIBaseWindow
{
    ZRT_CLASS(Win_Login, UIBaseWindow)
public:
    void OnCreate(const std::string& winName) override;
    void OnResume() override;
};

// The room window: its panels lie in the prefix's "Main/" folder; every resume shows the room.
class Win_Main : public UIBaseWindow
{
    ZRT_CLASS(Win_Main, UIBaseWindow)
public:
    void OnCreate(const std::string& winName) override;
    void OnResume() override;
};

// The entry's main panel: the player's points, create, join, the rules, back to the hall, the
// shop, the strongbox and the guild's relief fund.
class Panel_Login : public UIPanel
{
    ZRT_CLASS(Panel_Login, UIPanel)
public:
    struct Button
    {
        static constexpr const char* CreateRoomBtn = "CreateRoomBtn";
        static constexpr const char* JoinRoomBtn = "JoinRoomBtn";
        static constexpr const char* HelpBtn = "HelpBtn";
        static constexpr const char* BackBtn = "BackBtn";
        static constexpr const char* AddBtn = "AddBtn";
        static constexpr const char* Btn_MyBank = "Btn_MyBank";
        static constexpr const char* Btn_ClubDole = "Btn_ClubDole";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        UIItem* InputAllPoints;
        ZemraEngine::GameObject* AddBtn;
        ZemraEngine::GameObject* Btn_MyBank;
        ZemraEngine::GameObject* Btn_ClubDole;
    };
    UIInfo* uiInfo;

    // The points label from the player's total; the shop, strongbox and relief buttons as the
    // channel's switches allow.
    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown, and the points asked for (113).
    void Show() override;
    void SetPlayerScore(const std::string& text);
    void OnButtonClick(ZemraEngine::GameObject* go);
    // The join panel, the rules, the shop.
    void JoinRoomBtnHandler();
    void HelpBtnHandler();
    void AddBtnHandler();
};

// Joining a room by its number, typed or pasted.
class Panel_JoinPrivateRoom : public UIPanel
{
    ZRT_CLASS(Panel_JoinPrivateRoom, UIPanel)
public:
    struct Button
    {
        static constexpr const char* CloseBtn = "CloseBtn";
        static constexpr const char* PasteBtn = "PasteBtn";
        static constexpr const char* EnterBtn = "EnterBtn";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        // The room number's text input; its child "Tips" (with a "Label") is the error line.
        ZemraEngine::GameObject* Input;
    };
    UIInfo* uiInfo;

    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown with the error line hidden and the input empty.
    void Show() override;
    // The error line shown or hidden; a text, when given, goes into it.
    void ShowErrorTip(bool show, const std::string& text);
    // Typing hides the error line.
    void OnInputChange();
    // The clipboard's text (the shell's answer to the paste button): typed in and joined.
    void PastRoomNum(const std::string& text);
    void OnButtonClick(ZemraEngine::GameObject* go);
};

// The number of the room just created: into the room, or closing it.
class Panel_RoomPassWord : public UIPanel
{
    ZRT_CLASS(Panel_RoomPassWord, UIPanel)
public:
    struct Button
    {
        static constexpr const char* OK = "OK";
        static constexpr const char* CloseBtn = "CloseBtn";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        UIItem* PassWord;
    };
    UIInfo* uiInfo;
    // The room number shown (a join password: never logged).
    zrt::String* passWord;

    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown with the stored room number.
    void Show() override;
    void ShowRoomPassWorld();
    static const std::string& GetRoomPassWord();
    void OnButtonClick(ZemraEngine::GameObject* go);
};

// The rules, over either window; the scrolling content lies 10 depth steps above the panel.
class Panel_Help : public UIPanel
{
    ZRT_CLASS(Panel_Help, UIPanel)
public:
    struct Button
    {
        static constexpr const char* CloseBtn = "CloseBtn";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        UIItem* Content;
        ZemraEngine::GameObject* ConentPanel;
    };
    UIInfo* uiInfo;

    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown with the rules' text, over every panel of the window (a round's panels are made
    // when the round first needs them, maybe after this one).
    void Show() override;
    void OnButtonClick(ZemraEngine::GameObject* go);

private:
    void StackContent();
};

// The room: both players' blocks, the stake, the total, the buttons of a round. Its first
// showing starts the scene's room (DiceRoom); its destruction (with its window) ends it.
class Panel_Main : public UIPanel
{
    ZRT_CLASS(Panel_Main, UIPanel)
public:
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        ZemraEngine::GameObject* InputRoomPoints;
        ZemraEngine::GameObject* InputAllPoints;
        ZemraEngine::GameObject* Owner;
        ZemraEngine::GameObject* Opponent;
        ZemraEngine::GameObject* ReadyBtn;
        ZemraEngine::GameObject* AutoBtn;
        ZemraEngine::GameObject* Win;
        ZemraEngine::GameObject* Lost;
        ZemraEngine::GameObject* OpenBtn;
        ZemraEngine::GameObject* NotOpenBtn;
        UIItem* ModifyRoomBtn;
        ZemraEngine::GameObject* RoomNum;
        UIItem* RoomCode;
        ZemraEngine::GameObject* IsReadyBtn;
        UIItem* AllIn_Label;
        ZemraEngine::GameObject* CallDicePiont;
        ZemraEngine::GameObject* CallDiceBtn;
        ZemraEngine::GameObject* FirstCallDice;
        ZemraEngine::GameObject* Btn_MyBank;
        ZemraEngine::GameObject* Btn_ClubDole;
        ZemraEngine::GameObject* AddBtn;
    };
    UIInfo* uiInfo;
    // The scene's room runs for this panel.
    bool roomStarted;

    // Both bids and the preset bid hidden; the shop, strongbox and relief buttons as the
    // channel's switches allow.
    void Construct(UIBaseWindow* window, const std::string& path) override;
    void Show() override;
    void Destroy() override;
    // Every button of the room by its name; other names do nothing.
    void OnButtonClick(ZemraEngine::GameObject* go);
    // A button's "Label" := label, its button's resting and pressed colours and sprites
    // swapped first when asked.
    static void SetBtnState(ZemraEngine::GameObject* button, const std::string& label, bool swapColours);
};

// The call: a count of a page of count buttons, then a face that beats the last call.
class Panel_CallDice : public UIPanel
{
    ZRT_CLASS(Panel_CallDice, UIPanel)
public:
    struct Button
    {
        static constexpr const char* Up = "Up";
        static constexpr const char* Down = "Down";
        static constexpr const char* CloseBtn = "CloseBtn";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        // The count buttons in child order (five a page), renamed to their counts.
        ZemraEngine::GameObject* NumBtn;
        // Six face buttons named "1" to "6".
        ZemraEngine::GameObject* DicePoint;
        ZemraEngine::GameObject* Up;
        ZemraEngine::GameObject* Down;
        ZemraEngine::GameObject* LabelTitle;
        ZemraEngine::GameObject* CloseBtn;
    };
    UIInfo* uiInfo;
    // The page of counts shown: 0 or 1.
    int32_t page;

    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown on the first page for the room's call to beat; FirstCallDiceShow, which the room's
    // preset first bid asks for, also shows the title and the close button.
    void Show() override;
    void FirstCallDiceShow();
    void ShowCalls(bool firstCall);
    void SetDiceNumActive();
    void HideAllDicePoint();
    // The face row with the faces from `lowestFace` to six.
    void ShowDicePoint(int32_t lowestFace);
    void DiceNumBtnHandler(ZemraEngine::GameObject* go);
    void DicePointBtnHandler(ZemraEngine::GameObject* go);
    // The click handlers of the count and face buttons, wired once.
    void SetDiceNumCallBack();
    void SetDicePointCallback();
    // The count buttons' first or second page; the close button.
    void UpBtnHandler();
    void DownBtnHandler();
    void CloseBtnHandler();
    void OnButtonClick(ZemraEngine::GameObject* go);
};

// The stake keypad: keys "1" to "12" copied from the template "KeyBoard/Sprite".
class Panel_PointSetting : public UIPanel
{
    ZRT_CLASS(Panel_PointSetting, UIPanel)
public:
    struct Button
    {
        static constexpr const char* CloseBtn = "CloseBtn";
        static constexpr const char* AllInBtn = "AllInBtn";
        static constexpr const char* ClearBtn = "ClearBtn";
    };
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        UIItem* PassWord;
        ZemraEngine::GameObject* KeyBoard;
        UIItem* AllIn_Label;
        ZemraEngine::GameObject* ClearBtn;
    };
    UIInfo* uiInfo;

    void Construct(UIBaseWindow* window, const std::string& path) override;
    // The keys from the template; 10 reads "万", 11 "0", 12 "确定" (10 and 12 on "num_btn_1").
    void CreateNumBtn();
    // The room keypad's input and all-in mark; hidden once the keypad closed.
    void Refresh();
    void KeyBoardBtnHandler(ZemraEngine::GameObject* go);
    void OnClearPress(ZemraEngine::GameObject* go, bool pressed);
    void OnButtonClick(ZemraEngine::GameObject* go);
};

// The turn countdown beside the player whose turn it is: n seconds tick n times on the room's
// clock (Advance); the label and the radial fill follow, "Pos" bobs by its position tween in
// the last three seconds, and at 0 the callback runs and the countdown hides.
class Panel_TimeTips : public UIPanel
{
    ZRT_CLASS(Panel_TimeTips, UIPanel)
public:
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        ZemraEngine::GameObject* Anchor;
        ZemraEngine::GameObject* Pos;
        UIItem* Ratio;
        UIItem* Label;
    };
    UIInfo* uiInfo;
    // The seconds counted and the ticks elapsed (plain data).
    TurnCountdown countdown;
    ArgCallbackHolder* mTimeFinishCallback;

    // Starts hidden.
    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown at (posX, posY), counting `timeLength` seconds from its own length.
    void WaitForTime(int32_t timeLength, ArgCallback finishedCallback, float posX, float posY);
    // Each stops the counting.
    void Show() override;
    void Hide() override;
    void Destroy() override;
    // The ticks that fell due in `seconds` of the room's clock.
    void Advance(float seconds);
    // One tick: at 0 the callback, then hidden; the label and fill; the tween at 3, 2 and 1.
    void TimerCallBack(const TurnCountdown::Tick& tick);
    void SetLabelAndRodio(const std::string& label, float fillAmount);
    // "Pos"'s tween played forward; when it ends, RunAnimationFinished rewinds it.
    void RunAnimation();
    void RunAnimationFinished();

private:
    // "Pos" back at its start, its tween stopped.
    void RestBob();
};

// The prop shop of either window (DiceShopScreen.h holds its rows and requests).
class Panel_PropShop : public UIPanel
{
    ZRT_CLASS(Panel_PropShop, UIPanel)
public:
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        UIItem* Toggle_GameScore;
        UIItem* Toggle_GameVIP;
        UIItem* Toggle_GameProps;
        UIItem* Toggle_MyProps;
        UIItem* Label_Props_NickName;
        UIItem* Label_Props_TotalScore;
        ZemraEngine::GameObject* BuyPropsInfo;
        ZemraEngine::GameObject* BuyScoreInfo;
        ZemraEngine::GameObject* BuyVIPInfo;
        ZemraEngine::GameObject* Props0;
        ZemraEngine::GameObject* Props1;
        ZemraEngine::GameObject* Props2;
        ZemraEngine::GameObject* Props3;
    };
    UIInfo* uiInfo;

    // The catalogue is asked for here, once per panel (160, 150, 151).
    void Construct(UIBaseWindow* window, const std::string& path) override;
    // Shown on the points page with the player's points, over every panel of the window.
    void Show() override;
    void Destroy() override;
    void OnButtonClick(ZemraEngine::GameObject* go);

private:
    void StackPages();
};

// A panel's construction: its UIInfo record made, the prefab's instance under the window
// (UIPanel::Construct), the record bound by the children's names and every click of the
// panel's controls sent to its OnButtonClick.
template <class Panel> void ConstructDicePanel(Panel* panel, UIBaseWindow* window, const std::string& path)
{
    panel->uiInfo = zrt::New<typename Panel::UIInfo>();
    panel->UIPanel::Construct(window, path);
    GameObjectExtend::AssignAssetsInChildren(panel->View(), panel->uiInfo);
    GameObjectExtend::SetOnClickListener(panel->View(),
                                         UIEventListener::VoidDelegate::Bind<&Panel::OnButtonClick>(panel));
}

// The windows' and panels' script classes.
void RegisterDiceWindowClasses();
} // namespace DiceGame
