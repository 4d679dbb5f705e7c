// network-test-peer: a client of the networking test, in a process of its own. It finds the
// server in the master server's host list (the services' hosts and ports come from the
// settings, here the environment the test hands over), connects to it directly or, with
// --by-guid, by its GUID through the NAT facilitator, optionally runs a connection test
// (--test-mode N), and reports on standard output what reaches it:
//   "host <name>|<players>|<limit>|<first address>|<port>|<GUID>"  the host list's rows
//   "connected <player ID>"       the server's player set-up arrived
//   "tester <status>"             the connection test's result
//   "beacon <x> <y> <z>"          the beacon's synchronised position, when it moved
//   "heard <call>"                what the test behaviours heard (instantiations, calls)
//   "ship <view ID> <x>"          a ship clone's synchronised x, at every whole unit
//   "gone <view ID>"              a ship clone was destroyed
//   "disconnected"                the server went away (then it exits 0)
// With --spawn it makes a ship of its own once the server's has come, moving it along x.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Network/Tests/NetworkTestScripts.h"
#include "Runtime/Network/Tests/Processes/NetworkProcessScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace
{
constexpr auto kFrame = std::chrono::milliseconds(10);
constexpr auto kGiveUp = std::chrono::seconds(90);
constexpr float kShipSpeed = 3.0f; // units a second along x
constexpr float kShipStartX = 20.0f;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", std::round(value * 100.0f) / 100.0f);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    bool byGuid = false;
    bool spawn = false;
    int32_t testMode = 0;
    for (int index = 1; index < argc; ++index)
    {
        if (std::strcmp(argv[index], "--by-guid") == 0)
            byGuid = true;
        else if (std::strcmp(argv[index], "--spawn") == 0)
            spawn = true;
        else if (std::strcmp(argv[index], "--test-mode") == 0 && index + 1 < argc)
            testMode = std::atoi(argv[++index]);
        else
        {
            std::fprintf(stderr, "network-test-peer: unknown option '%s'\n", argv[index]);
            return 1;
        }
    }
    NetworkProcess::Scene scene;
    if (!NetworkProcess::StartScene(scene))
    {
        std::fprintf(stderr, "network-test-peer: the engine did not start\n");
        return 1;
    }
    NetworkManager& manager = *scene.manager;
    const auto start = std::chrono::steady_clock::now();
    auto lastQuery = start - std::chrono::seconds(10);
    bool connecting = false;
    bool connected = false;
    int32_t testerStatus = -1;
    std::string beacon;
    std::map<uint32_t, int> shipUnits; // view number: last whole x reported
    Zemra::GameObject* ownShip = nullptr;
    auto spawned = start;
    while (std::chrono::steady_clock::now() - start < kGiveUp)
    {
        NetworkProcess::RunFrame(scene);
        const auto now = std::chrono::steady_clock::now();
        const std::vector<HostData>& hosts = scene.masterServer->GetHostList();
        if (!connecting && hosts.empty() && now - lastQuery > std::chrono::seconds(1))
        {
            scene.masterServer->QueryHostList(NetworkProcess::kGameType);
            lastQuery = now;
        }
        else if (!connecting && !hosts.empty())
        {
            for (const HostData& host : hosts)
                Say("host " + host.gameName + "|" + std::to_string(host.connectedPlayers) + "|" +
                    std::to_string(host.playerLimit) + "|" +
                    (host.ipAddresses.empty() ? std::string("-") : host.ipAddresses[0]) + "|" +
                    std::to_string(host.port) + "|" + host.extraText);
            const HostData& host = hosts[0];
            int32_t result = -1;
            if (byGuid)
            {
                NetKit::PeerGUID guid;
                guid.g = std::strtoull(host.extraText.c_str(), nullptr, 10);
                result = manager.ConnectToServerByGUID(guid, "");
            }
            else if (!host.ipAddresses.empty())
                result = manager.ConnectToServer(host.ipAddresses[0], static_cast<uint16_t>(host.port), "");
            Say("connecting " + std::to_string(result));
            connecting = true;
        }
        if (!connected && manager.IsClient())
        {
            connected = true;
            Say("connected " + std::to_string(manager.GetPlayerIDOfThisPeer()));
            if (testMode != 0 && !manager.StartConnectionTest(testMode))
                Say("tester not started");
        }
        else if (connected && !manager.IsClient())
        {
            Say("disconnected");
            return 0;
        }
        if (manager.GetConnectionTesterStatus() != testerStatus)
        {
            testerStatus = manager.GetConnectionTesterStatus();
            Say("tester " + std::to_string(testerStatus));
        }
        const Vector3f at = scene.beacon->QueryTransform()->GetPosition();
        const std::string place = Number(at.x) + " " + Number(at.y) + " " + Number(at.z);
        if (place != beacon)
        {
            beacon = place;
            Say("beacon " + place);
        }
        for (std::string& call : NetworkTesting::Calls())
            Say("heard " + call);
        const bool heardShip = !NetworkTesting::Calls().empty();
        NetworkTesting::Calls().clear();

        std::map<uint32_t, int> present;
        for (NetworkView* view : NetworkProcess::ShipViews(scene))
        {
            const int unit =
                static_cast<int>(std::floor(view->GetGameObject().QueryTransform()->GetPosition().x));
            const uint32_t number = view->GetViewID().m_ID;
            present[number] = unit;
            auto known = shipUnits.find(number);
            if (known == shipUnits.end() || known->second != unit)
                Say("ship " + view->GetViewID().ToString() + " " + std::to_string(unit));
        }
        for (const auto& [number, unit] : shipUnits)
            if (present.count(number) == 0)
                Say("gone " + NetworkViewID::MakeAllocatedID(number).ToString());
        shipUnits = present;

        if (spawn && ownShip == nullptr && heardShip && connected)
        {
            const uint32_t first = manager.GetViewIDAllocator().GetReceivedBatches().at(0) *
                                   manager.GetViewIDAllocator().GetBatchSize();
            ownShip = NetworkProcess::InstantiateShip(scene, NetworkViewID::MakeAllocatedID(first),
                                                      Vector3f(kShipStartX, 0, 0));
            spawned = now;
        }
        if (ownShip != nullptr)
        {
            const float seconds = std::chrono::duration<float>(now - spawned).count();
            ownShip->QueryTransform()->SetPosition(Vector3f(kShipStartX + kShipSpeed * seconds, 0, 0));
        }
        std::this_thread::sleep_for(kFrame);
    }
    Say("gave up");
    return 2;
}
