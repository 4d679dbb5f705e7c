// The stone arena scene "5_Stone" as its controller finds it: the arena screens below
// "StonePanel" (the create and created panels under "Panel_Arena", the list, password,
// challenge, result and own-arena panels under "Panel_Challenge"), the tip box, and the
// widgets drawn on them.

#include "tools/demo-data/GameScenes.h"

namespace
{
const char kStoneOwner[] = "StoneController_Phone";

// Every object the controller finds, as paths below "UI Root".
std::vector<std::string> StonePaths()
{
    const std::string arena = "StonePanel/Panel_Arena/Arena_Challenge";
    const std::string list = "StonePanel/Panel_Challenge/Arena_Challenge";
    std::vector<std::string> paths = {"StonePanel/Toggle_Arena",
                                      "StonePanel/Toggle_Challenge",
                                      "StonePanel/Toggle_MyArena",
                                      "StonePanel/Btn_CloseStone",
                                      "TipsPanel/Label_Tips",
                                      "TipsPanel/Btn_TipsSure",
                                      "StonePanel/Btn_MyBank",
                                      "StonePanel/Btn_ClubDole",
                                      "StonePanel/Sprite_LoudSpeakerBg",
                                      "LoudSpeakerPanel/Label_LoudSpeaker/Sprite"};
    for (const char* name : {"Input_ArenaName", "Input_ArenaPassword", "Label_PasswordTips", "Input_Count",
                             "Toggle_Arena_Stone", "Toggle_Arena_Scissor", "Toggle_Arena_Paper", "Btn_Count0",
                             "Btn_Count1", "Btn_Count2", "Btn_ArenaSure"})
        paths.push_back(arena + "0/" + name);
    paths.push_back(arena + "1/Btn_MyArena");
    for (const char* name :
         {"ArenaInfoItem/Label_ArenaName2", "ArenaInfoItem/Label_ArenaUser2",
          "ArenaInfoItem/Label_ArenaCount2", "ArenaInfoItem/Label_ChallengeUser2",
          "ArenaInfoItem/Sprite_IsHavePassword", "ArenaInfoItem/Sprite_VS", "ArenaInfoItem/Sprite_Challenge1",
          "ArenaInfoItem/Sprite_Challenge2", "Btn_Challenge", "Btn_EndPage", "Btn_FirstPage", "Btn_PageDown",
          "Btn_PageUp", "Btn_RefreshList", "Label_Pages", "Label_CurrentPage"})
        paths.push_back(list + "2/" + name);
    for (const char* name : {"Input_ArenaPassword", "Btn_Cancel_ArenaPassword", "Btn_Sure_ArenaPassword"})
        paths.push_back(list + "3/" + name);
    for (const char* name : {"Label_ArenaName4", "Label_ArenaUser4", "Label_ArenaCount4", "Label_ArenaTime4",
                             "Toggle_Challenge_Stone", "Toggle_Challenge_Scissor", "Toggle_Challenge_Paper",
                             "Btn_CancelChallenge", "Btn_ChallengeSure"})
        paths.push_back(list + "4/" + name);
    for (const std::string panel : {"5", "6"})
        for (const char* name : {"Label_ArenaName", "Label_ArenaUser", "Label_ArenaCount", "Label_ArenaTime",
                                 "Label_ChallengeUser", "Label_ChallengeResult", "Label_Fee",
                                 "Sprite_ChallengeResult%_Lost", "Sprite_ChallengeResult%_Win",
                                 "Sprite_ChallengeResult%_Draw", "Sprite_ChallengeResult%_Timeout",
                                 "Sprite_ArenaGesture", "Sprite_ChallengeGesture", "Btn_Back"})
        {
            // The panel's number ends each name, or stands at the '%'.
            std::string widget = name;
            const size_t mark = widget.find('%');
            if (mark == std::string::npos)
                widget += panel;
            else
                widget.replace(mark, 1, panel);
            paths.push_back(list + panel + "/" + widget);
        }
    for (const char* name : {"MyArenaInfoItem/Label_ArenaName", "MyArenaInfoItem/Label_ArenaCount",
                             "MyArenaInfoItem/Label_ChallengeUser", "MyArenaInfoItem/Label_ArenaTime",
                             "MyArenaInfoItem/Sprite_IsHavePassword", "MyArenaInfoItem/Sprite_Challenge1",
                             "MyArenaInfoItem/Sprite_Challenge2", "Props/Grid"})
        paths.push_back(list + "7/" + name);
    return paths;
}

// The captions of the tabs and buttons (a "Label" child of each, which the controller does not
// look up), paths below "UI Root".
struct StoneCaption
{
    const char* button;
    const char* text;
};
const StoneCaption kStoneCaptions[] = {
    {"StonePanel/Toggle_Arena", "创建擂台"},
    {"StonePanel/Toggle_Challenge", "挑战擂台"},
    {"StonePanel/Toggle_MyArena", "我的擂台"},
    {"StonePanel/Btn_MyBank", "银行"},
    {"StonePanel/Btn_ClubDole", "救济"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_Challenge", "挑战"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_FirstPage", "首页"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_PageUp", "上页"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_PageDown", "下页"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_EndPage", "尾页"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Btn_RefreshList", "刷新"},
};

// `path` added to `nodes`, each name once among its siblings.
void InsertStonePath(std::vector<GameObjectDescription>& nodes, const std::string& path)
{
    const size_t slash = path.find('/');
    const std::string name = path.substr(0, slash);
    GameObjectDescription* node = nullptr;
    for (GameObjectDescription& sibling : nodes)
        if (sibling.name == name)
            node = &sibling;
    if (node == nullptr)
    {
        nodes.push_back(GameObjectDescription{name, {}, {}});
        node = &nodes.back();
    }
    if (slash != std::string::npos)
        InsertStonePath(node->children, path.substr(slash + 1));
}

// The look-ups of each name along `path` below "UI Root", as the controller walks them.
void LookUpStone(std::vector<GameLookup>& lookups, const std::string& path)
{
    std::string parent = "UI Root";
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash - start);
        lookups.push_back(GameLookup{kStoneOwner, GameLookupScope::Child, parent, name, ""});
        if (slash == std::string::npos)
            return;
        parent += "/" + name;
        start = slash + 1;
    }
}
} // namespace

GameSceneDescription StoneScene()
{
    GameSceneDescription scene;
    scene.name = "5_Stone";
    // The UI camera draws the screens.
    std::vector<GameObjectDescription> ui = {GameObjectDescription{"Camera", {"UICamera"}, {}}};
    for (const std::string& path : StonePaths())
    {
        InsertStonePath(ui, path);
        LookUpStone(scene.lookups, path);
    }
    for (const StoneCaption& caption : kStoneCaptions)
        InsertStonePath(ui, std::string(caption.button) + "/Label");
    scene.roots = {GameObjectDescription{"UI Root", {"UIRoot", "UIPanel"}, std::move(ui)},
                   GameObjectDescription{"StoneController", {kStoneOwner}, {}}};
    scene.lookups.push_back(GameLookup{kStoneOwner, GameLookupScope::Root, "", "UI Root", ""});
    scene.lookups.push_back(GameLookup{kStoneOwner, GameLookupScope::Behaviour, "", "", kStoneOwner});
    return scene;
}

void AddStoneWidgets(std::vector<GameWidget>& all)
{
    const std::string root = "UI Root/StonePanel";
    const std::string list = root + "/Panel_Challenge/Arena_Challenge2";
    GameWidgetAdder ui(all, "5_Stone", "");

    ui.Sprite(root, 0, 0, 640, 480, 0, {50, 40, 70}, "Flat");
    ui.Sprite(root + "/Toggle_Arena", -200, 200, 150, 40, 2, {200, 120, 60}, "Rounded");
    ui.Sprite(root + "/Toggle_Challenge", 0, 200, 150, 40, 2, {90, 140, 210}, "Rounded");
    ui.Sprite(root + "/Toggle_MyArena", 200, 200, 150, 40, 2, {120, 180, 90}, "Rounded");
    ui.Sprite(root + "/Btn_CloseStone", 290, 210, 28, 28, 3, {240, 240, 240}, "Icon_Cross");
    // The list's row template (drawn once per copy: name, owner, the owner's and the
    // challenger's gestures either side of "VS" once challenged, stake, challenger, the password
    // mark), its challenge button and the page bar.
    const std::string row = list + "/ArenaInfoItem";
    ui.Sprite(row, 0, 116, 540, 36, 5, {70, 60, 100}, "Bordered");
    ui.Label(row + "/Label_ArenaName2", -215, 0, 100, "擂台", 16);
    ui.Label(row + "/Label_ArenaUser2", -130, 0, 90, "擂主", 16);
    ui.Sprite(row + "/Sprite_Challenge1", -65, 0, 30, 30, 6, {255, 255, 255}, "st_01");
    ui.Label(row + "/Sprite_VS", -37, 0, 26, "VS", 14);
    ui.Sprite(row + "/Sprite_Challenge2", -9, 0, 30, 30, 6, {255, 255, 255}, "st_02");
    ui.Label(row + "/Label_ArenaCount2", 55, 0, 80, "0", 16);
    ui.Label(row + "/Label_ChallengeUser2", 160, 0, 120, "无人挑战", 16);
    ui.Sprite(row + "/Sprite_IsHavePassword", 236, 0, 16, 16, 6, {250, 210, 80}, "Icon_Ring");
    ui.Sprite(list + "/Btn_Challenge", 296, 118, 48, 30, 6, {230, 150, 40}, "Rounded");
    ui.Sprite(list + "/Btn_FirstPage", -180, -200, 60, 30, 4, {90, 100, 120}, "Rounded");
    ui.Sprite(list + "/Btn_PageUp", -100, -200, 60, 30, 4, {90, 100, 120}, "Rounded");
    ui.Label(list + "/Label_CurrentPage", -20, -200, 40, "1", 18);
    ui.Label(list + "/Label_Pages", 20, -200, 40, "1", 18);
    ui.Sprite(list + "/Btn_PageDown", 100, -200, 60, 30, 4, {90, 100, 120}, "Rounded");
    ui.Sprite(list + "/Btn_EndPage", 180, -200, 60, 30, 4, {90, 100, 120}, "Rounded");
    ui.Sprite(list + "/Btn_RefreshList", 260, -200, 60, 30, 4, {60, 170, 90}, "Rounded");
    ui.Sprite(root + "/Btn_MyBank", -290, -210, 40, 40, 3, {210, 170, 60}, "Rounded");
    ui.Sprite(root + "/Btn_ClubDole", -240, -210, 40, 40, 3, {120, 170, 220}, "Rounded");
    // The loudspeaker's band and the ticker's label template (each text runs in a copy).
    for (const StoneCaption& caption : kStoneCaptions)
        ui.Label("UI Root/" + std::string(caption.button) + "/Label", 0, 0, 100, caption.text, 16, 9);
    ui.Sprite(root + "/Sprite_LoudSpeakerBg", 0, 200, 640, 30, 8, {20, 20, 30}, "Flat");
    ui.Label("UI Root/LoudSpeakerPanel/Label_LoudSpeaker", 200, 200, 400, "喇叭", 18, 40);
    ui.Sprite("UI Root/TipsPanel", 0, 0, 360, 160, 100, {40, 50, 80}, "Rounded");
    ui.Label("UI Root/TipsPanel/Label_Tips", 0, 20, 320, "提示", 20);
}

void AddStoneButtons(std::vector<GameObjectAt>& all)
{
    all.push_back({"5_Stone", "UI Root/StonePanel/Btn_CloseStone"});
}
