#pragma once
// The five-suit game's engine face: "FivePanelController_Phone", the scene "6_VURU"'s one
// controller behaviour, finds the game's widgets by their scene-wide panels and the paths
// below them, hooks the buttons and runs the game's plain code (FivePanelController.h) with
// those widgets as its view, one frame per Update. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class FivePanelController_Phone;

namespace ZemraEngine
{
class AudioClip;
}

class FivePanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(FivePanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The new round's sound (the resource "MusicPrefabs/Restart"), loaded on wake-up. A field of
    // the behaviour, where the script heap's collector and the unloading of unused assets see it:
    // nothing in the scene holds the clip, and kept in the view's native memory it was unloaded by
    // the next unload (the one after the scene's load, or the periodic clean-up), its script object
    // collected and a later round played from memory reused since.
    ZemraEngine::AudioClip* Audio_LotteryResult = nullptr;

    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    void OnBtn_betClick(ZemraEngine::GameObject* go);
    void OnToggle_CountClick(ZemraEngine::GameObject* go);
    void OnBtn_QuitFiveClick(ZemraEngine::GameObject* go);
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void OnBtn_RankingClick(ZemraEngine::GameObject* go);
    void onReceiveClick(ZemraEngine::GameObject* go);
    void onCloseRanklistClick(ZemraEngine::GameObject* go);
    void OnToggle_RanklistClick(ZemraEngine::GameObject* go);
    void OnBtn_PayClick(ZemraEngine::GameObject* go);
    void OnBtn_BecomeVIPClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseTipsPanelClick(ZemraEngine::GameObject* go);
    void OnBtn_HelpClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseHelpClick(ZemraEngine::GameObject* go);
    void OnBtn_MyBankClick(ZemraEngine::GameObject* go);
    void OnBtn_ClubDoleClick(ZemraEngine::GameObject* go);

    // The game's plain code while the behaviour lives; null otherwise.
    static FivePanelController_Phone* Controller();
};

// The local position of the markers' holder `holder` that puts it on `record` (a record icon of
// the grid): where the drawn suit's marker flies.
ZemraEngine::Vector3 FiveMarkerFlightEnd(ZemraEngine::GameObject* holder, ZemraEngine::GameObject* record);

// Registers the class; in a run without the game's state yet it registers its step too.
void RegisterFiveSuitClasses();
// The step "five-suit state" (level Scripting): makes the game's state (the live game, the
// reaction to a lost connection set before the game's, the developer keys' connection test);
// its clean-up deletes it.
void RegisterFiveSuitStateStartup();
// The running game hands a lost connection on to the reaction set before it and then takes
// it itself in its own scene, and answers the developer keys' connection test (key 4); the
// unhooking puts the earlier reaction back. Neither does anything outside a run.
void HookFiveSuitIntoTheRun();
void UnhookFiveSuitFromTheRun();
