// The hall's guild screen in the game data: the children of its row templates and of the
// applications button, and the screen's widgets (panel backgrounds, the guild's labels and their
// names, the lists' column heads, the rows' labels and buttons, the inputs); the relief fund, its
// yes/no dialog and the guild's tip box, shared by every scene.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

bool PanelOverLists(const std::string& scene, const std::string& panel)
{
    // The five-suit game's tips open over its ranklists.
    if (scene == "6_VURU")
        return panel == "TipsPanel";
    // The main game's ranklist opens over the loudspeaker's strip, whose lines draw in a panel of
    // their own: the ranklist covers them as it covers the strip.
    if (scene == "3_TAVO")
        return panel == "RanklistPanel";
    if (scene != "2_Hall")
        return false;
    for (const char* over : {"SignInPanel", "VIPPanel", "SettingPanel", "HelpPanel", "BindingPanel",
                             "ClubPanel", "ClubUpgradePanel", "ClubTaskPanel", "SignOutClubPanel",
                             "JurisdictionPanel", "PostionSettingPanel"})
        if (panel == over)
            return true;
    return false;
}

std::vector<GameObjectDescription> ClubControlChildren(const std::string& control)
{
    static const std::vector<std::pair<const char*, std::vector<const char*>>> children = {
        {"Btn_ApplicantionInfo", {"Lb_ApplicantionInfo", "Go_ApplyNum"}},
        {"ClubMemberInfo",
         {"Bg", "Lb_ID", "Lb_NickName", "Lb_Position", "Lb_Donated", "Lb_Received", "Lb_Modify",
          "Btn_Modify"}},
        {"ClubJoinInfo", {"Bg", "Lb_ID", "Lb_NickName", "Lb_Time", "Lb_Tips", "Btn_Yes", "Btn_No"}},
        {"Go_UpgradeInfo", {"Lb_UpgradeName", "Lb_UpgradeNum", "Lb_Times", "Lb_EachGetPoint"}},
        {"JurisdictionInfo", {"Lb_Position", "Lb_Times", "Lb_EachGet"}},
        {"PostionSettingInfo", {"Lb_Position", "Lb_Num", "Lb_Times", "Tg_PositionSetting"}},
    };
    std::vector<GameObjectDescription> nodes;
    for (const auto& [name, names] : children)
        if (control == name)
            for (const char* child : names)
                nodes.push_back(GameObjectDescription{child, {}, {}});
    // The count of waiting applications is a badge with its number.
    for (GameObjectDescription& node : nodes)
        if (node.name == "Go_ApplyNum")
            node.children.push_back(GameObjectDescription{"Label", {}, {}});
    return nodes;
}

const std::vector<GameObjectAt>& GameRowTemplates()
{
    // The guild's member and application rows, the video panel's entries, the hall's activity
    // row and bulletin; the bulletin table, which the hall shows (and so lays out) once filled;
    // the activity's highlight marks, which a highlighted activity shows; the stone arena list
    // row's gestures and "VS", shown once an arena was challenged; the dice keypad's key.
    static const std::vector<GameObjectAt> templates = []
    {
        std::vector<GameObjectAt> all = {
            {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo"},
            {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubJoinInfo"},
            {"2_Hall", "UI Root/ClubPanel/ClubUpgradePanel/Go_UpgradeInfo"},
            {"2_Hall", "UI Root/ClubPanel/JurisdictionPanel/JurisdictionInfo"},
            {"2_Hall", "UI Root/ClubPanel/PostionSettingPanel/PostionSettingInfo"},
            {"3_TAVO", "UI Root/VedioPanel/Vedio/PublicVedio/Tg_PublicVedioInfo"},
            {"3_TAVO", "UI Root/VedioPanel/Vedio/MyVedio/Tg_MyVedioInfo"},
            {"5_Stone",
             "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_Challenge1"},
            {"5_Stone",
             "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_Challenge2"},
            {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_VS"},
            {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Activity_Info"},
            {"2_Hall", "UI Root/HallPanel/Bulletin Log/Go_Bulletin_Info"},
            {"2_Hall", "UI Root/HallPanel/Bulletin Log/BulletinPanel/Table"},
            {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot"},
            {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot2"}};
        // The strongbox keypad's key, which the keypad copies twelve times; the draw panel's help
        // text and the inline errors of the password fields, which show when asked for.
        all.push_back({"UI/Bank/Skin1/Panel_BankInputNum", "Panel_BankInputNum/KeyBoard/Sprite"});
        all.push_back({"UI/Bank/Skin1/Panel_BankDrawMoney", "Panel_BankDrawMoney/HelpTips"});
        all.push_back({"UI/Bank/Skin1/Panel_BankDrawMoney", "Panel_BankDrawMoney/InputPassWord/Tips"});
        all.push_back({"UI/Bank/Skin1/Panel_BankModifyCode", "Panel_BankModifyCode/Tips"});
        // The props row's tip, which the main game shows while it plays by itself; the quit
        // dialog's account change, which no handler serves (written hidden, not to offer a dead
        // button).
        all.push_back({"GlobalPanelPrefabs/PropsPanel", "PropsPanel/BuyPropsInfo/Label_Tips"});
        all.push_back({"GlobalPanelPrefabs/QuitPanel", "QuitPanel/Btn_ChangeAccount"});
        // The login scene's update panel only ever carries the external logins' failures: no
        // update is offered there, and one confirm closes it.
        for (const char* button : {"Btn_Update", "Btn_Update2", "Btn_Close2"})
            all.push_back({"1_Login", std::string("UI Root/UpdatePanel/") + button});
        // The five-suit game's ranklist rows.
        for (const char* row : {"RanklistInfo0", "RanklistInfo1", "RanklistInfo2"})
            all.push_back({"6_VURU", std::string("UI Root/RanklingPanel/") + row});
        AddDiceGameRowTemplates(all);
        return all;
    }();
    return templates;
}

namespace
{
void AddGuildSharedPanelWidgets(std::vector<GameWidget>& all)
{
    // The shared panels draw over any scene, from depth 100 (the dialog and the tips over the
    // relief fund): a card, the texts (the controls' own, "-" for the ones the game fills), the
    // buttons.
    auto panel = [&](const char* name)
    { return GameWidgetAdder(all, std::string("GlobalPanelPrefabs/") + name, name); };
    auto text = [&](GameWidgetAdder& adder, const char* name, const std::string& path, float x, float y,
                    int32_t w, int32_t size, int32_t depth)
    {
        const std::string shown =
            GameControlText(std::string("GlobalPanelPrefabs/") + name, std::string(name) + path);
        adder.Label(path, x, y, w, shown.c_str(), size, depth);
    };

    GameWidgetAdder dole = panel("ClubDolePanel");
    dole.Sprite("", 0, 0, 420, 300, 100, {45, 60, 90}, "Rounded");
    text(dole, "ClubDolePanel", "/Label_Title", 0, 120, 300, 22, 101);
    dole.Sprite("/Btn_CloseClubDole", 190, 130, 24, 24, 102, {240, 240, 240}, "Icon_Cross");
    const char* const rows[][2] = {{"/Label_ClubDole", "/Lb_ClubDole"},
                                   {"/Label_Contribution", "/Lb_Contribution"},
                                   {"/Label_ReceiveDole", "/Lb_ReceiveDole"},
                                   {"/Label_ReceiveDoleTimes", "/Lb_ReceiveDoleTimes"},
                                   {"/Label_MyPoint", "/Lb_MyPoint"}};
    for (int i = 0; i < 5; ++i)
    {
        text(dole, "ClubDolePanel", rows[i][0], -100, 75.0f - 30.0f * float(i), 120, 18, 101);
        text(dole, "ClubDolePanel", rows[i][1], 70, 75.0f - 30.0f * float(i), 180, 18, 101);
    }
    dole.Sprite("/Btn_Contribution", -130, -105, 110, 40, 101, {60, 190, 90}, "Rounded");
    dole.Sprite("/Btn_Receive", 0, -105, 110, 40, 101, {70, 130, 220}, "Rounded");
    dole.Sprite("/Btn_ReceiveAll", 130, -105, 110, 40, 101, {230, 140, 40}, "Rounded");

    // The question takes up to three lines. The dialog and the tip box cover the relief fund's
    // buttons, which they are opened from.
    GameWidgetAdder dialog = panel("ReceiveClubPanel");
    dialog.Sprite("", 0, 0, 420, 300, 110, {50, 60, 90}, "Rounded");
    text(dialog, "ReceiveClubPanel", "/Lb_Receive_Contribution", 0, 30, 390, 18, 111);
    all.back().height = 110;
    dialog.Sprite("/Btn_Receive_Contribution", -80, -70, 120, 40, 111, {60, 190, 90}, "Rounded");
    dialog.Sprite("/Btn_CloseReceive_Contribution", 80, -70, 120, 40, 111, {170, 80, 70}, "Rounded");

    GameWidgetAdder tips = panel("ClubTipsPanel");
    tips.Sprite("", 0, 0, 420, 300, 120, {50, 60, 90}, "Rounded");
    text(tips, "ClubTipsPanel", "/Lb_ClubTips", 0, 30, 380, 20, 121);
    all.back().height = 70;
    tips.Sprite("/Btn_CloseClubTips", 0, -60, 120, 40, 121, {60, 170, 90}, "Rounded");
}
} // namespace

void AddGuildWidgets(std::vector<GameWidget>& all)
{
    const std::string club = "UI Root/ClubPanel/";
    // The panels that open over the choice or the guild view draw above it: ten depths up.
    auto above = [](const std::string& path)
    {
        for (const char* panel : {"CreatClubPanel", "SearchClubPanel", "ClubUpgradePanel", "ClubTaskPanel",
                                  "SignOutClubPanel", "JurisdictionPanel", "PostionSettingPanel"})
            if (path.rfind(panel, 0) == 0)
                return 10;
        return 0;
    };
    auto sprite = [&](const std::string& path, float x, float y, int32_t w, int32_t h, int32_t depth,
                      std::initializer_list<unsigned char> rgb, const char* name)
    {
        GameWidget widget{"2_Hall", club + path, x, y, w, h, depth + above(path), {}, name, "", 0};
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        all.push_back(widget);
    };
    // A label: "-" takes the control's own text (the labels the game fills keep "-").
    auto label = [&](const std::string& path, float x, float y, int32_t w, const char* text, int32_t size)
    {
        const std::string shown = std::string(text) == "-" ? GameControlText("2_Hall", club + path) : text;
        all.push_back(
            {"2_Hall", club + path, x, y, w, size + 8, 62 + above(path), {255, 255, 255}, "", shown, size});
    };
    // Where an object without a widget of its own sits (a list, a line of column heads).
    auto place = [&](const std::string& path, float x, float y) {
        all.push_back({"2_Hall", club + path, x, y, 0, 0, 0, {}, "", "", 0});
    };
    // A sub-panel's close cross in its top right corner, its title along its top.
    auto closing = [&](const std::string& panel, const char* button) {
        sprite(panel + "/" + button, 260, 170, 24, 24, 63, {240, 240, 240}, "Icon_Cross");
    };
    auto title = [&](const std::string& panel) { label(panel + "/Label_Title", 0, 160, 400, "-", 22); };
    // A button of a sub-panel (its caption comes from the controls).
    auto button = [&](const std::string& path, float x, float y, int32_t w, int32_t h,
                      std::initializer_list<unsigned char> rgb)
    { sprite(path, x, y, w, h, 61, rgb, "Rounded"); };

    // The choice and the guild view fill the screen, over the hall and its buttons, and so does
    // the founding, which takes the choice's place; every other sub-panel is a dark card in the
    // middle of them.
    for (const char* panel : {"ClubChoicePanel", "ClubInfoPanel", "CreatClubPanel"})
        sprite(panel, 0, 0, 640, 480, 60, {40, 50, 80}, "Flat");
    for (const char* panel : {"SearchClubPanel", "ClubUpgradePanel", "ClubTaskPanel", "SignOutClubPanel",
                              "JurisdictionPanel", "PostionSettingPanel"})
        sprite(panel, 0, 0, 560, 380, 60, {40, 50, 80}, "Rounded");

    // Outside any guild: found one or look one up.
    title("ClubChoicePanel");
    closing("ClubChoicePanel", "Btn_CloseClubChoice");
    button("ClubChoicePanel/Btn_CreatClub", -100, 0, 160, 56, {60, 190, 90});
    button("ClubChoicePanel/Btn_SearchClub", 100, 0, 160, 56, {70, 130, 220});

    // Founding: the costs, the name, the confirm.
    title("CreatClubPanel");
    closing("CreatClubPanel", "Btn_CloseCreatClub");
    label("CreatClubPanel/Label_Cost", -120, 60, 120, "-", 18);
    label("CreatClubPanel/Lb_CreatClubCost", 60, 60, 200, "-", 18);
    label("CreatClubPanel/Label_Level", -120, 30, 120, "-", 18);
    label("CreatClubPanel/Lb_CreatClubLevel", 60, 30, 200, "-", 18);
    sprite("CreatClubPanel/Input_ClubName", 0, -20, 260, 40, 61, {250, 250, 255}, "Bordered");
    button("CreatClubPanel/Btn_CreatMyClub", 0, -100, 160, 48, {60, 190, 90});

    // Looking up by id: the id and its search, the guild found, the application.
    title("SearchClubPanel");
    closing("SearchClubPanel", "Btn_CloseSearchClub");
    sprite("SearchClubPanel/Input_ClubID", -60, 40, 260, 40, 61, {250, 250, 255}, "Bordered");
    button("SearchClubPanel/Btn_Search", 150, 40, 100, 40, {70, 130, 220});
    label("SearchClubPanel/Lb_ClubName", -60, -10, 260, "-", 20);
    button("SearchClubPanel/Btn_JoinClub", 0, -100, 160, 48, {60, 190, 90});

    // The guild's data along the top, the list's column heads and rows below, the buttons
    // along the bottom.
    const std::string info = "ClubInfoPanel/";
    label(info + "Label/Lb_MyClubName", -190, 162, 160, "-", 22);
    label(info + "Label_ClubID", -95, 162, 40, "-", 16);
    label(info + "Label/Lb_MyClubID", -50, 162, 60, "-", 18);
    label(info + "Label_MemberCount", 15, 162, 50, "-", 16);
    label(info + "Label/Lb_MyClubMemberCount", 70, 162, 70, "-", 18);
    label(info + "Label_Level", 140, 162, 50, "-", 16);
    label(info + "Label/Lb_MyClubLevel", 185, 162, 40, "-", 18);
    closing("ClubInfoPanel", "Btn_CloseClubInfo");
    place(info + "Go_ClubListInfo", 0, 125);
    place(info + "Go_ClubJoinMsg", 0, 125);
    place(info + "MyClubPanel", 0, 95);
    place(info + "ClubJoinPanel", 0, 95);
    // A list's columns: each row label over its head's, a long nickname in two lines of the row's
    // height.
    struct Column
    {
        const char* row;
        const char* head;
        float x;
        int32_t w;
    };
    auto columns =
        [&](const std::string& rowTemplate, const std::string& heads, std::initializer_list<Column> list)
    {
        for (const Column& column : list)
        {
            label(info + rowTemplate + column.row, column.x, 0, column.w, "-", 16);
            if (std::string(column.row) == "Lb_NickName")
                all.back().height = 28;
            label(info + heads + column.head, column.x, 0, column.w, "-", 16);
        }
    };
    // A member: the id, the nickname, the position, and the donated and received points (fifteen
    // digits each), all left of the change button.
    columns("ClubMemberInfo/", "Go_ClubListInfo/",
            {{"Lb_ID", "Label_ID", -232, 50},
             {"Lb_NickName", "Label_NickName", -137, 130},
             {"Lb_Position", "Label_Position", -38, 60},
             {"Lb_Donated", "Label_Donated", 50, 104},
             {"Lb_Received", "Label_Received", 156, 100}});
    // The change button inside the row's right end.
    label(info + "ClubMemberInfo/Lb_Modify", 232, 0, 40, "-", 16);
    sprite(info + "ClubMemberInfo/Bg", 0, 0, 520, 28, 61, {60, 70, 100}, "Flat");
    sprite(info + "ClubMemberInfo/Btn_Modify", 232, 0, 50, 24, 62, {90, 140, 210}, "Rounded");
    // An application: its id, the applicant, the time, and the yes and no (or the outcome).
    columns("ClubJoinInfo/", "Go_ClubJoinMsg/",
            {{"Lb_ID", "Label_ID", -225, 50},
             {"Lb_NickName", "Label_NickName", -138, 118},
             {"Lb_Time", "Label_Time", 5, 160},
             {"Lb_Tips", "Label_State", 165, 90}});
    sprite(info + "ClubJoinInfo/Bg", 0, 0, 520, 28, 61, {60, 70, 100}, "Flat");
    sprite(info + "ClubJoinInfo/Btn_Yes", 165, 0, 50, 24, 62, {60, 190, 90}, "Rounded");
    sprite(info + "ClubJoinInfo/Btn_No", 225, 0, 50, 24, 62, {200, 70, 70}, "Rounded");
    label(info + "Btn_ApplicantionInfo/Lb_ApplicantionInfo", 0, 0, 80, "入会审核", 18);
    // The count on the button's top right corner, its rim short of the next button (leaving the guild).
    sprite(info + "Btn_ApplicantionInfo/Go_ApplyNum", 36, 16, 22, 22, 63, {220, 60, 60}, "Icon_Circle");
    all.push_back({"2_Hall",
                   club + info + "Btn_ApplicantionInfo/Go_ApplyNum/Label",
                   0,
                   0,
                   20,
                   20,
                   64,
                   {255, 255, 255},
                   "",
                   "0",
                   14});
    const char* const buttons[] = {"Btn_Upgrade",      "Btn_ClubDole",         "Btn_ClubTask",
                                   "Btn_Jurisdiction", "Btn_ApplicantionInfo", "Btn_ClubSignOut"};
    for (int i = 0; i < 6; ++i)
        sprite(info + buttons[i], -225.0f + 90.0f * float(i), -160, 84, 36, 61, {70, 100, 90}, "Bordered");

    // The upgrade: the next level's terms, the positions' terms under their heads, the upgrade.
    const std::string upgrade = "ClubUpgradePanel/";
    title("ClubUpgradePanel");
    closing("ClubUpgradePanel", "Btn_CloseClubUpgrade");
    const char* const terms[][2] = {{"Label_NextLevel", "Lb_NextLevel"},
                                    {"Label_ClubNum", "Lb_ClubNum"},
                                    {"Label_UpgradeCost", "Lb_UpgradeCost"},
                                    {"Label_MyScore", "Lb_MyScore"}};
    for (int i = 0; i < 4; ++i)
    {
        label(upgrade + terms[i][0], -110, 120.0f - 28.0f * float(i), 120, "-", 18);
        label(upgrade + terms[i][1], 60, 120.0f - 28.0f * float(i), 200, "-", 18);
    }
    const char* const term[][2] = {{"Lb_UpgradeName", "Label_UpgradeName"},
                                   {"Lb_UpgradeNum", "Label_UpgradeNum"},
                                   {"Lb_Times", "Label_Times"},
                                   {"Lb_EachGetPoint", "Label_EachGetPoint"}};
    for (int i = 0; i < 4; ++i)
    {
        label(upgrade + "Go_UpgradeInfo/" + term[i][0], -180.0f + 120.0f * float(i), 0, 110, "-", 16);
        label(upgrade + term[i][1], -180.0f + 120.0f * float(i), 0, 110, "-", 16);
    }
    place(upgrade + "Go_UpgradeInfoList", 0, -90);
    button(upgrade + "Btn_UpgradeClub", 0, -160, 140, 40, {60, 190, 90});

    // The task panel: no tasks.
    title("ClubTaskPanel");
    closing("ClubTaskPanel", "Btn_CloseClubTask");
    label("ClubTaskPanel/Label_Empty", 0, 0, 300, "-", 20);

    // Leaving: the question, leave or stay.
    label("SignOutClubPanel/Label_Title", 0, 40, 400, "-", 22);
    button("SignOutClubPanel/Btn_SignOutClub", -90, -60, 140, 44, {200, 70, 70});
    button("SignOutClubPanel/Btn_CloseSignOut", 90, -60, 140, 44, {70, 130, 220});

    // The rights: the admission rule and its save, the positions' receives.
    title("JurisdictionPanel");
    closing("JurisdictionPanel", "Btn_CloseJurisdictionPanel");
    label("JurisdictionPanel/Label_Verify", -130, 110, 100, "-", 18);
    sprite("JurisdictionPanel/UIP_JurisdictionControl", 20, 110, 160, 34, 61, {250, 250, 255}, "Bordered");
    button("JurisdictionPanel/Btn_Setting", 170, 110, 90, 36, {60, 190, 90});
    label("JurisdictionPanel/Label_EachGet", 160, 70, 150, "-", 16);
    place("JurisdictionPanel/JurisdictionInfoPanel", 0, 40);
    // A position's name with "每月可领救济金次数:" before its receives, then the points a receive.
    label("JurisdictionPanel/JurisdictionInfo/Lb_Position", -120, 0, 260, "-", 16);
    label("JurisdictionPanel/JurisdictionInfo/Lb_Times", 40, 0, 60, "-", 16);
    label("JurisdictionPanel/JurisdictionInfo/Lb_EachGet", 160, 0, 150, "-", 16);

    // The positions: their holders and receives under their heads, the choice, set or remove.
    title("PostionSettingPanel");
    closing("PostionSettingPanel", "Btn_ClosePostionSetting");
    const char* const position[][2] = {
        {"Lb_Position", "Label_Position"}, {"Lb_Num", "Label_Num"}, {"Lb_Times", "Label_Times"}};
    for (int i = 0; i < 3; ++i)
    {
        label("PostionSettingPanel/PostionSettingInfo/" + std::string(position[i][0]),
              -160.0f + 120.0f * float(i), 0, 110, "-", 16);
        label("PostionSettingPanel/" + std::string(position[i][1]), -160.0f + 120.0f * float(i), 120, 110,
              "-", 16);
    }
    // The choice: a box that says so, its check mark left of it while chosen.
    sprite("PostionSettingPanel/PostionSettingInfo/Tg_PositionSetting", 200, 0, 64, 26, 62, {90, 110, 140},
           "Bordered");
    sprite("PostionSettingPanel/PostionSettingInfo/Tg_PositionSetting/Check", -46, 0, 20, 20, 63,
           {120, 220, 120}, "Icon_Check");
    place("PostionSettingPanel/PostionPanel", 0, 90);
    button("PostionSettingPanel/Btn_PostionSetting", -90, -150, 150, 44, {60, 190, 90});
    button("PostionSettingPanel/Btn_MemberSignOut", 90, -150, 150, 44, {200, 70, 70});

    AddGuildSharedPanelWidgets(all);
}
