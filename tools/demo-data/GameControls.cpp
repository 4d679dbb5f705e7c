// The controls of the game's screens, scene by scene and prefab by prefab, under the names the
// screens find them by.

#include "tools/demo-data/GameControls.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace
{
using Kind = GameControlKind;

// Adds controls of one scene below a path prefix.
class Controls
{
public:
    Controls(std::vector<GameControl>& all, std::string scene, std::string prefix)
        : m_All(all), m_Scene(std::move(scene)), m_Prefix(std::move(prefix))
    {
    }
    Controls& Add(Kind kind, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_All.push_back({m_Scene, Path(name), kind, "", 0});
        return *this;
    }
    Controls& One(Kind kind, const std::string& name, std::string text = "", int32_t group = 0)
    {
        m_All.push_back({m_Scene, Path(name), kind, std::move(text), group});
        return *this;
    }
    // `name` followed by 0 to count - 1.
    Controls& Indexed(Kind kind, const std::string& name, int count, int32_t group = 0)
    {
        for (int i = 0; i < count; ++i)
            One(kind, name + std::to_string(i), "", group);
        return *this;
    }
    // A text input whose text shows masked, one '*' a character (passwords).
    Controls& Password(const std::string& name, std::string text)
    {
        m_All.push_back({m_Scene, Path(name), Kind::Input, std::move(text), 0, true});
        return *this;
    }
    // The caption of the control `name` (its child "Label"): what it does, in the game's
    // language, where the screens give the control no text of their own.
    Controls& Caption(const std::string& name, std::string text)
    {
        m_All.push_back({m_Scene, Path(name + "/" + kGameControlLabel), Kind::Caption, std::move(text), 0});
        return *this;
    }
    Controls Below(const std::string& path) const { return Controls(m_All, m_Scene, Path(path)); }

private:
    std::string Path(const std::string& name) const
    {
        return name.empty() ? m_Prefix : m_Prefix.empty() ? name : m_Prefix + "/" + name;
    }
    std::vector<GameControl>& m_All;
    std::string m_Scene;
    std::string m_Prefix;
};

// A scene's loudspeaker line template below "UI Root/LoudSpeakerPanel", with the VIP crown its
// copies show before a VIP's text.
void AddLoudSpeakerLine(std::vector<GameControl>& all, const char* scene)
{
    Controls(all, scene, "UI Root/LoudSpeakerPanel")
        .Add(Kind::Label, {"Label_LoudSpeaker"})
        .One(Kind::Sprite, "Label_LoudSpeaker/Sprite", kGameVipCrown);
}

// The update offer of the start and login scenes.
void AddUpdatePanel(std::vector<GameControl>& all, const char* scene)
{
    Controls(all, scene, "UI Root/UpdatePanel")
        .Add(Kind::Label, {"Label_Update"})
        .Add(Kind::Button, {"Btn_Update", "Btn_Update2", "Btn_Close", "Btn_Close2"})
        .Caption("Btn_Update", "立即更新")
        .Caption("Btn_Update2", "更新")
        .Caption("Btn_Close", "确定")
        .Caption("Btn_Close2", "以后再说");
}

void AddLogin(std::vector<GameControl>& all)
{
    Controls ui(all, "1_Login", "UI Root");
    ui.One(Kind::Sprite, "Bg_Login", "Flat");
    ui.Below("ThirdLoginPanel").Indexed(Kind::Button, "Btn_Click", 3);
    for (int i = 0; i < 3; ++i)
    {
        const std::string button = "ThirdLoginPanel/Btn_Click" + std::to_string(i);
        ui.One(Kind::Label, button + "/Label").One(Kind::Sprite, button + "/Icon", "Icon_Person");
    }
    ui.Below("LoginPanel")
        .Add(Kind::Button, {"Btn_Login", "Btn_CloseLoginPanel", "Btn_Register"})
        .One(Kind::Toggle, "Toggle_Account")
        .One(Kind::Input, "Input_Account", "账号")
        .Password("Input_Password", "密码")
        .Caption("Btn_Login", "登录")
        .Caption("Btn_Register", "注册")
        .Caption("Toggle_Account", "记住账号");
    ui.Below("RegisterPanel")
        .Add(Kind::Button, {"Btn_RegisterComplete", "Btn_CloseRegister", "Btn_Reset", "Btn_PrivacyPolicy",
                            "PrivacyPolicyPanel/Btn_ClosePrivacyPolicy"})
        .One(Kind::Input, "Input_Account", "账号")
        .One(Kind::Input, "Input_Nickname", "昵称")
        .Password("Input_LoginPassword", "密码")
        .Password("Input_ConfirmPassword", "确认密码")
        .One(Kind::Toggle, "Toggle_PrivacyPolicy")
        .Caption("Btn_RegisterComplete", "完成注册")
        .Caption("Btn_CloseRegister", "返回")
        .Caption("Btn_Reset", "重填")
        .Caption("Btn_PrivacyPolicy", "隐私政策")
        .Caption("PrivacyPolicyPanel/Btn_ClosePrivacyPolicy", "关闭")
        .Add(Kind::Label, {"Label_Title", "PrivacyPolicyPanel/Label_Policy"})
        .Caption("Toggle_PrivacyPolicy", "同意隐私政策");
    ui.Below("AnonymousTipsPanel")
        .Add(Kind::Button, {"Btn_AnonymousCancel", "Btn_AnonymousSure"})
        .Add(Kind::Label, {"Label_Tips"})
        .Caption("Btn_AnonymousCancel", "取消")
        .Caption("Btn_AnonymousSure", "确定");
    AddUpdatePanel(all, "1_Login");
}

// The phone binding panel of the hall and the main game.
void AddBinding(std::vector<GameControl>& all, const char* scene)
{
    Controls(all, scene, "UI Root/BindingPanel")
        .Add(Kind::Button, {"Btn_GetCode", "Btn_Sure", "Btn_Close"})
        .Add(Kind::Label, {"Btn_GetCode/Label", "Btn_Sure/Label", "Label_Tips", "Bg_Binding/Label_PhoneNum",
                           "Bg_Binding/Label_Title"})
        .One(Kind::Input, "Input_PhoneNum", "手机号")
        .One(Kind::Input, "Input_SecurityCode", "验证码");
}

// Music and sound switches, the close button (and the hall's logout).
void AddSettings(Controls settings)
{
    settings.Add(Kind::Toggle, {"Toggle/Toggle_Music", "Toggle/Toggle_Sound"})
        .Add(Kind::Button, {"Btn_CloseSetting"})
        .Caption("Toggle/Toggle_Music", "音乐")
        .Caption("Toggle/Toggle_Sound", "音效");
}

// The help pages' controls and labels.
void AddHelp(Controls help)
{
    help.Add(Kind::Button, {"Btn_CloseHelp", "Btn_PageDown", "Btn_PageUp"})
        .Add(Kind::Label, {"Label_Pages", "Label_CurrentPage"})
        .One(Kind::Toggle, "Toggle_Explain", "", 23)
        .One(Kind::Toggle, "Toogle_Introduce", "", 23)
        .Caption("Btn_PageDown", "下一页")
        .Caption("Btn_PageUp", "上一页")
        .Caption("Toggle_Explain", "玩法说明")
        .Caption("Toogle_Introduce", "游戏介绍");
}

void AddHall(std::vector<GameControl>& all)
{
    Controls ui(all, "2_Hall", "UI Root");
    ui.Below("HallPanel")
        .Add(Kind::Button,
             {"Btn_Start", "Btn_SettingHall", "Btn_FeedBackHall", "Btn_Club", "Btn_Stone", "Btn_Signin",
              "Btn_Binding", "Btn_VIPHall", "Btn_Five", "Btn_Dice", "Btn_Activity_Bulletin", "Btn_Mall",
              "Btn_HelpHall", "Bulletin Log/Go_Bulletin_Info/Button"})
        .Add(Kind::Label, {"Label_UserAccount", "Label_UserScore", "Label_UserLevel", "Label_UserID",
                           "Go_ArenaCount/Label", "Bulletin Log/Go_Bulletin_Info/Label_Title",
                           "Bulletin Log/Go_Bulletin_Info/Tween/Label_Description"})
        .One(Kind::ProgressBar, "Pro_LevelExp")
        .One(Kind::Sprite, "Bg_Hall", "HallBackground")
        .One(Kind::Sprite, "Btn_Binding/Go_Sprite_Binding", "Icon_Circle")
        .One(Kind::Grid, "Bulletin Log/BulletinPanel/Table");
    // The hall's tip box rises above every window for the lost-connection tips.
    ui.Below("TipsPanel")
        .One(Kind::Panel, "")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_TipsSure"});
    Controls signIn = ui.Below("SignInPanel");
    signIn.Add(Kind::Button, {"Btn_CloseSignIn", "Btn_Receive"})
        .Add(Kind::Label, {"Label_SignInInfo"})
        .Caption("Btn_Receive", "签到领取");
    signIn.Indexed(Kind::Sprite, "Sprite_Prize/Sprite", 7)
        .Indexed(Kind::Sprite, "Sprite_SignIn_Bg/Sprite", 7)
        .Indexed(Kind::Label, "Label_PrizeAccount/Label", 7)
        .Indexed(Kind::Sprite, "Tick/Sprite", 7);
    ui.Below("VIPPanel")
        .Add(Kind::Button, {"Btn_CloseVIP", "Btn_BecomeVIP", "Btn_NotToBeVIP", "Btn_RenewVIP"})
        .Add(Kind::Label, {"Label_VIPTimes", "Label_VIPPrivilege", "Btn_VIPMonth/Label",
                           "Btn_VIPQuarter/Label", "Btn_VIPYear/Label"});
    Controls activity = ui.Below("Activity_Bulletin_Panel");
    activity.Add(Kind::Button, {"Btn_CloseActivityPanel", "Go_Activity_Info/Btn_ReceiveActivity"})
        .Add(Kind::Label, {"Go_Activity_Info/Label_ActivityTime", "Go_Activity_Info/Label_ActivityInfo",
                           "Go_Activity_Info/Label_ActivityTitle"})
        .One(Kind::Sprite, "Go_Activity_Info/Sprite_ActivityIcon", "Task_GG_icon01")
        .One(Kind::Sprite, "Go_Activity_Info/Btn_ReceiveActivity/Background", "Rounded")
        .One(Kind::Sprite, "Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot", "Icon_Circle")
        .One(Kind::Sprite, "Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot2", "Icon_Circle")
        .One(Kind::Grid, "ActivityPanel/Grid");
    AddSettings(ui.Below("SettingPanel"));
    ui.Below("SettingPanel").Add(Kind::Button, {"Btn_LogOut"}).Caption("Btn_LogOut", "退出登录");
    AddHelp(ui.Below("HelpPanel"));
    AddBinding(all, "2_Hall");

    // The guild screen: its buttons, labels, inputs, the rights popup, the lists' grids and the
    // rows' parts.
    Controls club = ui.Below("ClubPanel");
    club.Below("ClubChoicePanel")
        .Add(Kind::Button, {"Btn_CloseClubChoice", "Btn_CreatClub", "Btn_SearchClub"})
        .One(Kind::Label, "Label_Title", "你还没有加入公会")
        .Caption("Btn_CreatClub", "创建公会")
        .Caption("Btn_SearchClub", "查找公会");
    club.Below("CreatClubPanel")
        .Add(Kind::Button, {"Btn_CloseCreatClub", "Btn_CreatMyClub"})
        .Add(Kind::Label, {"Lb_CreatClubCost", "Lb_CreatClubLevel"})
        .One(Kind::Input, "Input_ClubName", "公会名称")
        .One(Kind::Label, "Label_Title", "创建公会")
        .One(Kind::Label, "Label_Cost", "创建花费")
        .One(Kind::Label, "Label_Level", "等级要求")
        .Caption("Btn_CreatMyClub", "创建");
    club.Below("SearchClubPanel")
        .Add(Kind::Button, {"Btn_CloseSearchClub", "Btn_JoinClub", "Btn_Search"})
        .Add(Kind::Label, {"Lb_ClubName"})
        .One(Kind::Input, "Input_ClubID", "公会ID")
        .One(Kind::Label, "Label_Title", "查找公会")
        .Caption("Btn_Search", "查找")
        .Caption("Btn_JoinClub", "申请加入");
    Controls info = club.Below("ClubInfoPanel");
    info.Add(Kind::Button, {"Btn_Upgrade", "Btn_CloseClubInfo", "Btn_ClubDole", "Btn_ClubTask",
                            "Btn_Jurisdiction", "Btn_ApplicantionInfo", "Btn_ClubSignOut"})
        .Add(Kind::Label, {"Label/Lb_MyClubName", "Label/Lb_MyClubID", "Label/Lb_MyClubMemberCount",
                           "Label/Lb_MyClubLevel", "Btn_ApplicantionInfo/Lb_ApplicantionInfo",
                           "Btn_ApplicantionInfo/Go_ApplyNum/Label"})
        .Add(Kind::Grid, {"MyClubPanel/Grid", "ClubJoinPanel/Grid"})
        .One(Kind::Label, "Label_ClubID", "ID")
        .One(Kind::Label, "Label_MemberCount", "成员")
        .One(Kind::Label, "Label_Level", "等级")
        .Caption("Btn_Upgrade", "升级")
        .Caption("Btn_ClubDole", "救济金")
        .Caption("Btn_ClubTask", "任务")
        .Caption("Btn_Jurisdiction", "权限")
        .Caption("Btn_ClubSignOut", "退出公会");
    // The lists' column heads: the members' and the applications'.
    info.Below("Go_ClubListInfo")
        .One(Kind::Label, "Label_ID", "ID")
        .One(Kind::Label, "Label_NickName", "昵称")
        .One(Kind::Label, "Label_Position", "职位")
        .One(Kind::Label, "Label_Donated", "捐献")
        .One(Kind::Label, "Label_Received", "领取");
    info.Below("Go_ClubJoinMsg")
        .One(Kind::Label, "Label_ID", "ID")
        .One(Kind::Label, "Label_NickName", "昵称")
        .One(Kind::Label, "Label_Time", "申请时间")
        .One(Kind::Label, "Label_State", "审核");
    info.Below("ClubMemberInfo")
        .Add(Kind::Label, {"Lb_ID", "Lb_NickName", "Lb_Position", "Lb_Donated", "Lb_Received", "Lb_Modify"})
        .One(Kind::Sprite, "Bg")
        .Add(Kind::Button, {"Btn_Modify"})
        .Caption("Btn_Modify", "修改");
    info.Below("ClubJoinInfo")
        .Add(Kind::Label, {"Lb_ID", "Lb_NickName", "Lb_Time", "Lb_Tips"})
        .Add(Kind::Button, {"Btn_Yes", "Btn_No"})
        .Caption("Btn_Yes", "同意")
        .Caption("Btn_No", "拒绝");
    Controls upgrade = club.Below("ClubUpgradePanel");
    upgrade.Add(Kind::Button, {"Btn_CloseClubUpgrade", "Btn_UpgradeClub"})
        .Add(Kind::Label, {"Lb_NextLevel", "Lb_ClubNum", "Lb_UpgradeCost", "Lb_MyScore"})
        .One(Kind::Label, "Label_Title", "升级公会")
        .One(Kind::Label, "Label_NextLevel", "下一等级")
        .One(Kind::Label, "Label_ClubNum", "成员上限")
        .One(Kind::Label, "Label_UpgradeCost", "升级花费")
        .One(Kind::Label, "Label_MyScore", "我的点数")
        .One(Kind::Label, "Label_UpgradeName", "职位")
        .One(Kind::Label, "Label_UpgradeNum", "人数")
        .One(Kind::Label, "Label_Times", "每月领取次数")
        .One(Kind::Label, "Label_EachGetPoint", "每次领取")
        .Caption("Btn_UpgradeClub", "升级");
    upgrade.Below("Go_UpgradeInfo")
        .Add(Kind::Label, {"Lb_UpgradeName", "Lb_UpgradeNum", "Lb_Times", "Lb_EachGetPoint"});
    club.Below("ClubTaskPanel")
        .Add(Kind::Button, {"Btn_CloseClubTask"})
        .One(Kind::Label, "Label_Title", "公会任务")
        .One(Kind::Label, "Label_Empty", "暂无任务");
    club.Below("SignOutClubPanel")
        .Add(Kind::Button, {"Btn_CloseSignOut", "Btn_SignOutClub"})
        .One(Kind::Label, "Label_Title", "确定要退出公会吗？")
        .Caption("Btn_SignOutClub", "退出公会")
        .Caption("Btn_CloseSignOut", "取消");
    Controls rights = club.Below("JurisdictionPanel");
    rights.Add(Kind::Button, {"Btn_CloseJurisdictionPanel", "Btn_Setting"})
        .One(Kind::PopupList, "UIP_JurisdictionControl", "禁止申请|需要审核|直接通过")
        .Add(Kind::Grid, {"JurisdictionInfoPanel/Grid"})
        .One(Kind::Label, "Label_Title", "权限设置")
        .One(Kind::Label, "Label_Verify", "入会申请")
        .One(Kind::Label, "Label_EachGet", "每次领取")
        .Caption("Btn_Setting", "保存");
    rights.Below("JurisdictionInfo").Add(Kind::Label, {"Lb_Position", "Lb_Times", "Lb_EachGet"});
    Controls positions = club.Below("PostionSettingPanel");
    positions.Add(Kind::Button, {"Btn_ClosePostionSetting", "Btn_PostionSetting", "Btn_MemberSignOut"})
        .Add(Kind::Grid, {"PostionPanel/Grid"})
        .One(Kind::Label, "Label_Title", "职位设置")
        .One(Kind::Label, "Label_Position", "职位")
        .One(Kind::Label, "Label_Num", "人数")
        .One(Kind::Label, "Label_Times", "每月领取")
        .Caption("Btn_PostionSetting", "设置职位")
        .Caption("Btn_MemberSignOut", "踢出公会");
    positions.Below("PostionSettingInfo")
        .Add(Kind::Label, {"Lb_Position", "Lb_Num", "Lb_Times"})
        .One(Kind::Toggle, "Tg_PositionSetting", "", 24)
        .Caption("Tg_PositionSetting", "选择");
}

void AddMainGame(std::vector<GameControl>& all)
{
    Controls ui(all, "3_TAVO", "UI Root");
    ui.Below("ExitPanel")
        .Add(Kind::Button, {"Btn_CloseExit", "Btn_GiveUpExit", "Btn_KeepExit"})
        .Add(Kind::Label,
             {"Label_TodayScore", "Label_TotalScore", "Label_TodayScoreTitle", "Label_TotalScoreTitle"})
        .Add(Kind::Label, {"Label_Title"})
        .Caption("Btn_GiveUpExit", "放弃本局")
        .Caption("Btn_KeepExit", "保留退出");
    Controls game = ui.Below("GamePanel");
    game.Add(Kind::Button, {"Btn_Addcount",
                            "Btn_Addline",
                            "Btn_ExitGame",
                            "Btn_HelpGame",
                            "Btn_MyBank",
                            "Btn_ClubDole",
                            "Btn_MakeSure",
                            "Btn_Minusline",
                            "Btn_Minuscount",
                            "Btn_PropsGame",
                            "Btn_TaskGame",
                            "Btn_VedioGame",
                            "Btn_Ranklist",
                            "Btn_SuperBet",
                            "Btn_SuperBet/Btn_SuperBetSprite",
                            "Btn_Setting",
                            "Btn_SoltHelp",
                            "Btn_Trusteeship",
                            "Btn_TrusteeshipCancel",
                            "Go_WallTips/Btn_CloseWallTips",
                            "Btn_LoudSpeaker",
                            "Btn_Lucky",
                            "Pro_WallLeft/Foreground",
                            "Pro_WallRight/Foreground",
                            "Pro_WallButton/Foreground"})
        .Indexed(Kind::Toggle, "Btn_SuperBet/Toggle_Count", 4, 25)
        .Add(Kind::ProgressBar, {"Pro_WallLeft", "Pro_WallRight", "Pro_WallButton"})
        .One(Kind::Slider, "Slider_Count", "Thumb")
        .Add(Kind::Label, {"Label_Line", "Label_Count/Label_Count", "Label_SlotScore", "Label_TodayScore",
                           "Label_TotalScore", "Label_LoudSpeakerAmount", "Label_LuckyAmount",
                           "Btn_SuperBet/Sprite_50W/Label", "Go_WallTips/Label", "Label_TotalScoreTitle",
                           "Label_TodayScoreTitle", "Label_SlotScoreTitle", "Slider_Count/Label"})
        .Indexed(Kind::Label, "Label_Count/Label_Count", 5)
        .Indexed(Kind::Sprite, "Sprite_Line/Sprite_Line", 5)
        .One(Kind::Sprite, "Btn_SuperBet/Sprite_50W", "Bordered")
        .One(Kind::Sprite, "Go_Slot_Sprite", "Icon_Circle")
        .One(Kind::Sprite, "Btn_VedioGame/Go_VedioTip1", "Icon_Circle");
    // What the main screen's controls do, in the order a person meets them: the side buttons,
    // the bet row, the super bet drawer and its counts, the walls' tips.
    const char* const captions[][2] = {{"Btn_ExitGame", "退出"},
                                       {"Btn_Setting", "设置"},
                                       {"Btn_HelpGame", "帮助"},
                                       {"Btn_Ranklist", "排行榜"},
                                       {"Btn_TaskGame", "任务"},
                                       {"Btn_VedioGame", "视频"},
                                       {"Btn_MyBank", "保险箱"},
                                       {"Btn_ClubDole", "救济"},
                                       {"Btn_PropsGame", "商城"},
                                       {"Btn_SoltHelp", "彩金"},
                                       {"Btn_Minusline", "减线"},
                                       {"Btn_Addline", "加线"},
                                       {"Btn_Minuscount", "减注"},
                                       {"Btn_Addcount", "加注"},
                                       {"Btn_MakeSure", "开始"},
                                       {"Btn_Trusteeship", "托管"},
                                       {"Btn_TrusteeshipCancel", "取消托管"},
                                       {"Btn_SuperBet", "超级下注"},
                                       {"Btn_SuperBet/Btn_SuperBetSprite", "收起"},
                                       {"Btn_SuperBet/Toggle_Count0", "500"},
                                       {"Btn_SuperBet/Toggle_Count1", "1000"},
                                       {"Btn_SuperBet/Toggle_Count2", "2000"},
                                       {"Btn_SuperBet/Toggle_Count3", "5000"},
                                       {"Pro_WallLeft/Foreground", "墙"},
                                       {"Pro_WallRight/Foreground", "墙"},
                                       {"Pro_WallButton/Foreground", "砖墙"}};
    for (const auto& [control, text] : captions)
        game.Caption(control, text);
    Controls info = ui.Below("InfoPanel");
    info.Add(Kind::Button,
             {"Bg_Trusteeship/Btn_CloseTrusteeship", "Sprite_LoudSpeakerBg", "Go_Slot",
              "Props_LoudSpeaker/Btn_LoudSpeakerCancel", "Props_LoudSpeaker/Btn_LoudSpeakerSure",
              "Props_Lucky/Btn_LuckyCancel", "Props_Lucky/Btn_LuckySure"})
        .Add(Kind::Sprite, {"Bg_Gauanqia", "Bg_GameLevel"})
        .One(Kind::Sprite, "Go_Slot/Sprite_Close", "Icon_Cross")
        .Add(Kind::Label, {"Go_Slot/Label_Go_Slot", "Label_WinningScore", "Sprite/Label"})
        .Add(Kind::Label, {"Bg_Trusteeship/Label", "Bg_Sprite_enterLevel/Label", "Go_Slot/Label",
                           "Props_LoudSpeaker/Label", "Props_Lucky/Label"})
        .One(Kind::Input, "Props_LoudSpeaker/Input_LoudSpeaker", "喇叭内容")
        .Caption("Props_LoudSpeaker/Btn_LoudSpeakerCancel", "取消")
        .Caption("Props_LoudSpeaker/Btn_LoudSpeakerSure", "发送")
        .Caption("Props_Lucky/Btn_LuckyCancel", "取消")
        .Caption("Props_Lucky/Btn_LuckySure", "使用");
    AddLoudSpeakerLine(all, "3_TAVO");
    ui.Below("SlotHelpPanel").Add(Kind::Button, {"Btn_CloseSlotHelp"}).Add(Kind::Label, {"Label_Help"});
    ui.Below("Go_groupBallance")
        .Add(Kind::Label, {"Label_groupAmount", "Label_groupScore"})
        .Add(Kind::Sprite, {"Sprite_jewel"});
    ui.Below("Go_NewBie")
        .Add(Kind::Button, {"Btn_NewBieSkip", "Btn_NewBieBinding", "Btn_NoBinding"})
        .Add(Kind::Label, {"Bg_NewBie/Label_NewBie"})
        .Add(Kind::Sprite, {"Bg_NewBie", "Go_Arrow_NewBie", "Go_Hand_NewBie", "Bg_NewBie/Go_Jewel_NewBie",
                            "Bg_NewBie/Go_Drill_NewBie", "Bg_NewBie/Go_Bricks_NewBie"})
        .Add(Kind::Label, {"Bg_NewBie/Go_Add_NewBie", "Bg_NewBie/Go_Minus_NewBie"})
        .Caption("Btn_NewBieSkip", "跳过引导")
        .Caption("Btn_NewBieBinding", "绑定手机")
        .Caption("Btn_NoBinding", "暂不绑定");
    Controls rank = ui.Below("RanklistPanel");
    rank.Add(Kind::Button, {"Btn_CloseRanklist", "Btn_Pay", "Btn_Receive", "RanklistInfo1/Btn_Like",
                            "RanklistInfo1/Btn_UnLike"})
        .Indexed(Kind::Label, "Label_RanklistPanel", 4)
        .Indexed(Kind::Toggle, "Toggle_Ranklist", 4, 26)
        .Add(Kind::Label, {"Label_MyRanklistInfo_CFPH", "Label_MyRanklistInfo_JRXYX_Tips",
                           "Label_MyRanklistInfo_JRXYX", "Label_MyRanklistInfo_ZRXYX"})
        .One(Kind::Toggle, "Toggle_JackPot", "", 27)
        .One(Kind::Toggle, "Toggle_AwardFixed", "", 27);
    const char* const rankCaptions[][2] = {{"Btn_Pay", "充值"},
                                           {"Btn_Receive", "领取奖励"},
                                           {"RanklistInfo1/Btn_Like", "赞"},
                                           {"RanklistInfo1/Btn_UnLike", "踩"},
                                           {"Toggle_Ranklist0", "财富榜"},
                                           {"Toggle_Ranklist1", "今日幸运"},
                                           {"Toggle_Ranklist2", "昨日幸运"},
                                           {"Toggle_Ranklist3", "大奖榜"},
                                           {"Toggle_JackPot", "累计奖"},
                                           {"Toggle_AwardFixed", "固定奖"}};
    for (const auto& [control, text] : rankCaptions)
        rank.Caption(control, text);
    for (int type = 0; type < 5; ++type)
        rank.One(Kind::Grid, "RanklistPanel" + std::to_string(type) + "/Grid");
    ui.Below("UpLoadingPanel")
        .Add(Kind::Button, {"Btn_CloseUpLoading", "Btn_Up"})
        .One(Kind::Input, "Input_VedioTitle", "视频标题")
        .Add(Kind::Label, {"Label_Title"})
        .Caption("Btn_Up", "上传");
    AddHelp(ui.Below("HelpPanel"));
    Controls help = ui.Below("HelpPanel");
    for (int page = 0; page < 5; ++page)
        help.One(Kind::Label, "Bg_Help" + std::to_string(page) + "/Label");
    help.One(Kind::Label, "Label_Slash", "/");
    AddSettings(ui.Below("SettingPanel"));
    ui.Below("SettingPanel")
        .Add(Kind::Label, {"Label_Title", "Toggle/Toggle_Music/Label", "Toggle/Toggle_Sound/Label"});
    ui.Below("TipsPanel")
        .One(Kind::Panel, "")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_TipsSure"})
        .Caption("Btn_TipsSure", "确定");
    ui.Below("ClearingPanel")
        .Add(Kind::Button, {"Btn_BackHall"})
        .Add(Kind::Label,
             {"Label_TodayScore", "Label_TotalScore", "Label_TodayScoreTitle", "Label_TotalScoreTitle"})
        .Add(Kind::Label, {"Label_Title"})
        .Caption("Btn_BackHall", "返回大厅");
    ui.Below("TaskPanel")
        .Add(Kind::Button, {"Btn_CloseTask", "Btn_ReceiveGame"})
        .Add(Kind::Label, {"Label_ReceiveScore", "Label_ReceiveConditions", "Label_ReceiveTimes"})
        .Add(Kind::Label, {"Label_Title"})
        .Caption("Btn_ReceiveGame", "领取");
    ui.Below("ExitSurePanel")
        .One(Kind::Slider, "Slider_Exit", "Thumb_Sure")
        .Add(Kind::Button, {"Btn_ExitCancel"})
        .Add(Kind::Label, {"Label_Title", "Slider_Exit/Label"})
        .Caption("Btn_ExitCancel", "取消");
    // The video panel: its tabs and buttons, the comment input and labels, the lists' grids.
    ui.Below("VedioPanel")
        .Add(Kind::Button,
             {"Button/Btn_CloseVedio", "Button/Btn_Send", "Button/Btn_LoadMoreComment",
              "Vedio/PublicVedio/PublicVedioPanel/Grid/Btn_LoadMorePublicVedio",
              "Vedio/PublicVedio/Tg_PublicVedioInfo/Btn_PlayVedio",
              "Vedio/MyVedio/Tg_MyVedioInfo/Btn_PlayVedio", "Vedio/MyVedio/Tg_MyVedioInfo/Btn_Delete",
              "Vedio/MyVedio/Tg_MyVedioInfo/Btn_UpLoading"})
        .One(Kind::Toggle, "Button/Tg_PublicVedio", "", 34)
        .One(Kind::Toggle, "Button/Tg_MyVedio", "", 34)
        .One(Kind::Input, "Comment/Input_Comment", "评论")
        .Add(Kind::Label, {"Comment/CommentPanel/Grid/Lb_CommentLabel", "Label_ShareVedioByPeople",
                           "Comment/Label_VedioCommentTips"})
        .Add(Kind::Grid, {"Vedio/PublicVedio/PublicVedioPanel/Grid", "Vedio/MyVedio/MyVedioPanel/Grid"})
        .Caption("Button/Tg_MyVedio", "我的视频")
        .Caption("Button/Tg_PublicVedio", "公共视频")
        .Caption("Button/Btn_Send", "发送")
        .Caption("Vedio/PublicVedio/Tg_PublicVedioInfo/Btn_PlayVedio", "播放")
        .Caption("Vedio/MyVedio/Tg_MyVedioInfo/Btn_PlayVedio", "播放")
        .Caption("Vedio/MyVedio/Tg_MyVedioInfo/Btn_Delete", "删除")
        .Caption("Vedio/MyVedio/Tg_MyVedioInfo/Btn_UpLoading", "上传");
    AddBinding(all, "3_TAVO");
}

void AddStone(std::vector<GameControl>& all)
{
    Controls stone(all, "5_Stone", "UI Root/StonePanel");
    stone.Add(Kind::Button, {"Btn_CloseStone", "Btn_MyBank", "Btn_ClubDole"})
        .One(Kind::Toggle, "Toggle_Arena", "", 28)
        .One(Kind::Toggle, "Toggle_Challenge", "", 28)
        .One(Kind::Toggle, "Toggle_MyArena", "", 28)
        .Caption("Toggle_Arena", "创建擂台")
        .Caption("Toggle_Challenge", "挑战擂台")
        .Caption("Toggle_MyArena", "我的擂台")
        .Caption("Btn_MyBank", "保险箱")
        .Caption("Btn_ClubDole", "救济");
    // The stake steps' captions are the hall's steps, which the game writes over "+".
    Controls create = stone.Below("Panel_Arena/Arena_Challenge0");
    create.Add(Kind::Button, {"Btn_ArenaSure", "Btn_Count0", "Btn_Count1", "Btn_Count2"})
        .One(Kind::Label, "Btn_Count0/Label", "+")
        .One(Kind::Label, "Btn_Count1/Label", "+")
        .One(Kind::Label, "Btn_Count2/Label", "+")
        .Add(Kind::Label, {"Label_PasswordTips", "Sprite/Label_ArenaCount1", "Sprite/Label_ArenaCount2",
                           "Sprite/Label_ArenaCount3"})
        .One(Kind::Input, "Input_ArenaName", "擂台名称")
        .Password("Input_ArenaPassword", "密码")
        .One(Kind::Input, "Input_Count", "0")
        .One(Kind::Toggle, "Toggle_Arena_Stone", "st_01", 29)
        .One(Kind::Toggle, "Toggle_Arena_Scissor", "jd_01", 29)
        .One(Kind::Toggle, "Toggle_Arena_Paper", "b_01", 29)
        .Caption("Btn_ArenaSure", "确定摆擂");
    stone.Below("Panel_Arena/Arena_Challenge1")
        .Add(Kind::Button, {"Btn_MyArena"})
        .Caption("Btn_MyArena", "返回擂台列表");
    Controls list = stone.Below("Panel_Challenge/Arena_Challenge2");
    list.Add(Kind::Button, {"Btn_Challenge", "Btn_EndPage", "Btn_FirstPage", "Btn_PageDown", "Btn_PageUp",
                            "Btn_RefreshList"})
        .Add(Kind::Label, {"Label_Pages", "Label_CurrentPage", "ArenaInfoItem/Label_ArenaName2",
                           "ArenaInfoItem/Label_ArenaUser2", "ArenaInfoItem/Label_ArenaCount2",
                           "ArenaInfoItem/Label_ChallengeUser2"})
        .Add(Kind::Sprite, {"ArenaInfoItem/Sprite_Challenge1", "ArenaInfoItem/Sprite_Challenge2"})
        .Caption("Btn_Challenge", "挑战")
        .Caption("Btn_FirstPage", "首页")
        .Caption("Btn_PageUp", "上页")
        .Caption("Btn_PageDown", "下页")
        .Caption("Btn_EndPage", "尾页")
        .Caption("Btn_RefreshList", "刷新");
    stone.Below("Panel_Challenge/Arena_Challenge3")
        .Add(Kind::Button, {"Btn_Cancel_ArenaPassword", "Btn_Sure_ArenaPassword"})
        .Password("Input_ArenaPassword", "密码")
        .Caption("Btn_Cancel_ArenaPassword", "取消")
        .Caption("Btn_Sure_ArenaPassword", "确定");
    stone.Below("Panel_Challenge/Arena_Challenge4")
        .Add(Kind::Button, {"Btn_CancelChallenge", "Btn_ChallengeSure"})
        .Add(Kind::Label, {"Label_ArenaCount4", "Label_ArenaName4", "Label_ArenaTime4", "Label_ArenaUser4"})
        .One(Kind::Toggle, "Toggle_Challenge_Stone", "st_01", 30)
        .One(Kind::Toggle, "Toggle_Challenge_Scissor", "jd_01", 30)
        .One(Kind::Toggle, "Toggle_Challenge_Paper", "b_01", 30)
        .Caption("Btn_CancelChallenge", "取消")
        .Caption("Btn_ChallengeSure", "出招");
    for (const std::string panel : {"5", "6"})
    {
        Controls result = stone.Below("Panel_Challenge/Arena_Challenge" + panel);
        result.One(Kind::Button, "Btn_Back" + panel).Caption("Btn_Back" + panel, "返回");
        for (const char* label : {"Label_ArenaName", "Label_ArenaCount", "Label_ArenaTime", "Label_ArenaUser",
                                  "Label_ChallengeResult", "Label_Fee", "Label_ChallengeUser"})
            result.One(Kind::Label, label + panel);
        for (const char* sprite : {"Sprite_ArenaGesture", "Sprite_ChallengeGesture"})
            result.One(Kind::Sprite, sprite + panel, "st_01");
        // The four outcomes, one shown at a time.
        const std::string outcome = "Sprite_ChallengeResult" + panel;
        result.One(Kind::Label, outcome + "_Lost", "挑战失败")
            .One(Kind::Label, outcome + "_Win", "挑战成功")
            .One(Kind::Label, outcome + "_Draw", "平局")
            .One(Kind::Label, outcome + "_Timeout", "擂台已过期");
    }
    Controls mine = stone.Below("Panel_Challenge/Arena_Challenge7");
    mine.Below("MyArenaInfoItem")
        .Add(Kind::Label, {"Label_ArenaName", "Label_ArenaCount", "Label_ChallengeUser", "Label_ArenaTime"})
        .Add(Kind::Sprite, {"Sprite_Challenge1", "Sprite_Challenge2"});
    mine.One(Kind::Grid, "Props/Grid");
    AddLoudSpeakerLine(all, "5_Stone");
    Controls(all, "5_Stone", "UI Root/TipsPanel")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_TipsSure"})
        .Caption("Btn_TipsSure", "确定");
}

void AddFiveSuit(std::vector<GameControl>& all)
{
    Controls five(all, "6_VURU", "UI Root/FivePanel");
    five.One(Kind::PopupList, "UIP_LnningControl", "局数|比率")
        .Add(Kind::Button,
             {"Btn_Pay", "Btn_QuitFive", "Btn_Help", "Btn_Ranking", "Btn_MyBank", "Btn_ClubDole"})
        .Caption("Btn_Pay", "商城")
        .Caption("Btn_QuitFive", "退出")
        .Caption("Btn_Help", "帮助")
        .Caption("Btn_Ranking", "排行")
        .Caption("Btn_MyBank", "保险箱")
        .Caption("Btn_ClubDole", "救济")
        .Indexed(Kind::Button, "Go_BetButton/Btn_bet", 5)
        .Indexed(Kind::Label, "Go_BetCountLabel/Label_BetCount", 5)
        .Indexed(Kind::Label, "Go_AllCountLabel/Label_AllCount", 5)
        .Indexed(Kind::Label, "Go_Odds/Lb_Odds", 5)
        .Indexed(Kind::Toggle, "Go_CountToggle/Toggle_Count", 3, 31)
        .Indexed(Kind::Label, "Go_LabelInning/Label_Inning", 6)
        .One(Kind::Sprite, "Sprite_LotteryRecord", "Five_poker_0")
        .One(Kind::Sprite, "Sprite_LotteryResult", "Five_girl0")
        .One(Kind::Sprite, "Sprite_Border", "Rounded")
        .One(Kind::Sprite, "Sprite_PokerBorder/Rim", "Rounded")
        .Indexed(Kind::Label, "Sprite_LotteryResult/Label_LotteryNum", 2)
        .Indexed(Kind::Sprite, "Sprite_LotteryResult/Sprite_LotteryColor", 2)
        .Add(Kind::Label, {"Go_Time/Label_Time", "Label_MyCount", "Go_WinInfo/Label_WinCount"})
        .One(Kind::Sprite, "Go_Time/Sprite_Time", "Five_time_xzsj");
    // Each bet button shows its suit, on a light disc (the suits share their buttons' colours).
    for (int i = 0; i < 5; ++i)
        five.One(Kind::Sprite, "Go_BetButton/Btn_bet" + std::to_string(i) + "/SuitBack", "Icon_Circle")
            .One(Kind::Sprite, "Go_BetButton/Btn_bet" + std::to_string(i) + "/Suit",
                 "Five_poker_" + std::to_string(i));
    // The statistics' captions: the rounds drawn, then each suit on its disc.
    five.One(Kind::Label, "Go_LabelInning/Label_Rounds");
    for (int i = 1; i < 6; ++i)
        five.One(Kind::Sprite, "Go_LabelInning/SuitBack" + std::to_string(i), "Icon_Circle")
            .One(Kind::Sprite, "Go_LabelInning/Suit" + std::to_string(i),
                 "Five_poker_" + std::to_string(i - 1));
    AddLoudSpeakerLine(all, "6_VURU");
    Controls(all, "6_VURU", "UI Root/HelpPanel")
        .Add(Kind::Button, {"Btn_CloseHelp"})
        .Add(Kind::Label, {"Text_Help"});
    Controls(all, "6_VURU", "UI Root/TipsPanel")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_TipsSure", "Btn_BecomeVIP", "Btn_CloseTipsPanel"})
        .Caption("Btn_TipsSure", "确定")
        .Caption("Btn_BecomeVIP", "成为VIP");
    Controls rank(all, "6_VURU", "UI Root/RanklingPanel");
    rank.Add(Kind::Button, {"Btn_CloseRanklist", "Btn_Receive"})
        .One(Kind::Label, "Btn_Receive/Label", "领取奖励")
        .Indexed(Kind::Label, "Label_RanklistPanel", 3)
        .Indexed(Kind::Label, "Label_MyRanklistInfo", 3)
        .Indexed(Kind::Toggle, "Toggle23/Toggle_Ranklist", 3, 32)
        .Caption("Toggle23/Toggle_Ranklist0", "财富榜")
        .Caption("Toggle23/Toggle_Ranklist1", "奖励榜")
        .Caption("Toggle23/Toggle_Ranklist2", "榜单三");
    for (int i = 0; i < 3; ++i)
        rank.One(Kind::Grid, "RanklistPanel" + std::to_string(i) + "/Grid");
}

void AddBonus(std::vector<GameControl>& all)
{
    Controls ui(all, "4_VUZA", "UI Root");
    ui.Below("BtnBeginPanel").Add(Kind::Button, {"Btn_BeginSearch"}).Indexed(Kind::Label, "Label_winSlot", 5);
    ui.Below("SearchPanel")
        .Add(Kind::Label, {"Label_Slot", "Label_TodayScore", "Label_TotalScore", "Bg_Search/Label",
                           "Label_SlotTitle", "Label_TodayScoreTitle", "Label_TotalScoreTitle"});
    ui.Below("ClearingPanel")
        .Add(Kind::Button, {"Btn_BackHall"})
        .Add(Kind::Label,
             {"Label_TodayScore", "Label_TotalScore", "Label_TodayScoreTitle", "Label_TotalScoreTitle"});
    ui.Below("TipsPanel").Add(Kind::Label, {"Label_Tips"}).Add(Kind::Button, {"Btn_TipsSure"});
}

// The nine panels every scene shares: each root a toolkit panel of its own, so that it draws
// and lives outside the scenes' roots.
void AddSharedPanels(std::vector<GameControl>& all)
{
    const std::string prefix = "GlobalPanelPrefabs/";
    for (const char* panel : {"PropsPanel", "PayChoicePanel", "QuitPanel", "BuyTipsPanel", "AnonymousPanel",
                              "TipsPanel", "ClubDolePanel", "ReceiveClubPanel", "ClubTipsPanel"})
        Controls(all, prefix + panel, panel).One(Kind::Panel, "");
    Controls shop(all, prefix + "PropsPanel", "PropsPanel");
    shop.Add(Kind::Label, {"Label_Props_NickName", "Label_Props_TotalScore", "Props3/Label_LoudSpeakerAmount",
                           "Props3/Label_LuckyAmount"})
        .One(Kind::Toggle, "Toggle_GameScore", "", 21)
        .One(Kind::Toggle, "Toggle_GameVIP", "", 21)
        .One(Kind::Toggle, "Toggle_GameProps", "", 21)
        .One(Kind::Toggle, "Toggle_MyProps", "", 21)
        .Add(Kind::Button,
             {"Btn_CloseProps", "BuyPropsInfo/Btn_MinusPropsAccount", "BuyPropsInfo/Btn_AddPropsAccount",
              "BuyPropsInfo/Btn_BuyProps_Score", "BuyScoreInfo/Btn_BuyProps_Score", "BuyVIPInfo/Btn_BuyVIP"})
        .Add(Kind::Label, {"BuyPropsInfo/Label_Tips", "BuyPropsInfo/Label_Account"})
        .Add(Kind::Grid, {"Props0/Grid", "Props1/Grid", "Props2/Grid"});
    for (const char* row : {"BuyPropsInfo", "BuyScoreInfo", "BuyVIPInfo"})
        shop.Below(row)
            .Add(Kind::Label, {"Label_Name", "Label_Prices"})
            .One(Kind::Sprite, "Sprite", "Coin05");
    Controls pay(all, prefix + "PayChoicePanel", "PayChoicePanel");
    pay.Add(Kind::Button, {"Btn_ClosePayChoicePanel"}).Indexed(Kind::Button, "Btn_PayClick", 3);
    for (int i = 0; i < 3; ++i)
    {
        const std::string slot = "Btn_PayClick" + std::to_string(i);
        pay.One(Kind::Label, slot + "/PayLabel").One(Kind::Sprite, slot + "/PayIcon", "Icon_Circle");
    }
    Controls(all, prefix + "QuitPanel", "QuitPanel")
        .Add(Kind::Button, {"Btn_ChangeAccount", "Btn_CloseQuit", "Btn_Quit", "Btn_Back"})
        .Add(Kind::Label, {"Label_Quit"})
        .Caption("Btn_ChangeAccount", "切换账号")
        .Caption("Btn_Quit", "退出")
        .Caption("Btn_Back", "返回");
    Controls(all, prefix + "BuyTipsPanel", "BuyTipsPanel")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_Cancle", "Btn_Buy"})
        .Caption("Btn_Cancle", "取消")
        .Caption("Btn_Buy", "购买");
    Controls(all, prefix + "AnonymousPanel", "AnonymousPanel")
        .Add(Kind::Button, {"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset"})
        .One(Kind::Input, "Input_Account", "账号")
        .One(Kind::Input, "Input_Nickname", "昵称")
        .Password("Input_LoginPassword", "密码")
        .Password("Input_ConfirmPassword", "确认密码")
        .Caption("Btn_AnonymousComplete", "完成")
        .Caption("Btn_CloseAnonymous", "关闭")
        .Caption("Btn_Reset", "重填");
    Controls(all, prefix + "TipsPanel", "TipsPanel")
        .Add(Kind::Label, {"Label_Tips"})
        .Add(Kind::Button, {"Btn_TipsSure", "Btn_TipsCancel", "Btn_Yes"})
        .Caption("Btn_TipsSure", "确定")
        .Caption("Btn_TipsCancel", "取消")
        .Caption("Btn_Yes", "确定");
    // The guild's relief fund, its yes/no dialog and its tip box.
    Controls(all, prefix + "ClubDolePanel", "ClubDolePanel")
        .Add(Kind::Button, {"Btn_CloseClubDole", "Btn_Receive", "Btn_Contribution", "Btn_ReceiveAll"})
        .Add(Kind::Label,
             {"Lb_ClubDole", "Lb_Contribution", "Lb_ReceiveDole", "Lb_ReceiveDoleTimes", "Lb_MyPoint"})
        .One(Kind::Label, "Label_Title", "公会救济金")
        .One(Kind::Label, "Label_ClubDole", "救济金")
        .One(Kind::Label, "Label_Contribution", "每次捐入")
        .One(Kind::Label, "Label_ReceiveDole", "每次领取")
        .One(Kind::Label, "Label_ReceiveDoleTimes", "剩余次数")
        .One(Kind::Label, "Label_MyPoint", "我的点数")
        .Caption("Btn_Contribution", "捐入")
        .Caption("Btn_Receive", "领取")
        .Caption("Btn_ReceiveAll", "全部领取");
    Controls(all, prefix + "ReceiveClubPanel", "ReceiveClubPanel")
        .Add(Kind::Button, {"Btn_CloseReceive_Contribution", "Btn_Receive_Contribution"})
        .Add(Kind::Label, {"Lb_Receive_Contribution"})
        .Caption("Btn_Receive_Contribution", "确定")
        .Caption("Btn_CloseReceive_Contribution", "取消");
    Controls(all, prefix + "ClubTipsPanel", "ClubTipsPanel")
        .Add(Kind::Button, {"Btn_CloseClubTips"})
        .Add(Kind::Label, {"Lb_ClubTips"})
        .Caption("Btn_CloseClubTips", "确定");
}

// The strongbox window's panels: what each balance and field is, what each button does.
void AddStrongbox(std::vector<GameControl>& all)
{
    const std::string prefix = "UI/Bank/Skin1/";
    Controls(all, prefix + "Panel_BankDeposit", "Panel_BankDeposit")
        .Add(Kind::Button, {"Input", "AllMoneyBtn", "DrawToggle", "OKBtn", "CloseBtn"})
        .Add(Kind::Label, {"ProtectPoints", "UsedPoints", "PassWord"})
        .One(Kind::Label, "Label_Title", "存入保险箱")
        .One(Kind::Label, "Label_ProtectPoints", "保险箱点数")
        .One(Kind::Label, "Label_UsedPoints", "钱包点数")
        .Caption("Input", "存入点数")
        .Caption("AllMoneyBtn", "全部")
        .Caption("DrawToggle", "取款")
        .Caption("OKBtn", "存入");
    Controls(all, prefix + "Panel_BankDrawMoney", "Panel_BankDrawMoney")
        .Password("InputPassWord", "请输入密码")
        .Add(Kind::Label, {"InputPassWord/Tips", "InputPoints/Num", "ProtectPoints", "UsedPoints"})
        .Add(Kind::Button, {"InputPoints", "HelpTips", "BG", "DepositToggle", "PasteBtn", "PasteBtn2",
                            "AllMoneyBtn", "CloseBtn", "HelpBtn", "ModifyPassWordBtn", "OKBtn"})
        .One(Kind::Toggle, "Checkbox_Rember")
        .Add(Kind::Sprite, {"BG/Background", "HelpTips/Background"})
        .One(Kind::Label, "Label_Title", "从保险箱取出")
        .One(Kind::Label, "Label_ProtectPoints", "保险箱点数")
        .One(Kind::Label, "Label_UsedPoints", "钱包点数")
        .One(Kind::Label, "Label_PassWord", "保险箱密码")
        .One(Kind::Label, "HelpTips/Label",
             "输入保险箱密码和取出点数，点“取出”。\n勾选“记住密码”，关闭后再打开保险箱\n不必再输入密码。点此"
             "处关闭说明。")
        .Caption("InputPoints", "取出点数")
        .Caption("Checkbox_Rember", "记住密码")
        .Caption("PasteBtn", "粘贴")
        .Caption("PasteBtn2", "粘贴")
        .Caption("AllMoneyBtn", "全部")
        .Caption("HelpBtn", "?")
        .Caption("DepositToggle", "存款")
        .Caption("ModifyPassWordBtn", "修改密码")
        .Caption("OKBtn", "取出");
    Controls(all, prefix + "Panel_BankInputNum", "Panel_BankInputNum")
        .One(Kind::Input, "Input", "0")
        .Add(Kind::Button, {"DeleteBtn", "KeyBoard/Sprite", "CloseBtn"})
        .Add(Kind::Label, {"KeyBoard/Sprite/Label"})
        .Add(Kind::Grid, {"KeyBoard"})
        .Caption("DeleteBtn", "删除");
    Controls(all, prefix + "Panel_BankModifyCode", "Panel_BankModifyCode")
        .Password("InputOld", "原密码")
        .Password("InputNew", "新密码")
        .Password("InputNew2", "确认新密码")
        .Add(Kind::Label, {"Tips"})
        .Add(Kind::Button, {"BG", "CloseBtn", "OKBtn"})
        .Add(Kind::Sprite, {"BG/Background"})
        .One(Kind::Label, "Label_Title", "修改保险箱密码")
        .One(Kind::Label, "Label_Rule", "新密码6到16位：字母、数字或!@#$%^&*.~_")
        .Caption("OKBtn", "确定");
    Controls(all, prefix + "Panel_DialogBox", "Panel_DialogBox")
        .Add(Kind::Label,
             {"Label_Title", "Label_Content", "Btn_Cancle/Label", "Btn_Yes/Label", "Btn_OK/Label"})
        .Add(Kind::Button, {"Btn_Cancle", "Btn_Yes", "Btn_OK"});
}

// The dice game's window panels: the room number input, the call panel's counts and faces,
// the stake keypad.
void AddDiceGame(std::vector<GameControl>& all)
{
    const std::string prefix = "UI/Skin1/";
    Controls(all, prefix + "Login/Panel_JoinPrivateRoom", "Panel_JoinPrivateRoom")
        .One(Kind::Input, "Input", "房间号")
        .Add(Kind::Button, {"CloseBtn", "PasteBtn", "EnterBtn"});
    Controls call(all, prefix + "Main/Panel_CallDice", "Panel_CallDice");
    call.Add(Kind::Button, {"CloseBtn", "Up", "Down"}).Add(Kind::Label, {"LabelTitle"});
    for (int count = 1; count <= 5; ++count)
        call.One(Kind::Button, "NumBtn/Count" + std::to_string(count))
            .One(Kind::Label, "NumBtn/Count" + std::to_string(count) + "/Label");
    for (int face = 1; face <= 6; ++face)
        call.One(Kind::Button, "DicePoint/" + std::to_string(face));
    Controls(all, prefix + "Main/Panel_PointSetting", "Panel_PointSetting")
        .Add(Kind::Label, {"PassWord", "AllIn_Label", "KeyBoard/Sprite/Label"})
        .Add(Kind::Button, {"KeyBoard/Sprite", "ClearBtn", "AllInBtn", "CloseBtn"})
        .Add(Kind::Grid, {"KeyBoard"});
    Controls(all, prefix + "Common/Panel_DialogBox", "Panel_DialogBox")
        .Add(Kind::Button, {"Btn_Cancle", "Btn_Yes", "Btn_OK"});
    // The shop's tabs: one of them on, in a group of their own (the hall's shop lives beside it).
    Controls shop(all, prefix + "Common/Panel_PropShop", "Panel_PropShop");
    for (const char* tab : {"Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps"})
        shop.One(Kind::Toggle, tab, "", 33);
}

std::vector<GameControl> MakeControls()
{
    std::vector<GameControl> all;
    AddUpdatePanel(all, "0_Awake");
    AddLogin(all);
    AddHall(all);
    AddMainGame(all);
    AddBonus(all);
    AddStone(all);
    AddFiveSuit(all);
    AddSharedPanels(all);
    AddStrongbox(all);
    AddDiceGame(all);
    return all;
}
} // namespace

const std::vector<GameControl>& GameControls()
{
    static const std::vector<GameControl> controls = MakeControls();
    return controls;
}

bool GameInputMasked(const std::string& scene, const std::string& path)
{
    return std::any_of(GameControls().begin(), GameControls().end(),
                       [&](const GameControl& control)
                       { return control.password && control.scene == scene && control.path == path; });
}

std::string GameControlText(const std::string& scene, const std::string& path)
{
    for (const GameControl& control : GameControls())
        if (control.scene == scene && control.path == path && !control.text.empty())
            return control.text;
    return "-";
}

namespace
{
bool TakesTouches(GameControlKind kind)
{
    return kind == Kind::Button || kind == Kind::Input || kind == Kind::Toggle || kind == Kind::Slider ||
           kind == Kind::PopupList;
}

// The toolkit behaviour a described object of the kind carries (the writer stores its fields).
const char* DescribedBehaviour(GameControlKind kind)
{
    switch (kind)
    {
    case Kind::Input:
        return "UIInput";
    case Kind::Slider:
        return "UISlider";
    case Kind::ProgressBar:
        return "UIProgressBar";
    case Kind::PopupList:
        return "UIPopupList";
    case Kind::Panel:
        return "UIPanel";
    default:
        return nullptr;
    }
}

// The parts a control of the kind needs below it.
std::vector<std::string> PartsOf(const GameControl& control)
{
    switch (control.kind)
    {
    case Kind::Toggle:
        return {kGameToggleCheck};
    case Kind::Input:
    case Kind::PopupList:
        return {kGameControlLabel};
    case Kind::ProgressBar:
        return {kGameBarForeground};
    case Kind::Slider:
        return {kGameBarForeground, control.text};
    default:
        return {};
    }
}

GameObjectDescription* ChildOf(std::vector<GameObjectDescription>& nodes, const std::string& name)
{
    for (GameObjectDescription& node : nodes)
        if (node.name == name)
            return &node;
    nodes.push_back(GameObjectDescription{name, {}, {}});
    return &nodes.back();
}

// The described object at `path` (made, with the objects above it, when missing).
GameObjectDescription& ObjectAt(GameSceneDescription& scene, const std::string& path)
{
    std::vector<GameObjectDescription>* nodes = &scene.roots;
    GameObjectDescription* node = nullptr;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        node = ChildOf(*nodes, path.substr(start, slash - start));
        if (slash == std::string::npos)
            return *node;
        nodes = &node->children;
        start = slash + 1;
    }
}

const GameWidget* WidgetAt(const std::vector<GameWidget>& all, const std::string& scene,
                           const std::string& path)
{
    for (const GameWidget& widget : all)
        if (widget.scene == scene && widget.path == path)
            return &widget;
    return nullptr;
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where the next widget without a place of its own goes inside a parent: left to right, then
// the next line, from the parent's top left.
struct Flow
{
    float width = 560, height = 360;
    float x = 0, y = 0, line = 0;
    bool started = false;
};

GameWidget ControlWidget(const GameControl& control, const std::string& path, int32_t depth)
{
    GameWidget widget{control.scene, path, 0, 0, 0, 0, depth, {255, 255, 255}, "", "", 0};
    auto look = [&](int32_t w, int32_t h, std::initializer_list<unsigned char> rgb, std::string sprite)
    {
        widget.width = w;
        widget.height = h;
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        widget.sprite = std::move(sprite);
    };
    switch (control.kind)
    {
    case Kind::Label:
        widget.width = 150;
        widget.height = 26;
        widget.fontSize = 18;
        widget.text = control.text.empty() ? "-" : control.text;
        break;
    case Kind::Sprite:
        look(32, 32, {255, 255, 255}, control.text.empty() ? "Flat" : control.text);
        break;
    case Kind::Button:
        look(100, 34, {70, 120, 190}, "Rounded");
        break;
    case Kind::Input:
        look(200, 34, {250, 250, 255}, "Bordered");
        break;
    case Kind::Toggle:
        if (control.text.empty())
            look(34, 34, {90, 110, 140}, "Bordered");
        else
            look(40, 40, {255, 255, 255}, control.text);
        break;
    case Kind::Slider:
    case Kind::ProgressBar:
        look(180, 14, {30, 40, 50}, "Flat");
        break;
    case Kind::PopupList:
        look(140, 30, {250, 250, 255}, "Bordered");
        break;
    case Kind::Grid:
    case Kind::Panel:
    case Kind::Caption:
        break;
    }
    return widget;
}
} // namespace

// The list items the row templates carry on their buttons, which the screens fill for each copy.
struct ListItem
{
    const char* scene;
    const char* path;
    const char* behaviour;
};
constexpr ListItem kListItems[] = {
    {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity",
     "Btn_Activity_Bulletin"},
    {"2_Hall", "UI Root/HallPanel/Bulletin Log/Go_Bulletin_Info/Button", "Btn_Activity_Bulletin"},
};

void AddControlObjects(std::vector<GameSceneDescription>& scenes)
{
    for (const ListItem& item : kListItems)
        for (GameSceneDescription& scene : scenes)
            if (scene.name == item.scene)
                ObjectAt(scene, item.path).behaviours.push_back(item.behaviour);
    for (const GameControl& control : GameControls())
        for (GameSceneDescription& scene : scenes)
            if (scene.name == control.scene)
            {
                GameObjectDescription& node = ObjectAt(scene, control.path);
                if (const char* behaviour = DescribedBehaviour(control.kind);
                    behaviour != nullptr && std::find(node.behaviours.begin(), node.behaviours.end(),
                                                      behaviour) == node.behaviours.end())
                    node.behaviours.push_back(behaviour);
                for (const std::string& part : PartsOf(control))
                    ChildOf(node.children, part);
            }
}

namespace
{
// A caption over the middle of its control's widget, one line that shrinks to fit, white over
// the control's colour.
GameWidget CaptionWidget(const GameControl& caption, const GameWidget& control)
{
    GameWidget widget{
        caption.scene, caption.path, 0, 0, 0, 0, control.depth + 2, {255, 255, 255}, "", caption.text, 0};
    widget.width = std::max(24, control.width - 10);
    widget.height = std::max(16, std::min(control.height - 4, 34));
    widget.fontSize = std::clamp(control.height * 11 / 20, 12, 24);
    return widget;
}
} // namespace

void AddControlWidgets(std::vector<GameWidget>& all)
{
    std::map<std::string, Flow> flows;
    for (const GameControl& control : GameControls())
    {
        if (control.kind == Kind::Grid || control.kind == Kind::Panel || control.kind == Kind::Caption)
            continue;
        const GameWidget* own = WidgetAt(all, control.scene, control.path);
        if (own == nullptr)
        {
            const std::string parent = ParentOf(control.path);
            const GameWidget* box = WidgetAt(all, control.scene, parent);
            GameWidget widget = ControlWidget(control, control.path, box != nullptr ? box->depth + 1 : 30);
            Flow& flow = flows[control.scene + "|" + parent];
            if (!flow.started)
            {
                flow.started = true;
                if (box != nullptr && box->width > 0)
                {
                    flow.width = float(box->width);
                    flow.height = float(box->height);
                }
                flow.x = -flow.width / 2 + 8;
                flow.y = flow.height / 2 - 8;
            }
            if (flow.x + float(widget.width) > flow.width / 2 && flow.x > -flow.width / 2 + 8)
            {
                flow.x = -flow.width / 2 + 8;
                flow.y -= flow.line + 8;
                flow.line = 0;
            }
            widget.x = flow.x + float(widget.width) / 2;
            widget.y = flow.y - float(widget.height) / 2;
            flow.x += float(widget.width) + 8;
            flow.line = std::max(flow.line, float(widget.height));
            all.push_back(widget);
            own = &all.back();
        }
        // The parts over the control's widget.
        const GameWidget base = *own;
        for (const std::string& part : PartsOf(control))
        {
            const std::string path = control.path + "/" + part;
            if (WidgetAt(all, control.scene, path) != nullptr)
                continue;
            GameWidget widget{control.scene,   path, 0,  0, base.width, base.height, base.depth + 1,
                              {255, 255, 255}, "",   "", 0};
            const auto captioned = [&]
            {
                const std::string caption = control.path + "/" + kGameControlLabel;
                // A caption placed by hand counts when it sits on the tab, not beside a box.
                if (const GameWidget* drawn = WidgetAt(all, control.scene, caption); drawn != nullptr)
                    return !drawn->text.empty() && drawn->x == 0 && drawn->y == 0;
                return std::any_of(GameControls().begin(), GameControls().end(),
                                   [&](const GameControl& c) {
                                       return c.kind == Kind::Caption && c.scene == control.scene &&
                                              c.path == caption;
                                   });
            };
            if (part == kGameToggleCheck && captioned())
            {
                // A tab with its caption: the one that is on underlined, the caption left clear.
                widget.y = float(4 - base.height / 2);
                widget.width = std::max(12, base.width * 3 / 4);
                widget.height = 4;
                widget.sprite = "Flat";
                widget.rgb[1] = 200;
                widget.rgb[2] = 60;
            }
            else if (part == kGameToggleCheck)
            {
                widget.width = widget.height = std::max(12, std::min(base.width, base.height) * 3 / 5);
                widget.sprite = "Icon_Check";
                widget.rgb[0] = 90;
                widget.rgb[2] = 90;
            }
            else if (part == kGameControlLabel)
            {
                widget.width = std::max(20, base.width - 12);
                widget.height = 26;
                widget.fontSize = 18;
                widget.text = control.kind == Kind::PopupList ? control.text.substr(0, control.text.find('|'))
                                                              : control.text;
                std::fill(widget.rgb, widget.rgb + 3, 40);
            }
            else if (part == kGameBarForeground)
            {
                widget.sprite = "Flat";
                widget.rgb[2] = 60;
                widget.rgb[1] = 200;
                widget.rgb[0] = 250;
            }
            else
            {
                // A slider's thumb at the bar's right end.
                widget.x = float(base.width) / 2;
                widget.width = 20;
                widget.height = std::max(24, base.height + 8);
                widget.sprite = "Rounded";
            }
            all.push_back(widget);
        }
    }
    // The captions, once every control has its widget.
    for (const GameControl& control : GameControls())
    {
        if (control.kind != Kind::Caption || WidgetAt(all, control.scene, control.path) != nullptr)
            continue;
        const GameWidget* owner = WidgetAt(all, control.scene, ParentOf(control.path));
        const GameWidget base =
            owner != nullptr ? *owner : ControlWidget({control.scene, "", Kind::Button, "", 0}, "", 30);
        all.push_back(CaptionWidget(control, base));
    }
}

namespace
{
// Appends `make`(control) for each control that `wanted` picks whose object has no entry in
// `all` yet (an entry of the table's own, with its own values, stays).
template <class Entry, class Wanted, class Make>
void AddMissing(std::vector<Entry>& all, Wanted wanted, Make make)
{
    for (const GameControl& control : GameControls())
        if (wanted(control.kind) &&
            std::none_of(all.begin(), all.end(),
                         [&](const Entry& entry)
                         { return entry.scene == control.scene && entry.path == control.path; }))
            all.push_back(make(control));
}
} // namespace

void AddControlButtons(std::vector<GameObjectAt>& all)
{
    AddMissing(all, TakesTouches, [](const GameControl& c) { return GameObjectAt{c.scene, c.path}; });
}

void AddControlToggles(std::vector<GameToggle>& all)
{
    AddMissing(
        all, [](GameControlKind kind) { return kind == Kind::Toggle; },
        [](const GameControl& c) {
            return GameToggle{c.scene, c.path, c.group, kGameToggleCheck};
        });
}

void AddControlGrids(std::vector<GameGrid>& all)
{
    AddMissing(
        all, [](GameControlKind kind) { return kind == Kind::Grid; },
        [](const GameControl& c) {
            return GameGrid{c.scene, c.path, 480, 34, true};
        });
}
