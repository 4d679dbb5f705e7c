#pragma once
// The dice game's data model, registered for the whole process by the application root's room
// model (GameApp) once the dice game's start-up has filled it in: it listens for the
// room-creation and room-join events, which no sender raises today. The room's state itself
// is DiceGameClass (game/SceneState), which the room and the entry read and write; the model
// keeps no copy of it. Main thread only.

#include "game/Framework/ModelData.h"

namespace DiceGame
{
// The names of the room-creation and room-join events.
struct MesgID
{
    static constexpr const char* CreateRoomMesgID = "CreateRoomMesgID";
    static constexpr const char* JoinRoomMesgID = "JoinRoomMesgID";
};

// A room's record as the model's buffer would hold it; empty texts until filled.
class RoomData : public DataBase
{
    ZRT_CLASS(RoomData, DataBase)
public:
    zrt::String* RoomCode = nullptr;
    zrt::String* PlayerType = nullptr;
    zrt::String* PassWordRight = nullptr;
};

class Model_DHCGame : public Model_DataBase
{
    ZRT_CLASS(Model_DHCGame, Model_DataBase)
public:
    void RegisterListener() override;
    void RemoveListener() override;
    // Logs a room creation; never consumes the event.
    [[nodiscard]] bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                                   zrt::Object* eventData3) override;
    // A refused join is logged.
    void JoinRoomMesgHandler(bool enabled);
};

// Fills the application root's room model with Model_DHCGame (added at the game's start,
// removed at its quit); ClearDiceGameModel empties it again.
void InstallDiceGameModel();
void ClearDiceGameModel();
} // namespace DiceGame
