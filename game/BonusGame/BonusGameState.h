#pragma once
// What the bonus game keeps for one run of the game, as one object: its start-up step
// ("bonus game") makes it and its clean-up ends it. Only this area's sources include this
// header.

#include "game/BonusGame/BonusBehaviours.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "platform/script-runtime/GC.h"

#include <memory>

// What the game reaches through the bonus game's static accessors: the scene's behaviour and
// controller (null while none lives). Scanned, it keeps the behaviour alive as the static it
// replaces did.
struct BonusGameFields : zrt::CollectorScanned
{
    SearchPanelBehaviour* searchpanel = nullptr;
    SearchPanelController_Phone* searchpanelcontroller = nullptr;
};

struct BonusGameState
{
    // First: the controller's destruction below clears its entry.
    std::unique_ptr<BonusGameFields> m_Fields = std::make_unique<BonusGameFields>();
    // The handler the bonus game's extends: the other scenes' (the hall's, a game's).
    GlobalPanelBehaviour::LostConnectionHandler m_OtherScenes = nullptr;
    // The running scene's objects as the controller drives them.
    std::shared_ptr<ISearchView> m_View;
    // The controller of the running scene; made when it wakes, gone with it.
    std::unique_ptr<SearchPanelController_Phone> m_Controller;
};

// The running bonus game's state; null before its start-up step and after its clean-up.
BonusGameState* GetBonusGameState();
inline BonusGameFields* GetBonusGameFields()
{
    BonusGameState* state = GetBonusGameState();
    return state != nullptr ? state->m_Fields.get() : nullptr;
}
// The view that reads the running scene's behaviour (BonusBehaviours.cpp).
std::shared_ptr<ISearchView> MakeSceneSearchView();
