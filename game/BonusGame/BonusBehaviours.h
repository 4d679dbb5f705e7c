#pragma once
// The bonus game's script classes: "SearchPanelController_Phone" on the scene's "UI Root", which
// runs the bonus controller (SearchPanelController.h) over the scene's widgets, ball and sounds,
// and "fireball", the ball's behaviour, which hands the objects its physics contacts name to the
// controller's steering.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"

class SearchPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SearchPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The running scene's behaviour; null while none lives.
    static SearchPanelBehaviour*& searchpanel();

    // The widgets and objects, found when the scene wakes (null where the scene lacks one).
    struct ClearingElement
    {
        ZemraEngine::GameObject* Go_ClearingPanel = nullptr;
        ZemraEngine::GameObject* Btn_BackHall = nullptr;
        ZemraEngine::GameObject* Label_TodayScore = nullptr;
        ZemraEngine::GameObject* Label_TotalScore = nullptr;
    };
    struct TipsElement
    {
        ZemraEngine::GameObject* TipsPanel = nullptr;
        ZemraEngine::GameObject* Label_Tips = nullptr;
        ZemraEngine::GameObject* Btn_TipsSure = nullptr;
    };
    struct SearchElement
    {
        ZemraEngine::GameObject* Go_SearchPanel = nullptr;
        ZemraEngine::GameObject* Label_Slot = nullptr;
        ZemraEngine::GameObject* Label_TodayScore = nullptr;
        ZemraEngine::GameObject* Label_TotalScore = nullptr;
        ZemraEngine::GameObject* Label_QQ = nullptr;
        ZemraEngine::GameObject* Btn_BeginSearch = nullptr;
        ZemraEngine::GameObject* Go_Sprite_win = nullptr;
        ZemraEngine::GameObject* Label_winSlot0 = nullptr;
        ZemraEngine::GameObject* Label_winSlot1 = nullptr;
        ZemraEngine::GameObject* Label_winSlot2 = nullptr;
        ZemraEngine::GameObject* Label_winSlot3 = nullptr;
        ZemraEngine::GameObject* Label_winSlot4 = nullptr;
    };
    ClearingElement ClearingUI;
    TipsElement TipsUI;
    SearchElement SearchUI;
    ZemraEngine::GameObject* Go_fireBall = nullptr;
    ZemraEngine::GameObject* Go_longzhu = nullptr;
    ZemraEngine::GameObject* Go_Jewel_Objs = nullptr;
    ZemraEngine::GameObject* Go_Cube0 = nullptr;
    ZemraEngine::GameObject* Go_Cube1 = nullptr;
    ZemraEngine::GameObject* Go_Cube2 = nullptr;
    ZemraEngine::GameObject* Go_Cube3 = nullptr;
    ZemraEngine::GameObject* Go_Cube4 = nullptr;

    // Finds the widgets, wires the buttons, loads the landing sound and starts the controller.
    void Awake();
    void Start();
    // One frame of the controller: Time.deltaTime, and Return or keypad Enter for the begin.
    void Update();
    void OnDestroy();
    // The ball's steering step (the message "NextFloor").
    void NextFloor();
    void OnBtn_BeginSearchClick(ZemraEngine::GameObject* go);
    void OnBtn_BackHallClick(ZemraEngine::GameObject* go);
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
};

class FireBallBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(FireBallBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The ball left a trigger volume: a peg ("Cube..." only) steers it.
    void OnTriggerExit(ZemraEngine::Collider* other);
    // The ball hit a collider: a peg steers it, a slot or anything else lands it.
    void OnCollisionEnter(ZemraEngine::Collision* collision);
};

void RegisterBonusGameClasses();
