#pragma once
// The dice scene's behaviour "DiceGame.DiceGameController" on the scene's "DiceGameController"
// object: it runs the plain controller (DiceGameController.h) and the entry window over the
// scene's windows under "UI Root" ("Win_Login", "Win_Main"), one shown at a time, and feeds
// them the router's decoded frames while the scene lives. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace DiceGame
{
class DiceGameControllerBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DiceGameControllerBehaviour, ZemraEngine::MonoBehaviour)
public:
    // Finds the windows and starts the controller; the first window opens in Start.
    void Awake();
    void Start();
    // The heartbeat's clock.
    void Update();
    // Stops the controller and its heartbeat: nothing is sent once the scene is gone.
    void OnDestroy();
    // The entry window's buttons.
    void OnBtn_CreateRoomClick(ZemraEngine::GameObject* go);
    void OnBtn_EnterRoomClick(ZemraEngine::GameObject* go);
    void OnBtn_BackClick(ZemraEngine::GameObject* go);
    // The join panel's paste button: the clipboard's room number joins when the device answers.
    void OnPasteBtnClick(ZemraEngine::GameObject* go);
    // The rules' panel ("Panel_Help") from the entry window, and its close button.
    void OnHelpClick(ZemraEngine::GameObject* go);
    // The entry window's shop button ("AddBtn"; the room window's goes through its dispatcher).
    void OnAddClick(ZemraEngine::GameObject* go);
    void OnHelpCloseClick(ZemraEngine::GameObject* go);
    // The created room's number panel: into the room, or closing the room.
    void OnBtn_OKRoomPassWordClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseRoomPassWordClick(ZemraEngine::GameObject* go);
    // The scene's dialog ("Panel_Dialog"): confirm runs the dialog's action, cancel closes it.
    void OnBtn_DialogConfirmClick(ZemraEngine::GameObject* go);
    void OnBtn_DialogCancelClick(ZemraEngine::GameObject* go);
};

// The scene's script classes.
void RegisterDiceGameClasses();
} // namespace DiceGame

void RegisterDiceGameStartup();
