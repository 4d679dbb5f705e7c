#pragma once
// The running main game's state: one object, made by the step "main game state" (or, in a run
// without that step, by the registration of the main game's script classes) and deleted by its
// clean-up, so a second start finds nothing of the first. The scene's controller is a script
// object and keeps no native memory: the round in play and the side panels live here, each the
// share of the source file that keeps it, made when the file first needs it in the run.
// Library-internal. Main thread only.

#include "platform/script-runtime/GC.h"

#include <memory>

class GamePanelController_Phone;

// What the game reaches through the main game's static accessors; scanned, it keeps what it
// points at alive as the static it replaces did.
struct MainGameFields : zrt::CollectorScanned
{
    // GamePanelController_Phone::gamepanelcontroller: the controller that woke last.
    GamePanelController_Phone* gamepanelcontroller = nullptr;
};

class MainGameStatePart
{
public:
    virtual ~MainGameStatePart() = default;
};

struct MainGameState
{
    // The router's handler and the round in play (GamePanelController.cpp).
    std::unique_ptr<MainGameStatePart> round;
    // The ranklist, the loudspeaker bar and the round videos (GameSidePanels.cpp); they go
    // before the round.
    std::unique_ptr<MainGameStatePart> side;
    std::unique_ptr<MainGameFields> fields = std::make_unique<MainGameFields>();
};

// Null outside a run.
MainGameState* GetMainGameState();
inline MainGameFields* GetMainGameFields()
{
    MainGameState* state = GetMainGameState();
    return state != nullptr ? state->fields.get() : nullptr;
}
// The running state, its step registered when the run has none yet (null while the run has
// not reached the step's level).
MainGameState* EnsureMainGameState();
// The step "main game state" (level Scripting).
void RegisterMainGameStateStartup();

// The file's share of the running state, made on first use; null outside a run.
template <class Part> Part* MainGameStatePartOf(std::unique_ptr<MainGameStatePart> MainGameState::*which)
{
    MainGameState* state = GetMainGameState();
    if (state == nullptr)
        return nullptr;
    std::unique_ptr<MainGameStatePart>& part = state->*which;
    if (part == nullptr)
        part = std::make_unique<Part>();
    return static_cast<Part*>(part.get());
}
