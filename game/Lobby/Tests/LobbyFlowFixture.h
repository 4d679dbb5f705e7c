#pragma once
// The lobby's panels in the script player (with the physics area: the toolkit's top panels
// may become kinematic bodies), and against the fake game server and the fake web service,
// both run from one scenario file: frames to and from the server go through the
// router as the player's connection hands them on, web replies through the main-thread queue.

#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/Tests/LobbySceneFixture.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"
#include "testing/fake-soap-service/FakeSoapService.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class LobbyFlowTest : public LobbySceneTest<FrameworkBodiesSceneTest>
{
protected:
    static SocketClass::SocketClass*& LiveClient()
    {
        static SocketClass::SocketClass* client = nullptr;
        return client;
    }
    static std::string& SceneName()
    {
        static std::string name;
        return name;
    }
    static std::vector<std::pair<int32_t, std::string>>& ShellEvents()
    {
        static std::vector<std::pair<int32_t, std::string>> events;
        return events;
    }

    // Starts both servers from the scenario and connects; the loaded scene is `scene`.
    void StartFlow(const std::string& scenarioFile, const std::string& scene)
    {
        FakeServers::Scenario scenario;
        std::string error;
        ASSERT_TRUE(FakeServers::LoadScenarioFile(LOBBY_SCENARIOS "/" + scenarioFile, scenario, error))
            << error;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        ASSERT_TRUE(m_Server->Start());
        m_Web = std::make_unique<Testing::FakeSoapService>();
        ASSERT_TRUE(m_Web->Listening());
        FakeServers::ApplyWebReplies(scenario, "127.0.0.1:" + std::to_string(m_Server->Port()), *m_Web);
        WebService::SetWebName(m_Web->Address());
        SceneName() = scene;
        Response::SetLoadedScene(SceneOfLevel(SceneName()));
        ShellEvents().clear();
        GlobalPanelBehaviour::SetShellEventSender([](int32_t id, const std::string& text)
                                                  { ShellEvents().emplace_back(id, text); });
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        LiveClient() = m_Client.get();
        JsonEvent::SetLiveClientQuery([] { return LiveClient(); });
        ASSERT_TRUE(Pump([&] { return m_Connected; }));
    }
    void StopFlow()
    {
        WebService::SendMsgForWebService::WaitForRequests();
        JsonEvent::SetLiveClientQuery(nullptr);
        LiveClient() = nullptr;
        m_Client.reset();
        m_Server.reset();
        m_Web.reset();
    }
    // The player's work until `done`: the connection's frames and the queued web replies;
    // with `frames`, player frames too (coroutines waiting for engine web requests).
    template <typename Condition> bool Pump(Condition done, bool frames = false)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            if (frames)
                Frame();
            m_Client->Update();
            GameNet::RunDueMainThreadActions();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The frames the server received with `mainId`.
    std::vector<std::string> Received(int32_t mainId) const
    {
        std::vector<std::string> texts;
        for (const auto& frame : m_Server->Received())
            if (frame.MainID == mainId)
                texts.push_back(frame.Text());
        return texts;
    }
    size_t WebCalls(const std::string& operation) const
    {
        size_t calls = 0;
        for (const Testing::FakeSoapRequest& request : m_Web->Requests())
            calls += request.operation == operation ? 1 : 0;
        return calls;
    }

    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<Testing::FakeSoapService> m_Web;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
};
