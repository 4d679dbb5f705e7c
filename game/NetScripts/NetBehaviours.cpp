#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/NetScriptsState.h"

#include "base/Utilities/StateField.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/Response.h"
#include "game/Net/ServerClass.h"
#include "game/Net/SocketCalculate.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_ENUM(GameSpeed, zrt::kGameAssemblyName, "")
    ZRT_ENUM_VALUE(Normal);
    ZRT_ENUM_VALUE(Quick);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UmengAppkey, zrt::kGameAssemblyName, "")
    ZRT_ENUM_VALUE(Appkey0);
    ZRT_ENUM_VALUE(Appkey1);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(ServerName, zrt::kGameAssemblyName, "")
    ZRT_ENUM_VALUE(tavo11);
    ZRT_ENUM_VALUE(tavo10);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(ServerClassBehaviour, zrt::kGameAssemblyName, "", "ServerClass")
    ZRT_STATE_FIELD(serverClass, GetNetScriptsFields());
    ZRT_FIELD(getPwd);
    ZRT_FIELD(str_UmengAppkey);
    ZRT_FIELD(umengAppkey);
    ZRT_FIELD(gameSpeed);
    ZRT_METHOD(Awake);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(AndroidEventBehaviour, zrt::kGameAssemblyName, "", "AndroidEvent")
    ZRT_FIELD(servername);
    ZRT_FIELD(UniqueSerial);
    ZRT_FIELD(LoginErrorSendServer);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(GetUniqueSerialAndConnect);
    ZRT_METHOD(GetWay);
    ZRT_METHOD(StartConnect);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(SocketWorkBehaviour, zrt::kGameAssemblyName, "", "SocketWork")
    ZRT_STATE_FIELD(socketWork, GetNetScriptsFields());
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnLevelWasLoaded);
    ZRT_METHOD(Update);
    ZRT_METHOD(SocketConnect);
ZRT_END_CLASS()

namespace
{
// The channel the analytics service is started with.
constexpr const char* kAnalyticsChannel = "APPStore";

// The object of this name carrying a T, made (and kept across scene loads) when absent.
template <class T> Status EnsureObject(const char* name)
{
    ZemraEngine::GameObject* holder = ZemraEngine::GameObject::Find(name);
    if (ZemraEngine::Object::Alive(holder) && ZemraEngine::Object::Alive(holder->GetComponent<T>()))
        return Done{};
    if (!ZemraEngine::Object::Alive(holder))
        holder = ZemraEngine::GameObject::New(name);
    ZemraEngine::Object::DontDestroyOnLoad(holder);
    if (!ZemraEngine::Object::Alive(holder->AddComponent<T>()))
        return Failure(std::string("the network object \"") + name + "\" could not get its behaviour");
    return Done{};
}
} // namespace

ZEMRA_STATE_FIELD(ServerClassBehaviour, serverClass, GetNetScriptsFields())
ZEMRA_STATE_FIELD(SocketWorkBehaviour, socketWork, GetNetScriptsFields())

void ServerClassBehaviour::Awake()
{
    serverClass() = this;
    DontDestroyOnLoad(gameObject());
    SocketClass::SocketCalculate::SetPayloadEncryption(getPwd);
    const NetScriptsState* state = GetNetScriptsState();
    if (state != nullptr && state->m_ApplyGameSpeed != nullptr)
        state->m_ApplyGameSpeed(gameSpeed);
    const std::string key = ServerClass::str_UmengAppkey(int32_t(umengAppkey));
    str_UmengAppkey = zrt::String::New(key);
    if (state != nullptr && state->m_StartAnalytics != nullptr)
        state->m_StartAnalytics(key, kAnalyticsChannel);
}

void ServerClassBehaviour::SetGameSpeedApplier(GameSpeedApplier apply)
{
    if (NetScriptsState* state = GetNetScriptsState())
        state->m_ApplyGameSpeed = apply;
}

bool ServerClassBehaviour::HasGameSpeedApplier()
{
    const NetScriptsState* state = GetNetScriptsState();
    return state != nullptr && state->m_ApplyGameSpeed != nullptr;
}

void ServerClassBehaviour::SetAnalyticsStarter(AnalyticsStarter start)
{
    if (NetScriptsState* state = GetNetScriptsState())
        state->m_StartAnalytics = start;
}

bool ServerClassBehaviour::HasAnalyticsStarter()
{
    const NetScriptsState* state = GetNetScriptsState();
    return state != nullptr && state->m_StartAnalytics != nullptr;
}

void AndroidEventBehaviour::Awake()
{
    DontDestroyOnLoad(gameObject());
}

void AndroidEventBehaviour::Start()
{
    GlobalClass::bLoginErrorSendServer() = LoginErrorSendServer;
}

void AndroidEventBehaviour::GetUniqueSerialAndConnect(zrt::String* str)
{
    AndroidEvent::GetUniqueSerialAndConnect(zrt::String::ToUTF8(str));
}

void AndroidEventBehaviour::GetWay(zrt::String* i)
{
    AndroidEvent::GetWay(zrt::String::ToUTF8(i));
}

void AndroidEventBehaviour::StartConnect()
{
    AndroidEvent::StartConnect();
}

void SocketWorkBehaviour::Awake()
{
    socketWork() = this;
}

void SocketWorkBehaviour::OnLevelWasLoaded(int32_t)
{
    SetSceneOfLoadedLevel();
}

void SocketWorkBehaviour::Update()
{
    // A message that loads a scene is the last of its frame: the next goes to the new scene.
    SocketWork::Update(&ZemraEngine::Application::IsLevelLoadDue_Internal);
}

void SocketWorkBehaviour::SocketConnect()
{
    SocketWork::SocketConnect();
}

void SetSceneOfLoadedLevel()
{
    Response::SetLoadedScene(SceneOfLevel(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName())));
}

void RegisterNetScriptClasses()
{
    zrt::RegisterClasses<GameSpeed, UmengAppkey, ServerName, ServerClassBehaviour, AndroidEventBehaviour,
                         SocketWorkBehaviour, ScriptMessageStruct>();
}

Status CreateNetworkObjects()
{
    // The configuration first: its Awake sets what the connection's codec reads. Every object
    // is made even when one before it failed.
    Status made[] = {EnsureObject<ServerClassBehaviour>("ServerClass"),
                     EnsureObject<AndroidEventBehaviour>("AndroidEvent"),
                     EnsureObject<SocketWorkBehaviour>("SocketWork")};
    std::string why;
    for (const Status& object : made)
        if (!object)
            why += (why.empty() ? "" : "; ") + object.Error();
    if (!why.empty())
        return Failure(why);
    return Done{};
}
