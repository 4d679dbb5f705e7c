#pragma once
// What the processes of the networking test share (the test itself runs the server; each
// client is a `network-test-peer` process): the engine up to game code with the network
// classes, the script runtime with the engine's networking types and the networking test
// behaviours (NetworkTestScripts.h), the player's network cloning, and one scene:
//   "Beacon"  a scene view (ID 1) observing its transform, which the server moves;
//   "Ship"    the prefab of the networked ship (a view, "Spawned" and "Receiver"), known to
//             every side under kShipAsset, parked far below the scene.
// And the sending side of Network.Instantiate, Network.Destroy and a script call, which no
// operation of the engine provides: the payloads as the receivers read them.

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "base/Math/Vector3.h"

#include <string>
#include <vector>

namespace Zemra
{
class GameObject;
}

namespace NetworkProcess
{
constexpr const char* kGameType = "ZemraProcessTest";
constexpr const char* kShipCloneName = "Ship(Clone)";

struct Scene
{
    NetworkManager* manager = nullptr;
    MasterServerInterface* masterServer = nullptr;
    Zemra::GameObject* beacon = nullptr;
    Zemra::GameObject* shipPrefab = nullptr;
};

GUID ShipAsset();
// Starts everything above once per process; false when a start-up step failed.
bool StartScene(Scene& scene);
// One frame of networking: the manager's update, then the master-server interface's.
void RunFrame(const Scene& scene);
// A ship with that view ID at the position, here and on every other peer (a client asks the
// server, which passes it on and keeps it for later players). The clone made here.
Zemra::GameObject* InstantiateShip(const Scene& scene, const NetworkViewID& viewID, const Vector3f& position);
// The server's Network.Destroy of a view's object: gone here and on every client.
void DestroyEverywhere(const Scene& scene, NetworkView& view);
// The server's call of "Tell" (text) on a view's scripts at every client.
void TellEveryone(const Scene& scene, const NetworkViewID& viewID, const std::string& text);
// The networked ship clones of the scene.
std::vector<NetworkView*> ShipViews(const Scene& scene);
} // namespace NetworkProcess
