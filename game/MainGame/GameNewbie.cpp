// The newbie guide of the main game: a first-time player bets on six prepared rounds while the
// guide points at the controls, then the guide ends (or offers a phone binding first); and the
// guide's texture scroller.

#include "game/MainGame/NewBie.h"

#include "game/Lobby/BindingBehaviour.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGame/GamePanelController.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"

using ZemraEngine::Vector3;
using Guide = GameElement;

ZRT_BEGIN_CLASS(NewBie, zrt::kGameAssemblyName, "")
    ZRT_FIELD(scrollSpeed);
    ZRT_FIELD(offset);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void NewBie::Update()
{
    offset = ZemraEngine::Time::time() * scrollSpeed;
    ZemraEngine::Renderer* renderer = gameObject()->renderer();
    if (ZemraEngine::Material* material =
            ZemraEngine::Object::Alive(renderer) ? renderer->material() : nullptr;
        ZemraEngine::Object::Alive(material))
        material->SetTextureOffset("_MainTex", ZemraEngine::Vector2(offset, 0.0f));
}

namespace
{
void PlaceAt(ZemraEngine::GameObject* go, float x, float y)
{
    go->transform()->set_localPosition(Vector3(x, y, 0));
}

// The arrow pointing along the controller's own x and y rotation, turned `z` degrees.
void TurnArrow(ZemraEngine::GameObject* arrow, ZemraEngine::Transform* controller, float z)
{
    const Vector3 own = controller->localEulerAngles();
    arrow->transform()->set_localEulerAngles(Vector3(own.x, own.y, z));
}

// The buttons the guide hides while it runs and shows again when it ends.
constexpr Guide kGuideHidden[] = {Guide::GameUI_Btn_Setting,   Guide::GameUI_Btn_HelpGame,
                                  Guide::GameUI_Btn_MyBank,    Guide::GameUI_Btn_ClubDole,
                                  Guide::GameUI_Btn_Ranklist,  Guide::GameUI_Btn_TaskGame,
                                  Guide::GameUI_Btn_VedioGame, Guide::GameUI_Btn_ExitGame};
} // namespace

void GamePanelController_Phone::OpenNewbieGuide()
{
    (void)JsonEvent::SendJsonMsg(MsgID::NewbieGuideData);
    SetLabelText(Guide::GameUI_Label_Line, "1");
    SetLabelText(Guide::GameUI_Label_TotalScore, "100");
    SetSliderValue(0.05f);
    SetLabelText(Guide::GameUI_Label_TodayScore, "0");
    SetShown(Guide::GameUI_Bg_NewBie, true);
    GameBtnCancelDisPlay();
    for (Guide shown : {Guide::GameUI_Go_NewBie, Guide::GameUI_Go_Sp_NewBie1, Guide::GameUI_Go_Sp_NewBie2,
                        Guide::GameUI_Btn_NewBieSkip})
        SetShown(shown, true);
    for (Guide hidden : kGuideHidden)
        SetShown(hidden, false);
    SetShown(Guide::GameUI_Btn_PropsGame, false);
    PlaceAt(UI(Guide::GameUI_Bg_NewBie), -12, 135);
    SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]欢迎闯入新手引导！[-]");
    for (Guide hidden :
         {Guide::GameUI_Btn_NewBieBinding, Guide::GameUI_Btn_NoBinding, Guide::GameUI_Go_Arrow_NewBie,
          Guide::GameUI_Go_Add_NewBie, Guide::GameUI_Go_Minus_NewBie, Guide::GameUI_Go_Drill_NewBie,
          Guide::GameUI_Go_Bricks_NewBie, Guide::GameUI_Go_Jewel_NewBie, Guide::GameUI_Bg_GameLevel})
        SetShown(hidden, false);
    Show_Go_Label_Line();
    StartCoroutine("NewBie");
}

zrt::Enumerator GamePanelController_Phone::NewBie()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(3.0f);
    PlaceAt(UI(Guide::GameUI_Bg_NewBie), 260, 100);
    SetShown(Guide::GameUI_Go_Add_NewBie, true);
    SetShown(Guide::GameUI_Go_Minus_NewBie, true);
    SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]点击        或       选择线数到5[-]");
    SetButtonEnabled(Guide::GameUI_Btn_Addline, true);
    SetButtonEnabled(Guide::GameUI_Btn_Minusline, true);
    PlaceAt(UI(Guide::GameUI_Go_Arrow_NewBie), 336, 25);
    SetShown(Guide::GameUI_Go_Arrow_NewBie, true);
}

void GamePanelController_Phone::NewbieLinesChosen()
{
    GameBtnCancelDisPlay();
    for (Guide hidden :
         {Guide::GameUI_Go_Add_NewBie, Guide::GameUI_Go_Minus_NewBie, Guide::GameUI_Go_Arrow_NewBie})
        SetShown(hidden, false);
    SetShown(Guide::GameUI_Go_Hand_NewBie, true);
    SetButtonEnabled(Guide::GameUI_Btn_Addcount, true);
    SetButtonEnabled(Guide::GameUI_Btn_Minuscount, true);
    SetCountSliderEnabled(true);
    PlaceAt(UI(Guide::GameUI_Bg_NewBie), 48, -70);
    SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]拖动滑块选择单线点数！[-]");
}

void GamePanelController_Phone::NewbieCountChosen()
{
    SetLabelText(Guide::GameUI_Label_Count, "20");
    for (Guide marker :
         {Guide::GameUI_Go_Label_Line0, Guide::GameUI_Go_Label_Line1, Guide::GameUI_Go_Label_Line2,
          Guide::GameUI_Go_Label_Line3, Guide::GameUI_Go_Label_Line4})
        SetLabelText(marker, "20");
    GameBtnCancelDisPlay();
    SetShown(Guide::GameUI_Go_Hand_NewBie, false);
    SetShown(Guide::GameUI_Go_Arrow_NewBie, true);
    SetButtonEnabled(Guide::GameUI_Btn_MakeSure, true);
    PlaceAt(UI(Guide::GameUI_Bg_NewBie), 221, -30);
    PlaceAt(UI(Guide::GameUI_Go_Arrow_NewBie), 226, -100);
    SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]开始投注[-]");
}

void GamePanelController_Phone::NewbiePause(int32_t state)
{
    ZemraEngine::GameObject* box = UI(Guide::GameUI_Bg_NewBie);
    ZemraEngine::GameObject* arrow = UI(Guide::GameUI_Go_Arrow_NewBie);
    switch (state)
    {
    case 1:
        box->SetActive(true);
        PlaceAt(box, -12, 135);
        PlaceAt(arrow, -12, 60);
        SetLabelText(Guide::GameUI_Label_NewBie,
                     "[00FF00]拍出[F6FF00]4个[-]        连线\n\r横竖相邻不少于4个时即可中奖[-]");
        PlaceAt(UI(Guide::GameUI_Go_Jewel_NewBie), 14, 16);
        SetShown(Guide::GameUI_Go_Jewel_NewBie, true);
        SetShown(Guide::GameUI_Go_Tips_NewBie, true);
        SetShown(Guide::GameUI_Go_Drill_NewBie, false);
        SetShown(Guide::GameUI_Go_Bricks_NewBie, false);
        return;
    case 3:
        box->SetActive(true);
        arrow->SetActive(true);
        PlaceAt(box, -12, 135);
        PlaceAt(arrow, 15, 60);
        SetShown(Guide::GameUI_Go_Drill_NewBie, true);
        SetShown(Guide::GameUI_Go_Bricks_NewBie, true);
        PlaceAt(UI(Guide::GameUI_Go_Drill_NewBie), -90, 2);
        PlaceAt(UI(Guide::GameUI_Go_Bricks_NewBie), 86, 1);
        SetShown(Guide::GameUI_Go_Jewel_NewBie, false);
        TurnArrow(arrow, transform(), 0);
        SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]爆炸消除一个[-]");
        return;
    case 4:
        PlaceAt(UI(Guide::GameUI_Go_Drill_NewBie), -110, 2);
        PlaceAt(UI(Guide::GameUI_Go_Bricks_NewBie), 1.5f, 1);
        PlaceAt(arrow, 194, 175);
        TurnArrow(arrow, transform(), -90);
        SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]    爆完[F6FF00]15个[-]        杀入下一关[-]");
        return;
    default:
        return;
    }
}

void GamePanelController_Phone::NewbieRoundSettled()
{
    switch (int_NewBitID)
    {
    case 2:
        PlaceAt(UI(Guide::GameUI_Bg_NewBie), -12, 100);
        SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]恭喜您赢得[F6FF00]100点数[-]！\n\r请继续投注![-]");
        PlaceAt(UI(Guide::GameUI_Go_Arrow_NewBie), 231, -100);
        SetButtonEnabled(Guide::GameUI_Btn_MakeSure, true);
        SetButtonEnabled(Guide::GameUI_Btn_NewBieSkip, true);
        SetShown(Guide::GameUI_Go_Jewel_NewBie, false);
        SetShown(Guide::GameUI_Go_Tips_NewBie, false);
        return;
    case 3:
        SetShown(Guide::GameUI_Go_Arrow_NewBie, true);
        SetButtonEnabled(Guide::GameUI_Btn_NewBieSkip, true);
        SetButtonEnabled(Guide::GameUI_Btn_MakeSure, true);
        return;
    case 4:
    case 5:
    case 6:
        SetButtonEnabled(Guide::GameUI_Btn_MakeSure, true);
        SetButtonEnabled(Guide::GameUI_Btn_NewBieSkip, true);
        return;
    case 7:
        StartCoroutine("NewbieOver");
        return;
    default:
        return;
    }
}

zrt::Enumerator GamePanelController_Phone::NewbieOver()
{
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(1.0f);
    ZemraEngine::GameObject* box = UI(Guide::GameUI_Bg_NewBie);
    box->SetActive(true);
    PlaceAt(box, -12, 110);
    SetLabelText(Guide::GameUI_Label_NewBie,
                 "[00FF00]哇!居然连续中了三次！\n\r恭喜您完成新手引导！\n\r获得[F6FF00]18000点数[-]！[-]");
    SetShown(Guide::GameUI_Go_Drill_NewBie, false);
    SetShown(Guide::GameUI_Go_Bricks_NewBie, false);
    ZemraEngine::GameObject* arrow = UI(Guide::GameUI_Go_Arrow_NewBie);
    arrow->SetActive(true);
    PlaceAt(arrow, -12, 45);
    TurnArrow(arrow, transform(), 0);
    if (HallClass::int_OpenBinding == 0)
    {
        co_yield zrt::New<ZemraEngine::WaitForSeconds>(5.0f);
        ShowNewBie();
    }
    else if (HallClass::int_OpenBinding == 1)
    {
        co_yield zrt::New<ZemraEngine::WaitForSeconds>(4.0f);
        SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]绑定手机即可保留新手引导\n\r中获得的点数。[-]");
        SetShown(Guide::GameUI_Btn_NoBinding, true);
        SetShown(Guide::GameUI_Btn_NewBieBinding, true);
        PlaceAt(box, -12, 138);
    }
    SetButtonEnabled(Guide::GameUI_Btn_NewBieSkip, true);
    for (Guide hidden :
         {Guide::GameUI_Btn_NewBieSkip, Guide::GameUI_Go_Jewel_NewBie, Guide::GameUI_Go_Arrow_NewBie})
        SetShown(hidden, false);
}

zrt::Enumerator GamePanelController_Phone::SkipNewBie()
{
    SetLabelText(Guide::GameUI_Label_NewBie, "[00FF00]如果想要获取点数,可以在\n\r游戏大厅界面继续绑定。[-]");
    co_yield zrt::New<ZemraEngine::WaitForSeconds>(4.0f);
    ShowNewBie();
}

void GamePanelController_Phone::ShowNewBie()
{
    // Once: the skip button and a finished guide may both end it.
    if (!UserInfo::isNewbie())
        return;
    (void)JsonEvent::SendJsonMsg(MsgID::NewbieGuideEnd);
    SetShown(Guide::GameUI_Go_NewBie, false);
    UserInfo::isNewbie() = false;
    GameBtnDisPlay();
    if (GameClass::f_brickArray.empty())
        GameClass::f_brickArray.assign(3, 15.0f);
    GameClass::f_brickArray[0] = 15;
    ShowBrick();
    // A skip pressed as a guided round settles: its count-up would write the guide's scores back.
    StopCoroutine("UpdateCurrentToday_TotalScore");
    m_ScoresCountingUp = false;
    UserInfo::str_Game_lastTotalScore() = UserInfo::str_Hall_totalScore();
    SetShown(Guide::GameUI_Label_WinningScore, false);
    ClearList();
    // One character assigned (g++ 12 misreads the inlined copy of a literal here as overlapping).
    UserInfo::str_Game_lastTodayScore().assign(1, '0');
    UpdateLastScore();
    for (Guide hidden :
         {Guide::GameUI_Btn_NewBieSkip, Guide::GameUI_Btn_NewBieBinding, Guide::GameUI_Btn_NoBinding})
        SetShown(hidden, false);
    for (Guide shown : kGuideHidden)
        SetShown(shown, true);
    SetShown(Guide::GameUI_Btn_SuperBet, true);
    SetShown(Guide::GameUI_Bg_GameLevel, true);
    SetShown(Guide::GameUI_Btn_PropsGame, SDKType::bShowShop());
    SetLabelText(Guide::GameUI_Label_Line, "5");
    OnBtn_AddlineClick(nullptr);
}

void GamePanelController_Phone::OnBtn_NewBieSkipClick(ZemraEngine::GameObject*)
{
    ShowNewBie();
    if (HallClass::int_OpenBinding == 1)
        (void)BindingPanelBehaviour::Show();
}

void GamePanelController_Phone::OnBtn_NewBieBindingClick(ZemraEngine::GameObject*)
{
    (void)BindingPanelBehaviour::Show();
}

void GamePanelController_Phone::OnBtn_NoBindingClick(ZemraEngine::GameObject*)
{
    StartCoroutine("SkipNewBie");
    SetShown(Guide::GameUI_Btn_NewBieBinding, false);
    SetShown(Guide::GameUI_Btn_NoBinding, false);
}
