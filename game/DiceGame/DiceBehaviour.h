#pragma once
// The dice scene's behaviour "DiceGame.DiceGameController" on the scene's "DiceGameController"
// object: it runs the scene's native parts (DiceScene.h) while it lives, opens the first window
// through the window manager from the prefabs under its `uiPath` ("UI/Skin1/") and closes
// every window and timer when it goes. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

namespace DiceGame
{
class DiceGameControllerBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(DiceGameControllerBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The prefix of the scene's window and panel prefabs; "UI/Skin1/" unless set.
    zrt::String* uiPath;

    // The live controller, else null.
    static DiceGameControllerBehaviour* get_Instance();

    // The scene's parts start (the router's frames, the back key and the lost connection reach
    // them from now on).
    void Awake();
    // InitUI, then the heartbeat.
    void Start();
    // The scene's clocks.
    void Update();
    // DestroyUI, then the scene's parts go: nothing is sent once the scene is gone.
    void OnDestroy();

    // The window manager's prefix set to uiPath; the room window when an interrupted room is
    // resumed, else the entry window. The manager's root takes the least height of the scene's
    // own UI root, so that its windows are laid out as the scene is.
    void InitUI();
    // Every window destroyed, then every timer dropped.
    void DestroyUI();
};

// The scene's script classes.
void RegisterDiceGameClasses();
} // namespace DiceGame

void RegisterDiceGameStartup();
