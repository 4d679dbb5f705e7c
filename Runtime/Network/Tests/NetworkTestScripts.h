#pragma once
// The script behaviours the networking tests put on game objects, declared as game code declares
// its behaviours. Each records what reaches it in NetworkTesting::Calls().

#include "Runtime/Network/StatePacker.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "testing/script-classes/EngineScriptClasses.h"

#include <cstdio>
#include <string>
#include <vector>

namespace NetworkTesting
{
// What the test behaviours heard, in order.
std::vector<std::string>& Calls();
// Makes the test behaviours' classes (idempotent).
void RegisterNetworkTestScripts();
} // namespace NetworkTesting

namespace NetworkTestImage
{
using EngineImage::NetworkMessageInfo;
using EngineImage::NetworkPlayer;
using EngineImage::NetworkViewID;
using EngineImage::Quaternion;
using EngineImage::Vector3;

inline std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

inline std::string Text(const NetworkMessageInfo& info)
{
    return Text(static_cast<float>(info.m_TimeStamp)) + "/" + std::to_string(info.m_Sender.index) + "/" +
           std::to_string(info.m_ViewID.b);
}

template <class T, class Format> std::string List(zrt::Array<T>* array, Format format)
{
    if (array == nullptr)
        return "null";
    std::string text = "[";
    for (int32_t index = 0; index < array->Length(); ++index)
        text += (index > 0 ? " " : "") + format((*array)[index]);
    return text + "]";
}

// Remote calls by every argument kind; `label` tells two receivers on one object apart.
class Receiver : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Receiver, EngineImage::MonoBehaviour)
public:
    int32_t label;

    void Record(const std::string& call)
    {
        NetworkTesting::Calls().push_back("R" + std::to_string(label) + "." + call);
    }
    void Move(int32_t steps, float speed) { Record("Move:" + std::to_string(steps) + "," + Text(speed)); }
    void Tell(zrt::String* text, NetworkMessageInfo info)
    {
        Record("Tell:" + (text != nullptr ? text->ToUTF8() : std::string("null")) + "," + Text(info));
    }
    void Values(bool flag, NetworkPlayer player, NetworkViewID viewID, Vector3 position, Quaternion rotation)
    {
        Record("Values:" + std::to_string(flag) + "," + std::to_string(player.index) + "," +
               std::to_string(viewID.a) + ":" + std::to_string(viewID.b) + ":" + std::to_string(viewID.c) +
               "," + Text(position.x) + " " + Text(position.y) + " " + Text(position.z) + "," +
               Text(rotation.x) + " " + Text(rotation.w));
    }
    void Counts(zrt::Array<int32_t>* numbers, zrt::Array<bool>* flags, zrt::Array<Vector3>* points)
    {
        Record("Counts:" + List(numbers, [](int32_t v) { return std::to_string(v); }) + "," +
               List(flags, [](bool v) { return std::to_string(v); }) + "," +
               List(points, [](const Vector3& v) { return Text(v.x) + ":" + Text(v.z); }));
    }
    void Others(zrt::Array<uint8_t>* bytes, zrt::Array<NetworkViewID>* viewIDs,
                zrt::Array<Quaternion>* rotations, zrt::Array<float>* levels,
                zrt::Array<NetworkPlayer>* players)
    {
        Record("Others:" + List(bytes, [](uint8_t v) { return std::to_string(v); }) + "," +
               List(viewIDs, [](const NetworkViewID& v) { return std::to_string(v.b); }) + "," +
               List(rotations, [](const Quaternion& v) { return Text(v.w); }) + "," +
               List(levels, [](float v) { return Text(v); }) + "," +
               List(players, [](const NetworkPlayer& v) { return std::to_string(v.index); }));
    }
    void Names(zrt::Array<zrt::String*>*) { Record("Names"); }
    void Fail()
    {
        Record("Fail");
        zrt::RaiseArgumentException("refused");
    }
    zrt::Enumerator Later()
    {
        Record("Later:1");
        co_yield nullptr;
        Record("Later:2");
    }
    void Ping() { Record("Ping"); }
};

// A method named like a remote call that is no remote call.
class PlainPing : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(PlainPing, EngineImage::MonoBehaviour)
public:
    void Ping() { NetworkTesting::Calls().push_back("PlainPing.Ping"); }
    void Secret() { NetworkTesting::Calls().push_back("PlainPing.Secret"); }
};

class Bystander : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Bystander, EngineImage::MonoBehaviour)
};

// Told when it is instantiated across the network.
class Spawned : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Spawned, EngineImage::MonoBehaviour)
public:
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        NetworkTesting::Calls().push_back("Spawned.OnNetworkInstantiate:" + Text(info));
    }
};

// Hears the networking events.
class Listener : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Listener, EngineImage::MonoBehaviour)
public:
    void OnMasterServerEvent(int32_t value) { Record("OnMasterServerEvent", value); }
    void OnFailedToConnectToMasterServer(int32_t value) { Record("OnFailedToConnectToMasterServer", value); }
    void OnDisconnectedFromMasterServer(int32_t value) { Record("OnDisconnectedFromMasterServer", value); }
    void Record(const char* name, int32_t value)
    {
        NetworkTesting::Calls().push_back(std::string(name) + ":" + std::to_string(value));
    }
};

// Serializes a counter and a level through the packer its bit stream is bound to.
class StateScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(StateScript, EngineImage::MonoBehaviour)
public:
    int32_t counter;
    float level;

    void OnSerializeNetworkView(EngineImage::BitStream* stream, NetworkMessageInfo info)
    {
        auto* packer = static_cast<StatePacker*>(stream->m_Ptr);
        packer->Serialize(counter);
        packer->Serialize(level, 0.01f);
        NetworkTesting::Calls().push_back(
            std::string("StateScript.") + (packer->IsReading() ? "read:" : "write:") +
            (info.m_TimeStamp < 0.0 ? "unstamped/" : "stamped/") + std::to_string(info.m_Sender.index) + "/" +
            std::to_string(info.m_ViewID.b) + "=" + std::to_string(counter) + "," + Text(level));
        s_LastStream = stream;
    }
    // The last bit stream handed over: its packer is gone once the call returns.
    static EngineImage::BitStream* s_LastStream;
};
} // namespace NetworkTestImage
