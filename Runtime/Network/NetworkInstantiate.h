#pragma once
// Objects made and removed across the network. "__RPCNetworkInstantiate" carries (read without a
// baseline, numbers in network order): int32 group, the prefab's asset GUID as 4 uint32, uint8
// component index (255: the whole prefab game object), position (3 floats), rotation (4 floats),
// int32 view-ID count and that many view IDs. The prefab comes from the manager's asset-to-prefab
// map; the clone's network views take the view IDs depth first (a game object's components in
// order, then its children in order); its scripts' OnNetworkInstantiate hears the call. The server
// passes the call on to the other players and buffers it for later ones.
//
// Cloning lives above the networking: it reaches it through the cloner slot below, which the
// player's start-up fills. Main thread only.

#include "Runtime/Network/NetworkViewID.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstdint>

class Object;
namespace Zemra
{
class Transform;
}

// Clones source at position and rotation (the clone named "<name>(Clone)"), hands the clone to
// beforeAwake, then awakes the clones; the clone, or null when nothing was cloned.
using NetworkInstantiateCloner = Object* (*)(Object& source, const Vector3f& position,
                                             const Quaternionf& rotation,
                                             void (*beforeAwake)(Object& clone, void* userData),
                                             void* userData);
void SetNetworkInstantiateCloner(NetworkInstantiateCloner cloner);
NetworkInstantiateCloner GetNetworkInstantiateCloner();

// Walks the hierarchy depth first; each network view takes the next of `ids` (assign set) or is
// only counted. Answers the IDs left: 0 when they matched the views, more when there were fewer
// views, -1 when a view was reached after the last ID (the walk ends there).
int32_t AssignViewIDsInHierarchy(Zemra::Transform& root, const NetworkViewID* ids, int32_t count,
                                 bool assign);

// Calls OnNetworkInstantiate on every script of the hierarchy, depth first, with the call's time
// (kit milliseconds) and sender.
void SendNetworkInstantiateMessage(Zemra::Transform& root, uint64_t remoteTimestamp,
                                   const NetKit::SystemAddress& sender);
