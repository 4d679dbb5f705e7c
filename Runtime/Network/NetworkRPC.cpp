#include "Runtime/Network/NetworkRPC.h"

#include "Runtime/Allocator/LinearAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkState.h"
#include "Runtime/Network/StatePacker.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/net-kit/StringCompressor.h"

#include <algorithm>
#include <climits>
#include <new>

namespace
{
// Block size of the allocator that holds one call's argument values.
constexpr size_t kRPCArgumentBlockSize = 1024;
constexpr uint32_t kRPCModeBits = 3;
constexpr uint32_t kRPCTargetOnePlayer = 3;

// What a parameter takes from the payload.
enum class RPCValue : uint8_t
{
    kBool,
    kByte,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    kArray,
    kUnsupported,
};

// Bytes of a value in memory: the script's value type must have the engine's layout.
size_t NativeSize(RPCValue value)
{
    switch (value)
    {
    case RPCValue::kBool:
    case RPCValue::kByte:
        return 1;
    case RPCValue::kInt:
    case RPCValue::kFloat:
    case RPCValue::kPlayer:
        return 4;
    case RPCValue::kViewID:
        return sizeof(NetworkViewID);
    case RPCValue::kVector3:
        return sizeof(Vector3f);
    case RPCValue::kQuaternion:
        return sizeof(Quaternionf);
    case RPCValue::kMessageInfo:
        return sizeof(NetworkMessageInfo);
    default:
        return 0;
    }
}

RPCValue ClassifyValueClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (klass == nullptr)
        return RPCValue::kUnsupported;
    if (klass == core.boolean)
        return RPCValue::kBool;
    if (klass == core.byte)
        return RPCValue::kByte;
    if (klass == core.int_32)
        return RPCValue::kInt;
    if (klass == core.floatSingle)
        return RPCValue::kFloat;
    RPCValue value = RPCValue::kUnsupported;
    if (klass == core.networkPlayer)
        value = RPCValue::kPlayer;
    else if (klass == core.networkViewID)
        value = RPCValue::kViewID;
    else if (klass == core.vector3)
        value = RPCValue::kVector3;
    else if (klass == core.quaternion)
        value = RPCValue::kQuaternion;
    else if (klass == core.networkMessageInfo)
        value = RPCValue::kMessageInfo;
    // A value type's instance size counts the 16-byte header of its boxed form.
    if (value != RPCValue::kUnsupported &&
        (!Scripting::ClassIsValueType(klass) ||
         static_cast<size_t>(Scripting::ClassGetInstanceSize(klass)) != 16 + NativeSize(value)))
        return RPCValue::kUnsupported;
    return value;
}

struct RPCParameter
{
    RPCValue value = RPCValue::kUnsupported;
    RPCValue element = RPCValue::kUnsupported; // arrays
    ScriptingClassPtr elementClass = nullptr;
};

RPCParameter ClassifyParameter(ScriptingTypePtr type)
{
    RPCParameter parameter;
    if (type == nullptr || type->byRef)
        return parameter;
    switch (Scripting::TypeGetType(type))
    {
    case zrt::kTypeBoolean:
        parameter.value = RPCValue::kBool;
        break;
    case zrt::kTypeI4:
        parameter.value = RPCValue::kInt;
        break;
    case zrt::kTypeR4:
        parameter.value = RPCValue::kFloat;
        break;
    case zrt::kTypeString:
        parameter.value = RPCValue::kString;
        break;
    case zrt::kTypeValueType:
        parameter.value = ClassifyValueClass(Scripting::ClassFromType(type));
        if (parameter.value == RPCValue::kByte)
            parameter.value = RPCValue::kUnsupported;
        break;
    case zrt::kTypeSZArray:
    {
        ScriptingClassPtr elementClass = Scripting::TypeGetElementClass(type);
        const RPCValue element = ClassifyValueClass(elementClass);
        // Strings have no element form; a message info is never sent.
        if (element == RPCValue::kUnsupported || element == RPCValue::kMessageInfo ||
            static_cast<size_t>(Scripting::ClassGetArrayElementSize(elementClass)) != NativeSize(element))
            break;
        parameter.value = RPCValue::kArray;
        parameter.element = element;
        parameter.elementClass = elementClass;
        break;
    }
    default:
        break;
    }
    return parameter;
}

// Storage for one value of T in the call's allocator, zeroed; null without memory.
template <class T> T* AllocateValue(LinearAllocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <class T, class Read> void* ReadValue(LinearAllocator& allocator, Read read)
{
    T* value = AllocateValue<T>(allocator);
    if (value != nullptr)
        read(*value);
    return value;
}

// An array argument: its count, then its elements' bytes.
void* ReadArray(StatePacker& packer, NetKit::BitStream& stream, const RPCParameter& parameter)
{
    int32_t count = 0;
    packer.Serialize(count);
    const size_t elementSize = NativeSize(parameter.element);
    // The count comes from the peer: nothing is allocated for bytes the payload does not hold.
    if (!packer.IsReadOK() || count < 0 ||
        static_cast<size_t>(count) > stream.GetNumberOfUnreadBits() / 8 / elementSize)
        return nullptr;
    const size_t bytes = static_cast<size_t>(count) * elementSize;
    if (bytes > static_cast<size_t>(INT32_MAX))
        return nullptr;
    ScriptingArrayPtr array =
        Scripting::ArrayNew(parameter.elementClass, static_cast<int32_t>(elementSize), count);
    auto* data =
        static_cast<uint8_t*>(Scripting::ArrayElementAddress(array, 0, static_cast<int32_t>(elementSize)));
    packer.Serialize(data, static_cast<int32_t>(bytes));
    if (!packer.IsReadOK())
        return nullptr;
    // Script code reads a bool element as 0 or 1 only.
    if (parameter.element == RPCValue::kBool)
        for (size_t i = 0; i < bytes; ++i)
            data[i] = data[i] != 0 ? 1 : 0;
    return array;
}

void* ReadArgument(const RPCParameter& parameter, StatePacker& packer, NetKit::BitStream& stream,
                   const NetworkMessageInfo& info, LinearAllocator& allocator)
{
    switch (parameter.value)
    {
    case RPCValue::kBool:
        return ReadValue<bool>(allocator, [&](bool& value) { packer.Serialize(value); });
    case RPCValue::kInt:
    case RPCValue::kPlayer:
        return ReadValue<int32_t>(allocator, [&](int32_t& value) { packer.Serialize(value); });
    case RPCValue::kFloat:
        return ReadValue<float>(allocator, [&](float& value) { packer.Serialize(value, 0.0f); });
    case RPCValue::kViewID:
        return ReadValue<NetworkViewID>(allocator, [&](NetworkViewID& value) { packer.Serialize(value); });
    case RPCValue::kVector3:
        return ReadValue<Vector3f>(allocator, [&](Vector3f& value) { packer.Serialize(value, 0.0f); });
    case RPCValue::kQuaternion:
        return ReadValue<Quaternionf>(allocator, [&](Quaternionf& value) { packer.Serialize(value, 0.0f); });
    case RPCValue::kMessageInfo:
        return ReadValue<NetworkMessageInfo>(allocator, [&](NetworkMessageInfo& value) { value = info; });
    case RPCValue::kString:
    {
        Expected<std::string> text = NetKit::ReadCompressedString(stream, kMaxRPCStringLength + 1);
        if (!text)
            return nullptr;
        return Scripting::StringNewLen(text->data(), static_cast<int32_t>(text->size()));
    }
    case RPCValue::kArray:
        return ReadArray(packer, stream, parameter);
    default:
        return nullptr;
    }
}

const char* DeclaringClassName(ScriptingMethodPtr method)
{
    ScriptingClassPtr klass = Scripting::MethodGetClass(method);
    return klass != nullptr ? Scripting::ClassGetName(klass) : "";
}

int32_t InstanceIDOf(const NetworkView* view)
{
    return view != nullptr ? view->GetInstanceID() : 0;
}
} // namespace

void AddScriptRPCName(const char* name)
{
    NetworkState* state = GetNetworkState();
    if (state == nullptr)
        return;
    Mutex::AutoLock lock(state->scriptRPCNamesMutex);
    std::vector<std::string>& known = state->scriptRPCNames;
    if (std::find(known.begin(), known.end(), name) == known.end())
        known.emplace_back(name);
}

size_t CopyScriptRPCNames(size_t from, std::vector<std::string>& names)
{
    NetworkState* state = GetNetworkState();
    if (state == nullptr)
        return from;
    Mutex::AutoLock lock(state->scriptRPCNamesMutex);
    for (size_t index = from; index < state->scriptRPCNames.size(); ++index)
        names.push_back(state->scriptRPCNames[index]);
    return state->scriptRPCNames.size();
}

Status DecodeRPCArguments(ScriptingMethodPtr method, NetKit::BitStream& arguments,
                          const NetworkMessageInfo& info, LinearAllocator& allocator, void** pointers)
{
    const int32_t count = Scripting::MethodGetParamCount(method);
    if (count > zrt::kMaxInvokeParameters)
        return Failure("the method takes " + std::to_string(count) + " parameters, more than " +
                       std::to_string(zrt::kMaxInvokeParameters));
    StatePacker packer(arguments, true);
    for (int32_t index = 0; index < count; ++index)
    {
        const RPCParameter parameter = ClassifyParameter(Scripting::MethodGetParamType(method, index));
        if (parameter.value == RPCValue::kUnsupported)
            return Failure("parameter " + std::to_string(index) + " is of a type a remote call cannot carry");
        void* pointer = ReadArgument(parameter, packer, arguments, info, allocator);
        if (pointer == nullptr || !packer.IsReadOK())
            return Failure("the arguments do not hold parameter " + std::to_string(index) + " (at bit " +
                           std::to_string(arguments.GetReadOffset()) + ")");
        pointers[index] = pointer;
    }
    return Done{};
}

bool InvokeRPCMethod(MonoBehaviour& behaviour, ScriptingMethodPtr method, NetKit::BitStream& arguments,
                     const NetKit::SystemAddress& sender, const NetworkViewID& viewID,
                     uint64_t remoteTimestamp, NetworkView* view)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    info.timestamp = static_cast<double>(remoteTimestamp) / 1000.0;
    info.sender = manager != nullptr ? manager->GetPlayerID(sender) : -1;
    info.viewID = viewID;
    LinearAllocator allocator(kRPCArgumentBlockSize, kMemTempAlloc);
    void* pointers[zrt::kMaxInvokeParameters] = {};
    zrt::Object* instance = behaviour.GetInstance();
    if (instance == nullptr || !DecodeRPCArguments(method, arguments, info, allocator, pointers))
    {
        ErrorStringObject(
            FormatString("Failed to invoke arriving RPC method because the parameters didn't match "
                         "the function declaration. '%s' of '%s'.",
                         Scripting::MethodGetName(method), DeclaringClassName(method)),
            InstanceIDOf(view));
        return false;
    }
    const int32_t instanceID = behaviour.GetInstanceID();
    zrt::Object* exception = nullptr;
    zrt::Object* result = Scripting::InvokeMethod(method, instance, pointers, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, instanceID, "");
        return false;
    }
    // The call may have destroyed the behaviour: its wrapper tells.
    if (result != nullptr && GetCachedPtrFromScriptingWrapper(instance) == &behaviour)
        behaviour.StartCoroutineManaged(method, result);
    return true;
}

RPCMethodSearch FindRPCMethod(Object* script, const char* name, NetworkView* view, ScriptingMethodPtr& method)
{
    auto* behaviour = dynamic_cast<MonoBehaviour*>(script);
    if (behaviour == nullptr)
    {
        ErrorStringObject("RPC call failed because the observed object is not a script.", InstanceIDOf(view));
        return RPCMethodSearch::kError;
    }
    method = behaviour->FindMethod(name);
    if (method != kScriptingMethodNone)
    {
        // Only methods marked as remote-callable are: a peer never reaches any other by name.
        ScriptingClassPtr rpc = GetCoreScriptingClasses().rpc;
        if (rpc != nullptr && Scripting::MethodHasAttribute(method, rpc))
            return RPCMethodSearch::kFound;
        ErrorStringObject(
            FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC "
                         "attribute. You need to add the RPC attribute in front of the function "
                         "declaration",
                         name, DeclaringClassName(method)),
            InstanceIDOf(view));
        return RPCMethodSearch::kError;
    }
    if (behaviour->GetInstance() != nullptr)
        return RPCMethodSearch::kNotInScript;
    ErrorStringObject(
        FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
        InstanceIDOf(view));
    return RPCMethodSearch::kError;
}

void InvokeRPC(Zemra::GameObject& gameObject, const char* name, NetKit::BitStream& arguments,
               const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t remoteTimestamp,
               NetworkView* view)
{
    const size_t start = arguments.GetReadOffset();
    const std::string gameObjectName = gameObject.GetName();
    // The scripts as they are now: a call may add or destroy components.
    std::vector<PPtr<MonoBehaviour>> scripts;
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
        if (gameObject.GetComponentClassIDAtIndex(index) == ClassID(MonoBehaviour))
            scripts.emplace_back(static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(index)));
    bool found = false;
    for (const PPtr<MonoBehaviour>& script : scripts)
    {
        MonoBehaviour* behaviour = script;
        if (behaviour == nullptr)
            continue;
        ScriptingMethodPtr method = kScriptingMethodNone;
        const RPCMethodSearch search = FindRPCMethod(behaviour, name, view, method);
        if (search == RPCMethodSearch::kError)
            return;
        if (search == RPCMethodSearch::kNotInScript)
            continue;
        found = true;
        (void)arguments.SetReadOffset(start);
        if (InvokeRPCMethod(*behaviour, method, arguments, sender, viewID, remoteTimestamp, view))
            return;
    }
    // A script that had the method but failed has said why already.
    if (!found)
        ErrorStringObject(
            FormatString("RPC call failed because the function '%s' does not exist in any script "
                         "attached to'%s'",
                         name, gameObjectName.c_str()),
            InstanceIDOf(view));
}

void ReceiveScriptRPC(NetworkManager& manager, NetKit::RPCParameters& call)
{
    const std::string name = call.functionName;
    NetKit::BitStream payload = NetKit::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    const std::string senderText = call.sender.ToString();
    NetworkViewID viewID;
    uint8_t mode = 0;
    if (!viewID.Read(payload) || !payload.ReadBits(&mode, kRPCModeBits))
    {
        manager.NetworkLogError(0, "Malformed RPC '%s' from %s", name.c_str(), senderText.c_str());
        return;
    }
    manager.NetworkLogFull(0, "Received RPC '%s'- mode %d - sender %s", name.c_str(), mode & 3,
                           senderText.c_str());
    if ((mode & 3) == kRPCTargetOnePlayer)
    {
        bool relay = false;
        int32_t target = -1;
        if (!payload.ReadBit(relay) || (relay && !payload.Read(target)))
        {
            manager.NetworkLogError(0, "Malformed RPC '%s' from %s", name.c_str(), senderText.c_str());
            return;
        }
        if (relay)
        {
            // Only a server passes calls on, and only for its players: anybody else could make it
            // speak to a player in its own name.
            if (!manager.IsServer() || manager.GetPlayerID(call.sender) == -1)
            {
                manager.NetworkLogError(0,
                                        "RPC '%s' from %s asked for a relay this peer does not make; ignored",
                                        name.c_str(), senderText.c_str());
                return;
            }
            manager.NetworkLogFull(0, "Relaying RPC '%s' to player %d", name.c_str(), target);
            NetKit::BitStream relayed;
            viewID.Write(relayed);
            relayed.WriteBits(&mode, kRPCModeBits);
            relayed.WriteBit(false);
            relayed.WriteBitsOf(payload, payload.GetReadOffset(), payload.GetNumberOfUnreadBits());
            manager.RelayRPCToPlayer(name, &relayed, target);
            return;
        }
    }
    NetworkView* view = manager.FindView(viewID);
    if (view == nullptr)
    {
        manager.NetworkLogError(0,
                                "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                                name.c_str(), viewID.ToString().c_str());
        return;
    }
    if (!manager.MayReceiveFromPlayer(call.sender, view->GetGroup()))
    {
        manager.NetworkLogInfo(0, "RPC %s is ignored since the group of the network view is disabled.",
                               name.c_str());
        return;
    }
    const uint64_t timestamp = call.remoteTimestamp;
    manager.RelayRPC(name, mode, viewID, view->GetGroup(), timestamp != 0 ? &timestamp : nullptr, call.sender,
                     &payload);
    if (view->GetGameObjectPtr() != nullptr)
        InvokeRPC(*view->GetGameObjectPtr(), name.c_str(), payload, call.sender, viewID, timestamp, view);
}
