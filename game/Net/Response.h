#pragma once
// Decides who handles a frame received from the game server: two MainID ranges go to panels
// that can be open in any scene, every other message to the controller of the loaded scene,
// and in the hall and the games an event named after the MainID is raised as well.
//
// The panels and scene controllers belong to later parts of the game; each registers itself
// here through SetHandler when its object wakes and removes itself when it goes away, so the
// router does not depend on them. The event bus and the loaded scene's name come through
// SetEventSink and SetLoadedSceneNameSource in the same way. Main thread only.

#include "game/Net/SocketCalculate.h"

#include <functional>
#include <string>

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
    // error, and no event is raised for it; a scene of an unknown name drops it silently.
    static void OnExtensionResponse(const SocketClass::MessageStruct& _bds);

    // Null removes the handler; a handler removes itself only if it is still the one set.
    static void SetHandler(ResponseHandler which, IExtensionResponse* handler);
    static void RemoveHandler(ResponseHandler which, IExtensionResponse* handler);
    static IExtensionResponse* GetHandler(ResponseHandler which);

    // Null: no event is raised.
    static void SetEventSink(IEventSink* sink);
    static bool HasEventSink();
    // The name of the loaded level; empty until set (so every scene-bound message is dropped).
    static void SetLoadedSceneNameSource(std::function<std::string()> source);
    static bool HasLoadedSceneNameSource();
    static std::string LoadedSceneName();
};
