#include "game/Client/ListRows.h"

#include "base/Utilities/Log.h"
#include "game/Framework/DebugLog.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/FigureText.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include <charconv>

namespace
{
constexpr int32_t kArenaEntriesPerPage = 8;
constexpr float kFlashSeconds = 1.0f;
constexpr float kCountStepSeconds = 0.1f;
constexpr int32_t kVotePoints = 10;

// The row `index` of a shop or arena list, or null when the list has none.
const std::vector<std::string>* RowAt(const SceneState::Rows& rows, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return &rows[static_cast<size_t>(index)];
}

// Runs the running client's hook, if it is set.
void Run(std::function<void()> ListRowHooks::*which)
{
    if (ListRowHooks* hooks = ListRows::Hooks(); hooks != nullptr && hooks->*which)
        (hooks->*which)();
}
} // namespace

// ---- Guild ----

void Btn_ApplicantionInfo::Start()
{
    const bool pending = Validate == 0;
    const char* tip = Validate == 1 ? "已通过" : "已拒绝";
    if (Validate < 0 || Validate > 2)
        return;
    m_Widgets.SetActive("Btn_No", pending);
    m_Widgets.SetActive("Btn_Yes", pending);
    m_Widgets.SetActive("Lb_Tips", !pending);
    if (!pending)
        m_Widgets.SetLabel("Lb_Tips", tip);
}

void Btn_ApplicantionInfo::OnBtn_YesClick()
{
    Answer(1);
}

void Btn_ApplicantionInfo::OnBtn_NoClick()
{
    Answer(0);
}

void Btn_ApplicantionInfo::Answer(int32_t agree)
{
    if (m_Answered)
    {
        WarningString("Btn_ApplicantionInfo: application " + applyID + " is answered already");
        return;
    }
    isAgree = agree;
    m_Answered =
        JsonEvent::getInstance().SendJsonMsg("guildID", "applyID", "isAgree", ClubClass::ClubID, applyID,
                                             std::to_string(isAgree), MsgID::GuildApplicationDecision);
}

void Btn_ClubMemberInfo::OnClick()
{
    ClubClass::str_MemberSettingID = ID;
    Run(&ListRowHooks::showPositionSetting);
}

void Tg_PositionSetting::OnClick()
{
    ClubClass::str_PositionID = positionID;
}

// ---- Shop ----

void BuyPropsController_Phone::OnClick()
{
    PropsPanelBehaviour::BuyProps(int_index, int_Account, double_PropsPrie);
}

void AccountController::Awake(IRowWidgets& label, BuyPropsController_Phone& buyButton)
{
    i = 1;
    this_label = &label;
    _transform = &buyButton;
    _transform->int_Account = i;
}

void AccountController::AddAccount()
{
    i = PropsPanelBehaviour::StepQuantity(i, 1);
    Show();
}

void AccountController::MinusAccount()
{
    i = PropsPanelBehaviour::StepQuantity(i, -1);
    Show();
}

void AccountController::Show()
{
    if (this_label != nullptr)
        this_label->SetLabel("", std::to_string(i));
    if (_transform != nullptr)
        _transform->int_Account = i;
}

void BuyScoreController_Phone::OnClick()
{
    PropsPanelBehaviour::BuyScore(int_index, str_prices, str_Money);
}

void BuyVIPController_Phone::OnClick()
{
    PropsPanelBehaviour::BuyVIP(str_VIPId, str_VIPPrice);
}

// ---- Stone arena ----

void Arena_ChallengeController_Phone::OnClick()
{
    const int64_t listIndex = static_cast<int64_t>(int_index) +
                              static_cast<int64_t>(kArenaEntriesPerPage) * StoneClass::int_currentPage;
    const std::vector<std::string>* row = RowAt(StoneClass::str_listData, listIndex);
    if (row == nullptr || row->size() < 5)
        return;
    StoneClass::int_listindex = static_cast<int32_t>(listIndex);
    StoneClass::str_loginID = (*row)[0];
    Run(&ListRowHooks::destroyArenaButtons);
    iiii = StoneClass::int_listindex;
    sssss = (*row)[4];
    LogString("type:" + std::to_string(int_type) + " index:" + std::to_string(int_index) +
              " int_listindex:" + std::to_string(iiii) + "__listData" + sssss);
    if (int_type == 2)
    {
        StoneClass::int_panelID = 6;
        StoneClass::ischangePanel = true;
    }
    else if (int_type == 1)
    {
        debug::Log("ggg:" + sssss);
        if (sssss == "1" || sssss == "0")
        {
            StoneClass::int_panelID = sssss == "1" ? 3 : 4;
            StoneClass::ischangePanel = true;
        }
    }
}

// ---- Ranking ----

void Ranklist_LikeOrUnLike::OnBtn_LikeClick()
{
    Vote(true);
}

void Ranklist_LikeOrUnLike::OnBtn_UnLikeClick()
{
    Vote(false);
}

void Ranklist_LikeOrUnLike::Vote(bool like)
{
    ++Ranklist::int_MyLikeOrUnLikeTime;
    m_Widgets.SetLabel("Label_ChangeCP", like ? "+10" : "-10");
    m_Widgets.SetActive("Label_ChangeCP", true);
    const std::string shown = m_Widgets.GetLabel("Label_UserCP");
    int64_t points = 0;
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), points);
    if (!shown.empty() && error == std::errc() && end == shown.data() + shown.size())
        m_Widgets.SetLabel("Label_UserCP", like ? FigureText::Sum({points, kVotePoints})
                                                : FigureText::Sum({points}, {kVotePoints}));
    else
        WarningString("Ranklist_LikeOrUnLike: the shown points are not a number; left as they are");
    LogString(std::string(like ? "赞————玩家ID" : "踩————玩家ID") + str_UserID);
    (void)JsonEvent::getInstance().SendJsonMsg("UserID", "Type", str_UserID, like ? "1" : "0",
                                               MsgID::RanklistLike);
    m_Widgets.SetButtonEnabled("Btn_Like", false);
    m_Widgets.SetButtonEnabled("Btn_UnLike", false);
    m_FlashLeft = kFlashSeconds;
    if (Ranklist::int_MyLikeOrUnLikeTime >= kVotesPerDay)
        Run(&ListRowHooks::disableLikeButtons);
}

void Ranklist_LikeOrUnLike::Update(float deltaTime)
{
    if (m_FlashLeft < 0)
        return;
    m_FlashLeft -= deltaTime;
    if (m_FlashLeft <= 0)
    {
        m_FlashLeft = -1;
        m_Widgets.SetActive("Label_ChangeCP", false);
    }
}

// ---- Test counter ----

void CountController::Start()
{
    c = a + b;
    _x = b / 10;
    m_Computing = true;
    m_NextStepIn = kCountStepSeconds;
}

void CountController::Update(float deltaTime)
{
    if (!m_Computing)
        return;
    m_NextStepIn -= deltaTime;
    // A small tolerance: ten frames of 0.01 s make one step.
    while (m_Computing && m_NextStepIn <= 1e-6f)
    {
        if (a < c)
        {
            a += _x;
            LogString("a   " + std::to_string(a));
            LogString("c  " + std::to_string(c));
            m_NextStepIn += kCountStepSeconds;
        }
        else
        {
            a = c;
            m_Computing = false;
        }
    }
}
