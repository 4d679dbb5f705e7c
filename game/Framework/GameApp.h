#pragma once
// The application root: a persistent behaviour placed in the first scene. It caps the frame
// rate, tells the window manager where the UI prefabs live, registers the game's data model
// and unloads unused assets and collects the script heap every 600 frames.
//
// The frame-rate cap and the unloading go straight to the engine, the prefab prefix to the
// window manager. What it asks of the dice game (its room model) goes through GameAppServices,
// filled by that area at start-up; an empty entry is skipped.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

struct GameAppServices
{
    // AddDataModel / RemoveDataModel of the game's room model.
    void (*addGameModel)() = nullptr;
    void (*removeGameModel)() = nullptr;
};
void SetGameAppServices(const GameAppServices& services);
[[nodiscard]] bool HasGameAppServices();

class GameApp : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GameApp, ZemraEngine::MonoBehaviour)
public:
    int32_t maxFPS = 45;
    zrt::String* uiPath = nullptr; // "UI/Skin1/" when not set
    bool bInitGame = false;

    // Frames between two memory clean-ups.
    static constexpr int32_t kCleanupFrames = 600;

    void Awake();
    void InitGame();
    void InitZemra();
    void Update();
    void MemoryGC();
    void OnApplicationQuit();
    void GameQuit();
    void OnApplicationPause(bool paused);
};
