// Messages as a peer receives them. Byte 0 even: two state messages for one view, byte 1 the
// length of the first; each is a view ID followed by a delta-compressed state read against
// the baseline the message before left (empty for the first); the second is then read again
// without a baseline. Byte 0 % 4 == 1: one engine message, read by its ID behind the optional
// time-stamp prefix (a remote call goes to the kit's dispatch). Byte 0 % 4 == 3: byte 1 picks
// one of the readers of NetworkMessagesFuzz.h: a script remote call's arguments decoded for a
// method and the method run; a whole script call received by a manager from a player and run on
// a view's script; a master-server packet handled by the master-server interface; a lightweight
// database message or query result read, written again and read back. The game code, the script
// bridge with the engine's networking script types, a manager, the interface and the view's game
// object start once, at the first input that needs them.

#include "fuzz/network-messages/NetworkMessagesFuzz.h"
#include "Runtime/Allocator/LinearAllocator.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Network/NetworkView.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/Peer.h"
#include "testing/LogCapture.h"
#include "testing/network-players/NetworkPlayerRecords.h"
#include "testing/script-classes/EngineScriptClasses.h"

#include <cstdlib>
#include <vector>

namespace FuzzNetworkImage
{
using EngineImage::NetworkMessageInfo;
using EngineImage::NetworkPlayer;
using EngineImage::NetworkViewID;
using EngineImage::Quaternion;
using EngineImage::Vector3;

// Uses what it is handed, so that every decoded value is read.
class FuzzRPCScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(FuzzRPCScript, EngineImage::MonoBehaviour)
public:
    int64_t sum;

    void Add(const void* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            sum += static_cast<const uint8_t*>(bytes)[i];
    }
    template <class T> void AddArray(zrt::Array<T>* array)
    {
        if (array != nullptr && array->Length() > 0)
            Add(&(*array)[0], sizeof(T) * static_cast<size_t>(array->Length()));
    }
    void Scalars(bool flag, int32_t number, float real, zrt::String* text, NetworkPlayer player,
                 NetworkViewID viewID, Vector3 position, Quaternion rotation, NetworkMessageInfo info)
    {
        sum += flag ? 1 : 0;
        Add(&number, sizeof(number));
        Add(&real, sizeof(real));
        if (text != nullptr)
            sum += static_cast<int64_t>(text->ToUTF8().size());
        Add(&player, sizeof(player));
        Add(&viewID, sizeof(viewID));
        Add(&position, sizeof(position));
        Add(&rotation, sizeof(rotation));
        Add(&info, sizeof(info));
    }
    void Arrays(zrt::Array<bool>* flags, zrt::Array<uint8_t>* bytes, zrt::Array<int32_t>* numbers,
                zrt::Array<float>* reals, zrt::Array<NetworkPlayer>* players,
                zrt::Array<NetworkViewID>* viewIDs, zrt::Array<Vector3>* positions,
                zrt::Array<Quaternion>* rotations)
    {
        if (flags != nullptr)
            for (int32_t i = 0; i < flags->Length(); ++i)
                sum += (*flags)[i] ? 1 : 0;
        AddArray(bytes);
        AddArray(numbers);
        AddArray(reals);
        AddArray(players);
        AddArray(viewIDs);
        AddArray(positions);
        AddArray(rotations);
    }
    void Texts(zrt::String* first, zrt::String* second)
    {
        for (zrt::String* text : {first, second})
            if (text != nullptr)
                sum += static_cast<int64_t>(text->ToUTF8().size());
    }
    void Names(zrt::Array<zrt::String*>*) { __builtin_trap(); }
};
} // namespace FuzzNetworkImage

ZRT_BEGIN_CLASS(FuzzNetworkImage::FuzzRPCScript, zrt::kGameAssemblyName, "")
    ZRT_FIELD(sum);
    ZRT_METHOD(Scalars).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Arrays).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Texts).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Names).Attribute<EngineImage::RPC>();
ZRT_END_CLASS()

namespace
{
// The sender of the calls the manager receives: one of its players.
const NetKit::SystemAddress kFuzzCaller(0x7F000001, 7);

struct FuzzScene
{
    NetworkManager* manager = nullptr;
    MasterServerInterface* masterServer = nullptr;
    MonoBehaviour* script = nullptr;
};

const FuzzScene& StartFuzzScene()
{
    static const FuzzScene s_Scene = []
    {
        FuzzScene scene;
        RegisterNetworkStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterScriptingStartup();
        if (!StartupDriver::Run(StartupLevel::Scripting))
            std::abort();
        RegisterEngineScriptClasses();
        zrt::RegisterClasses<FuzzNetworkImage::FuzzRPCScript>();
        auto* mono = static_cast<MonoManager*>(
            CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
        mono->SetAssemblyNames({zrt::kEngineAssemblyName, zrt::kGameAssemblyName});
        {
            // The images hold only the classes used here: the other look-ups fail, as expected.
            LogCapture expectedMisses;
            mono->AwakeAfterLoad(0);
        }
        scene.manager = static_cast<NetworkManager*>(
            CreateObjectByClassId(ClassID(NetworkManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_NetworkManager, scene.manager);
        scene.masterServer = static_cast<MasterServerInterface*>(
            CreateObjectByClassId(ClassID(MasterServerInterface), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_MasterServerInterface, scene.masterServer);
        NetworkPlayerInfo caller;
        caller.playerID = 1;
        caller.address = kFuzzCaller;
        NetworkPlayerRecords::Of(*scene.manager).push_back(caller);
        Zemra::GameObject* gameObject =
            Zemra::CreateGameObjectWithComponents("Networked", {"Transform", "NetworkView"});
        gameObject->QueryComponent<NetworkView>()->SetViewID(NetworkViewID::MakeSceneID(1));
        std::string error;
        scene.script = static_cast<MonoBehaviour*>(Zemra::AddComponent(
            *gameObject, ClassID(MonoBehaviour), zrt::ClassOf<FuzzNetworkImage::FuzzRPCScript>(), error));
        // The script's remote-call names, reported as its class was made, reach the manager.
        scene.manager->PerFrameUpdate();
        return scene;
    }();
    return s_Scene;
}

void ReadFuzzRPCArguments(uint8_t methodIndex, const std::vector<uint8_t>& payload)
{
    const FuzzScene& scene = StartFuzzScene();
    ScriptingMethodPtr method = scene.script->FindMethod(kFuzzRPCMethods[methodIndex % kFuzzRPCMethodCount]);
    NetKit::BitStream arguments(payload.data(), payload.size());
    NetworkMessageInfo info;
    LinearAllocator allocator(1024, kMemTempAlloc);
    void* pointers[zrt::kMaxInvokeParameters] = {};
    if (!DecodeRPCArguments(method, arguments, info, allocator, pointers))
        return;
    if (arguments.GetReadOffset() > arguments.GetNumberOfBitsUsed())
        __builtin_trap();
    zrt::Object* exception = nullptr;
    Scripting::InvokeMethod(method, scene.script->GetInstance(), pointers, &exception);
}

void ReceiveFuzzRPC(uint8_t methodIndex, const std::vector<uint8_t>& payload)
{
    const FuzzScene& scene = StartFuzzScene();
    NetKit::RPCParameters call;
    call.input = payload.data();
    call.numberOfBitsOfData = payload.size() * 8;
    call.sender = kFuzzCaller;
    call.remoteTimestamp = 12500;
    call.functionName = kFuzzRPCMethods[methodIndex % kFuzzRPCMethodCount];
    ReceiveScriptRPC(*scene.manager, call);
}

void HandleFuzzMasterServerPacket(const std::vector<uint8_t>& bytes)
{
    const FuzzScene& scene = StartFuzzScene();
    NetKit::Packet packet;
    packet.systemAddress = scene.masterServer->GetMasterServerAddress();
    packet.bytes = bytes;
    packet.data = packet.bytes.data();
    packet.length = static_cast<uint32_t>(packet.bytes.size());
    scene.masterServer->HandleMasterServerPacket(packet);
    // A host list holds no more than its packet carried.
    if (!bytes.empty() && bytes[0] == NetKit::kIDDatabaseQueryResult)
        for (const HostData& host : scene.masterServer->GetHostList())
            if (host.ipAddresses.size() * 16 > bytes.size() || host.gameName.size() > bytes.size() * 8)
                __builtin_trap();
    // What a redirect started (nothing reaches a peer here) is handled as the frame would.
    scene.masterServer->PerFrameUpdate();
}

// Reads the message, writes what was read and reads that back: it must read alike.
template <class Message> void RoundTripFuzzMessage(NetKit::BitStream& stream, bool withID)
{
    Message message;
    if (const Status read = message.Read(stream); !read)
    {
        if (read.Error().empty())
            __builtin_trap(); // a refusal always says why
        return;
    }
    NetKit::BitStream written;
    if (!withID)
        written.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
    message.Write(written);
    (void)written.IgnoreBits(8);
    Message again;
    if (!again.Read(written) || written.GetNumberOfUnreadBits() >= 8)
        __builtin_trap();
}

void ReadFuzzDatabaseMessage(uint8_t kind, const std::vector<uint8_t>& bytes)
{
    NetKit::BitStream stream(bytes.data(), bytes.size());
    if (!stream.IgnoreBits(8))
        return;
    switch (kind % 4)
    {
    case 0:
        RoundTripFuzzMessage<NetKit::QueryTableMessage>(stream, true);
        break;
    case 1:
        RoundTripFuzzMessage<NetKit::UpdateRowMessage>(stream, true);
        break;
    case 2:
        RoundTripFuzzMessage<NetKit::RemoveRowMessage>(stream, true);
        break;
    default:
        RoundTripFuzzMessage<NetKit::DatabaseTable>(stream, false);
        break;
    }
}

void ReadFuzzNetworkReader(const std::vector<uint8_t>& input)
{
    if (input.size() < 2)
        return;
    const std::vector<uint8_t> rest(input.begin() + 2, input.end());
    switch (input[0] % kFuzzReaderCount)
    {
    case kFuzzRPCArguments:
        ReadFuzzRPCArguments(input[1], rest);
        break;
    case kFuzzRPCReceipt:
        ReceiveFuzzRPC(input[1], rest);
        break;
    case kFuzzMasterServerPacket:
        HandleFuzzMasterServerPacket(std::vector<uint8_t>(input.begin() + 1, input.end()));
        break;
    default:
        ReadFuzzDatabaseMessage(input[1], rest);
        break;
    }
}

void ReadFuzzStateMessage(const std::vector<uint8_t>& message, std::vector<uint8_t>& baseline)
{
    NetKit::BitStream stream(message.data(), message.size());
    NetworkViewID target;
    if (!target.Read(stream))
        return;
    std::vector<uint8_t> next;
    FuzzNetworkState state;
    StatePacker packer(stream, &next, baseline.data(), static_cast<int32_t>(baseline.size()), true);
    state.Serialize(packer);
    if (packer.GetNewBaselineSize() > static_cast<int32_t>(next.size()))
        __builtin_trap();
    next.resize(static_cast<size_t>(packer.GetNewBaselineSize()));
    baseline.swap(next);
}

void ReadFuzzEngineMessage(const std::vector<uint8_t>& message)
{
    NetKit::BitStream stream(message.data(), message.size());
    const Expected<MessageHeader> header = ReadMessageHeader(stream);
    if (!header)
        return;
    switch (header->id)
    {
    case kIDClientInit:
    {
        PlayerSetupMessage setup;
        if (setup.Read(stream) && setup.batches.size() * 32 > message.size() * 8)
            __builtin_trap();
        break;
    }
    case kIDRemoveRPCs:
    {
        RemoveRPCsMessage remove;
        if (const Status read = remove.Read(stream); !read && read.Error().empty())
            __builtin_trap(); // a refusal always says why
        break;
    }
    case kIDProxyInit:
    {
        ProxyInitMessage proxy;
        if (proxy.Read(stream) && proxy.password.size() > message.size())
            __builtin_trap();
        break;
    }
    case kIDRemoteProcedureCall:
    {
        static NetKit::Peer* s_Peer = []
        {
            auto* peer = new NetKit::Peer();
            peer->RegisterRPC("Fuzz",
                              [](NetKit::RPCParameters& call)
                              {
                                  volatile uint8_t sink = 0;
                                  for (size_t i = 0; i < (call.numberOfBitsOfData + 7) / 8; ++i)
                                      sink = sink + call.input[i];
                              });
            return peer;
        }();
        s_Peer->HandleRPCPacket(message.data(), message.size(), NetKit::SystemAddress(0x7F000001, 1));
        break;
    }
    case kIDProxyMessage:
    {
        if (ReadWireAddress(stream))
            GetRelayedMessageID(message.data(), message.size());
        break;
    }
    default:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if (data[0] % 4 == 1)
    {
        ReadFuzzEngineMessage(std::vector<uint8_t>(data + 1, data + size));
        return 0;
    }
    if (data[0] % 4 == 3)
    {
        ReadFuzzNetworkReader(std::vector<uint8_t>(data + 1, data + size));
        return 0;
    }
    const size_t firstSize = std::min<size_t>(data[1], size - 2);
    const std::vector<uint8_t> first(data + 2, data + 2 + firstSize);
    const std::vector<uint8_t> second(data + 2 + firstSize, data + size);
    std::vector<uint8_t> baseline;
    ReadFuzzStateMessage(first, baseline);
    ReadFuzzStateMessage(second, baseline);

    NetKit::BitStream plain(second.data(), second.size());
    FuzzNetworkState arguments;
    StatePacker packer(plain, true);
    arguments.Serialize(packer);
    return 0;
}
