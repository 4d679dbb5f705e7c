#pragma once
// Reading the dice server's replies, shared by the dice controllers' sources (library-internal).

#include "game/DiceGame/DiceGameController.h"

#include "game/DiceGame/DiceScene.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/ReplyJson.h"
#include "game/SceneState/SceneRecords.h"

#include <nlohmann/json.hpp>

namespace DiceGame
{
namespace
{
// A member read through its text form: strings as they stand, numbers in decimal.
inline std::string MemberText(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number_integer())
        return found->dump();
    return {};
}

inline nlohmann::json ParseReply(const std::string& text)
{
    return ReplyJson::Parse<nlohmann::json>(text);
}

inline void SendDice(MsgID mainId, const std::vector<std::string>& names,
                     const std::vector<std::string>& values)
{
    (void)JsonEvent::getInstance().SendJsonMsg(names, values, mainId);
}

// The challenger of a push 457 ("cname", "cPoint") kept in the room's state; "cAuto" and "cReady"
// are not read.
inline void RecordChallenger(const nlohmann::json& push)
{
    DiceGameClass::opponentPlayerName = MemberText(push, "cname");
    DiceGameClass::opponentPoint = ParseInt64(MemberText(push, "cPoint"));
    DiceGameClass::opponentIsJoin = true;
}

// Both players' totals of a push 462 ("oPoint", "cPoint") kept in the room's state; the local
// role's total becomes the player's.
inline void RecordTotals(const std::string& ownerTotal, const std::string& challengerTotal)
{
    DiceGameClass::ownerPoint = ParseInt64(ownerTotal);
    DiceGameClass::opponentPoint = ParseInt64(challengerTotal);
    UserInfo::str_Hall_totalScore() = DiceGameClass::isRoomOwner ? ownerTotal : challengerTotal;
}

inline std::string LocalReady()
{
    return DiceGameClass::isRoomOwner ? DiceGameClass::ownerIsReady : DiceGameClass::opponentIsReady;
}

// The other side's last bid, the one the local player answers.
struct LastBid
{
    int32_t count = 0;
    int32_t face = 0;
};
inline LastBid OtherSidesBid()
{
    if (DiceGameClass::isRoomOwner)
        return {DiceGameClass::opponentPlayerCallDiceCount, DiceGameClass::opponentPlayerCallDiceNumber};
    return {DiceGameClass::ownerPlayerCallDiceCount, DiceGameClass::ownerPlayerCallDiceNumber};
}
} // namespace
} // namespace DiceGame
