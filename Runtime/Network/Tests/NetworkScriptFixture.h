#pragma once
// Networking with scripts: the script bridge over the engine test image (with its networking
// types), the network classes, and network managers that talk over the in-process kit. Script
// behaviours of the test image (NetworkTestScripts.h) record what reaches them.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestScripts.h"
#include "testing/SettingOverrides.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <string>
#include <vector>

class NetworkScriptTest : public MonoTest
{
protected:
    void SetUp() override
    {
        RegisterNetworkStartup();
        Zemra::RegisterInputClasses();
        MonoTest::SetUp();
        SettingsTesting::Set(kNetworkTransportKey, "in-process");
        NetworkTesting::RegisterNetworkTestScripts();
        LoadMonoManager();
        NetworkTesting::Calls().clear();
    }
    void TearDown() override
    {
        for (const PPtr<Zemra::GameObject>& gameObject : m_GameObjects)
            if (Zemra::GameObject* live = gameObject)
                Zemra::DestroyGameObjectHierarchy(*live);
        m_GameObjects.clear();
        NetworkTesting::Calls().clear();
        MonoTest::TearDown();
    }

    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(NetworkTesting::Calls());
        return calls;
    }

    static ScriptingClassPtr GameClass(const char* name)
    {
        return zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", name);
    }

    // Managers: the side that runs is put into slot 13 first, as views and scripts find it there.
    static NetworkManager* Use(NetworkManager* manager)
    {
        SetGameManager(ManagerContext_NetworkManager, manager);
        return manager;
    }
    static void Run(NetworkManager* manager) { Use(manager)->PerFrameUpdate(); }
    static NetworkManager* NewManager()
    {
        auto* manager = static_cast<NetworkManager*>(
            CreateObjectByClassId(ClassID(NetworkManager), 0, kMemBaseObject, CreateDefault));
        manager->AwakeAfterLoad(0);
        return manager;
    }
    static NetworkManager* NewServer(int32_t maxConnections = 8)
    {
        NetworkManager* server = NewManager();
        EXPECT_TRUE(server->InitializeServer(maxConnections, 0));
        return server;
    }
    static NetworkManager* NewClient(NetworkManager* server)
    {
        NetworkManager* client = NewManager();
        EXPECT_EQ(client->ConnectToServer("127.0.0.1", server->GetPort(), ""), 0);
        for (int round = 0; round < 3; ++round)
        {
            Run(client);
            Run(server);
        }
        return client;
    }

    // A game object with a network view of that ID (made while the manager is in slot 13) and
    // a script of each named class, in order.
    NetworkView* NewView(NetworkManager* manager, const NetworkViewID& viewID,
                         const std::vector<const char*>& scripts = {}, const char* name = "Networked")
    {
        Use(manager);
        Zemra::GameObject* gameObject =
            Zemra::CreateGameObjectWithComponents(name, {"Transform", "NetworkView"});
        m_GameObjects.emplace_back(gameObject);
        for (const char* script : scripts)
        {
            std::string error;
            Zemra::AddComponent(*gameObject, ClassID(MonoBehaviour), GameClass(script), error);
            EXPECT_EQ(error, "") << script;
        }
        NetworkView* view = gameObject->QueryComponent<NetworkView>();
        view->SetViewID(viewID);
        return view;
    }

    // Destroyed after the test unless a test destroyed them first.
    std::vector<PPtr<Zemra::GameObject>> m_GameObjects;
};
