#include "game/MainGame/GameMessages.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ShopTables.h"
#include "game/MainGame/RoundReply.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <chrono>
#include <ctime>

namespace
{
// Local time as 100-nanosecond ticks since midnight of 1 January of the year 1.
int64_t LocalTicks()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    constexpr int64_t kDaysBefore1970 = 719162;
    constexpr int64_t kTicksPerSecond = 10'000'000;
    const int64_t sinceEpoch =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
            now.time_since_epoch())
            .count();
    return sinceEpoch + int64_t(local.tm_gmtoff) * kTicksPerSecond +
           kDaysBefore1970 * 86400 * kTicksPerSecond;
}

// The message's fields; a case stops at the first one missing.
class FieldList
{
public:
    explicit FieldList(std::vector<std::string> fields) : m_Fields(std::move(fields)) {}
    bool Get(size_t index, std::string& value) const
    {
        if (index >= m_Fields.size())
            return false;
        value = m_Fields[index];
        return true;
    }
    size_t Count() const { return m_Fields.size(); }

private:
    std::vector<std::string> m_Fields;
};

// Each record of a ';'-list split on ','; entry `index` of each, or false when one lacks it.
bool Entries(const std::vector<std::string>& records, size_t index, std::vector<std::string>& out)
{
    out.clear();
    for (const std::string& record : records)
    {
        const std::vector<std::string> parts = RoundTexts::SplitNonEmpty(record, ',');
        if (index >= parts.size())
            return false;
        out.push_back(parts[index]);
    }
    return true;
}

struct ResultTip
{
    const char* result;
    const char* code;
};

// The tip code for a prop's use or purchase result; a result not in the list is told as the
// failure `unknownCode` (the tip left from the answer before would tell that one's outcome).
template <size_t N>
const char* TipFor(const std::string& result, const ResultTip (&tips)[N], const char* unknownCode)
{
    for (const ResultTip& tip : tips)
        if (result == tip.result)
            return tip.code;
    return unknownCode;
}
} // namespace

namespace
{
void HandleRound(const std::string& text, GameClass& gameClass, IGameMessageScene& scene)
{
    Expected<RoundReply> read = RoundReplies::Read(text);
    if (!read)
    {
        // Refused whole; the round request's time-out gives the round up.
        ZemraEngine::Debug::LogError("main game round reply: " + read.Error());
        return;
    }
    const RoundReply& reply = *read;
    if (!UserInfo::isNewbie() && !gameClass.isPlayVedio)
    {
        GameClass::str_Game_DataBy102Value = RoundReplies::RecordingValue(text, LocalTicks());
        GameClass::str_Game_DataBy102Key = reply.recordingKey;
    }
    scene.NewRoundArrived();
    UserInfo::str_Game_lastTotalScore() = reply.lastTotalScore;
    UserInfo::str_Game_lastTodayScore() = reply.lastTodayScore;
    UserInfo::str_Game_lastSlotScore() = reply.lastSlotScore;
    UserInfo::str_Game_currentTotalScore() = reply.currentTotalScore;
    UserInfo::str_Game_currentTodayScore() = reply.currentTodayScore;
    UserInfo::str_Game_currentSlotScore() = reply.currentSlotScore;
    GameClass::int_level = reply.level;
    GameClass::str_init = reply.init;
    GameClass::str_suppliment = reply.suppliment;
    GameClass::f_brickArray.assign(reply.bricks.begin(), reply.bricks.end());
    GameClass::str_groupBallanceData = reply.groupBallanceData;
    GameClass::str_turnDesData = reply.turnDesData;
    if (reply.isSlot)
    {
        gameClass.isSlot = true;
        UserInfo::str_Game_slotScore() = reply.slotScore;
    }
    if (reply.entersBonus)
    {
        if (!gameClass.isPlayVedio)
            gameClass.isenterDragon = true;
        SearchClass::str_dragonOption = reply.dragonOptions;
        UserInfo::str_Search_lastTotalScore() = UserInfo::str_Game_currentTotalScore();
        UserInfo::str_Search_lastTodayScore() = UserInfo::str_Game_currentTodayScore();
        UserInfo::str_Search_lastSlotScore() = UserInfo::str_Game_currentSlotScore();
    }
    gameClass.isupdateScore = true;
    gameClass.isnewRound = true;
}

// What the handling of one message reaches.
struct Message
{
    const FieldList& fields;
    const std::vector<std::string>& list;
    const std::string& text;
    GameClass& gameClass;
    std::deque<LoudSpeakerText>& loudSpeakers;
    IGameMessageScene& scene;
};

void OnRound(const Message& message)
{
    HandleRound(message.text, message.gameClass, message.scene);
}

void OnLowBalance(const Message& message)
{
    message.gameClass.isenoughfunds = true;
}

void OnPoints(const Message& message)
{
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::string f2;
    if (!fields.Get(2, f2))
        return;
    UserInfo::str_Game_lastTotalScore() = f2;
    gameClass.isupdateScore = true;
    message.scene.PointsArrived();
}

void OnFreePointsTask(const Message& message)
{
    const FieldList& fields = message.fields;
    if (!fields.Get(2, TaskClass::str_TaskType) || !fields.Get(3, TaskClass::str_TaskMssage) ||
        !fields.Get(4, TaskClass::str_ReceiveTimes) || !fields.Get(6, TaskClass::str_ReceiveConditions) ||
        !fields.Get(7, TaskClass::str_ReceiveScore))
        return;
    TaskClass::isUpdateTaskInfo = true;
}

void OnPropsCatalogue(const Message& message)
{
    const FieldList& fields = message.fields;
    std::string f2, f3;
    ZemraEngine::Debug::Log("150__Game___-道具商城列表");
    // The shop's rows read these tables by their entries: once built, a catalogue sent again
    // leaves them as they are, so that every row still buys what it shows.
    if (PropsPanelBehaviour::HasRows())
        return;
    if (!fields.Get(2, f2))
        return;
    GameClass::Str_PropsGroup = RoundTexts::SplitNonEmpty(f2, ';');
    if (!fields.Get(3, f3))
        return;
    GameClass::Str_ScoreGroup = RoundTexts::SplitNonEmpty(f3, ';');
    const size_t props = GameClass::Str_PropsGroup.size();
    const size_t scores = GameClass::Str_ScoreGroup.size();
    GameClass::str_PropsId.assign(2, std::string());
    for (SceneState::Texts* texts : {&GameClass::str_PropsPrices, &GameClass::str_PropsVIPPrices,
                                     &GameClass::str_PropsType, &GameClass::str_PropsName})
        texts->assign(props, std::string());
    GameClass::str_listData.assign(props, {});
    for (SceneState::Texts* texts :
         {&GameClass::str_ScoreId, &GameClass::str_ScorePrices, &GameClass::str_ScoreName})
        texts->assign(scores, std::string());
    GameClass::str_listData2.assign(scores, {});
    std::vector<std::string> entries;
    if (Entries(GameClass::Str_PropsGroup, 1, entries))
        GameClass::str_PropsPrices = entries;
    else
        return;
    if (Entries(GameClass::Str_PropsGroup, 4, entries))
        GameClass::str_PropsVIPPrices = entries;
    else
        return;
    if (Entries(GameClass::Str_ScoreGroup, 0, entries))
        GameClass::str_ScoreId = entries;
    else
        return;
    if (Entries(GameClass::Str_ScoreGroup, 1, entries))
        GameClass::str_ScorePrices = entries;
}

void OnPropCounts(const Message& message)
{
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::string f2;
    ZemraEngine::Debug::Log("151__Game___-获得玩家道具列表");
    if (fields.Count() == 2)
    {
        GameClass::str_PropsAmount = {"0", "0"};
        GameClass::str_PropsId.assign(2, std::string());
    }
    else
    {
        if (!fields.Get(2, f2))
            return;
        const std::vector<std::string> records = RoundTexts::SplitNonEmpty(f2, ';');
        std::vector<std::string> ids, amounts;
        if (!Entries(records, 0, ids) || !Entries(records, 1, amounts))
            return;
        // Every record keeps its id: the list is as long as the server's.
        GameClass::str_PropsId = ids;
        GameClass::str_PropsAmount.clear();
        for (const std::string& amount : amounts)
            GameClass::str_PropsAmount.push_back(ShopTables::OwnedCount(amount));
    }
    gameClass.isUpdatePropsAmount = true;
}

void OnPropsPurchase(const Message& message)
{
    PropsPanelBehaviour::PurchaseAnswered();
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::string f4;
    if (!fields.Get(4, f4))
        return;
    static const ResultTip kBuy[] = {{"0", "23"}, {"1", "24"}, {"2", "25"}, {"3", "36"}};
    gameClass.str_errorCause = zrt::String::New(TipFor(f4, kBuy, "24"));
    // Before the entry's first round there are no current scores: the last ones, the entry's,
    // stay (made "0", today's score would show 0 after the points refresh that follows).
    if (f4 == "0" && !UserInfo::str_Game_currentTotalScore().empty())
    {
        UserInfo::str_Game_lastTodayScore() = UserInfo::str_Game_currentTodayScore();
        UserInfo::str_Game_lastTotalScore() = UserInfo::str_Game_currentTotalScore();
    }
    (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    gameClass.isShowPropsTips = true;
}

void OnLoudSpeaker(const Message& message)
{
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::string f3;
    if (!fields.Get(3, f3))
        return;
    static const ResultTip kUse[] = {{"0", "19"}, {"1", "20"}, {"2", "21"}, {"3", "22"},
                                     {"4", "26"}, {"5", "27"}, {"6", "29"}};
    gameClass.str_errorCause = zrt::String::New(TipFor(f3, kUse, "20"));
    if (f3 == "0")
        (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    gameClass.isShowPropsTips = true;
}

void OnLoudSpeakerBroadcast(const Message& message)
{
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::deque<LoudSpeakerText>& loudSpeakers = message.loudSpeakers;
    std::string f2, f3, f4, f5, f6;
    if (!fields.Get(2, f2))
        return;
    gameClass.str_LoudSpeaker_userName = zrt::String::New(f2);
    if (!fields.Get(3, f3))
        return;
    gameClass.str_LoudSpeaker = zrt::String::New(f3);
    const bool hasColour = fields.Get(4, f4);
    const bool hasType = hasColour && fields.Get(5, f5);
    const bool hasVip = hasType && fields.Get(6, f6);
    if (hasColour)
        gameClass.str_LoudSpeaker_Color = zrt::String::New(f4);
    if (hasType)
        gameClass.str_LoudSpeaker_type = zrt::String::New(f5);
    if (hasVip)
        gameClass.str_LoudSpeaker_VIPorNO = zrt::String::New(f6);
    // The text is queued with its own colour, type and VIP flag; a message lacking them takes
    // the last message's.
    loudSpeakers.push_back({f3, zrt::String::ToUTF8(gameClass.str_LoudSpeaker_Color),
                            zrt::String::ToUTF8(gameClass.str_LoudSpeaker_type),
                            zrt::String::ToUTF8(gameClass.str_LoudSpeaker_VIPorNO)});
    if (!hasVip)
        return;
    if (f2 == UserInfo::str_UserAccount() && f5 == "2")
    {
        gameClass.isLoudSpeaker = false;
        gameClass.isOpenWinLoudSpeaker = true;
    }
    else
        gameClass.isLoudSpeaker = true;
}

void OnVipState(const Message& message)
{
    const FieldList& fields = message.fields;
    std::string f2;
    if (!fields.Get(2, f2))
        return;
    if (f2 == "1")
    {
        TaskClass::str_VIPStatus = "1";
        fields.Get(3, TaskClass::str_VIPDays);
    }
    else
        TaskClass::str_VIPStatus = "0";
}

void OnVipOffers(const Message& message)
{
    const FieldList& fields = message.fields;
    std::string f2;
    if (!fields.Get(2, f2))
        return;
    TaskClass::str_VIPInfo_Group = RoundTexts::SplitNonEmpty(f2, ';');
    const size_t count = TaskClass::str_VIPInfo_Group.size();
    TaskClass::str_VIPID_Group.assign(count, std::string());
    TaskClass::str_VIPName_Group.assign(count, std::string());
    TaskClass::str_VIPPrice.assign(count, std::string());
    for (size_t i = 0; i < count; ++i)
    {
        const std::vector<std::string> parts =
            RoundTexts::SplitNonEmpty(TaskClass::str_VIPInfo_Group[i], ',');
        if (parts.size() < 3)
            return;
        TaskClass::str_VIPID_Group[i] = parts[0];
        TaskClass::str_VIPName_Group[i] = parts[1];
        TaskClass::str_VIPPrice[i] = parts[2];
    }
}

void OnRanklist(const Message& message)
{
    const FieldList& fields = message.fields;
    std::string f3, f4;
    if (!fields.Get(2, Ranklist::str_Ranklist_Type) || !fields.Get(4, f4))
        return;
    Ranklist::str_MyRanklistInfo = RoundTexts::SplitNonEmpty(f4, ',');
    const SceneState::Texts& mine = Ranklist::str_MyRanklistInfo;
    if (mine.size() < 3)
        return;
    Ranklist::str_Ranklist_MyRanklist = mine[0];
    Ranklist::str_Ranklist_MyLessCount = mine[1];
    Ranklist::str_Ranklist_MyCP = mine[2];
    if (!fields.Get(3, f3) || f3 == "null")
        return;
    Ranklist::str_RanklistInfo_Group = RoundTexts::SplitNonEmpty(f3, ';');
    Ranklist::isCreatRanklistInfo = true;
}

void OnRanklistAward(const Message& message)
{
    const FieldList& fields = message.fields;
    GameClass& gameClass = message.gameClass;
    std::string f2, f3;
    if (!fields.Get(2, f2))
        return;
    Ranklist::str_ReceiveType = f2;
    if (!fields.Get(3, f3))
        return;
    if (f2 == "0")
    {
        if (f3 == "0" || f3 == "1")
            Ranklist::isReceive = false;
        else if (f3 == "2")
            Ranklist::isReceive = true;
    }
    else
    {
        Ranklist::str_ReceiveType = "1";
        Ranklist::isReceive = false;
        gameClass.str_errorCause = zrt::String::New(f3 == "0"   ? "50"
                                                    : f3 == "1" ? "51"
                                                    : f3 == "2" ? "52"
                                                                : "53");
    }
    gameClass.isShowRecieveRanklistCount = true;
}

void OnRanklistLikes(const Message& message)
{
    const FieldList& fields = message.fields;
    std::string f2;
    if (fields.Count() < 3 || !fields.Get(2, f2))
        return;
    Ranklist::str_LikeOrUnLike_Group = RoundTexts::SplitNonEmpty(f2, ';');
    std::vector<std::string> ids;
    if (Entries(Ranklist::str_LikeOrUnLike_Group, 0, ids))
        Ranklist::str_MyLikeOrUnLikeID = ids;
}

void OnNewbieGuideEnd(const Message&)
{

    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

void OnNewVideo(const Message& message)
{
    IGameMessageScene& scene = message.scene;
    scene.ShowVedioTip();
}

void OnNewbieGuideData(const Message& message)
{
    const std::vector<std::string>& list = message.list;
    GameClass::str_Newbie_102Data.assign(list.begin() + std::min<size_t>(2, list.size()), list.end());
}

void OnLoggedInElsewhere(const Message& message)
{
    IGameMessageScene& scene = message.scene;
    scene.ShowNotice("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。");
}

struct MessageHandler
{
    MsgID id;
    void (*handle)(const Message& message);
};

// The main game's messages; any other MainID is ignored.
constexpr MessageHandler kHandlers[] = {
    {MsgID::Round, &OnRound},
    {MsgID::LowBalance, &OnLowBalance},
    {MsgID::Points, &OnPoints},
    {MsgID::FreePointsTask, &OnFreePointsTask},
    {MsgID::PropsCatalogue, &OnPropsCatalogue},
    {MsgID::PropCounts, &OnPropCounts},
    {MsgID::PropsPurchase, &OnPropsPurchase},
    {MsgID::LoudSpeaker, &OnLoudSpeaker},
    {MsgID::LoudSpeakerBroadcast, &OnLoudSpeakerBroadcast},
    {MsgID::VipState, &OnVipState},
    {MsgID::VipOffers, &OnVipOffers},
    {MsgID::Ranklist, &OnRanklist},
    {MsgID::RanklistAward, &OnRanklistAward},
    {MsgID::RanklistLikes, &OnRanklistLikes},
    {MsgID::NewbieGuideEnd, &OnNewbieGuideEnd},
    {MsgID::NewVideo, &OnNewVideo},
    {MsgID::NewbieGuideData, &OnNewbieGuideData},
    {MsgID::LoggedInElsewhere, &OnLoggedInElsewhere},
};
} // namespace

void GameMessages::Handle(const SocketClass::MessageStruct& dataObj, GameClass& gameClass,
                          std::deque<LoudSpeakerText>& loudSpeakers, IGameMessageScene& scene)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    ZemraEngine::Debug::Log(text);
    if (text.find('%') == std::string::npos)
        return;
    const MessageHandler* handler = FindByMsgID(kHandlers, ToMsgID(dataObj.MainID));
    if (handler == nullptr)
        return;
    const std::vector<std::string> list = RoundReplies::Fields(text);
    const FieldList fields(list);
    handler->handle({fields, list, text, gameClass, loudSpeakers, scene});
}
