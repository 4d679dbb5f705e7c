#pragma once
// A scene's flow against the scripted fake game server: the fake server playing a scenario file,
// a connection whose frames go to the response router while the scene is loaded, the player's
// frames (the connection's poll, then `OnFrame`), and the frames the server has received. When
// the scene's controller is not under test, the server stands in for it and takes the scene's
// messages as `OnMessage` (MainID and the payload's text). Main thread only.

#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace FakeGameServer
{
class FakeGameServer;
}

// A frame of `mainId` with `text` as its payload, routed as if it had arrived.
inline void RouteText(int32_t mainId, const std::string& text)
{
    SocketClass::MessageStruct message;
    message.MainID = mainId;
    message.Data = ByteArray(text.begin(), text.end());
    Response::OnExtensionResponse(message);
}

class ScenarioServer final : public IExtensionResponse
{
public:
    std::function<void(int32_t mainId, const std::string& text)> OnMessage;
    // One frame of the scene.
    std::function<void(float deltaTime)> OnFrame;

    ScenarioServer();
    ~ScenarioServer();
    ScenarioServer(const ScenarioServer&) = delete;
    ScenarioServer& operator=(const ScenarioServer&) = delete;

    // Starts the server and connects; with `standIn` the server takes the messages of that
    // controller's place in the router. False with the reason in `error`.
    bool Start(const std::string& scenarioFile, const std::string& sceneName, std::string& error,
               std::optional<ResponseHandler> standIn = std::nullopt);

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    // The player's frames at 20 ms each until `done` (or the tests' wait deadline).
    bool RunFramesUntil(const std::function<bool()>& done);
    // The payloads (JSON objects; an empty payload is an empty object) of the frames with
    // `mainId` the server has received, in order.
    std::vector<nlohmann::json> Received(int32_t mainId) const;
    size_t ReceivedCount(int32_t mainId) const { return Received(mainId).size(); }
    bool WaitForReceived(int32_t mainId, size_t count);

private:
    // First, so the network layer outlives the connection.
    GameNetRun m_Net;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
};
