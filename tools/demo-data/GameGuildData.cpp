// The hall's guild screen in the game data: the children of its row templates and of the
// applications button, and the screen's widgets (panel backgrounds, the guild's labels, the
// rows' labels and buttons, the inputs).

#include "tools/demo-data/GameScenes.h"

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
        // The strongbox keypad's key, which the keypad copies twelve times.
        all.push_back({"UI/Bank/Skin1/Panel_BankInputNum", "Panel_BankInputNum/KeyBoard/Sprite"});
        AddDiceGameRowTemplates(all);
        return all;
    }();
    return templates;
}

void AddGuildWidgets(std::vector<GameWidget>& all)
{
    const std::string club = "UI Root/ClubPanel/";
    auto sprite = [&](const std::string& path, float x, float y, int32_t w, int32_t h, int32_t depth,
                      std::initializer_list<unsigned char> rgb, const char* name)
    {
        GameWidget widget{"2_Hall", club + path, x, y, w, h, depth, {}, name, "", 0};
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        all.push_back(widget);
    };
    auto label = [&](const std::string& path, float x, float y, int32_t w, const char* text, int32_t size) {
        all.push_back({"2_Hall", club + path, x, y, w, size + 8, 62, {255, 255, 255}, "", text, size});
    };

    // Every sub-panel a dark card in the middle of the hall, above the hall's own widgets.
    for (const char* panel :
         {"ClubChoicePanel", "CreatClubPanel", "SearchClubPanel", "ClubInfoPanel", "ClubUpgradePanel",
          "ClubTaskPanel", "SignOutClubPanel", "JurisdictionPanel", "PostionSettingPanel"})
        sprite(panel, 0, 0, 560, 380, 60, {40, 50, 80}, "Rounded");

    // The guild's data along the top, the member rows below, the buttons along the bottom.
    const std::string info = "ClubInfoPanel/";
    label(info + "Label/Lb_MyClubName", -180, 160, 160, "-", 22);
    label(info + "Label/Lb_MyClubID", -20, 160, 120, "-", 18);
    label(info + "Label/Lb_MyClubMemberCount", 100, 160, 100, "-", 18);
    label(info + "Label/Lb_MyClubLevel", 200, 160, 80, "-", 18);
    sprite(info + "Btn_CloseClubInfo", 260, 170, 24, 24, 61, {240, 240, 240}, "Icon_Cross");
    const char* const member[] = {"Lb_ID", "Lb_NickName", "Lb_Position", "Lb_Donated", "Lb_Received"};
    for (int i = 0; i < 5; ++i)
        label(info + "ClubMemberInfo/" + member[i], -220.0f + 100.0f * float(i), 0, 90, "-", 16);
    sprite(info + "ClubMemberInfo/Bg", 0, 0, 520, 28, 61, {60, 70, 100}, "Flat");
    sprite(info + "ClubMemberInfo/Btn_Modify", 240, 0, 28, 24, 62, {90, 140, 210}, "Rounded");
    const char* const application[] = {"Lb_ID", "Lb_NickName", "Lb_Time", "Lb_Tips"};
    for (int i = 0; i < 4; ++i)
        label(info + "ClubJoinInfo/" + application[i], -200.0f + 110.0f * float(i), 0, 100, "-", 16);
    sprite(info + "ClubJoinInfo/Btn_Yes", 200, 0, 40, 24, 62, {60, 190, 90}, "Rounded");
    sprite(info + "ClubJoinInfo/Btn_No", 250, 0, 40, 24, 62, {200, 70, 70}, "Rounded");
    label(info + "Btn_ApplicantionInfo/Lb_ApplicantionInfo", 0, 0, 100, "入会审核", 18);
    label(info + "Btn_ApplicantionInfo/Go_ApplyNum/Label", 40, 16, 30, "0", 14);
    const char* const buttons[] = {"Btn_Upgrade",      "Btn_ClubDole",         "Btn_ClubTask",
                                   "Btn_Jurisdiction", "Btn_ApplicantionInfo", "Btn_ClubSignOut"};
    for (int i = 0; i < 6; ++i)
        sprite(info + buttons[i], -225.0f + 90.0f * float(i), -160, 84, 36, 61, {70, 100, 90}, "Bordered");

    // Founding and looking up: the costs, the inputs and the found guild's name.
    label("CreatClubPanel/Lb_CreatClubCost", 0, 60, 240, "-", 18);
    label("CreatClubPanel/Lb_CreatClubLevel", 0, 30, 240, "-", 18);
    sprite("CreatClubPanel/Input_ClubName", 0, -20, 260, 40, 61, {250, 250, 255}, "Bordered");
    sprite("SearchClubPanel/Input_ClubID", 0, 40, 260, 40, 61, {250, 250, 255}, "Bordered");
    label("SearchClubPanel/Lb_ClubName", 0, -10, 240, "-", 18);

    // The upgrade's terms and their rows.
    const std::string upgrade = "ClubUpgradePanel/";
    const char* const terms[] = {"Lb_NextLevel", "Lb_ClubNum", "Lb_UpgradeCost", "Lb_MyScore"};
    for (int i = 0; i < 4; ++i)
        label(upgrade + terms[i], 0, 140.0f - 30.0f * float(i), 200, "-", 18);
    const char* const term[] = {"Lb_UpgradeName", "Lb_UpgradeNum", "Lb_Times", "Lb_EachGetPoint"};
    for (int i = 0; i < 4; ++i)
        label(upgrade + "Go_UpgradeInfo/" + term[i], -180.0f + 120.0f * float(i), 0, 110, "-", 16);

    // The rights' and the positions' rows.
    const char* const right[] = {"Lb_Position", "Lb_Times", "Lb_EachGet"};
    for (int i = 0; i < 3; ++i)
        label("JurisdictionPanel/JurisdictionInfo/" + std::string(right[i]), -160.0f + 160.0f * float(i), 0,
              150, "-", 16);
    const char* const position[] = {"Lb_Position", "Lb_Num", "Lb_Times"};
    for (int i = 0; i < 3; ++i)
        label("PostionSettingPanel/PostionSettingInfo/" + std::string(position[i]),
              -160.0f + 120.0f * float(i), 0, 110, "-", 16);
    sprite("PostionSettingPanel/PostionSettingInfo/Tg_PositionSetting", 200, 0, 24, 24, 62, {120, 220, 120},
           "Icon_Check");
}
