#include "game/Guild/ClubTipsPanel.h"
#include "game/Guild/GuildState.h"

#include "game/Guild/ClubPanel.h"
#include "game/Guild/JsonReply.h"
#include "game/Net/JsonEvent.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

ZEMRA_STATE_FIELD(ClubTipsPanel, clubTipsPanel, GetGuildFields())

namespace
{
struct ClubTipText
{
    ClubTipsEnum value;
    const char* text;
};

constexpr ClubTipText kClubTipTexts[] = {
    {ClubTipsEnum::NOT_FIND_GUILD, "找不到此公会"},
    {ClubTipsEnum::NOT_FIND_MEMBER, "找不到此成员"},
    {ClubTipsEnum::ADD_USER_MONEY_ERROR, "成员加入失败"},
    {ClubTipsEnum::NOT_THIS_GUILD_MEMBER, "没有此成员"},
    {ClubTipsEnum::NOT_ENOUGH_MONEY, "点数不足"},
    {ClubTipsEnum::ARG_ERROR, "未知错误..."},
    {ClubTipsEnum::HAS_ILLEGAL_WORDS, "创建失败,含有非法字符"},
    {ClubTipsEnum::GUILD_NAME_TOO_SHORT, "公会名字太短"},
    {ClubTipsEnum::GUILD_NAME_TOO_LONG, "公会名字太长"},
    {ClubTipsEnum::LEVEL_NOT_ENOUGH, "等级不够"},
    {ClubTipsEnum::APPLY_JOIN_SUCCESS, "已发送申请,等待会长审核"},
    {ClubTipsEnum::USER_HAS_JOINED_GUILD, "该用户已经加入公会"},
    {ClubTipsEnum::FORBIDDEN_JOIN, "对不起,该公会目前已禁止申请加入"},
    {ClubTipsEnum::GUILD_FULL, "公会名额已满"},
    {ClubTipsEnum::JOIN_SUCCESS, "恭喜你,加入公会成功"},
    {ClubTipsEnum::GUILD_IS_MAX_LEVEL, "公会已经最高等级"},
    {ClubTipsEnum::NOT_IS_THE_OWNER, "不是此公会会长"},
    {ClubTipsEnum::UPGRADE_MONEY_NOT_ENOUGH, "升级公会点数不足"},
    {ClubTipsEnum::UPGRADE_GUILD_SUCCESS, "升级公会成功"},
    {ClubTipsEnum::LEAVE_GUILD_SUCCESS, "成功离开公会"},
    {ClubTipsEnum::OWNER_CANT_LEAVE, "会长不能退出公会"},
    {ClubTipsEnum::NOT_APPLY_INFO, "没有申请信息"},
    {ClubTipsEnum::NOT_THE_GUILD_MANAGER, "您没有此权限"},
    {ClubTipsEnum::EQUAL_OLD_VERIFY_TYPE, "验证方式没有变化"},
    {ClubTipsEnum::SET_GUILD_VERIFY_TYPE, "入会申请条件修改成功"},
    {ClubTipsEnum::CANT_DONATE_POINT, "无法捐赠点数"},
    {ClubTipsEnum::DONATE_POINT_ERROR, "捐赠点数失败"},
    {ClubTipsEnum::DONATE_POINT_LIMIT, "捐赠点数已达限制"},
    {ClubTipsEnum::DONATE_SUCCESS, "捐赠成功"},
    {ClubTipsEnum::DONATE_LEFT_TIMES_NOT_ENOUGH, "捐赠次数不足"},
    {ClubTipsEnum::CANT_RECEIVE_POINT, "无法领取点数"},
    {ClubTipsEnum::DOLE_NOT_ENOUGH, "救济金不够领取"},
    {ClubTipsEnum::LEFT_TIMES_NOT_ENOUGH, "剩余领取次数不足"},
    {ClubTipsEnum::RECEIVE_SUCCESS, "领取成功"},
    {ClubTipsEnum::NOT_MEMBER_INFO, "没有公会成员信息"},
    {ClubTipsEnum::GUILD_ID_ERROR, "公会ID错误"},
    {ClubTipsEnum::POSITION_ARG_ERROR, "职位信息无法获取"},
    {ClubTipsEnum::EQUAL_OLD_POSITION, "职位没有变化"},
    {ClubTipsEnum::AUTHORITY_ERROR, "权限不足"},
    {ClubTipsEnum::THIS_POSITION_FULL, "该职位已满"},
    {ClubTipsEnum::SET_POSITION_SUCCESS, "成功设置职位"},
    {ClubTipsEnum::CANT_SET_POSITION, "无法设置职位"},
    {ClubTipsEnum::KICK_MEMBER_SUCCESS, "成功踢出成员"},
    {ClubTipsEnum::USER_NOT_EXISTS, "不存在该玩家"},
    {ClubTipsEnum::GUILD_NAME_EXISTS, "公会名称已存在"},
    {ClubTipsEnum::USER_JOINED_GUILD, "该玩家已加入公会"},
    {ClubTipsEnum::NOT_THIS_APPLY_INFO, "申请信息不存在"},
    {ClubTipsEnum::PROCESS_SUCCESS, "处理成功"},
    {ClubTipsEnum::MODIFY_NOTICE_SUCCESS, "通知修改成功"},
    {ClubTipsEnum::NEED_GIVEUP_POINT, "请前往星河聚彩放弃点数"},
    {ClubTipsEnum::MAIL_NOT_EXISTS, "邮件不存在"},
    {ClubTipsEnum::MAIL_ID_ERROR, "未知错误。"},
    {ClubTipsEnum::ENPTY_MAIL_LIST, "邮件为空"},
    {ClubTipsEnum::OPTION_SUCCESS, "成功操作"},
};

constexpr const char* kVerifyTypeSuccess = "入会申请条件修改成功";
constexpr const char* kSetPositionSuccess = "成功设置职位";
constexpr const char* kKickMemberSuccess = "成功踢出成员";
} // namespace

std::string EnumUtility::GetDescription(ClubTipsEnum value)
{
    for (const ClubTipText& entry : kClubTipTexts)
        if (entry.value == value)
            return entry.text;
    return "UNKNOWN";
}

ClubTipsPanel::ClubTipsPanel(IClubTipsView& view) : m_View(view) {}

ClubTipsPanel::~ClubTipsPanel()
{
    if (GuildFields* fields = GetGuildFields(); fields != nullptr && fields->clubTipsPanel == this)
        fields->clubTipsPanel = nullptr;
}

void ClubTipsPanel::Awake()
{
    clubTipsPanel() = this;
}

void ClubTipsPanel::Start()
{
    m_View.SetShown(false);
}

void ClubTipsPanel::ShowClubTipsPanel(const std::string& text)
{
    m_Text = text;
    m_View.SetShown(true);
    m_View.SetText(text);
}

void ClubTipsPanel::ShowClubTipsPanel(int32_t code)
{
    ShowClubTipsPanel(EnumUtility::GetDescription(static_cast<ClubTipsEnum>(code)));
}

void ClubTipsPanel::ShowResultCode(const std::string& desc)
{
    // 0 is no member's value, so a text that is no number shows "UNKNOWN".
    ShowClubTipsPanel(JsonReply::ToInt32(desc).value_or(0));
}

void ClubTipsPanel::OnBtn_CloseClubTipsClick()
{
    m_View.SetShown(false);
    if (m_Text == kCreatSuccess)
        (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
    else if (m_Text == kVerifyTypeSuccess)
    {
        if (ClubPanel::clubPanel() != nullptr)
            ClubPanel::clubPanel()->HideElement("JurisdictionPanel");
    }
    else if (m_Text == kSetPositionSuccess || m_Text == kKickMemberSuccess)
    {
        // The member chosen there has a new position, or is no longer in the guild.
        if (ClubPanel::clubPanel() != nullptr)
            ClubPanel::clubPanel()->HideElement("PostionSettingPanel");
    }
}

void ShowClubTip(const std::string& text)
{
    if (ClubTipsPanel::clubTipsPanel() != nullptr)
        ClubTipsPanel::clubTipsPanel()->ShowClubTipsPanel(text);
    else
        ErrorString("guild tip without a tip box: " + text);
}

void ShowClubTipCode(const std::string& desc)
{
    if (ClubTipsPanel::clubTipsPanel() != nullptr)
        ClubTipsPanel::clubTipsPanel()->ShowResultCode(desc);
    else
        ErrorString("guild tip without a tip box: code " + desc);
}
