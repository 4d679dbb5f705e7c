// Playing the guild by hand as its vice president: the guild screen opened twice (its members
// one under the other both times), each tab of the guild view and its request (the upgrade's
// terms and the upgrade refused to one who is not the owner, the relief fund's donation and
// receipt, the tasks, the admission rule left as it was, the applications and a decision, a
// position above the vice's own refused and a lower one set, a member removed), then leaving the
// guild, looking guild 777 up and applying (the application waits for review), and founding a
// guild of one's own; back in the hall.

#include "Classes/App/Tests/PlayMode.h"
#include "Classes/App/Tests/Screenshots.h"

namespace
{
using PlayTesting::PlayModeTest;

const std::string kClub = "UI Root/ClubPanel/";
const std::string kInfo = kClub + "ClubInfoPanel/";

class PlayGuildTest : public PlayModeTest
{
protected:
    // The guild's tip box shows `text`; its button closes it.
    bool TipSaysAndCloses(const std::string& text)
    {
        const bool shown = ShowsText("Lb_ClubTips", text);
        EXPECT_TRUE(shown) << text << ": " << Describe("Lb_ClubTips");
        return shown && Press("Btn_CloseClubTips") && Hidden("Btn_CloseClubTips");
    }
    // The guild's yes/no dialog asks `question`; yes is pressed.
    bool DialogAsksAndYes(const std::string& question)
    {
        const bool asked = ShowsText("Lb_Receive_Contribution", question);
        EXPECT_TRUE(asked) << question << ": " << Describe("Lb_Receive_Contribution");
        return asked && Press("Btn_Receive_Contribution");
    }
    // Presses the copy of the list row `path` that lies `rows` rows below the first one shown, the
    // rows `rowHeight` window pixels apart (the copies share their names).
    bool PressRowBelow(const std::string& path, int rows, int rowHeight) const
    {
        std::string reason;
        const XTesting::WindowPoint at = WhenShown(path, &reason);
        EXPECT_TRUE(at.Found()) << path << ": " << reason;
        if (!at.Found())
            return false;
        Pause();
        return m_X.Xdotool({"mousemove", "--window", m_Window, std::to_string(at.x),
                            std::to_string(at.y + rows * rowHeight), "mousedown", "1", "sleep", "0.2",
                            "mouseup", "1"}) == 0 &&
               Settle("pressed", 2);
    }
    // The member rows as the frame `shot` draws them: the bands of the rows' backgrounds down the
    // list's left edge, one per row unless rows lie on top of one another.
    int MemberRowBands(const std::string& shot) const
    {
        DemoShots::Picture picture;
        if (!Settle(shot) || !DemoShots::ReadPng(ShotPath(shot), picture))
        {
            ADD_FAILURE() << "no screenshot " << shot;
            return 0;
        }
        // The list starts 95 pixels above the middle of the 480-pixel frame, 30 pixels a row;
        // its rows' backgrounds begin 250 pixels left of the middle, over the darker card.
        const int x = picture.width / 2 - 250, top = picture.height / 2 - 95 - 15;
        const DemoShots::Rgb card = picture.At(x, top - 20);
        int bands = 0;
        bool inRow = false;
        for (int y = top - 10; y < top + 30 * 8; ++y)
        {
            const DemoShots::Rgb at = picture.At(x, y);
            const bool row = std::abs(at.r - card.r) + std::abs(at.g - card.g) + std::abs(at.b - card.b) > 24;
            bands += row && !inRow;
            inRow = row;
        }
        return bands;
    }
};

TEST_F(PlayGuildTest, EveryTabAndRequestOfTheGuildIsAnsweredOnTheScreen)
{
    if (!Start() || !LogIn("player", "secret"))
        return;

    // Opened, closed and opened again: both times four members, one under the other.
    for (const char* opening : {"guild-opened", "guild-opened-again"})
    {
        SCOPED_TRACE(opening);
        const size_t from = m_Servers->Size();
        ASSERT_TRUE(Press("UI Root/HallPanel/Btn_Club"));
        ASSERT_TRUE(Received("MainID=1001 ", from));
        ASSERT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubName", "Stars"));
        EXPECT_TRUE(ShowsText(kInfo + "MyClubPanel/Grid", "Cid"));
        EXPECT_EQ(MemberRowBands(opening), 4);
        if (std::string(opening) == "guild-opened")
        {
            ASSERT_TRUE(Press(kInfo + "Btn_CloseClubInfo"));
            ASSERT_TRUE(Hidden("UI Root/ClubPanel"));
        }
    }

    // The upgrade: the next level's terms, then a refusal: the vice is not the owner.
    size_t from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_Upgrade"));
    EXPECT_TRUE(Received("MainID=1005 AssistantID", from));
    EXPECT_TRUE(Received("{\"guildID\":\"777\"}", from));
    EXPECT_TRUE(ShowsText(kClub + "ClubUpgradePanel/Lb_UpgradeCost", "200000"));
    ASSERT_TRUE(Press(kClub + "ClubUpgradePanel/Btn_UpgradeClub"));
    ASSERT_TRUE(DialogAsksAndYes("确定升级吗？"));
    EXPECT_TRUE(Received("MainID=1006 ", from));
    ASSERT_TRUE(TipSaysAndCloses("不是此公会会长"));
    ASSERT_TRUE(Press(kClub + "ClubUpgradePanel/Btn_CloseClubUpgrade"));

    // The relief fund: a donation and a receipt, each confirmed, the fund and the receives left
    // after each.
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_ClubDole"));
    EXPECT_TRUE(Received("MainID=113 ", from));
    EXPECT_TRUE(ShowsText("Lb_ClubDole", "88000/100000"));
    ASSERT_TRUE(Press("Btn_Contribution"));
    ASSERT_TRUE(DialogAsksAndYes("确认捐入1000点数?"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"point\":\"1000\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("捐赠成功"));
    EXPECT_TRUE(ShowsText("Lb_ClubDole", "89000"));
    ASSERT_TRUE(Press("Btn_Receive"));
    ASSERT_TRUE(DialogAsksAndYes("确认领取500救济金?"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"getAll\":\"0\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("领取成功"));
    EXPECT_TRUE(ShowsText("Lb_ReceiveDoleTimes", "9"));
    ASSERT_TRUE(Press("Btn_CloseClubDole"));

    // The tasks: none.
    ASSERT_TRUE(Press(kInfo + "Btn_ClubTask"));
    EXPECT_TRUE(ShowsText(kClub + "ClubTaskPanel", "暂无任务"));
    ASSERT_TRUE(Press(kClub + "ClubTaskPanel/Btn_CloseClubTask"));

    // The admission rule as it stands, sent unchanged: refused, the rights panel stays until closed.
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_Jurisdiction"));
    EXPECT_TRUE(ShowsText(kClub + "JurisdictionPanel/UIP_JurisdictionControl", "需要审核"));
    ASSERT_TRUE(Press(kClub + "JurisdictionPanel/Btn_Setting"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"verifyType\":\"1\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("验证方式没有变化"));
    ASSERT_TRUE(Press(kClub + "JurisdictionPanel/Btn_CloseJurisdictionPanel"));
    EXPECT_TRUE(Hidden(kClub + "JurisdictionPanel"));

    // The applications: Nova's accepted, the list asked for again; back to the members.
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_ApplicantionInfo"));
    EXPECT_TRUE(Received("MainID=1009 ", from));
    EXPECT_TRUE(ShowsText(kInfo + "ClubJoinPanel/Grid", "Nova"));
    ASSERT_TRUE(Press("ClubJoinInfo/Btn_Yes"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"applyID\":\"31\",\"isAgree\":\"1\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("处理成功"));
    EXPECT_TRUE(Hidden("ClubJoinInfo/Btn_Yes"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_ApplicantionInfo"));
    EXPECT_TRUE(Received("MainID=1001 ", from));
    ASSERT_TRUE(ShowsText(kInfo + "Btn_ApplicantionInfo", "入会审核"));
    // Admitted, Nova is a member.
    EXPECT_TRUE(ShowsText(kInfo + "MyClubPanel/Grid", "Nova"));
    EXPECT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubMemberCount", "5/50"));

    // Bob's position: the president's is above the vice's own and refused; 会员, the last row, set
    // (closing its tip closes the positions); then the member removed. The rows share their
    // names: a path from the row finds the first row whose button shows.
    const std::string positions = kClub + "PostionSettingPanel/";
    from = m_Servers->Size();
    ASSERT_TRUE(Press("ClubMemberInfo/Btn_Modify"));
    EXPECT_TRUE(ShowsText(positions + "PostionPanel/Grid", "精英"));
    ASSERT_TRUE(Press("PostionSettingInfo/Tg_PositionSetting"));
    ASSERT_TRUE(Press(positions + "Btn_PostionSetting"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"memberID\":\"2002\",\"position\":\"1\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("权限不足"));
    from = m_Servers->Size();
    ASSERT_TRUE(PressRowBelow("PostionSettingInfo/Tg_PositionSetting", 3, 34));
    ASSERT_TRUE(Press(positions + "Btn_PostionSetting"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\",\"memberID\":\"2002\",\"position\":\"4\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("成功设置职位"));
    EXPECT_TRUE(Hidden(kClub + "PostionSettingPanel"));
    ASSERT_TRUE(Press("ClubMemberInfo/Btn_Modify"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(positions + "Btn_MemberSignOut"));
    EXPECT_TRUE(Received("MainID=1014 ", from));
    ASSERT_TRUE(TipSaysAndCloses("成功踢出成员"));
    EXPECT_TRUE(Received("MainID=1001 ", from));
    // Closing the removal's tip closes the positions of the member who is gone.
    EXPECT_TRUE(Hidden(kClub + "PostionSettingPanel"));
    EXPECT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubMemberCount", "4/50"));

    // Leaving brings up the choice; guild 777 looked up and applied to: the application waits for
    // review, and the choice comes back.
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kInfo + "Btn_ClubSignOut"));
    EXPECT_TRUE(ShowsText(kClub + "SignOutClubPanel", "确定要退出公会吗？"));
    ASSERT_TRUE(Press(kClub + "SignOutClubPanel/Btn_SignOutClub"));
    EXPECT_TRUE(Received("MainID=1008 ", from));
    ASSERT_TRUE(TipSaysAndCloses("成功离开公会"));
    ASSERT_TRUE(ShowsText(kClub + "ClubChoicePanel", "你还没有加入公会"));
    ASSERT_TRUE(Press(kClub + "ClubChoicePanel/Btn_SearchClub"));
    ASSERT_TRUE(TypeInto(kClub + "SearchClubPanel/Input_ClubID", "777"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kClub + "SearchClubPanel/Btn_Search"));
    EXPECT_TRUE(Received("MainID=1003 ", from));
    EXPECT_TRUE(ShowsText(kClub + "SearchClubPanel/Lb_ClubName", "Stars"));
    ASSERT_TRUE(Press(kClub + "SearchClubPanel/Btn_JoinClub"));
    EXPECT_TRUE(Received("{\"guildID\":\"777\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("已发送申请,等待会长审核"));
    ASSERT_TRUE(ShowsText(kClub + "ClubChoicePanel", "你还没有加入公会"));

    // A guild founded: its president sees it.
    ASSERT_TRUE(Press(kClub + "ClubChoicePanel/Btn_CreatClub"));
    EXPECT_TRUE(ShowsText(kClub + "CreatClubPanel/Lb_CreatClubCost", "100000点数"));
    ASSERT_TRUE(TypeInto(kClub + "CreatClubPanel/Input_ClubName", "Comets"));
    from = m_Servers->Size();
    ASSERT_TRUE(Press(kClub + "CreatClubPanel/Btn_CreatMyClub"));
    EXPECT_TRUE(Received("{\"guildName\":\"Comets\"}", from));
    ASSERT_TRUE(TipSaysAndCloses("恭喜您！创建公会成功！"));
    EXPECT_TRUE(Received("MainID=1001 ", from));
    EXPECT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubName", "Comets"));
    EXPECT_TRUE(ShowsText(kInfo + "MyClubPanel/Grid", "会长"));
    // A new guild of its own: its founder its only member, at the first level.
    EXPECT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubMemberCount", "1/50"));
    EXPECT_TRUE(ShowsText(kInfo + "Label/Lb_MyClubLevel", "1"));

    ASSERT_TRUE(Press(kInfo + "Btn_CloseClubInfo"));
    EXPECT_TRUE(Hidden("UI Root/ClubPanel"));
    EXPECT_TRUE(InTheHall());
    ExpectEveryRequestAnswered();
}
} // namespace
