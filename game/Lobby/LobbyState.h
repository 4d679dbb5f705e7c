#pragma once
// The running lobby's state: one object, made by the step "lobby state" (or, in a run without
// that step, by the registration of the lobby's script classes) and deleted by its clean-up,
// so a second start of the lobby finds nothing of the first. Each source file of the lobby
// keeps its share as one part, made when the file first needs it in the run and deleted with
// the state. Library-internal. Main thread only.

#include "game/Lobby/LobbyStartup.h"

#include <cstddef>
#include <memory>

class LobbyStatePart
{
public:
    virtual ~LobbyStatePart() = default;
};

// The parts, by the file that keeps them; a part goes before those listed above it.
enum class LobbyPart
{
    Startup,
    Tips,
    Purchases,
    DiceRoom,
    ClubRelay,
    Registration,
    Accounts,
    LoginEvent,
    ServerMsg,
    Behaviours,
    ThirdLogin,
    PayChoice,
    Shop,
    Activities,
    HallController,
    Hall,
    BindingPanel,
    Binding,
    Count
};

struct LobbyState
{
    std::unique_ptr<LobbyStatePart> m_Parts[size_t(LobbyPart::Count)];
};

// Null outside a run.
LobbyState* GetLobbyState();
// The running state, its step registered when the run has none yet (null while the run has
// not reached the step's level).
LobbyState* EnsureLobbyState();

// The file's part when the run has made it, else null; makes nothing (the collector asks
// through it while it marks).
template <class Part> Part* FoundLobbyStatePart(LobbyPart which)
{
    LobbyState* state = GetLobbyState();
    return state != nullptr ? static_cast<Part*>(state->m_Parts[size_t(which)].get()) : nullptr;
}

// Defines `void* function()`, the address of `member` of the file's part when the run has made
// it (a script record's static field kept in a part: ZRT_STATE_FIELD_AT). Ends with a semicolon.
#define LOBBY_PART_FIELD_LOCATOR(function, Part, which, member)                                              \
    void* function()                                                                                         \
    {                                                                                                        \
        Part* part = FoundLobbyStatePart<Part>(which);                                                       \
        return part != nullptr ? static_cast<void*>(&part->member) : nullptr;                                \
    }                                                                                                        \
    static_assert(true, "a semicolon ends the definition")

// The file's part of the running state, made on first use; null outside a run.
template <class Part> Part* LobbyStatePartOf(LobbyPart which)
{
    LobbyState* state = GetLobbyState();
    if (state == nullptr)
        return nullptr;
    std::unique_ptr<LobbyStatePart>& part = state->m_Parts[size_t(which)];
    if (part == nullptr)
        part = std::make_unique<Part>();
    return static_cast<Part*>(part.get());
}
