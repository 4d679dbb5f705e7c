#pragma once
// Decides who handles a frame received from the game server: two MainID ranges go to panels
// that can be open in any scene, every other message to the controller of the loaded scene,
// and in the hall and the games an event named after the MainID is raised as well.
//
// The panels and scene controllers belong to later parts of the game; each registers itself
// here through SetHandler when its object wakes and removes itself when it goes away, so the
// router does not depend on them. The event bus comes through SetEventSink in the same way;
// the loaded scene is set (SetLoadedScene) each time a level loads. Main thread only.

#include "game/Net/MsgID.h"
#include "game/Net/SocketCalculate.h"

#include <string>
#include <string_view>

// A panel or scene controller that takes messages from the router.
class IExtensionResponse
{
public:
    virtual void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) = 0;

protected:
    ~IExtensionResponse() = default;
};

// "Raise the event of this name" on the game's event bus, with the message as its only
// argument; the bus calls its listeners before this returns.
class IEventSink
{
public:
    virtual void SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message) = 0;

protected:
    ~IEventSink() = default;
};

// The scenes the router tells apart, by the level each is loaded from.
enum class GameScene
{
    None,      // no level loaded yet, or one of another name
    Awake,     // "0_Awake"
    Login,     // "1_Login"
    Hall,      // "2_Hall"
    MainGame,  // "3_TAVO"
    BonusGame, // "4_VUZA"
    Stone,     // "5_Stone"
    FiveSuit,  // "6_VURU"
    DiceGame,  // "DiceGame"
};

// The scene a level of this name is (compared exactly); None for any other name.
GameScene SceneOfLevel(std::string_view levelName);

enum class ResponseHandler
{
    VedioPanel,                  // video sharing: MainID 182-185, 187
    BindingPanel,                // account binding: MainID 191-195
    ServerMsg,                   // "1_Login", "0_Awake"
    HallPanelController_Phone,   // "2_Hall"
    StoneController_Phone,       // "5_Stone"
    GamePanelController_Phone,   // "3_TAVO"
    FivePanelController_Phone,   // "6_VURU"
    SearchPanelController_Phone, // "4_VUZA"
    Count
};

class Response
{
public:
    // Routes one decoded frame. A handler that is not registered drops the message with an
    // error, and no event is raised for it; with no known scene loaded it is dropped silently.
    static void OnExtensionResponse(const SocketClass::MessageStruct& _bds);

    // Null removes the handler; a handler removes itself only if it is still the one set.
    static void SetHandler(ResponseHandler which, IExtensionResponse* handler);
    static void RemoveHandler(ResponseHandler which, IExtensionResponse* handler);
    static IExtensionResponse* GetHandler(ResponseHandler which);

    // Null: no event is raised.
    static void SetEventSink(IEventSink* sink);
    [[nodiscard]] static bool HasEventSink();
    // The scene of the level that loaded last; None until set (so every scene-bound message
    // is dropped). The network scripts set it when a level loads.
    static void SetLoadedScene(GameScene scene);
    static GameScene LoadedScene();
};
