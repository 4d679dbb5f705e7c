#include "Runtime/Network/Tests/NetworkTestScripts.h"

EngineImage::BitStream* NetworkTestImage::StateScript::s_LastStream = nullptr;

ZRT_BEGIN_CLASS(NetworkTestImage::Receiver, zrt::kGameAssemblyName, "")
    ZRT_FIELD(label);
    ZRT_METHOD(Move).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Tell).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Values).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Counts).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Others).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Names).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Fail).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Later).Attribute<EngineImage::RPC>();
    ZRT_METHOD(Ping).Attribute<EngineImage::RPC>();
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NetworkTestImage::PlainPing, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Ping);
    ZRT_METHOD(Secret);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NetworkTestImage::Bystander, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NetworkTestImage::Spawned, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnNetworkInstantiate);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NetworkTestImage::Listener, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnMasterServerEvent);
    ZRT_METHOD(OnFailedToConnectToMasterServer);
    ZRT_METHOD(OnDisconnectedFromMasterServer);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(NetworkTestImage::StateScript, zrt::kGameAssemblyName, "")
    ZRT_FIELD(counter);
    ZRT_FIELD(level);
    ZRT_METHOD(OnSerializeNetworkView);
ZRT_END_CLASS()

namespace NetworkTesting
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RegisterNetworkTestScripts()
{
    zrt::RegisterClasses<NetworkTestImage::Receiver, NetworkTestImage::PlainPing, NetworkTestImage::Bystander,
                         NetworkTestImage::Spawned, NetworkTestImage::Listener,
                         NetworkTestImage::StateScript>();
}
} // namespace NetworkTesting
