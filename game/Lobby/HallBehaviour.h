#pragma once
// The hall scene's behaviour "HallPanelController_Phone": finds the hall's widgets when it
// wakes, wires its buttons and runs the hall's plain controller (HallPanelController.h) once
// per frame, which writes the widgets through the view this file gives it. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class HallPanelControllerBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(HallPanelControllerBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The hall's main panel; found by name when the hall wakes, empty while no hall lives.
    struct HallElement
    {
        ZemraEngine::GameObject* Go_HallPanel = nullptr;
        ZemraEngine::GameObject* Btn_Start = nullptr;
        ZemraEngine::GameObject* Btn_Setting = nullptr;
        ZemraEngine::GameObject* Btn_FeedBackHall = nullptr;
        ZemraEngine::GameObject* Btn_Club = nullptr;
        ZemraEngine::GameObject* Btn_Stone = nullptr;
        ZemraEngine::GameObject* Btn_Signin = nullptr;
        ZemraEngine::GameObject* Btn_Binding = nullptr;
        ZemraEngine::GameObject* Go_Sprite_Binding = nullptr;
        ZemraEngine::GameObject* Btn_VIPHall = nullptr;
        ZemraEngine::GameObject* Btn_Five = nullptr;
        ZemraEngine::GameObject* Btn_Dice = nullptr;
        ZemraEngine::GameObject* Btn_Activity_Bulletin = nullptr;
        ZemraEngine::GameObject* Btn_Mall = nullptr;
        ZemraEngine::GameObject* Label_UserAccount = nullptr;
        ZemraEngine::GameObject* Label_UserScore = nullptr;
        ZemraEngine::GameObject* Label_UserLevel = nullptr;
        ZemraEngine::GameObject* Label_UserID = nullptr;
        // The experience bar: its track; the child "Foreground" is the filled part.
        ZemraEngine::GameObject* Pro_LevelExp = nullptr;
        ZemraEngine::GameObject* Sprite_VIP = nullptr;
        ZemraEngine::GameObject* Go_ArenaCount = nullptr;
        ZemraEngine::GameObject* Go_Bg_Hall = nullptr;
    };
    // The hall's own tip panel (not the shared one of "GlobalPanel").
    struct TipsElement
    {
        ZemraEngine::GameObject* TipsPanel = nullptr;
        ZemraEngine::GameObject* Label_Tips = nullptr;
        ZemraEngine::GameObject* Btn_TipsSure = nullptr;
    };
    // The sign-in panel and its seven day slots.
    static constexpr int kSignInDays = 7;
    struct SignInElement
    {
        ZemraEngine::GameObject* Go_SignInPanel = nullptr;
        ZemraEngine::GameObject* Btn_CloseSignIn = nullptr;
        ZemraEngine::GameObject* Btn_ReceiveHall = nullptr;
        ZemraEngine::GameObject* Label_SignInInfo = nullptr;
        ZemraEngine::GameObject* Sprite_Prize[kSignInDays] = {};
        ZemraEngine::GameObject* Sprite_SignIn_Bg[kSignInDays] = {};
        ZemraEngine::GameObject* Label_PrizeAccount[kSignInDays] = {};
        ZemraEngine::GameObject* Go_Tick[kSignInDays] = {};
    };
    static HallElement HallUI;
    static TipsElement TipsUI;
    static SignInElement SignInUI;

    // Finds the widgets, hides the panels and the buttons the configuration switches off,
    // wires the buttons and starts the hall's controller (which takes the hall's messages).
    void Awake();
    // The hall's entry: its labels and requests.
    void Start();
    // One frame of the hall's controller.
    void Update();
    void OnDestroy();

    void OnBtn_StartClick(ZemraEngine::GameObject* go);
    void OnBtn_FiveClick(ZemraEngine::GameObject* go);
    void OnBtn_StoneClick(ZemraEngine::GameObject* go);
    void OnBtn_ClubClick(ZemraEngine::GameObject* go);
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void OnBtn_SigninClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseSignInClick(ZemraEngine::GameObject* go);
    void OnBtn_ReceiveHallClick(ZemraEngine::GameObject* go);
};

void RegisterHallClasses();
// Forgets the widgets and stops the controller (the lobby's clean-up).
void ResetHallBehaviour();
