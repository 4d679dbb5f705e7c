#pragma once
// The stone arena game's engine face: "StoneController_Phone" on the scene's controller object
// finds the arena screens below "StonePanel" and the tip box "TipsPanel", hooks their buttons
// and runs the controller's plain code (StoneController.h) with those widgets as its view.
// Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class StoneControllerBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(StoneControllerBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void Start();
    void Update();
    void OnDestroy();

    void OnToggle_ArenaClick(ZemraEngine::GameObject* go);
    void OnToggle_ChallengeClick(ZemraEngine::GameObject* go);
    void OnToggle_MyArenaClick(ZemraEngine::GameObject* go);
    void OnToggle_Arena_StoneClick(ZemraEngine::GameObject* go);
    void OnToggle_Arena_ScissorClick(ZemraEngine::GameObject* go);
    void OnToggle_Arena_PaperClick(ZemraEngine::GameObject* go);
    void OnToggle_Challenge_StoneClick(ZemraEngine::GameObject* go);
    void OnToggle_Challenge_ScissorClick(ZemraEngine::GameObject* go);
    void OnToggle_Challenge_PaperClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseStoneClick(ZemraEngine::GameObject* go);
    void OnBtn_ArenaSureClick(ZemraEngine::GameObject* go);
    void OnBtn_MyArenaClick(ZemraEngine::GameObject* go);
    void OnBtn_CancelArenaClick(ZemraEngine::GameObject* go);
    void OnBtn_CountClick(ZemraEngine::GameObject* go);
    void OnBtn_FirstPageClick(ZemraEngine::GameObject* go);
    void OnBtn_PageUpeClick(ZemraEngine::GameObject* go);
    void OnBtn_PageDownClick(ZemraEngine::GameObject* go);
    void OnBtn_EndPageClick(ZemraEngine::GameObject* go);
    void OnBtn_RefreshListClick(ZemraEngine::GameObject* go);
    void OnBtn_Cancel_ArenaPasswordClick(ZemraEngine::GameObject* go);
    void OnBtn_Sure_ArenaPasswordClick(ZemraEngine::GameObject* go);
    void OnBtn_CancelChallengeClick(ZemraEngine::GameObject* go);
    void OnBtn_ChallengeSureClick(ZemraEngine::GameObject* go);
    void OnBtn_Back5Click(ZemraEngine::GameObject* go);
    void OnBtn_Back6Click(ZemraEngine::GameObject* go);
    void OnBtn_TipsSureClick(ZemraEngine::GameObject* go);
    void OnBtn_MyBankClick(ZemraEngine::GameObject* go);
    void OnBtn_ClubDoleClick(ZemraEngine::GameObject* go);
    // A cloned challenge button, named "Btn_Challenge" and its page row.
    void OnBtn_ChallengeClick(ZemraEngine::GameObject* go);
};

class ITableGameConnection;

// Registers the classes; in a run without the game's state yet it registers its step too.
void RegisterStoneClasses();
// The step "stone state" (level Scripting): makes the game's state (the live game, the
// developer keys' connection test); its clean-up deletes it.
void RegisterStoneStateStartup();
// The running game's connection test (key 3); null outside a run.
ITableGameConnection* StoneConnectionTest();
