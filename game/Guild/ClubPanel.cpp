#include "game/Guild/ClubPanel.h"
#include "game/Guild/GuildState.h"

#include "game/Client/ListRows.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/CivilTime.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

ZEMRA_STATE_FIELD(ClubPanel, clubPanel, GetGuildFields())

namespace
{
using Json = JsonReply::Json;

// The sub-panels hidden at start, after the root.
constexpr const char* kClubSubPanels[] = {"ClubChoicePanel",  "CreatClubPanel",    "SearchClubPanel",
                                          "ClubInfoPanel",    "ClubUpgradePanel",  "ClubTaskPanel",
                                          "SignOutClubPanel", "JurisdictionPanel", "PostionSettingPanel"};
constexpr const char* kApplicationsLabel = "成员列表";
constexpr const char* kMembersLabel = "入会审核";

// Element `index` of a position entry (an array), through its text; empty when missing.
std::string EntryText(const Json& entry, size_t index)
{
    if (!entry.is_array() || index >= entry.size())
        return {};
    const Json& value = entry[index];
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return {};
}

// The entry of a position table at `key`, or null.
const Json& PositionAt(const Json& table, const std::string& key)
{
    static const Json kNone;
    if (!table.is_object())
        return kNone;
    const auto found = table.find(key);
    return found != table.end() ? *found : kNone;
}

// The `n`-th entry of a position table in its order, or null.
const Json& PositionNth(const Json& table, size_t n)
{
    static const Json kNone;
    if (!table.is_object() || n >= table.size())
        return kNone;
    auto it = table.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(n));
    return *it;
}

size_t PositionCount(const Json& table)
{
    return table.is_object() ? table.size() : 0;
}

// Rows placed by position rather than by a grid start at 60 and step down by 30.
float ListRowHeight(size_t index)
{
    return 60.0f - 30.0f * static_cast<float>(index);
}

void SendGuildId(MsgID mainId)
{
    (void)JsonEvent::getInstance().SendJsonMsg("guildID", ClubClass::ClubID, mainId);
}

bool IsRet(const Json& reply, const char* ret)
{
    return JsonReply::Text(reply, "ret") == ret;
}

std::string InfoText(const Json& reply, const char* key)
{
    return JsonReply::Text(JsonReply::Object(reply, "info"), key);
}

void ShowDescTip(const Json& reply)
{
    ShowClubTipCode(InfoText(reply, "desc"));
}
// A row of the guild's lists as the game's list rows write it: the children shown and the
// label texts the row is made with. The guild's rows have no other widgets the rows change.
class ClubRowWidgets final : public IRowWidgets
{
public:
    explicit ClubRowWidgets(ClubRow& row) : m_Row(row) {}
    void SetActive(const std::string& child, bool active) override { m_Row.shown[child] = active; }
    void SetLabel(const std::string& child, const std::string& text) override { m_Row.texts[child] = text; }
    std::string GetLabel(const std::string& child) override
    {
        const auto found = m_Row.texts.find(child);
        return found != m_Row.texts.end() ? found->second : std::string();
    }
    void SetButtonEnabled(const std::string&, bool) override {}
    void SetDisabledSprite(const std::string&, const std::string&) override {}
    void SetSpriteName(const std::string&, const std::string&) override {}
    void SetRenderQueue(const std::string&, int32_t) override {}
    void Destroy() override {}

private:
    ClubRow& m_Row;
};
} // namespace

ClubPanel::ClubPanel(IClubView& view) : m_View(view) {}

ClubPanel::~ClubPanel()
{
    HallClubRelay::Remove(this);
    GuildFields* fields = GetGuildFields();
    if (fields == nullptr || fields->clubPanel != this)
        return;
    fields->clubPanel = nullptr;
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::Club, {});
    if (ListRowHooks* hooks = ListRows::Hooks())
        hooks->showPositionSetting = nullptr;
}

void ClubPanel::Awake()
{
    clubPanel() = this;
    HallClubRelay::Set(this);
    // The hall's points updates reach the upgrade page's points label.
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::Club, [this](const std::string& points)
                                   { m_View.SetText("Lb_MyScore", points); });
    // A member row's modify button opens the position setting.
    if (ListRowHooks* hooks = ListRows::Hooks())
        hooks->showPositionSetting = [this] { ShowPostionSettingPanel(); };
}

void ClubPanel::Start()
{
    m_View.SetShown("ClubPanel", false);
    for (const char* panel : kClubSubPanels)
        m_View.SetShown(panel, false);
}

void ClubPanel::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    if (m_Asked == ToMsgID(dataObj.MainID))
        m_Asked.reset();
    const std::optional<Json> reply = JsonReply::Parse(dataObj, "ClubPanel");
    if (!reply)
        return;
    switch (ToMsgID(JsonReply::ToInt32(JsonReply::Text(*reply, "code")).value_or(0)))
    {
    case MsgID::GuildInfo:
        return ClubMsg(*reply);
    case MsgID::GuildCreate:
        return CreatClubMsg(*reply);
    case MsgID::GuildSearch:
        return SearchClubMsg(*reply);
    case MsgID::GuildJoin:
        return JoinClubMsg(*reply);
    case MsgID::GuildUpgradeInfo:
        return UpdateClubInfoMsg(*reply);
    case MsgID::GuildUpgrade:
        return UpgradeClubMsg(*reply);
    case MsgID::GuildUnused:
        return ClubTaskListMsg(*reply);
    case MsgID::GuildLeave:
        return SignOutClubMsg(*reply);
    case MsgID::GuildApplications:
        return ApplicantionClubMsg(*reply);
    case MsgID::GuildSettings:
        return VerifyTypeClubMsg(*reply);
    case MsgID::GuildDonate:
        return ContributionDoleMsg(*reply);
    case MsgID::GuildReceiveDole:
        return ReceiveDoleMsg(*reply);
    case MsgID::GuildPosition:
        return PositionsettingClubMsg(*reply);
    case MsgID::GuildRemoveMember:
        return SignOutMemberClubMsg(*reply);
    case MsgID::GuildApplicationDecision:
        return MemberApplyMsg(*reply);
    default:
        return;
    }
}

void ClubPanel::ClubMsg(const Json& reply)
{
    // The hall's first query only fills the guild's records for the other scenes. The screen
    // opens for the guild button's request; the guild's own requests come while it is open. A
    // reply that comes again, or after the screen was closed, leaves it closed.
    const std::string ret = JsonReply::Text(reply, "ret");
    if (ClubClass::isFirstSendClubMsg)
        ClubClass::isFirstSendClubMsg = false;
    else if (std::exchange(ClubClass::isShowClubAsked, false))
    {
        // It opens on the guild's own view: a panel a late reply opened after the screen was
        // closed is not left over it. A guild that cannot be entered is the tip alone, not the
        // view of an earlier visit (or an empty screen) under it.
        if (ret == "1" || ret == "0")
        {
            for (const char* panel : kClubSubPanels)
                m_View.SetShown(panel, false);
            m_View.SetShown("ClubPanel", true);
        }
    }
    else if (!m_View.IsShown("ClubPanel"))
        LogString("ClubPanel: guild information no open screen asked for; the screen stays closed");
    ClubClass::str_ClubMsgRet = ret;
    const Json& info = JsonReply::Object(reply, "info");
    if (ret == "1")
    {
        ClubClass::MyPosition = JsonReply::Text(info, "position");
        ClubClass::str_ReceiveTimes = JsonReply::Text(info, "leftTimes");
        const Json& details = JsonReply::Object(info, "details");
        ClubClass::ClubID = JsonReply::Text(details, "id");
        ClubClass::ClubDole = JsonReply::Text(details, "pool");
        ClubClass::DolelLimit = JsonReply::Text(details, "DolelLimit");
        m_View.SetText("Lb_MyClubName", LabelText::Escape(JsonReply::Text(details, "name")));
        m_View.SetText("Lb_MyClubLevel", JsonReply::Text(details, "level"));
        m_View.SetText("Lb_MyClubID", ClubClass::ClubID);
        m_View.SetText("Lb_MyClubMemberCount",
                       JsonReply::Text(details, "num") + "/" + JsonReply::Text(details, "maxnum"));
        ClubClass::Json_PositionDefine = details.value("positionDefine", Json());
        ClubClass::Json_PositionInfo = details.value("positionInfo", Json());
        ClubClass::int_VerifyType =
            JsonReply::ToInt32(JsonReply::Text(details, "VerifyType")).value_or(ClubClass::int_VerifyType);
        ClubClass::int_applyNum = JsonReply::ToInt32(JsonReply::Text(details, "applyNum")).value_or(0);
        UpdateMemberInfo(info.value("members", Json()));
        if (ClubClass::int_applyNum <= 0)
            m_View.SetShown("Go_ApplyNum", false);
        else
        {
            m_View.SetShown("Go_ApplyNum", true);
            m_View.SetText("Go_ApplyNum/Label", std::to_string(ClubClass::int_applyNum));
        }
        m_View.SetShown("Go_ClubListInfo", true);
        m_View.SetShown("Go_ClubJoinMsg", false);
        m_View.SetShown("MyClubPanel", true);
        m_View.SetShown("ClubJoinPanel", false);
        m_View.SetShown("ClubInfoPanel", true);
        m_View.SetShown("ClubChoicePanel", false);
    }
    else if (ret == "0")
    {
        const Json& config = JsonReply::Object(info, "config");
        ClubClass::CreatClubCost = JsonReply::Text(config, "cost");
        ClubClass::CreatClubLevel = JsonReply::Text(config, "minLevel");
        m_View.SetShown("ClubInfoPanel", false);
        m_View.SetShown("ClubChoicePanel", true);
    }
    else if (JsonReply::ToInt32(ret).value_or(0) < 0)
        ShowClubTip("无法进入公会");
}

void ClubPanel::UpdateMemberInfo(const Json& members)
{
    m_View.ClearRows("MyClubPanel");
    Go_MyClubMemberInfo.reset();
    const Json& mine = PositionAt(ClubClass::Json_PositionDefine, ClubClass::MyPosition);
    const std::string manage = EntryText(mine, 2);
    const std::string seeFigures = EntryText(mine, 3);
    const std::optional<int32_t> myRank = JsonReply::ToInt32(ClubClass::MyPosition);
    size_t rows = 0;
    if (members.is_array())
    {
        for (const Json& member : members)
        {
            ClubRow row;
            row.id = EntryText(member, 0);
            row.texts["Lb_ID"] = row.id;
            row.own = row.id == UserInfo::str_UserID();
            row.texts["Lb_NickName"] = LabelText::Escape(EntryText(member, 1));
            const std::string position = EntryText(member, 2);
            row.texts["Lb_Position"] = EntryText(PositionAt(ClubClass::Json_PositionDefine, position), 1);
            if (seeFigures == "1" || row.own)
            {
                row.texts["Lb_Donated"] = EntryText(member, 3);
                row.texts["Lb_Received"] = EntryText(member, 4);
            }
            // Managers change only members of lower rank (a greater position number).
            const std::optional<int32_t> rank = JsonReply::ToInt32(position);
            const bool modify = manage == "1" && rank && myRank && *rank > *myRank;
            row.shown["Btn_Modify"] = modify;
            row.shown["Lb_Modify"] = !modify;
            if (row.own)
                Go_MyClubMemberInfo = rows;
            m_View.AddRow("MyClubPanel", "ClubMemberInfo", row);
            ++rows;
        }
    }
    m_View.RepositionGrid("MyClubPanel");
    m_View.SetText("Lb_ApplicantionInfo", kMembersLabel);
    m_View.SetLabelColor("Lb_ApplicantionInfo", IClubView::LabelColor::White);
    const bool manager = manage == "1";
    m_View.SetShown("Btn_ClubSignOut", !manager || ClubClass::MyPosition != "1");
    m_View.SetShown("Btn_Upgrade", manager);
    m_View.SetShown("Btn_Jurisdiction", manager);
    m_View.SetShown("Btn_ApplicantionInfo", manager);
    m_View.SetShown("Btn_ClubDole", true);
    m_View.SetShown("Btn_ClubTask", true);
}

void ClubPanel::CreatClubMsg(const Json& reply)
{
    if (IsRet(reply, "1"))
    {
        m_View.SetShown("CreatClubPanel", false);
        ShowClubTip(ClubTipsPanel::kCreatSuccess);
        // The founding's cost has left the wallet; the hall shows the points held now.
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
    }
    else if (IsRet(reply, "0"))
        ShowDescTip(reply);
}

void ClubPanel::SearchClubMsg(const Json& reply)
{
    if (IsRet(reply, "1"))
        m_View.SetText("Lb_ClubName", LabelText::Escape(InfoText(reply, "name")));
    else if (IsRet(reply, "0"))
    {
        // The guild found before is not the one the id now typed names.
        m_View.SetText("Lb_ClubName", "");
        ShowDescTip(reply);
    }
}

void ClubPanel::JoinClubMsg(const Json& reply)
{
    ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    m_View.SetText("Input_ClubID", "");
    m_View.SetText("Lb_ClubName", "");
    m_View.SetShown("SearchClubPanel", false);
    m_View.SetShown("ClubChoicePanel", false);
    (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
}

void ClubPanel::UpdateClubInfoMsg(const Json& reply)
{
    m_View.ClearRows("Go_UpgradeInfoList");
    if (IsRet(reply, "1"))
    {
        const Json& info = JsonReply::Object(reply, "info");
        m_View.SetShown("ClubUpgradePanel", true);
        m_View.SetText("Lb_NextLevel", JsonReply::Text(info, "level"));
        m_View.SetText("Lb_ClubNum", JsonReply::Text(info, "maxnum"));
        m_View.SetText("Lb_UpgradeCost", JsonReply::Text(info, "cost"));
        const Json positions = info.value("position_config", Json());
        if (!positions.is_array())
            return;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ClubRow row;
            row.texts["Lb_UpgradeName"] = EntryText(PositionNth(ClubClass::Json_PositionDefine, i), 1);
            row.texts["Lb_UpgradeNum"] = EntryText(positions[i], 0);
            row.texts["Lb_Times"] = ClubTimesText(EntryText(positions[i], 1));
            row.texts["Lb_EachGetPoint"] = EntryText(positions[i], 2);
            row.y = ListRowHeight(i);
            m_View.AddRow("Go_UpgradeInfoList", "Go_UpgradeInfo", row);
        }
    }
    else if (IsRet(reply, "0"))
    {
        m_View.SetText("Lb_NextLevel", "已到达最高级");
        ShowDescTip(reply);
    }
}

void ClubPanel::UpgradeClubMsg(const Json& reply)
{
    if (ReceiveClubPanel::receiveClubPanel() != nullptr)
        ReceiveClubPanel::receiveClubPanel()->ReplyArrived(ReceiveClubPanel::Request::Upgrade);
    ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
    SendGuildId(MsgID::GuildUpgradeInfo);
}

void ClubPanel::ClubTaskListMsg(const Json& reply)
{
    m_View.SetShown("ClubTaskPanel", true);
    LogString(JsonReply::Object(reply, "info").value("apply", Json()).dump());
}

void ClubPanel::SignOutClubMsg(const Json& reply)
{
    ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    m_View.SetShown("SignOutClubPanel", false);
    m_View.SetShown("ClubInfoPanel", false);
    (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
}

void ClubPanel::DoleReply(const Json& reply, bool receive)
{
    if (ClubDolePanel::clubDolePanel() == nullptr)
    {
        ErrorString("ClubPanel: relief-fund reply without the relief-fund panel");
        return;
    }
    ClubDolePanel::clubDolePanel()->DoleReply(reply, receive);
    if (IsRet(reply, "1") && Go_MyClubMemberInfo)
        m_View.SetRowText("MyClubPanel", *Go_MyClubMemberInfo, receive ? "Lb_Received" : "Lb_Donated",
                          InfoText(reply, "point"));
}

// ---- Applications, admission rule, positions ----------------------------------------------

void ClubPanel::OnBtn_ApplicantionInfoClick()
{
    const std::string label = m_View.Text("Lb_ApplicantionInfo");
    if (label == kApplicationsLabel)
        (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
    else if (label == kMembersLabel)
    {
        SendGuildId(MsgID::GuildApplications);
        if (m_View.IsShown("Go_ApplyNum"))
            m_View.SetShown("Go_ApplyNum", false);
    }
}

void ClubPanel::OnBtn_CloseClubJoinClick()
{
    m_View.SetShown("ClubJoinPanel", false);
    m_View.SetShown("MyClubPanel", false);
    m_View.SetShown("Go_ClubJoinMsg", false);
    m_View.SetShown("Go_ClubListInfo", true);
}

std::optional<std::string> ClubPanel::ApplicationTimeText(const std::string& seconds)
{
    double value = 0;
    const char* end = seconds.data() + seconds.size();
    const auto [ptr, ec] = std::from_chars(seconds.data(), end, value);
    if (seconds.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    // Rounded to the nearest second, halves to the even one.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(value);
    std::fesetround(saved);
    // Beyond the years a four-digit date shows, in UTC and then in the local zone (which can
    // move a moment at either end into the year 0 or 10000).
    if (whole < -62135596800.0 || whole > 253402300799.0)
        return std::nullopt;
    std::tm local{};
    if (!LocalCalendarFields(static_cast<int64_t>(whole), local))
        return std::nullopt;
    // Four digits of year also before the year 1000, which strftime writes shorter.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return std::string(text);
}

void ClubPanel::ApplicantionClubMsg(const Json& reply)
{
    m_View.ClearRows("ClubJoinPanel");
    m_AnsweredApplications.clear();
    if (IsRet(reply, "0"))
        ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    m_View.SetShown("Go_ClubListInfo", false);
    m_View.SetShown("Go_ClubJoinMsg", true);
    m_View.SetShown("MyClubPanel", false);
    m_View.SetShown("ClubJoinPanel", true);
    m_View.SetText("Lb_ApplicantionInfo", kApplicationsLabel);
    m_View.SetLabelColor("Lb_ApplicantionInfo", IClubView::LabelColor::Red);
    const Json applications = JsonReply::Object(reply, "info").value("apply", Json());
    if (applications.is_array())
    {
        for (size_t i = 0; i < applications.size(); ++i)
        {
            const Json& entry = applications[i];
            ClubRow row;
            row.id = EntryText(entry, 0);
            row.texts["Lb_ID"] = row.id;
            row.texts["Lb_NickName"] = LabelText::Escape(EntryText(entry, 1));
            if (const std::optional<std::string> time = ApplicationTimeText(EntryText(entry, 2)))
                row.texts["Lb_Time"] = *time;
            // The row's state: waiting rows carry the two buttons, decided ones their outcome.
            ClubRowWidgets widgets(row);
            Btn_ApplicantionInfo applicant(widgets);
            applicant.Validate = JsonReply::ToInt32(EntryText(entry, 3)).value_or(-1);
            applicant.Start();
            row.y = ListRowHeight(i);
            m_View.AddRow("ClubJoinPanel", "ClubJoinInfo", row);
        }
    }
    m_View.RepositionGrid("ClubJoinPanel");
}

void ClubPanel::OnApplicationAnswer(const std::string& applyId, bool agree)
{
    // A row answers once until its list is made anew: on a slow link a second tap on the
    // still-shown buttons sent the decision again, and the server's refusal of the decided
    // application ("申请信息不存在") came after its success.
    if (m_AnsweredApplications.count(applyId) != 0)
    {
        WarningString("ClubPanel: application " + applyId + " is answered already");
        return;
    }
    ClubRow answered;
    ClubRowWidgets widgets(answered);
    Btn_ApplicantionInfo applicant(widgets);
    applicant.applyID = applyId;
    if (agree)
        applicant.OnBtn_YesClick();
    else
        applicant.OnBtn_NoClick();
    if (applicant.Answered())
        m_AnsweredApplications.insert(applyId);
}

void ClubPanel::MemberApplyMsg(const Json& reply)
{
    ShowDescTip(reply);
    // A decision may change the members: the guild's information comes first, so its count and
    // list are the guild's as it is now; the applications that follow bring their view back.
    if (IsRet(reply, "1"))
        (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
    SendGuildId(MsgID::GuildApplications);
}

std::string ClubPanel::VerifyTypeText(int32_t verifyType)
{
    return verifyType == 0 ? "禁止申请" : verifyType == 2 ? "直接通过" : "需要审核";
}

int32_t ClubPanel::VerifyTypeFromText(const std::string& text)
{
    return text == "直接通过" ? 2 : text == "禁止申请" ? 0 : 1;
}

void ClubPanel::OnBtn_JurisdictionClick()
{
    m_View.ClearRows("JurisdictionInfoPanel");
    m_View.SetShown("JurisdictionPanel", true);
    LogString("int_VerifyType" + std::to_string(ClubClass::int_VerifyType));
    // Setting the popup counts as a choice: the rule shown is the one a Setting sends.
    const std::string shown = VerifyTypeText(ClubClass::int_VerifyType);
    m_View.SetPopupValue("UIP_JurisdictionControl", shown);
    ChangeVerifyType(shown);
    for (size_t i = 0; i < PositionCount(ClubClass::Json_PositionDefine); ++i)
    {
        const Json& info = PositionNth(ClubClass::Json_PositionInfo, i);
        ClubRow row;
        row.texts["Lb_Times"] = ClubTimesText(EntryText(info, 2));
        row.texts["Lb_EachGet"] = EntryText(info, 3);
        row.texts["Lb_Position"] =
            EntryText(PositionNth(ClubClass::Json_PositionDefine, i), 1) + "每月可领救济金次数:";
        m_View.AddRow("JurisdictionInfoPanel", "JurisdictionInfo", row);
    }
    m_View.RepositionGrid("JurisdictionInfoPanel");
}

void ClubPanel::ChangeVerifyType(const std::string& popupText)
{
    ClubClass::int_VerifyTypeBackup = VerifyTypeFromText(popupText);
    LogString(popupText + "__" + std::to_string(ClubClass::int_VerifyTypeBackup));
}

void ClubPanel::OnBtn_SettingClick()
{
    Ask(MsgID::GuildSettings,
        []
        {
            return JsonEvent::getInstance().SendJsonMsg("guildID", "verifyType", ClubClass::ClubID,
                                                        std::to_string(ClubClass::int_VerifyTypeBackup),
                                                        MsgID::GuildSettings);
        });
}

void ClubPanel::OnBtn_CloseJurisdictionPanelClick()
{
    m_View.SetShown("JurisdictionPanel", false);
}

void ClubPanel::VerifyTypeClubMsg(const Json& reply)
{
    if (IsRet(reply, "0"))
    {
        // The panel closes on a refusal; its tip says the rule was not changed, which the
        // closing alone would look like the opposite of.
        m_View.SetShown("JurisdictionPanel", false);
        ShowDescTip(reply);
    }
    else if (IsRet(reply, "1"))
    {
        ClubClass::int_VerifyType =
            JsonReply::ToInt32(InfoText(reply, "verifyType")).value_or(ClubClass::int_VerifyType);
        ShowDescTip(reply);
    }
}

void ClubPanel::OnMemberModifyClick(const std::string& memberId)
{
    Btn_ClubMemberInfo member;
    member.ID = memberId;
    member.OnClick();
}

void ClubPanel::OnPositionChoice(const std::string& positionId)
{
    Tg_PositionSetting position;
    position.positionID = positionId;
    position.OnClick();
}

void ClubPanel::ShowPostionSettingPanel()
{
    m_View.SetShown("PostionSettingPanel", true);
    m_View.ClearRows("PostionPanel");
    for (size_t i = 0; i < PositionCount(ClubClass::Json_PositionDefine); ++i)
    {
        const Json& define = PositionNth(ClubClass::Json_PositionDefine, i);
        const Json& info = PositionNth(ClubClass::Json_PositionInfo, i);
        ClubRow row;
        row.texts["Lb_Position"] = EntryText(define, 1);
        row.texts["Lb_Num"] = EntryText(info, 0) + "/" + EntryText(info, 1);
        row.texts["Lb_Times"] = ClubTimesText(EntryText(info, 2));
        row.id = EntryText(define, 0);
        // The position chosen last is the one the position button sends, for this member too.
        row.checked["Tg_PositionSetting"] = !row.id.empty() && row.id == ClubClass::str_PositionID;
        m_View.AddRow("PostionPanel", "PostionSettingInfo", row);
    }
    m_View.RepositionGrid("PostionPanel");
}

void ClubPanel::OnBtn_PostionSettingClick()
{
    Ask(MsgID::GuildPosition,
        []
        {
            return JsonEvent::getInstance().SendJsonMsg("guildID", "memberID", "position", ClubClass::ClubID,
                                                        ClubClass::str_MemberSettingID,
                                                        ClubClass::str_PositionID, MsgID::GuildPosition);
        });
}

void ClubPanel::OnBtn_MemberSignOutClick()
{
    Ask(MsgID::GuildRemoveMember,
        []
        {
            return JsonEvent::getInstance().SendJsonMsg("guildID", "memberID", ClubClass::ClubID,
                                                        ClubClass::str_MemberSettingID,
                                                        MsgID::GuildRemoveMember);
        });
}

void ClubPanel::OnBtn_ClosePostionSettingClick()
{
    m_View.SetShown("PostionSettingPanel", false);
}

void ClubPanel::PositionsettingClubMsg(const Json& reply)
{
    ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    const Json& info = JsonReply::Object(reply, "info");
    ClubClass::Json_PositionInfo = info.value("positionInfo", Json());
    ShowPostionSettingPanel();
    UpdateMemberInfo(info.value("members", Json()));
}

void ClubPanel::SignOutMemberClubMsg(const Json& reply)
{
    ShowDescTip(reply);
    if (!IsRet(reply, "1"))
        return;
    ClubClass::Json_PositionInfo = JsonReply::Object(reply, "info").value("positionInfo", Json());
    ShowPostionSettingPanel();
    (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
}

// ---- Buttons of the screen ------------------------------------------------------------------

void ClubPanel::OnBtn_CloseClubChoiceClick()
{
    m_View.SetShown("ClubPanel", false);
}

void ClubPanel::OnBtn_CreatClubClick()
{
    m_View.SetShown("ClubChoicePanel", false);
    m_View.SetShown("CreatClubPanel", true);
    m_View.SetText("Lb_CreatClubCost", ClubClass::CreatClubCost + "点数");
    m_View.SetText("Lb_CreatClubLevel", ClubClass::CreatClubLevel + "级");
}

void ClubPanel::OnBtn_CloseCreatClubClick()
{
    m_View.SetShown("ClubChoicePanel", true);
    m_View.SetShown("CreatClubPanel", false);
}

void ClubPanel::OnBtn_CreatMyClubClick()
{
    const std::string name = m_View.Text("Input_ClubName");
    if (name.empty())
        ShowClubTip("公会名称不能为空");
    else
        Ask(MsgID::GuildCreate, "guildName", name);
}

void ClubPanel::Ask(MsgID mainId, const char* name, const std::string& value)
{
    Ask(mainId, [&] { return JsonEvent::getInstance().SendJsonMsg(name, value, mainId); });
}

void ClubPanel::Ask(MsgID mainId, const std::function<bool()>& send)
{
    if (!m_Asked && send())
    {
        m_Asked = mainId;
        m_AskedWait.Restart();
    }
}

void ClubPanel::OnFrame(double now)
{
    if (!m_Asked || !m_AskedWait.Expired(now))
        return;
    WarningString("ClubPanel: request " + std::to_string(ToInt(*m_Asked)) + " got no reply; given up");
    m_Asked.reset();
    ShowClubTip(kNoReplyText);
}

void ClubPanel::OnBtn_SearchClubClick()
{
    m_View.SetShown("SearchClubPanel", true);
}

void ClubPanel::OnBtn_CloseSearchClubClick()
{
    m_View.SetShown("SearchClubPanel", false);
}

void ClubPanel::OnBtn_SearchClick()
{
    (void)JsonEvent::getInstance().SendJsonMsg("guildID", m_View.Text("Input_ClubID"), MsgID::GuildSearch);
}

void ClubPanel::OnBtn_JoinClubClick()
{
    Ask(MsgID::GuildJoin, "guildID", m_View.Text("Input_ClubID"));
}

void ClubPanel::OnBtn_UpgradeClick()
{
    SendGuildId(MsgID::GuildUpgradeInfo);
}

void ClubPanel::OnBtn_CloseClubInfoClick()
{
    m_View.SetShown("ClubInfoPanel", false);
    m_View.SetShown("ClubPanel", false);
}

void ClubPanel::OnBtn_ClubDoleClick()
{
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    // No points text: the panel's points label keeps what the hall last wrote there.
    if (ClubDolePanel::clubDolePanel() != nullptr)
        ClubDolePanel::clubDolePanel()->ShowClubDolePanel("");
    else
        ErrorString("ClubPanel: no relief-fund panel to open");
}

void ClubPanel::OnBtn_ClubTaskClick()
{
    m_View.SetShown("ClubTaskPanel", true);
}

void ClubPanel::OnBtn_CloseClubTaskClick()
{
    m_View.SetShown("ClubTaskPanel", false);
}

void ClubPanel::OnBtn_ClubSignOutClick()
{
    m_View.SetShown("SignOutClubPanel", true);
}

void ClubPanel::OnBtn_CloseSignOutClick()
{
    m_View.SetShown("SignOutClubPanel", false);
}

void ClubPanel::OnBtn_SignOutClubClick()
{
    Ask(MsgID::GuildLeave, "guildID", ClubClass::ClubID);
}

void ClubPanel::OnBtn_CloseClubUpgradeClick()
{
    m_View.SetShown("ClubUpgradePanel", false);
}

void ClubPanel::OnBtn_UpgradeClubClick()
{
    if (ReceiveClubPanel::receiveClubPanel() != nullptr)
        ReceiveClubPanel::receiveClubPanel()->Open(ReceiveClubPanel::kUpgradeQuestion);
    else
        ErrorString("ClubPanel: no confirm dialog for the upgrade");
}
