#include "game/Client/ListRows.h"

#include "Runtime/Utilities/Log.h"
#include "game/Framework/DebugLog.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include <charconv>

namespace
{
constexpr int32_t kArenaEntriesPerPage = 8;
constexpr float kFlashSeconds = 1.0f;
constexpr float kCountStepSeconds = 0.1f;
constexpr int32_t kLikesPerPlayer = 3;
constexpr int32_t kVotePoints = 10;

// The row `index` of a shop or arena list, or null when the list has none.
const std::vector<std::string>* RowAt(const SceneState::Rows& rows, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return &rows[static_cast<size_t>(index)];
}

void Run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}
} // namespace

ListRowHooks& ListRows::Hooks()
{
    static ListRowHooks hooks;
    return hooks;
}

void ListRows::Reset()
{
    Hooks() = ListRowHooks();
}

std::string ListRows::EscapeLabelText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        if (c == '[')
            escaped += "\xEF\xBC\xBB"; // U+FF3B FULLWIDTH LEFT SQUARE BRACKET
        else
            escaped += c;
    }
    return escaped;
}

// ---- Activities and bulletins ----

Btn_Activity_Bulletin::Btn_Activity_Bulletin(IRowWidgets& widgets, std::string objectName)
    : m_Widgets(widgets), m_ObjectName(std::move(objectName))
{
}

void Btn_Activity_Bulletin::Start()
{
    if (m_ObjectName != "Btn_ReceiveActivity")
        return;
    if (str_Activity_isTopID == "1")
    {
        m_Widgets.SetActive("Sprite_Hot", true);
        m_Widgets.SetActive("Sprite_Hot2", true);
        m_Widgets.SetRenderQueue("Sprite_Hot", 3100);
    }
    if (str_Activity_HasReceiveID == "1")
    {
        m_Enabled = false;
        m_Widgets.SetButtonEnabled("", false);
        m_Widgets.SetDisabledSprite("", "Task_ylq_04");
        m_Widgets.SetSpriteName("Background", "Task_ylq_04");
    }
    if (str_Activity_isReceiveID == "0")
    {
        m_Enabled = false;
        m_Widgets.SetButtonEnabled("", false);
    }
}

void Btn_Activity_Bulletin::OnClick()
{
    if (!m_Enabled)
        return;
    if (m_ObjectName == "Btn_ReceiveActivity" && !str_Activity_ID.empty())
    {
        LogString("活动ID————" + str_Activity_ID);
        JsonEvent::getInstance().SendJsonMsg("KEY", str_Activity_ID, 177);
    }
    else if (m_ObjectName == "Button" && !str_Bulletin_ID.empty())
    {
        const auto& known = ListRows::Hooks().hallHasBulletin;
        if (known && known(str_Bulletin_ID))
        {
            TaskClass::str_InputBulletinID = str_Bulletin_ID;
            TaskClass::isShowBulletinInfo = true;
            return;
        }
        LogString("公告————" + str_Bulletin_ID);
        JsonEvent::getInstance().SendJsonMsg("KEY", str_Bulletin_ID, 179);
    }
}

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
    isAgree = 1;
    Answer();
}

void Btn_ApplicantionInfo::OnBtn_NoClick()
{
    isAgree = 0;
    Answer();
}

void Btn_ApplicantionInfo::Answer()
{
    JsonEvent::getInstance().SendJsonMsg("guildID", "applyID", "isAgree", ClubClass::ClubID, applyID,
                                         std::to_string(isAgree), 1015);
}

void Btn_ClubMemberInfo::OnClick()
{
    ClubClass::str_MemberSettingID = ID;
    Run(ListRows::Hooks().showPositionSetting);
}

void Tg_PositionSetting::OnClick()
{
    ClubClass::str_PositionID = positionID;
}

// ---- Shop ----

void BuyPropsController_Phone::OnClick()
{
    const std::vector<std::string>* row = RowAt(GameClass::str_listData, int_index);
    if (row == nullptr || row->empty())
        return;
    GameClass::int_Accountindex = int_Account;
    GameClass::double_PropsPrices = double_PropsPrie;
    GameClass::str_PropsIDindex = (*row)[0];
    JsonEvent::getInstance().SendJsonMsg("PropsID", "Account", GameClass::str_PropsIDindex,
                                         std::to_string(int_Account), 152);
}

void AccountController::Awake(IRowWidgets& label, BuyPropsController_Phone& buyButton)
{
    i = 1;
    m_Label = &label;
    m_BuyButton = &buyButton;
    m_BuyButton->int_Account = i;
}

void AccountController::AddAccount()
{
    if (i == INT32_MAX)
        return;
    ++i;
    Show();
}

void AccountController::MinusAccount()
{
    if (i <= 1)
        return;
    --i;
    Show();
}

void AccountController::Show()
{
    if (m_Label != nullptr)
        m_Label->SetLabel("", std::to_string(i));
    if (m_BuyButton != nullptr)
        m_BuyButton->int_Account = i;
}

void BuyScoreController_Phone::OnClick()
{
    const std::vector<std::string>* row = RowAt(GameClass::str_listData2, int_index);
    if (row == nullptr || row->empty())
        return;
    GameClass::str_ScoreIDindex = (*row)[0];
    GameClass::str_ScoreIDprices = str_prices;
    GameClass::str_RealMoney = str_Money;
    GameClass::isBuyScore = true;
    Run(ListRows::Hooks().showPayChoice);
}

void BuyVIPController_Phone::OnClick()
{
    TaskClass::str_VIPID = str_VIPId;
    LogString("VIPID__" + str_VIPId);
    GameClass::isBuyVip = true;
    TaskClass::str_VIP_Price = str_VIPPrice;
    Run(ListRows::Hooks().showPayChoice);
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
    Run(ListRows::Hooks().destroyArenaButtons);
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
        m_Widgets.SetLabel("Label_UserCP", std::to_string(points + (like ? kVotePoints : -kVotePoints)));
    else
        WarningString("Ranklist_LikeOrUnLike: the shown points are not a number; left as they are");
    LogString(std::string(like ? "赞————玩家ID" : "踩————玩家ID") + str_UserID);
    JsonEvent::getInstance().SendJsonMsg("UserID", "Type", str_UserID, like ? "1" : "0", 171);
    m_Widgets.SetButtonEnabled("Btn_Like", false);
    m_Widgets.SetButtonEnabled("Btn_UnLike", false);
    m_FlashLeft = kFlashSeconds;
    if (Ranklist::int_MyLikeOrUnLikeTime >= kLikesPerPlayer)
        Run(ListRows::Hooks().disableLikeButtons);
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
