#pragma once
// Remote calls of script methods. A method is remote-callable only when it carries the core
// "RPC" attribute: the script bridge reports those names when it builds a class's cache (the
// hook AddScriptRPCName, installed by the NetworkView class start-up), every network manager
// registers them with its peer, and an arriving call runs the method of that name on the
// scripts of the addressed view's game object, with its arguments decoded from the call.
//
// Call payload (bits): the view ID (NetworkViewID encoding), 3 mode bits (0-1 the target, 3 =
// one player; bit 2 buffered), with target 3 one relay bit and, when set, the int32 ID of the
// player to relay to; then the arguments in parameter order:
//   bool 1 bit; int32, float and NetworkPlayer 32 bits in network order; string a compressed
//   string of at most 4095 bytes; NetworkViewID its encoding; Vector3 and Quaternion their
//   floats; NetworkMessageInfo nothing (filled from the call); a one-dimensional array of bool,
//   byte, int32, float, NetworkPlayer, NetworkViewID, Vector3 or Quaternion an int32 count and
//   the elements' memory image (1, 1, 4, 4, 4, 12, 12 and 16 bytes each, this device's order).
// Any other parameter type, a negative count or a payload that ends early is a mismatch: the
// method does not run. Main thread only, except AddScriptRPCName.

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Network/NetworkView.h"
#include "base/Utilities/Expected.h"
#include "platform/net-kit/Peer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LinearAllocator;
class MonoBehaviour;
class NetworkManager;
namespace Zemra
{
class GameObject;
}

// Longest string argument, in bytes.
constexpr size_t kMaxRPCStringLength = 4095;

// The hook the script bridge calls with each name (any thread).
void AddScriptRPCName(const char* name);
// Appends the names heard from position `from` on; answers how many there are in all.
size_t CopyScriptRPCNames(size_t from, std::vector<std::string>& names);

// The handler of every script call the kit dispatches to a manager.
void ReceiveScriptRPC(NetworkManager& manager, NetKit::RPCParameters& call);

// Runs the call on the first script of the game object (in component order) that has the
// method and runs it without a mismatch or exception; logs when none had it.
void InvokeRPC(Zemra::GameObject& gameObject, const char* name, NetKit::BitStream& arguments,
               const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t remoteTimestamp,
               NetworkView* view);

enum class RPCMethodSearch
{
    kFound,
    kNotInScript,
    kError, // logged
};
RPCMethodSearch FindRPCMethod(Object* script, const char* name, NetworkView* view,
                              ScriptingMethodPtr& method);

// Decodes the arguments from the stream and invokes; true when the method ran without an
// exception. A result that is an enumerator starts as a coroutine of the behaviour.
[[nodiscard]] bool InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method,
                                   NetKit::BitStream& arguments, const NetKit::SystemAddress& sender,
                                   const NetworkViewID& viewID, uint64_t remoteTimestamp, NetworkView* view);

// Fills one pointer per parameter of the method (the Invoke convention: value types by address,
// strings and arrays as references) from the stream; values live in the allocator. A failure
// on a mismatch or a payload that ends early.
Status DecodeRPCArguments(ScriptingMethodPtr method, NetKit::BitStream& arguments,
                          const NetworkMessageInfo& info, LinearAllocator& allocator, void** pointers);
