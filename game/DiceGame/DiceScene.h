#pragma once
// The running dice scene's native parts, made by the scene's behaviour at its Awake and gone
// with it: the event bus the router feeds, the view over the window manager's dice windows
// (IDiceView), the controller, the entry, the room of the open room window with its screen,
// and the shop of each shop panel. What a window's destruction ends (a room, a shop) goes at
// the next frame, never inside the call that closed the window. Library-internal. Main thread
// only.

#include "game/DiceGame/DiceGameController.h"
#include "game/DiceGame/DiceWindows.h"
#include "game/Framework/RealFrameClock.h"

#include <memory>
#include <utility>
#include <vector>

class ITableGameConnection;

namespace DiceGame
{
class DiceGameControllerBehaviour;
class DiceRoomScreen;
class DiceShopScreen;
class DiceWindowsView;

// The open dice windows (the window manager's, by their exact class), or null.
Win_Login* OpenLoginWindow();
Win_Main* OpenMainWindow();

class DiceScene
{
public:
    DiceScene();
    ~DiceScene();
    DiceScene(const DiceScene&) = delete;
    DiceScene& operator=(const DiceScene&) = delete;

    DiceMessageBus& Bus() { return m_Bus; }
    IDiceView& View();
    DiceGameController& Controller() { return *m_Controller; }
    DiceEntry& Entry() { return *m_Entry; }
    // The room of the open room window and its screen; null while there is none.
    DiceRoom* Room() { return m_Room.get(); }
    DiceRoomScreen* Screen() { return m_Screen.get(); }

    // The room window's room panel shows the first time: a new room (and its screen).
    void StartRoom();
    // The room window goes: its room stops listening now and goes at the next frame.
    void EndRoom();
    // A shop panel made and destroyed; the shop of a live panel.
    void AttachShop(Panel_PropShop* panel);
    void DetachShop(Panel_PropShop* panel);
    DiceShopScreen* ShopOf(Panel_PropShop* panel);
    // How a purchase went (the store's failure, the verification's answer): the pay choice goes
    // and the dialog tells it, unless the signed-in-elsewhere notice is the dialog.
    void ShowPayOutcome(const std::string& text);

    // One frame: what went is freed, then the clocks (the room's screen, the room, the
    // heartbeat) move on by `deltaTime` seconds of game time, and the turn countdown by the real
    // time since the last frame (RealFrameClock): it shows the server's seconds.
    void Update(float deltaTime);

private:
    RealFrameClock m_RealClock;
    DiceMessageBus m_Bus;
    std::unique_ptr<DiceWindowsView> m_View;
    std::unique_ptr<DiceGameController> m_Controller;
    std::unique_ptr<DiceEntry> m_Entry;
    std::unique_ptr<DiceRoomScreen> m_Screen;
    std::unique_ptr<DiceRoom> m_Room;
    std::vector<std::pair<zrt::WeakHandle<Panel_PropShop>, std::unique_ptr<DiceShopScreen>>> m_Shops;
    // Freed at the next frame.
    std::vector<std::shared_ptr<void>> m_Leaving;
};

// The object's children in order (none for a missing object).
std::vector<ZemraEngine::GameObject*> ChildObjects(ZemraEngine::GameObject* parent);
// The shop, the strongbox and the relief fund buttons of a panel as the channel offers them.
void ShowChannelButtons(ZemraEngine::GameObject* shop, ZemraEngine::GameObject* bank,
                        ZemraEngine::GameObject* dole);

// The running scene, or null.
DiceScene* RunningDiceScene();
// The scene's behaviour that woke last (DiceGameControllerBehaviour::get_Instance), kept by the
// game's state; null outside a run or once it is gone.
DiceGameControllerBehaviour* RunningDiceBehaviour();
void SetRunningDiceBehaviour(DiceGameControllerBehaviour* behaviour);
// The slot of the controller made last and not yet gone (DiceGameController::Instance), in the
// game's state; null outside a run, where a controller made is nobody's instance.
DiceGameController** RunningDiceControllerSlot();
// Starts the scene (a running one stops first): the router's frames, the lost connection,
// failed payments, the clipboard's room numbers and the back key reach it until it stops.
DiceScene& StartDiceScene();
void StopDiceScene();
// The back key's listener class; in a run without the game's state yet it registers its step
// too.
void RegisterDiceSceneClasses();
// The step "dice game state" (level Scripting): makes the game's state (the running scene,
// its controller, its connection, the back key's listener, the developer keys' connection
// test); its clean-up
// stops a scene still running and deletes it.
void RegisterDiceGameStateStartup();
// The developer keys' connection test (key 6); null outside a run.
ITableGameConnection* DiceConnectionTest();
} // namespace DiceGame
