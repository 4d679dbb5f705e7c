#pragma once
// The network layer's engine behaviours, as the game's scenes carry them:
//   "ServerClass"   the client's configuration object (payload encryption of game-server frames,
//                   the analytics application key, the main game's speed); kept across scene
//                   loads.
//   "AndroidEvent"  the receiver of the device shell's start-up answer (send-message target of
//                   the object named "AndroidEvent"); kept across scene loads.
//   "SocketWork"    polls the game-server connection once per rendered frame; every live
//                   instance polls the same connection.
// The work itself is the network layer's (game/Net): these classes give it its script face.
// Main thread only.

#include "base/Utilities/Expected.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

enum class GameSpeed : int32_t
{
    Normal = 0,
    Quick = 1,
};
ZRT_ENUM(GameSpeed);

// Which of the two analytics application keys (settings analytics.umeng_appkey_0 and _1).
enum class UmengAppkey : int32_t
{
    Appkey0 = 0,
    Appkey1 = 1,
};
ZRT_ENUM(UmengAppkey);

enum class ServerName : int32_t
{
    tavo11 = 0,
    tavo10 = 1,
};
ZRT_ENUM(ServerName);

class ServerClassBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ServerClassBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The live configuration object, set in Awake.
    static ServerClassBehaviour*& serverClass();

    bool getPwd = true;                     // payload encryption of game-server frames
    zrt::String* str_UmengAppkey = nullptr; // chosen in Awake; never logged
    UmengAppkey umengAppkey = UmengAppkey::Appkey0;
    GameSpeed gameSpeed = GameSpeed::Normal;

    // Becomes the live object and survives scene loads; applies the encryption switch and the
    // game speed; chooses the analytics key and starts the analytics service with it and the
    // channel "APPStore".
    void Awake();

    // What Awake asks of areas outside the network layer; an empty entry is skipped. The main
    // game's timing table (slow for Normal, quick for Quick), and the device bridge's start
    // of the analytics service.
    using GameSpeedApplier = void (*)(GameSpeed speed);
    using AnalyticsStarter = void (*)(const std::string& appKey, const std::string& channelId);
    static void SetGameSpeedApplier(GameSpeedApplier apply);
    [[nodiscard]] static bool HasGameSpeedApplier();
    static void SetAnalyticsStarter(AnalyticsStarter start);
    [[nodiscard]] static bool HasAnalyticsStarter();
};

class AndroidEventBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(AndroidEventBehaviour, ZemraEngine::MonoBehaviour)
public:
    ServerName servername = ServerName::tavo11; // kept for the scene's data; read by nothing
    zrt::String* UniqueSerial = nullptr;        // kept for the scene's data; read by nothing
    bool LoginErrorSendServer = false;

    // Survives scene loads.
    void Awake();
    // The login-error switch of the global records = LoginErrorSendServer.
    void Start();
    // Send-message targets of the shell's start-up answer.
    void GetUniqueSerialAndConnect(zrt::String* str);
    void GetWay(zrt::String* i);
    void StartConnect();
};

class SocketWorkBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SocketWorkBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The instance that woke last.
    static SocketWorkBehaviour*& socketWork();

    void Awake();
    // Tells the router the scene of every level load that replaces the scene.
    void OnLevelWasLoaded(int32_t level);
    // Polls the connection (at most one connect result, one received frame and one close
    // reason) and runs the network layer's due main-thread work.
    void Update();
    static void SocketConnect();
};

// Tells the router which scene the loaded level is (SceneOfLevel of its name).
void SetSceneOfLoadedLevel();

// Registers the behaviours, their enumerations and the received-message value.
void RegisterNetScriptClasses();

// Makes the objects the game's first scene carries for the network layer: "ServerClass",
// "AndroidEvent" and "SocketWork", each with its behaviour and kept across scene loads.
// Objects of those names that already exist are kept and not made again. A failure naming
// each object whose behaviour could not be added (the others are made all the same).
Status CreateNetworkObjects();

// The network scripts' start-up step ("game network scripts", at the scripting level, after
// the network layer's): registers the classes and makes their state for a run of the game
// (the configuration's hooks, the event bus's sink); its clean-up ends it and forgets the
// live behaviours, so a new start of the player (or the next test) begins as the first did.
void RegisterNetScriptsStartup();
