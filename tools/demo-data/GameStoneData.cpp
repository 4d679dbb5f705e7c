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

// The panels' words beside the widgets the game fills (drawn only; nothing looks them up):
// paths below "UI Root", place, width and text.
struct StoneText
{
    const char* path;
    float x, y;
    int32_t width;
    const char* text;
};
const StoneText kStoneTexts[] = {
    {"StonePanel/Panel_Arena/Arena_Challenge0/Text_Name", -220, 140, 100, "擂台名称"},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Text_Password", -220, 95, 100, "擂台密码"},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Text_Gesture", -220, 48, 100, "暗藏手势"},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Text_Count", -220, 0, 100, "擂台点数"},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Text_AddCount", 50, 0, 50, "加注"},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Text_ArenaCount1", -150, 28, 160, "最低擂台点数："},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Text_ArenaCount2", -150, 0, 160, "须保留点数："},
    {"StonePanel/Panel_Arena/Arena_Challenge0/Sprite/Text_ArenaCount3", -150, -28, 160, "胜方手续费："},
    {"StonePanel/Panel_Arena/Arena_Challenge1/Text_Created", 0, 40, 300, "擂台创建成功！"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_PageOf", 35, -200, 16, "/"},
    // The list's column heads over the rows.
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_HeadName", -215, 154, 100, "擂台"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_HeadUser", -118, 154, 98, "擂主"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_HeadGestures", -25, 154, 90, "手势"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_HeadCount", 55, 154, 80, "擂台点数"},
    {"StonePanel/Panel_Challenge/Arena_Challenge2/Text_HeadChallenger", 160, 154, 120, "挑战者"},
    {"StonePanel/Panel_Challenge/Arena_Challenge3/Text_Password", 0, 60, 300, "此擂台有密码，请输入密码"},
    {"StonePanel/Panel_Challenge/Arena_Challenge4/Text_Name", -120, 130, 90, "擂台"},
    {"StonePanel/Panel_Challenge/Arena_Challenge4/Text_User", -120, 100, 90, "擂主"},
    {"StonePanel/Panel_Challenge/Arena_Challenge4/Text_Count", -120, 70, 90, "擂台点数"},
    {"StonePanel/Panel_Challenge/Arena_Challenge4/Text_Time", -120, 40, 90, "时间"},
    {"StonePanel/Panel_Challenge/Arena_Challenge4/Text_Gesture", -120, -10, 90, "出招"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_Title", 0, 160, 300, "我的擂台"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_HeadName", -215, 130, 100, "擂台"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_HeadCount", -130, 130, 80, "擂台点数"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_HeadGestures", -37, 130, 90, "手势"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_HeadChallenger", 90, 130, 170, "挑战者"},
    {"StonePanel/Panel_Challenge/Arena_Challenge7/Text_HeadTime", 200, 130, 60, "时间"},
};
// The result panels' words (their number at the '%').
const StoneText kStoneResultTexts[] = {
    {"Text_Name%", -150, 150, 90, "擂台"},
    {"Text_Count%", -150, 120, 90, "擂台点数"},
    {"Text_Time%", -150, 90, 90, "时间"},
    {"Text_Vs%", 0, 20, 40, "VS"},
};

// The result panel's widget `name`, its panel's number at the '%'.
std::string StoneResultPath(const std::string& panel, std::string name)
{
    name.replace(name.find('%'), 1, panel);
    return "StonePanel/Panel_Challenge/Arena_Challenge" + panel + "/" + name;
}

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
    for (const StoneText& text : kStoneTexts)
        InsertStonePath(ui, text.path);
    for (const std::string panel : {"5", "6"})
        for (const StoneText& text : kStoneResultTexts)
            InsertStonePath(ui, StoneResultPath(panel, text.path));
    // The loudspeaker's lines run in a panel that clips them to their band.
    for (GameObjectDescription& node : ui)
        if (node.name == "LoudSpeakerPanel")
            node.behaviours.push_back("UIPanel");
    scene.roots = {GameObjectDescription{"UI Root", {"UIRoot", "UIPanel"}, std::move(ui)},
                   GameObjectDescription{"StoneController", {kStoneOwner}, {}}};
    scene.lookups.push_back(GameLookup{kStoneOwner, GameLookupScope::Root, "", "UI Root", ""});
    scene.lookups.push_back(GameLookup{kStoneOwner, GameLookupScope::Behaviour, "", "", kStoneOwner});
    return scene;
}

namespace
{
// A gesture to choose (0 stone, 1 scissors, 2 paper): its picture, and the check mark of the
// chosen one in the picture's top right corner, where it leaves the gesture in sight.
void GestureChoice(GameWidgetAdder& ui, const std::string& path, float x, float y, int gesture)
{
    const char* const pictures[] = {"st_01", "jd_01", "b_01"};
    ui.Sprite(path, x, y, 44, 44, 5, {255, 255, 255}, pictures[gesture]);
    ui.Sprite(path + "/Check", 18, 16, 18, 18, 6, {90, 255, 90}, "Icon_Check");
}
} // namespace

void AddStoneWidgets(std::vector<GameWidget>& all)
{
    const std::string root = "UI Root/StonePanel";
    const std::string list = root + "/Panel_Challenge/Arena_Challenge2";
    GameWidgetAdder ui(all, "5_Stone", "");

    ui.Sprite(root, 0, 0, 640, 480, 0, {50, 40, 70}, "Flat");
    // The three tabs and the close button in a row under the loudspeaker's band (below), which
    // would hide their captions while a message runs.
    ui.Sprite(root + "/Toggle_Arena", -200, 192, 150, 34, 2, {200, 120, 60}, "Rounded");
    ui.Sprite(root + "/Toggle_Challenge", 0, 192, 150, 34, 2, {90, 140, 210}, "Rounded");
    ui.Sprite(root + "/Toggle_MyArena", 200, 192, 150, 34, 2, {120, 180, 90}, "Rounded");
    ui.Sprite(root + "/Btn_CloseStone", 298, 192, 24, 24, 3, {240, 240, 240}, "Icon_Cross");
    // The list's row template (drawn once per copy: name, owner, the owner's and the
    // challenger's gestures either side of "VS" once challenged, stake, challenger, the password
    // mark in words), its challenge button and the page bar.
    const std::string row = list + "/ArenaInfoItem";
    ui.Sprite(row, 0, 116, 528, 36, 5, {70, 60, 100}, "Bordered");
    // A long name or nickname takes two lines inside the row's frame.
    ui.Label(row + "/Label_ArenaName2", -215, 0, 100, "擂台", 16);
    all.back().height = 30;
    ui.Label(row + "/Label_ArenaUser2", -118, 0, 98, "擂主", 16);
    all.back().height = 30;
    ui.Sprite(row + "/Sprite_Challenge1", -53, 0, 30, 30, 6, {255, 255, 255}, "st_01");
    ui.Label(row + "/Sprite_VS", -25, 0, 26, "VS", 14);
    ui.Sprite(row + "/Sprite_Challenge2", 3, 0, 30, 30, 6, {255, 255, 255}, "st_02");
    ui.Label(row + "/Label_ArenaCount2", 55, 0, 80, "0", 16);
    // Two whole lines at its own size: the challenger's nickname, or the notice of an arena that
    // ran out unchallenged, which a shorter label shrinks until its last character stands alone.
    ui.Label(row + "/Label_ChallengeUser2", 160, 0, 120, "无人挑战", 16);
    all.back().height = 32;
    ui.Label(row + "/Sprite_IsHavePassword", 240, 0, 36, "密码", 14);
    // The challenge button stands at x 296 beside its row: narrow enough to end inside the
    // screen's right edge (320), clear of the row.
    ui.Sprite(list + "/Btn_Challenge", 296, 118, 42, 30, 6, {230, 150, 40}, "Rounded");
    // The page buttons blue, as the help panels' are: a muted colour read as the greyed look
    // of a page button that cannot turn.
    ui.Sprite(list + "/Btn_FirstPage", -110, -200, 60, 30, 4, {70, 130, 220}, "Rounded");
    ui.Sprite(list + "/Btn_PageUp", -40, -200, 60, 30, 4, {70, 130, 220}, "Rounded");
    ui.Label(list + "/Label_CurrentPage", 15, -200, 30, "1", 18);
    ui.Label(list + "/Label_Pages", 55, -200, 30, "1", 18);
    ui.Sprite(list + "/Btn_PageDown", 110, -200, 60, 30, 4, {70, 130, 220}, "Rounded");
    ui.Sprite(list + "/Btn_EndPage", 180, -200, 60, 30, 4, {70, 130, 220}, "Rounded");
    ui.Sprite(list + "/Btn_RefreshList", 260, -200, 60, 30, 4, {60, 170, 90}, "Rounded");
    ui.Sprite(root + "/Btn_MyBank", -280, -205, 64, 34, 3, {210, 170, 60}, "Rounded");
    ui.Sprite(root + "/Btn_ClubDole", -208, -205, 64, 34, 3, {120, 170, 220}, "Rounded");
    // The loudspeaker's band along the screen's top edge and the ticker's label template (each
    // text runs in a copy, which the game moves at a height of 200 in its panel: the panel stands
    // 26 higher, so that the text runs inside the band).
    ui.Sprite(root + "/Sprite_LoudSpeakerBg", 0, 226, 640, 28, 8, {20, 20, 30}, "Flat");
    all.push_back({"5_Stone", "UI Root/LoudSpeakerPanel", 0, 26, 0, 0, 0, {}, "", "", 0});
    ui.LoudSpeakerLine("UI Root/LoudSpeakerPanel/Label_LoudSpeaker", 200, 200, 400, 18, 40);

    // The create panel: name, password (with its strength beside it), the hidden gesture, the
    // stake with its three steps, the hall's settings in a box, and the create button. The fields
    // and the first gesture start at one left edge, right of the names' column.
    const std::string create = root + "/Panel_Arena/Arena_Challenge0";
    ui.Sprite(create + "/Input_ArenaName", 0, 140, 240, 34, 5, {250, 250, 255}, "Bordered");
    ui.Sprite(create + "/Input_ArenaPassword", 0, 95, 240, 34, 5, {250, 250, 255}, "Bordered");
    ui.Label(create + "/Label_PasswordTips", 205, 95, 160, "需加密请填写密码", 16, 6);
    const char* const gestures[] = {"Toggle_Arena_Stone", "Toggle_Arena_Scissor", "Toggle_Arena_Paper"};
    for (int i = 0; i < 3; ++i)
        GestureChoice(ui, create + "/" + gestures[i], -98.0f + 60.0f * float(i), 48, i);
    ui.Sprite(create + "/Input_Count", -50, 0, 140, 34, 5, {250, 250, 255}, "Bordered");
    for (int i = 0; i < 3; ++i)
    {
        const std::string step = create + "/Btn_Count" + std::to_string(i);
        ui.Sprite(step, 120.0f + 66.0f * float(i), 0, 58, 34, 5, {90, 140, 210}, "Rounded");
        ui.Label(step + "/Label", 0, 0, 54, "+", 18, 7);
    }
    ui.Sprite(create + "/Sprite", 0, -75, 520, 96, 4, {60, 50, 90}, "Bordered");
    for (int i = 1; i <= 3; ++i)
        ui.Label(create + "/Sprite/Label_ArenaCount" + std::to_string(i), 80, 56.0f - 28.0f * float(i), 300,
                 "-", 16, 6);
    ui.Sprite(create + "/Btn_ArenaSure", 0, -160, 180, 44, 5, {220, 130, 50}, "Rounded");
    // The arena made: back to the list.
    ui.Sprite(root + "/Panel_Arena/Arena_Challenge1/Btn_MyArena", 0, -40, 200, 44, 5, {90, 140, 210},
              "Rounded");
    // The password prompt. Its two buttons stand as every question's of the game do: the answer
    // on the left, the way back on the right.
    const std::string prompt = root + "/Panel_Challenge/Arena_Challenge3";
    ui.Sprite(prompt, 0, 20, 380, 200, 4, {60, 50, 90}, "Rounded");
    ui.Sprite(prompt + "/Input_ArenaPassword", 0, -10, 240, 34, 5, {250, 250, 255}, "Bordered");
    ui.Sprite(prompt + "/Btn_Cancel_ArenaPassword", 80, -65, 120, 40, 5, {120, 120, 140}, "Rounded");
    ui.Sprite(prompt + "/Btn_Sure_ArenaPassword", -80, -65, 120, 40, 5, {220, 130, 50}, "Rounded");
    // The challenge: the arena's name, owner, stake and time, the gesture, go and cancel (the way
    // back on the right, as in the prompt).
    const std::string duel = root + "/Panel_Challenge/Arena_Challenge4";
    const char* const arena[] = {"Label_ArenaName4", "Label_ArenaUser4", "Label_ArenaCount4",
                                 "Label_ArenaTime4"};
    for (int i = 0; i < 4; ++i)
        ui.Label(duel + "/" + arena[i], 40, 130.0f - 30.0f * float(i), 200, "-", 18, 6);
    const char* const answers[] = {"Toggle_Challenge_Stone", "Toggle_Challenge_Scissor",
                                   "Toggle_Challenge_Paper"};
    for (int i = 0; i < 3; ++i)
        GestureChoice(ui, duel + "/" + answers[i], -20.0f + 60.0f * float(i), -10, i);
    ui.Sprite(duel + "/Btn_CancelChallenge", 80, -90, 120, 40, 5, {120, 120, 140}, "Rounded");
    ui.Sprite(duel + "/Btn_ChallengeSure", -80, -90, 120, 40, 5, {220, 130, 50}, "Rounded");
    // The two result panels: the arena, owner and challenger with their gestures, the outcome,
    // the points won or lost and the fee, and back.
    for (const std::string panel : {"5", "6"})
    {
        const std::string result = root + "/Panel_Challenge/Arena_Challenge" + panel;
        ui.Label(result + "/Label_ArenaName" + panel, 0, 150, 200, "-", 18, 6);
        ui.Label(result + "/Label_ArenaCount" + panel, 0, 120, 200, "-", 18, 6);
        ui.Label(result + "/Label_ArenaTime" + panel, 0, 90, 200, "-", 18, 6);
        // The two nicknames above their gestures, a long one in two lines.
        ui.Label(result + "/Label_ArenaUser" + panel, -120, 62, 160, "-", 18, 6);
        all.back().height = 30;
        ui.Label(result + "/Label_ChallengeUser" + panel, 120, 62, 160, "-", 18, 6);
        all.back().height = 30;
        ui.Sprite(result + "/Sprite_ArenaGesture" + panel, -120, 20, 50, 50, 6, {255, 255, 255}, "st_01");
        ui.Sprite(result + "/Sprite_ChallengeGesture" + panel, 120, 20, 50, 50, 6, {255, 255, 255}, "st_01");
        const std::string outcome = result + "/Sprite_ChallengeResult" + panel;
        const char* const outcomes[][2] = {
            {"_Lost", "挑战失败"}, {"_Win", "挑战成功"}, {"_Draw", "平局"}, {"_Timeout", "擂台已过期"}};
        for (const auto& [end, text] : outcomes)
            ui.Label(outcome + end, 0, -35, 200, text, 26, 6);
        ui.Label(result + "/Label_ChallengeResult" + panel, 0, -70, 200, "-", 22, 6);
        ui.Label(result + "/Label_Fee" + panel, 0, -100, 320, "-", 16, 6);
        ui.Sprite(result + "/Btn_Back" + panel, 0, -150, 140, 40, 5, {90, 140, 210}, "Rounded");
    }
    // The player's own arenas: rows in the grid, a copy each of the row template.
    const std::string mine = root + "/Panel_Challenge/Arena_Challenge7";
    ui.Sprite(mine + "/Props", 0, 98, 0, 0, 0, {255, 255, 255}, "");
    const std::string own = mine + "/MyArenaInfoItem";
    ui.Sprite(own, 0, 0, 540, 32, 5, {70, 60, 100}, "Bordered");
    ui.Label(own + "/Label_ArenaName", -215, 0, 100, "擂台", 16, 6);
    all.back().height = 28;
    ui.Label(own + "/Label_ArenaCount", -130, 0, 80, "0", 16, 6);
    ui.Sprite(own + "/Sprite_Challenge1", -65, 0, 30, 30, 6, {255, 255, 255}, "st_01");
    // An arena nobody has challenged yet keeps the template's empty ring for the challenger.
    ui.Sprite(own + "/Sprite_Challenge2", -9, 0, 30, 30, 6, {255, 255, 255}, "Icon_Ring");
    ui.Label(own + "/Label_ChallengeUser", 90, 0, 170, "无人挑战", 16, 6);
    all.back().height = 28;
    ui.Label(own + "/Label_ArenaTime", 200, 0, 60, "-", 16, 6);
    ui.Label(own + "/Sprite_IsHavePassword", 248, 0, 36, "密码", 14, 6);

    // The panels' words.
    for (const StoneText& text : kStoneTexts)
        ui.Label("UI Root/" + std::string(text.path), text.x, text.y, text.width, text.text, 18, 6);
    for (const std::string panel : {"5", "6"})
        for (const StoneText& text : kStoneResultTexts)
            ui.Label("UI Root/" + StoneResultPath(panel, text.path), text.x, text.y, text.width, text.text,
                     18, 6);

    // The tip box over everything, its message above it and its confirm button.
    ui.Sprite("UI Root/TipsPanel", 0, 0, 360, 160, 100, {40, 50, 80}, "Rounded");
    // Room for the tips of two lines (the level's, the VIP's, the points to keep) at their size.
    ui.Block("UI Root/TipsPanel/Label_Tips", 0, 20, 320, 76, "提示", 20, 102);
    ui.Sprite("UI Root/TipsPanel/Btn_TipsSure", 0, -50, 120, 40, 101, {220, 130, 50}, "Rounded");
}

void AddStoneButtons(std::vector<GameObjectAt>& all)
{
    all.push_back({"5_Stone", "UI Root/StonePanel/Btn_CloseStone"});
}
