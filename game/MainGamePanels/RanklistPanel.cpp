#include "game/MainGamePanels/RanklistPanel.h"

#include "game/Client/ListRows.h"
#include "game/Lobby/LobbyText.h"
#include "game/Net/FigureText.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"

#include <algorithm>
#include <utility>

namespace
{
using Widget = IRanklistView::Widget;

constexpr Widget kOwnRankLabels[] = {Widget::MyRanklistInfo_CFPH, Widget::MyRanklistInfo_JRXYX,
                                     Widget::MyRanklistInfo_JRXYX_Tips, Widget::MyRanklistInfo_ZRXYX};

std::optional<int64_t> RanklistNumber(const std::string& text)
{
    return FigureText::Parse<int64_t>(text);
}

std::string Red(const std::string& text)
{
    return "[FF3030]" + text + "[-]";
}
} // namespace

struct RanklistPanel::RowVote
{
    // A row of today's list as its vote writes it: the shown points are the row's like points, its
    // two buttons the row's one switch, the flash the row's own. The row is held by its index: the
    // list grows when replies cross.
    class Widgets final : public IRowWidgets
    {
    public:
        Widgets(std::vector<RanklistRow>& rows, size_t index, bool& flashChanged)
            : m_Rows(rows), m_Index(index), m_FlashChanged(flashChanged)
        {
        }
        void SetActive(const std::string& child, bool active) override
        {
            if (child == "Label_ChangeCP")
            {
                Row().changeShown = active;
                m_FlashChanged = true;
            }
        }
        void SetButtonEnabled(const std::string& child, bool enabled) override
        {
            if (child == "Btn_Like" || child == "Btn_UnLike")
                Row().likeEnabled = enabled;
        }
        void SetLabel(const std::string& child, const std::string& text) override
        {
            if (child == "Label_UserCP")
                Row().entry4 = text;
            else if (child == "Label_ChangeCP")
                Row().changeCP = text;
        }
        std::string GetLabel(const std::string& child) override
        {
            return child == "Label_UserCP" ? Row().entry4 : child == "Label_ChangeCP" ? Row().changeCP : "";
        }
        void SetDisabledSprite(const std::string&, const std::string&) override {}
        void SetSpriteName(const std::string&, const std::string&) override {}
        void SetRenderQueue(const std::string&, int32_t) override {}
        void Destroy() override {}

    private:
        RanklistRow& Row() { return m_Rows[m_Index]; }

        std::vector<RanklistRow>& m_Rows;
        size_t m_Index;
        bool& m_FlashChanged;
    };

    RowVote(std::vector<RanklistRow>& rows, size_t index, bool& flashChanged)
        : widgets(rows, index, flashChanged), vote(widgets)
    {
        vote.str_UserID = rows[index].userId;
        vote.str_UserCP = rows[index].entry4;
    }
    Widgets widgets;
    Ranklist_LikeOrUnLike vote;
};

RanklistPanel::RanklistPanel(IRanklistView& view, RanklistServices services)
    : m_View(view), m_Services(std::move(services))
{
}

RanklistPanel::~RanklistPanel() = default;

const std::vector<RanklistRow>& RanklistPanel::Rows(int32_t type) const
{
    static const std::vector<RanklistRow> none;
    return type >= 1 && type <= kListCount ? m_Rows[type - 1] : none;
}

void RanklistPanel::OnBtn_RanklistClick()
{
    m_ListInSight = 0;
    m_View.Show(Widget::Panel, true);
    m_View.SetTabOn(0);
    OnToggle_RanklistClick();
}

void RanklistPanel::Fetch(int32_t type)
{
    // Today's list comes with the day's votes as the server has them, yesterday's with whether
    // its award can be collected: what the scene's entry was told leaves out the votes since,
    // and is the day before's once midnight has passed. The answer, asked for first, is read
    // before the list's rows are built.
    if (type == 2)
        (void)JsonEvent::SendJsonMsg(MsgID::RanklistLikes);
    else if (type == 3)
        (void)JsonEvent::getInstance().SendJsonMsg("KEY", "0", MsgID::RanklistAward);
    (void)JsonEvent::getInstance().SendJsonMsg("TopType", std::to_string(type), MsgID::Ranklist);
}

void RanklistPanel::OnToggle_RanklistClick()
{
    for (int32_t tab = 0; tab < kTabCount; ++tab)
    {
        if (!m_View.IsTabOn(tab))
        {
            m_View.ShowPage(tab, false);
            m_View.ShowTabLabel(tab, false);
            continue;
        }
        if (tab <= 2 && m_Rows[tab].empty())
        {
            Fetch(tab + 1);
            // A tab cannot be fetched twice in quick succession.
            m_View.EnableTabButton(tab, false);
            m_TabButtonsAt = m_Clock + kTabButtonDelay;
        }
        m_View.ShowPage(tab, true);
        m_View.ShowTabLabel(tab, true);
        if (tab <= 2)
            LookAt(tab + 1);
        ShowTab(tab);
    }
}

void RanklistPanel::ShowTab(int32_t tab)
{
    const auto only = [this](std::initializer_list<Widget> shown)
    {
        for (Widget widget :
             {Widget::MyRanklistInfo_CFPH, Widget::MyRanklistInfo_JRXYX, Widget::MyRanklistInfo_JRXYX_Tips,
              Widget::MyRanklistInfo_ZRXYX, Widget::Btn_Receive, Widget::Btn_Pay, Widget::Toggle_JackPot,
              Widget::Toggle_AwardFixed})
            m_View.Show(widget, std::find(shown.begin(), shown.end(), widget) != shown.end());
    };
    switch (tab)
    {
    case 0:
        if (m_Services.shopOffered && m_Services.shopOffered())
            only({Widget::MyRanklistInfo_CFPH, Widget::Btn_Pay});
        else
            only({Widget::MyRanklistInfo_CFPH});
        m_View.ShowPage(4, false);
        return;
    case 1:
        only({Widget::MyRanklistInfo_JRXYX_Tips, Widget::MyRanklistInfo_JRXYX});
        m_View.ShowPage(4, false);
        return;
    case 2:
        only({Widget::MyRanklistInfo_ZRXYX, Widget::Btn_Receive});
        m_View.ShowPage(4, false);
        return;
    default:
        only({Widget::Toggle_JackPot, Widget::Toggle_AwardFixed});
        for (Widget label : kOwnRankLabels)
            m_View.Show(label, false);
        OnToggle_AwardFixedClick();
        return;
    }
}

void RanklistPanel::LookAt(int32_t type)
{
    if (std::exchange(m_ListInSight, type) != type)
        m_View.RewindRows(type);
}

void RanklistPanel::OnToggle_AwardFixedClick()
{
    if (m_Rows[4].empty())
        Fetch(5);
    m_View.SetSubListOn(Widget::Toggle_AwardFixed);
    m_View.ShowPage(3, false);
    m_View.ShowPage(4, true);
    LookAt(5);
}

void RanklistPanel::OnToggle_JackPotClick()
{
    if (m_Rows[3].empty())
        Fetch(4);
    m_View.SetSubListOn(Widget::Toggle_JackPot);
    m_View.ShowPage(3, true);
    m_View.ShowPage(4, false);
    LookAt(4);
}

void RanklistPanel::OnBtn_ReceiveClick()
{
    LogString("领取奖励按钮");
    if (m_AwardAsked)
        return;
    m_AwardAsked = JsonEvent::getInstance().SendJsonMsg("KEY", m_Yesterday.rank, MsgID::RanklistAward);
    m_AwardWait.Restart();
}

void RanklistPanel::OnRanklistBtn_PayClick()
{
    if (m_Services.openShop)
        m_Services.openShop();
}

void RanklistPanel::OnBtn_CloseRanklistClick()
{
    m_View.Show(Widget::Panel, false);
    m_ListInSight = 0;
    m_Votes.clear();
    for (int32_t type = 1; type <= kListCount; ++type)
        if (!m_Rows[type - 1].empty())
        {
            m_Rows[type - 1].clear();
            m_View.ShowRows(type, m_Rows[type - 1]);
        }
    if (m_Services.restoreTrusteeship)
        m_Services.restoreTrusteeship();
}

void RanklistPanel::Update(float deltaTime)
{
    m_Clock += deltaTime;
    for (const std::unique_ptr<RowVote>& row : m_Votes)
        row->vote.Update(deltaTime);
    if (std::exchange(m_FlashChanged, false))
        m_View.ShowRows(2, m_Rows[1]);
    // Only a claim waits: a received award keeps the button out without a clock.
    if (!m_AwardReceived && m_AwardWait.GiveUp(m_AwardAsked, m_Clock))
    {
        WarningString("Ranklist: the award's receipt got no reply; it can be claimed again");
        if (m_Services.showNoReply)
            m_Services.showNoReply();
    }
    if (m_TabButtonsAt < 0 || m_Clock < m_TabButtonsAt)
        return;
    m_TabButtonsAt = -1;
    for (int32_t tab = 0; tab < kTabCount; ++tab)
        if (!m_View.IsTabButtonEnabled(tab))
            m_View.EnableTabButton(tab, true);
}

void RanklistPanel::CreateRanklistInfo()
{
    const std::optional<int64_t> type = RanklistNumber(Ranklist::str_Ranklist_Type);
    if (!type || *type < 1 || *type > kListCount)
    {
        ErrorString("Ranklist: no row template for list type \"" + Ranklist::str_Ranklist_Type + "\"");
        return;
    }
    const int32_t t = static_cast<int32_t>(*type);
    const size_t n = Ranklist::str_RanklistInfo_Group.size();
    Ranklist::str_RanklistData.assign(n, {});
    for (SceneState::Texts* column : {&Ranklist::str_Ranklist, &Ranklist::str_UserID, &Ranklist::str_NickName,
                                      &Ranklist::str_UserCount, &Ranklist::str_UserCP})
        column->assign(n, std::string());
    const SceneState::Texts& liked = Ranklist::str_MyLikeOrUnLikeID;
    std::vector<RanklistRow>& rows = m_Rows[t - 1];
    // The first rows of a list are a fresh look at it; rows that come again replace those the
    // player may be looking at, who keeps the place.
    const bool fresh = rows.empty();
    // A list is asked for only while it has no rows, so rows already there mean its reply came
    // again: the later one replaces them rather than showing each player twice.
    if (!rows.empty())
    {
        LogString("Ranklist: list type " + std::to_string(t) + " came again; its rows are replaced");
        if (t == 2)
            m_Votes.clear();
        rows.clear();
    }
    for (size_t i = 0; i < n; ++i)
    {
        std::vector<std::string>& entries = Ranklist::str_RanklistData[i];
        entries = LobbyText::SplitNonEmpty(Ranklist::str_RanklistInfo_Group[i], ',');
        if (entries.size() < 5)
        {
            ErrorString("Ranklist: row " + std::to_string(i) + " has fewer than five entries");
            break;
        }
        Ranklist::str_Ranklist[i] = entries[0];
        Ranklist::str_UserID[i] = entries[1];
        Ranklist::str_NickName[i] = entries[2];
        Ranklist::str_UserCount[i] = entries[3];
        Ranklist::str_UserCP[i] = entries[4];
        RanklistRow row;
        row.nickName = LabelText::Escape(entries[2]);
        row.count = entries[3];
        row.entry4 = entries[4];
        if (t <= 3)
        {
            row.rank = entries[0];
            row.topRank = entries[0] == "1" || entries[0] == "2" || entries[0] == "3";
        }
        if (t == 3 && entries[4] == "0")
            row.entry4 = "无奖励";
        if (t == 2)
        {
            row.userId = entries[1];
            Ranklist::int_MyLikeOrUnLikeTime = static_cast<int32_t>(liked.size());
            const bool likedToday = std::find(liked.begin(), liked.end(), row.userId) != liked.end();
            // Three or more ids: the day's likes are used up.
            row.likeEnabled =
                liked.size() < static_cast<size_t>(Ranklist_LikeOrUnLike::kVotesPerDay) && !likedToday;
        }
        rows.push_back(std::move(row));
        if (t == 2)
            m_Votes.push_back(std::make_unique<RowVote>(rows, rows.size() - 1, m_FlashChanged));
    }
    m_View.ShowRows(t, rows);
    if (fresh)
        m_View.RewindRows(t);
    if (t > 3)
        return;
    if (t == 3)
        m_Yesterday = {Ranklist::str_Ranklist_MyRanklist, Ranklist::str_Ranklist_MyLessCount,
                       Ranklist::str_Ranklist_MyCP};
    std::optional<bool> receive;
    const std::optional<std::string> text =
        OwnRankText(t, Ranklist::str_Ranklist_MyRanklist, Ranklist::str_Ranklist_MyLessCount,
                    Ranklist::str_Ranklist_MyCP, Ranklist::isReceive, receive);
    if (text)
        m_View.SetOwnRankText(t, *text);
    if (receive)
        m_View.EnableReceive(*receive);
}

std::optional<std::string> RanklistPanel::OwnRankText(int32_t type, const std::string& rank,
                                                      const std::string& lessCount, const std::string& cp,
                                                      bool isReceive, std::optional<bool>& receive)
{
    const std::optional<int64_t> r = RanklistNumber(rank);
    if (!r)
        return std::nullopt;
    if (type == 1 || type == 2)
    {
        if (*r < 0 || *r > 100)
            return std::nullopt;
        if (*r == 0)
            return type == 1 ? "您当前拥有的点数未进入排行榜，请继续努力。"
                             : "您今日累计中奖点数不够进入排行榜，请继续努力";
        std::string text = (type == 1 ? "您当前拥有" : "您今日累计中奖") + Red(cp) + "点数，排名" + Red(rank);
        if (*r >= 2)
            text += "，与前一名相差" + Red(lessCount) + "点数";
        return text;
    }
    if (type != 3)
        return std::nullopt;
    if (*r < 1 || *r > 20)
    {
        receive = false;
        return "您昨日累计中奖点数不够进入排行榜前[FF3030]100[-]名，请继续努力";
    }
    std::string text = "您昨日累计中奖" + Red(lessCount) + "点数，排名" + Red(rank);
    if (RanklistNumber(cp).value_or(0) == 0)
    {
        receive = false;
        return text;
    }
    receive = isReceive;
    return text + (isReceive ? "，可领取奖励" : "，已领取奖励") + Red(cp) + "点数";
}

void RanklistPanel::OnLikeOrUnLike(size_t index, bool like)
{
    std::vector<RanklistRow>& rows = m_Rows[1];
    if (index >= m_Votes.size() || !rows[index].likeEnabled)
        return;
    // The day's last vote turns off every row of this list (through the running client's
    // hook, lent for the vote).
    ListRowHooks* hooks = ListRows::Hooks();
    std::function<void()> others;
    if (hooks != nullptr)
        others = std::exchange(hooks->disableLikeButtons,
                               [&rows]
                               {
                                   for (RanklistRow& row : rows)
                                       row.likeEnabled = false;
                               });
    Ranklist_LikeOrUnLike& vote = m_Votes[index]->vote;
    if (like)
        vote.OnBtn_LikeClick();
    else
        vote.OnBtn_UnLikeClick();
    if (hooks != nullptr)
        hooks->disableLikeButtons = std::move(others);
    m_FlashChanged = false;
    m_View.ShowRows(2, rows);
}

void RanklistPanel::ApplyReceiveResult(const std::string& errorCause)
{
    m_AwardAsked = m_AwardReceived = false;
    if (Ranklist::str_ReceiveType == "0")
    {
        m_View.EnableReceive(Ranklist::isReceive);
        return;
    }
    if (Ranklist::str_ReceiveType != "1")
        return;
    // Received: the button goes out now, not only when the tip closes, and no press asks again
    // until the server says anew that an award waits; a second claim's refusal would take the
    // tip's place and leave the line offering the award.
    if (errorCause == "50")
    {
        m_AwardAsked = m_AwardReceived = true;
        m_View.EnableReceive(false);
    }
    if (m_Services.showTip)
        m_Services.showTip(errorCause);
}

void RanklistPanel::OnReceivedTipClosed()
{
    std::optional<bool> receive;
    const std::optional<std::string> text =
        OwnRankText(3, m_Yesterday.rank, m_Yesterday.lessCount, m_Yesterday.cp, false, receive);
    m_View.EnableReceive(false);
    if (text)
        m_View.SetOwnRankText(3, *text);
}
