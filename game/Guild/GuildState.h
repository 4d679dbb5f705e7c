#pragma once
// What the game reaches through the guild panels' static accessors: the live controller of
// each kind (the one that woke last; null while none lives). Part of the guild's running state
// (ClubBehaviour.cpp), made by its start-up step and ended by its clean-up. Only this area's
// sources include this header. Main thread only.

class ClubDolePanel;
class ClubPanel;
class ClubTipsPanel;
class ReceiveClubPanel;

struct GuildFields
{
    ClubPanel* clubPanel = nullptr;
    ClubTipsPanel* clubTipsPanel = nullptr;
    ClubDolePanel* clubDolePanel = nullptr;
    ReceiveClubPanel* receiveClubPanel = nullptr;
};

// Null outside a run.
GuildFields* GetGuildFields();
