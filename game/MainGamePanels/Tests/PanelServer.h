#pragma once
// The main game's panels against the scripted fake game server: a connection whose frames go
// to the response router while "3_TAVO" is loaded, and a stand-in for the main game's
// controller that takes them (as `OnMessage`) and runs the loop's steps once per frame.
#include "game/Lobby/Tests/RouterClient.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "tools/fake-game-server/Scenario.h"

#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class PanelServer : public IExtensionResponse
{
public:
    // Messages of the main game as its handler would get them: MainID and '%' fields.
    std::function<void(int32_t mainId, const std::vector<std::string>& fields)> OnMessage;
    // One pass of the main game's loop.
    std::function<void(float deltaTime)> OnFrame;

    bool Start(const std::string& scenarioFile)
    {
        FakeServers::Scenario scenario;
        std::string error;
        if (!FakeServers::LoadScenarioFile(scenarioFile, scenario, error))
        {
            ADD_FAILURE() << error;
            return false;
        }
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        if (!m_Server->Start())
            return false;
        Response::SetLoadedSceneNameSource([] { return std::string("3_TAVO"); });
        Response::SetHandler(ResponseHandler::GamePanelController_Phone, this);
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        if (!m_Client)
            return false;
        sClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&LiveClient);
        return RunFramesUntil([&] { return m_Connected; });
    }
    ~PanelServer()
    {
        JsonEvent::SetLiveClientQuery(nullptr);
        sClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        Response::Reset();
    }

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override
    {
        const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
        if (OnMessage)
            OnMessage(dataObj.MainID, RoundTexts::SplitNonEmpty(text, '%'));
    }

    // The player's frames at 20 ms each: the connection's poll, then the loop's pass.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (OnFrame)
                OnFrame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The payloads (JSON objects) of the frames with `mainId` the server has received.
    std::vector<nlohmann::json> Received(int32_t mainId) const
    {
        std::vector<nlohmann::json> payloads;
        for (const auto& frame : m_Server->Received())
            if (frame.MainID == mainId)
                payloads.push_back(frame.Text().empty()
                                       ? nlohmann::json::object()
                                       : nlohmann::json::parse(frame.Text(), nullptr, false));
        return payloads;
    }
    // Waits until the server has received `count` frames of `mainId`.
    bool WaitForReceived(int32_t mainId, size_t count)
    {
        return RunFramesUntil([&] { return Received(mainId).size() >= count; });
    }

private:
    static SocketClass::SocketClass* LiveClient() { return sClient; }
    static inline SocketClass::SocketClass* sClient = nullptr;

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
};
