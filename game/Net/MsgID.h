#pragma once
// The game server's message types (the MainID of a frame), named after what each carries.
// A request and its reply share one MainID. The event bus names a received message after the
// MainID's decimal text; EventName builds that text, so listeners register through it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class MsgID : int32_t
{
    // Login scenes.
    Login = 90,                // the login request and its result
    Configuration = 91,        // the unique serial up, the game's configuration down
    SystemMaintenance = 449,   // a maintenance notice (text)
    Logout = 10001,            // leaving for the login scene
    LoggedInElsewhere = 10002, // the account was signed in on another device
    UniqueSerialRequest = 10009,

    // The hall.
    MainGameEntry = 100,
    GameResume = 101,
    Points = 113, // the player's total points
    SignIn = 122,
    SignInPrizes = 125,
    SignInState = 126,
    LevelAndExperience = 128,
    PropsCatalogue = 150,
    PropCounts = 151,
    PropsPurchase = 152,
    VipState = 158,
    VipOffers = 160,
    OnlineTime = 162,
    HallConfiguration = 174,
    Activities = 176,
    ActivityReceipt = 177,
    BulletinList = 178,
    BulletinText = 179,
    GuestUpgrade = 181,
    FiveSuitEntry = 201,
    StoneEntry = 301,
    DiceEntry = 401, // the dice game's entry, or the relink of a running room

    // The main game.
    Round = 102, // the bet and the round's result
    BonusGame = 103,
    MainGameExit = 104,
    LowBalance = 105,
    BonusGameExit = 108,
    GiveUp = 114,
    GiveUpNotice = 116, // sent just before GiveUp
    FreePointsTask = 127,
    LoudSpeaker = 153,
    LoudSpeakerBroadcast = 154,
    FirstEntryOfDay = 161,
    Ranklist = 170,
    RanklistLike = 171,
    RanklistAward = 172,
    RanklistLikes = 173,
    NetDelayProbe = 175,
    NewbieGuideEnd = 180,
    NewVideo = 186,
    NewbieGuideData = 188,

    // Video sharing (a panel of any scene).
    PublicVideos = 182,
    PlayVideo = 183,
    VideoUpload = 184,
    VideoComment = 185,
    VideoComments = 187,

    // Account binding (a panel of any scene).
    BindingCode = 191,
    BindingConfirm = 192,
    BoundCode = 193,
    BoundConfirm = 194,
    BindingResult = 195,

    // The five-suit game.
    FiveSuitState = 202,
    FiveSuitBet = 203,
    FiveSuitDraw = 204,
    FiveSuitRound = 205,
    FiveSuitSettlement = 206,
    FiveSuitExit = 207,
    FiveSuitRanklist = 208,
    FiveSuitReward = 209,
    FiveSuitGroups = 210,

    // The stone arena game.
    StoneExit = 302,
    ArenaCreate = 306,
    ArenaPassword = 307,
    ArenaChallenge = 308,
    ArenaList = 309,
    MyArenas = 310,

    // The dice game.
    DiceRoomNumberClosed = 402,
    DiceCreateRoom = 403,
    DiceStake = 404,
    DiceJoinRoom = 405,
    DiceReady = 406,
    DiceCall = 407,
    DiceOpen = 408,
    DiceAuto = 409,
    DiceLeave = 412,
    DiceStakeChanged = 450,
    DiceOpponentReady = 451,
    DiceOpponentCall = 452,
    DiceBackToLogin = 453,
    DiceOpponentAuto = 454,
    DiceRelink = 455,
    DiceOpened = 456,
    DiceOpponentJoined = 457,
    DicePoints = 459,
    DiceRoomClosed = 460,
    DiceOpponentOffline = 461,
    DicePlayersPoints = 462,
    DiceHeartBeat = 499,

    // The guild.
    GuildInfo = 1001,
    GuildCreate = 1002,
    GuildSearch = 1003,
    GuildJoin = 1004,
    GuildUpgradeInfo = 1005,
    GuildUpgrade = 1006,
    GuildUnused = 1007, // nothing in the client sends it
    GuildLeave = 1008,
    GuildApplications = 1009,
    GuildSettings = 1010,
    GuildDonate = 1011,
    GuildReceiveDole = 1012,
    GuildPosition = 1013,
    GuildRemoveMember = 1014,
    GuildApplicationDecision = 1015,

    // The strongbox.
    EnterBank = 2001,
    ModifyPassWord = 2002,
    Deposit = 2003,
    DrawMoney = 2004,
};

constexpr int32_t ToInt(MsgID id)
{
    return static_cast<int32_t>(id);
}

constexpr MsgID ToMsgID(int32_t mainID)
{
    return static_cast<MsgID>(mainID);
}

// True when first <= id <= last by number (the guild's and the panels' ranges).
[[nodiscard]] constexpr bool InRange(MsgID id, MsgID first, MsgID last)
{
    return ToInt(first) <= ToInt(id) && ToInt(id) <= ToInt(last);
}

// A row of a handler table: the member of Owner that takes a message of `id`.
template <class Owner, class Argument = std::vector<std::string>> struct MsgHandler
{
    MsgID id;
    void (Owner::*handle)(const Argument&);
};

// The row of `id` in a handler table (any rows with a member `id`); null when it has none.
template <class Row, size_t N> const Row* FindByMsgID(const Row (&table)[N], MsgID id)
{
    for (const Row& row : table)
    {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Runs the handler of `id` in `table` on `owner`; false when the table has none.
template <class Owner, class Argument, size_t N>
[[nodiscard]] bool DispatchByMsgID(Owner& owner, const MsgHandler<Owner, Argument> (&table)[N], MsgID id,
                                   const Argument& argument)
{
    const MsgHandler<Owner, Argument>* row = FindByMsgID(table, id);
    if (row == nullptr)
        return false;
    (owner.*row->handle)(argument);
    return true;
}

// The event bus's name of a received message: the MainID in decimal ("2001").
std::string EventName(MsgID id);
std::string EventName(int32_t mainID);

// The MainID a decimal text names ("113"), or nothing when the text is not a decimal int32.
std::optional<MsgID> MsgIDFromText(std::string_view text);
