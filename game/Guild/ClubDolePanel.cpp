#include "game/Guild/ClubDolePanel.h"

#include "game/Guild/ClubTipsPanel.h"
#include "game/Guild/GuildState.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

ZEMRA_STATE_FIELD(ClubDolePanel, clubDolePanel, GetGuildFields())
ZEMRA_STATE_FIELD(ReceiveClubPanel, receiveClubPanel, GetGuildFields())

namespace
{
constexpr const char* kDoleDialog = "Receive_ContributionClubPanel";
constexpr const char* kPositionTooLow = "亲，你的职位太低！无法领取救济金哦，快去让会长级的大大们提拔你吧！";

void OpenDoleDialog(const std::string& question)
{
    if (ReceiveClubPanel::receiveClubPanel() != nullptr)
        ReceiveClubPanel::receiveClubPanel()->Open(question);
    else
        ErrorString("relief fund: no confirm dialog");
}
} // namespace

ClubDolePanel::ClubDolePanel(IClubElements& view) : m_View(view) {}

ClubDolePanel::~ClubDolePanel()
{
    GuildFields* fields = GetGuildFields();
    if (fields == nullptr || fields->clubDolePanel != this)
        return;
    fields->clubDolePanel = nullptr;
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::ClubDole, {});
}

void ClubDolePanel::Awake()
{
    clubDolePanel() = this;
    // The hall's points updates reach the relief panel's points label.
    HallClubRelay::SetPointsWriter(HallClubRelay::PointsLabel::ClubDole,
                                   [this](const std::string& points) { SetMyPointText(points); });
}

void ClubDolePanel::Start()
{
    m_View.SetShown("ClubDolePanel", false);
}

std::string ClubDolePanel::PositionFigure(size_t index) const
{
    const SceneState::Json& table = ClubClass::Json_PositionInfo;
    if (!table.is_object())
        return {};
    const auto found = table.find(ClubClass::MyPosition);
    if (found == table.end() || !found->is_array() || index >= found->size())
        return {};
    const SceneState::Json& value = (*found)[index];
    return value.is_string() ? value.get<std::string>() : value.is_number() ? value.dump() : std::string();
}

void ClubDolePanel::ShowClubDolePanel(const std::string& MyPointStr)
{
    m_View.SetShown("ClubDolePanel", true);
    m_View.SetText("Lb_ClubDole", ClubClass::ClubDole + "/" + ClubClass::DolelLimit);
    m_View.SetText("Lb_Contribution", PositionFigure(4));
    m_View.SetText("Lb_ReceiveDole", PositionFigure(3));
    m_View.SetText("Lb_ReceiveDoleTimes", ClubTimesText(ClubClass::str_ReceiveTimes));
    if (!MyPointStr.empty())
        m_View.SetText("Lb_MyPoint", MyPointStr);
    m_View.SetEnabled("Btn_Contribution", Response::LoadedScene() == GameScene::Hall);
}

std::string ClubDolePanel::ContributionText() const
{
    return m_View.Text("Lb_Contribution");
}

void ClubDolePanel::SetMyPointText(const std::string& text)
{
    m_View.SetText("Lb_MyPoint", text);
}

bool ClubDolePanel::HandleMessage(const SocketClass::MessageStruct& message)
{
    const MsgID id = ToMsgID(message.MainID);
    if (id != MsgID::GuildDonate && id != MsgID::GuildReceiveDole)
        return false;
    const std::optional<JsonReply::Json> reply = JsonReply::Parse(message, "ClubDolePanel");
    if (!reply || Response::LoadedScene() == GameScene::Hall)
        return false;
    if (id == MsgID::GuildReceiveDole)
        ReceiveDoleMsg(*reply);
    else
        ContributionDoleMsg(*reply);
    return false;
}

void ClubDolePanel::DoleReply(const JsonReply::Json& reply, bool receive)
{
    const JsonReply::Json& info = JsonReply::Object(reply, "info");
    ShowClubTipCode(JsonReply::Text(info, "desc"));
    if (ReceiveClubPanel::receiveClubPanel() != nullptr)
        ReceiveClubPanel::receiveClubPanel()->ReplyArrived(receive ? ReceiveClubPanel::Request::ReceiveOnce
                                                                   : ReceiveClubPanel::Request::Donate);
    if (JsonReply::Text(reply, "ret") != "1")
        return;
    ClubClass::ClubDole = JsonReply::Text(info, "totalDole");
    m_View.SetText("Lb_ClubDole", ClubClass::ClubDole);
    if (receive)
    {
        ClubClass::str_ReceiveTimes = JsonReply::Text(info, "remainTimes");
        m_View.SetText("Lb_ReceiveDoleTimes", ClubTimesText(ClubClass::str_ReceiveTimes));
    }
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

void ClubDolePanel::OnBtn_CloseClubDoleClick()
{
    m_View.SetShown("ClubDolePanel", false);
}

void ClubDolePanel::OnBtn_ContributionClick()
{
    // The points a donor must keep come with the hall's configuration; without it the
    // question cannot say them, and nothing is asked.
    if (HallClass::str_Hall_IntLevel.size() < 4)
    {
        ShowClubTip("暂时无法捐入，请稍后再试");
        return;
    }
    ClubClass::int_ReceiveType = 0;
    OpenDoleDialog("确认捐入" + m_View.Text("Lb_Contribution") + "点数?\n\r（身上必须保留" +
                   HallClass::str_Hall_IntLevel[3] + "点数）\n\r此为公会公用救济金，捐入后不可随意领取");
}

bool ClubDolePanel::MayReceive()
{
    if (m_View.Text("Lb_ReceiveDole") != "0")
        return true;
    ShowClubTip(kPositionTooLow);
    return false;
}

void ClubDolePanel::OnBtn_ReceiveClick()
{
    if (!MayReceive())
        return;
    ClubClass::int_ReceiveType = 1;
    OpenDoleDialog("确认领取" + m_View.Text("Lb_ReceiveDole") + "救济金?");
}

void ClubDolePanel::OnBtn_ReceiveAllClick()
{
    if (!MayReceive())
        return;
    ClubClass::int_ReceiveType = 2;
    OpenDoleDialog("确认领取所有救济金?");
}

// ---- The confirm dialog ---------------------------------------------------------------------

ReceiveClubPanel::ReceiveClubPanel(IClubElements& view) : m_View(view) {}

ReceiveClubPanel::~ReceiveClubPanel()
{
    if (GuildFields* fields = GetGuildFields(); fields != nullptr && fields->receiveClubPanel == this)
        fields->receiveClubPanel = nullptr;
}

void ReceiveClubPanel::Awake()
{
    receiveClubPanel() = this;
}

void ReceiveClubPanel::Start()
{
    m_View.SetShown(kDoleDialog, false);
}

ReceiveClubPanel::Request ReceiveClubPanel::YesRequest() const
{
    if (m_View.Text("Lb_Receive_Contribution") == kUpgradeQuestion)
        return Request::Upgrade;
    switch (ClubClass::int_ReceiveType)
    {
    case 0:
        return Request::Donate;
    case 1:
        return Request::ReceiveOnce;
    case 2:
        return Request::ReceiveAll;
    default:
        return Request::None;
    }
}

bool ReceiveClubPanel::IsPending(Request request) const
{
    return (request == Request::Donate && m_DonatePending) ||
           ((request == Request::ReceiveOnce || request == Request::ReceiveAll) && m_ReceivePending) ||
           (request == Request::Upgrade && m_UpgradePending);
}

void ReceiveClubPanel::Open(const std::string& question)
{
    m_View.SetShown(kDoleDialog, true);
    m_View.SetText("Lb_Receive_Contribution", question);
    m_View.SetEnabled("Btn_Receive_Contribution", !IsPending(YesRequest()));
}

void ReceiveClubPanel::OnBtn_CloseReceive_ContributionClick()
{
    m_View.SetShown(kDoleDialog, false);
}

void ReceiveClubPanel::OnBtn_Receive_ContributionClick()
{
    const Request request = YesRequest();
    if (IsPending(request))
        return;
    JsonEvent& json = JsonEvent::getInstance();
    switch (request)
    {
    case Request::Upgrade:
        m_UpgradePending = json.SendJsonMsg("guildID", ClubClass::ClubID, MsgID::GuildUpgrade);
        break;
    case Request::Donate:
        if (ClubDolePanel::clubDolePanel() == nullptr)
        {
            ErrorString("relief fund: no panel to say the donation");
            return;
        }
        m_DonatePending =
            json.SendJsonMsg("guildID", "point", ClubClass::ClubID,
                             ClubDolePanel::clubDolePanel()->ContributionText(), MsgID::GuildDonate);
        break;
    case Request::ReceiveOnce:
    case Request::ReceiveAll:
        m_ReceivePending =
            json.SendJsonMsg("guildID", "getAll", ClubClass::ClubID,
                             request == Request::ReceiveAll ? "1" : "0", MsgID::GuildReceiveDole);
        break;
    case Request::None:
        return;
    }
    // The dialog stays open until the reply; a request in flight cannot be sent again.
    if (!IsPending(request))
        return;
    m_View.SetEnabled("Btn_Receive_Contribution", false);
    (request == Request::Upgrade  ? m_UpgradeWait
     : request == Request::Donate ? m_DonateWait
                                  : m_ReceiveWait)
        .Restart();
}

void ReceiveClubPanel::OnFrame(const std::string& sceneName, double now)
{
    if (sceneName != m_Scene)
    {
        m_Scene = sceneName;
        if (sceneName == "1_Login")
        {
            m_DonatePending = m_ReceivePending = m_UpgradePending = false;
            m_View.SetEnabled("Btn_Receive_Contribution", true);
            return;
        }
    }
    bool gaveUp = false;
    for (auto [pending, wait] :
         {std::pair{&m_DonatePending, &m_DonateWait}, std::pair{&m_ReceivePending, &m_ReceiveWait},
          std::pair{&m_UpgradePending, &m_UpgradeWait}})
    {
        if (*pending && wait->Expired(now))
        {
            *pending = false;
            gaveUp = true;
        }
    }
    if (!gaveUp)
        return;
    WarningString("relief fund: a request got no reply; given up");
    if (!IsPending(YesRequest()))
        m_View.SetEnabled("Btn_Receive_Contribution", true);
    ShowClubTip(kNoReplyText);
}

void ReceiveClubPanel::ReplyArrived(Request request)
{
    if (request == Request::Donate)
        m_DonatePending = false;
    else if (request == Request::ReceiveOnce || request == Request::ReceiveAll)
        m_ReceivePending = false;
    else if (request == Request::Upgrade)
        m_UpgradePending = false;
    m_View.SetShown(kDoleDialog, false);
    m_View.SetEnabled("Btn_Receive_Contribution", true);
}
