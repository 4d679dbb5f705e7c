#include "game/Lobby/DiceRoom.h"
#include "game/Net/ReplyJson.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <vector>

namespace
{
constexpr int kDiceCount = 5;

using LobbyText::MemberText;

// Reads the members of one relink in order, stopping for good at the first one missing or not
// a number.
class DiceMembers
{
public:
    explicit DiceMembers(const nlohmann::json& info) : m_Info(info) {}
    bool Text(const char* key, std::string& to)
    {
        if (!m_Ok)
            return false;
        std::optional<std::string> text = MemberText(m_Info, key);
        if (!text)
            return Fail(key);
        to = std::move(*text);
        return true;
    }
    template <typename T> bool Number(const char* key, T& to)
    {
        std::string text;
        if (!Text(key, text))
            return false;
        const std::optional<T> value = LobbyText::ParseNumber<T>(text);
        if (!value)
            return Fail(key);
        to = *value;
        return true;
    }
    bool Ok() const { return m_Ok; }

private:
    bool Fail(const char* key)
    {
        ErrorString(std::string("dice relink: the member \"") + key + "\" is missing or not a number");
        m_Ok = false;
        return false;
    }
    const nlohmann::json& m_Info;
    bool m_Ok = true;
};

// The relink's room, read member by member into the dice game's record. The login scenes'
// relink (`whole`) sets the owner and turn flags either way: a room resumed before in this run
// must not leave its side or its turn to the next; the hall's only raises them.
bool RestoreDiceRoom(const nlohmann::json& info, bool whole)
{
    DiceMembers in(info);
    std::string isOwner, owner, challenger, ownerBid, challengerBid, ownerPoint, challengerPoint;
    std::string running, dice, ownerCanBid, challengerCanBid;
    int32_t challengerId = 0;
    in.Text("pwd", DiceGameClass::RoomNum);
    in.Number("betP", DiceGameClass::RoomScore);
    in.Number("protectPoint", DiceGameClass::GuaranteePoint);
    in.Number("waitTime", DiceGameClass::waitTime);
    in.Number("autoTime", DiceGameClass::autoTime);
    in.Number("oLeftTime", DiceGameClass::ownerLeftTime);
    in.Number("cLeftTime", DiceGameClass::opponentLeftTime);
    if (in.Text("isOwner", isOwner) && (isOwner == "1" || whole))
        DiceGameClass::isRoomOwner = isOwner == "1";
    in.Text("oName", DiceGameClass::ownerPlayerName);
    in.Text("cName", DiceGameClass::opponentPlayerName);
    in.Text("owner", owner);
    if (in.Text("challenger", challenger))
    {
        if (const std::optional<int32_t> id = LobbyText::ParseNumber<int32_t>(challenger))
            challengerId = *id;
        else
        {
            ErrorString("dice relink: the member \"challenger\" is not a number");
            return false;
        }
        if (challengerId >= 1)
            DiceGameClass::opponentIsJoin = true;
        // The player's own side names the player.
        UserInfo::str_UserID() = isOwner == "1" ? owner : challenger;
        UserInfo::str_UserNickname() =
            isOwner == "1" ? DiceGameClass::ownerPlayerName : DiceGameClass::opponentPlayerName;
    }
    in.Text("oAuto", DiceGameClass::ownerPlayerDeposit);
    in.Text("cAuto", DiceGameClass::opponentPlayerDeposit);
    in.Text("oReady", DiceGameClass::ownerIsReady);
    in.Text("cReady", DiceGameClass::opponentIsReady);
    int32_t bid = 0;
    if (in.Number("oBid", bid))
    {
        DiceGameClass::ownerPlayerCallDiceCount = bid / 10;
        DiceGameClass::ownerPlayerCallDiceNumber = bid % 10;
    }
    if (in.Number("cBid", bid))
    {
        DiceGameClass::opponentPlayerCallDiceCount = bid / 10;
        DiceGameClass::opponentPlayerCallDiceNumber = bid % 10;
    }
    if (in.Text("oPoint", ownerPoint) && in.Text("cPoint", challengerPoint))
    {
        UserInfo::str_Hall_totalScore() = isOwner == "1" ? ownerPoint : challengerPoint;
        // Both sides' totals: the room shows the other player's usable points from them.
        if (const auto value = LobbyText::ParseNumber<int64_t>(ownerPoint))
            DiceGameClass::ownerPoint = *value;
        if (const auto value = LobbyText::ParseNumber<int64_t>(challengerPoint))
            DiceGameClass::opponentPoint = *value;
    }
    if (in.Text("isRunning", running))
        DiceGameClass::isRunning = running != "0";
    if (!in.Text("diceContent", dice))
        return false;
    if (!dice.empty())
    {
        // Ten numbers joined by '-': the player's own five first.
        std::vector<int32_t> values;
        size_t start = 0;
        while (start <= dice.size() && values.size() < 2 * kDiceCount)
        {
            const size_t end = std::min(dice.find('-', start), dice.size());
            const std::optional<int32_t> value =
                LobbyText::ParseNumber<int32_t>(dice.substr(start, end - start));
            if (!value)
                break;
            values.push_back(*value);
            start = end + 1;
        }
        if (values.size() < 2 * kDiceCount)
        {
            ErrorString("dice relink: \"diceContent\" holds fewer than ten dice");
            return false;
        }
        SceneState::Ints own(values.begin(), values.begin() + kDiceCount);
        SceneState::Ints other(values.begin() + kDiceCount, values.end());
        DiceGameClass::ownerPlayerDice = DiceGameClass::isRoomOwner ? own : other;
        DiceGameClass::opponentPlayerDice = DiceGameClass::isRoomOwner ? other : own;
    }
    if (in.Text("oCanBid", ownerCanBid) && (ownerCanBid == "1" || whole))
        DiceGameClass::ownerCanBid = ownerCanBid == "1";
    if (in.Text("cCanBid", challengerCanBid) && (challengerCanBid == "1" || whole))
        DiceGameClass::opponentCanBid = challengerCanBid == "1";
    if (!in.Ok())
        return false;
    // The room number is the room's password: never logged.
    LogString("RelinkSendMsg, betP: " + std::to_string(DiceGameClass::RoomScore) + " isOwner: " + isOwner +
              " cName: " + DiceGameClass::opponentPlayerName);
    return true;
}
} // namespace

DiceReply ReadDiceReply(const std::string& text, bool relinkOnly)
{
    DiceReply reply;
    const nlohmann::json json = ReplyJson::Parse<nlohmann::json>(text);
    if (json.is_discarded() || !json.is_object())
    {
        ErrorString("dice reply: not a JSON object");
        return reply;
    }
    const std::optional<std::string> codeText = MemberText(json, "code");
    const std::optional<int32_t> code = codeText ? LobbyText::ParseNumber<int32_t>(*codeText) : std::nullopt;
    if (code != 410 && (code != 401 || relinkOnly))
        return reply;
    if (*code == 410)
        LogString("断线重连! " + DiceReplyForLog(text));
    const std::optional<std::string> ret = MemberText(json, "ret");
    const auto info = json.find("info");
    if (!ret || info == json.end() || !info->is_object())
    {
        ErrorString("dice reply: no \"ret\" or \"info\"");
        return reply;
    }
    if (*code == 401)
    {
        if (*ret == "1")
        {
            const std::optional<std::string> points = MemberText(*info, "ownP");
            const std::optional<int64_t> value =
                points ? LobbyText::ParseNumber<int64_t>(*points) : std::nullopt;
            if (!points)
                return reply;
            UserInfo::str_Hall_totalScore() = *points;
            if (!value)
                return reply;
            DiceGameClass::ownerPoint = *value;
            DiceGameClass::opponentPoint = *value;
            reply.kind = DiceReply::Kind::Entered;
        }
        else if (*ret == "0")
        {
            reply.kind = DiceReply::Kind::EntryRefused;
            reply.reason = MemberText(*info, "reasonType").value_or("");
        }
        return reply;
    }
    if (*ret == "0")
    {
        reply.reason = MemberText(*info, "desc").value_or("");
        LogString(reply.reason);
        reply.kind = DiceReply::Kind::RelinkRefused;
    }
    else if (*ret == "1" && RestoreDiceRoom(*info, relinkOnly))
        reply.kind = DiceReply::Kind::Relinked;
    return reply;
}

std::string DiceReplyForLog(const std::string& text)
{
    nlohmann::ordered_json json = ReplyJson::Parse<nlohmann::ordered_json>(text);
    if (json.is_discarded() || !json.is_object())
        return text;
    const auto info = json.find("info");
    if (info == json.end() || !info->is_object() || !info->contains("pwd"))
        return text;
    (*info)["pwd"] = "***";
    return json.dump();
}

namespace
{
// The lobby state's share of the dice rooms: where a pasted room number goes.
struct DiceRoomPart final : LobbyStatePart
{
    RoomNumberSink sink = nullptr;
};

// Null outside a run of the lobby, or while no join-room screen has set itself.
RoomNumberSink RunningRoomNumberSink()
{
    const DiceRoomPart* part = LobbyStatePartOf<DiceRoomPart>(LobbyPart::DiceRoom);
    return part != nullptr ? part->sink : nullptr;
}
} // namespace

std::optional<std::string> ClipboardRoomNumber(const std::string& text)
{
    // A number copied from a message often comes with the line break or spaces around it.
    std::string number = TrimWhiteSpace(text);
    if (number.empty() || number.size() > kMaxRoomNumberDigits)
        return std::nullopt;
    for (char c : number)
        if (c < '0' || c > '9')
            return std::nullopt;
    return number;
}

void PassClipboardRoomNumber(const std::string& text)
{
    RoomNumberSink sink = RunningRoomNumberSink();
    const std::optional<std::string> number = ClipboardRoomNumber(text);
    if (number)
        // The number is the room's password: only its length is logged.
        LogString("获取房间号== (" + std::to_string(number->size()) + " digits)");
    else if (TrimWhiteSpace(text).empty())
        LogString("获取房间号== (the clipboard is empty)");
    else
        WarningString("获取房间号: the clipboard holds no room number (" + std::to_string(text.size()) +
                      " bytes)");
    // Whatever it holds, the join screen answers the press: it joins a number and says why
    // anything else cannot be joined.
    if (sink == nullptr)
        WarningString("获取房间号: no dice game's join-room screen in this player");
    else
        sink(TrimWhiteSpace(text)); // a room number is its text without the white space around it
}

void SetRoomNumberSink(RoomNumberSink sink)
{
    if (DiceRoomPart* part = LobbyStatePartOf<DiceRoomPart>(LobbyPart::DiceRoom))
        part->sink = sink;
}

bool HasRoomNumberSink()
{
    return RunningRoomNumberSink() != nullptr;
}
