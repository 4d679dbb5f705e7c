// The dice scene "DiceGame": the entry window "Win_Login" (the player's points, create, join
// by room number, back to the hall, the created room's number panel), the room window
// "Win_Main" (stake, total, both players' blocks with their names, bids, dice and cups, the
// buttons of a round, the call panel, the stake keypad and the turn countdown), the scene's
// dialog and the controller's object, with their widgets.

#include "tools/demo-data/GameScenes.h"

#include <algorithm>

namespace
{
constexpr const char* kDiceController = "DiceGame.DiceGameController";

const std::vector<std::string>& DiceLoginPaths()
{
    static const std::vector<std::string> paths = {"Label_Title",
                                                   "Label_LoginPoints",
                                                   "Btn_CreateRoom/Label",
                                                   "Panel_JoinPrivateRoom/Input_RoomNum/Label",
                                                   "Panel_JoinPrivateRoom/Tips",
                                                   "Panel_JoinPrivateRoom/Btn_EnterRoom/Label",
                                                   "Panel_JoinPrivateRoom/PasteBtn/Label",
                                                   "Btn_Back/Label",
                                                   "HelpBtn/Label",
                                                   "AddBtn/Label",
                                                   "Panel_RoomPassWord/Label_RoomNum",
                                                   "Panel_RoomPassWord/Btn_OK/Label",
                                                   "Panel_RoomPassWord/Btn_Close/Label"};
    return paths;
}

// The described object at `path` below `root`, or null.
GameObjectDescription* DiceNode(GameObjectDescription& root, const std::string& path)
{
    GameObjectDescription* node = &root;
    size_t start = 0;
    while (node != nullptr && start < path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        auto child = std::find_if(node->children.begin(), node->children.end(),
                                  [&name](const GameObjectDescription& c) { return c.name == name; });
        node = child != node->children.end() ? &*child : nullptr;
        start = end + 1;
    }
    return node;
}

// A player's block: name and usable points, the bid ("Piont"), five dice, the cup.
void AddDicePlayerPaths(std::vector<std::string>& paths, const std::string& block)
{
    for (const char* part : {"/Name/Label", "/Name/Point", "/Piont/Label", "/Piont/Sprite", "/Dice"})
        paths.push_back(block + part);
    for (int die = 1; die <= 5; ++die)
        paths.push_back(block + "/Result/Die" + std::to_string(die));
}

const std::vector<std::string>& DiceMainPaths()
{
    static const std::vector<std::string> paths = []
    {
        std::vector<std::string> all = {"InputRoomPoints/Label",
                                        "InputAllPoints/Label",
                                        "AllIn_Label",
                                        "ReadyBtn/Label",
                                        "AutoBtn/Label",
                                        "OpenBtn/Label",
                                        "NotOpenBtn/Label",
                                        "ModifyRoomBtn/Label",
                                        "BackBtn/Label",
                                        "RoomNum/RoomCode",
                                        "RoomNum/BtnRoomNum/Label",
                                        "IsReadyBtn",
                                        "Win/Label",
                                        "Lost/Label",
                                        "CallDiceBtn/Label",
                                        "CallDicePiont/Label",
                                        "CallDicePiont/Sprite",
                                        "CallDicePiont/CloseFirstDiceBtn/Label",
                                        "Btn_MyBank/Label",
                                        "Btn_ClubDole/Label",
                                        "AddBtn/Label",
                                        "HelpBtn/Label",
                                        "Panel_CallDice/LabelTitle",
                                        "Panel_CallDice/CloseBtn/Label",
                                        "Panel_CallDice/Up/Label",
                                        "Panel_CallDice/Down/Label",
                                        "Panel_PointSetting/PassWord",
                                        "Panel_PointSetting/AllIn_Label",
                                        "Panel_PointSetting/ClearBtn/Label",
                                        "Panel_PointSetting/AllInBtn/Label",
                                        "Panel_PointSetting/CloseBtn/Label",
                                        "Panel_TimeTips/Anchor/Ratio",
                                        "Panel_TimeTips/Anchor/Label"};
        AddDicePlayerPaths(all, "Owner");
        AddDicePlayerPaths(all, "Opponent");
        for (int count = 1; count <= 5; ++count)
            all.push_back("Panel_CallDice/NumBtn/Count" + std::to_string(count) + "/Label");
        for (int face = 1; face <= 6; ++face)
            all.push_back("Panel_CallDice/DicePoint/" + std::to_string(face) + "/Label");
        for (int key = 1; key <= 12; ++key)
            all.push_back("Panel_PointSetting/KeyBoard/" + std::to_string(key) + "/Label");
        return all;
    }();
    return paths;
}

// The room window's widgets: a blue table, the stake and total at the top, the local player's
// block at the bottom left and the other's at the top right, the round's buttons, and the
// call panel, keypad and countdown over it.
void AddDiceRoomWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder ui(all, "DiceGame", "UI Root/Win_Main");
    ui.Sprite("", 0, 0, 960, 720, 1, {20, 70, 100}, "Flat");
    const auto button = [&ui](const std::string& path, float x, float y, int32_t w, const char* text,
                              std::initializer_list<unsigned char> rgb, int32_t depth)
    {
        ui.Sprite("/" + path, x, y, w, 44, depth, rgb, "Rounded");
        ui.Label("/" + path + "/Label", 0, 0, w - 10, text, 20, depth + 1);
    };
    ui.Sprite("/InputRoomPoints", -230, 310, 180, 40, 2, {10, 40, 60}, "Bordered");
    ui.Label("/InputRoomPoints/Label", 0, 0, 170, "0", 24, 3);
    ui.Label("/AllIn_Label", -230, 275, 80, "全押", 18, 3);
    ui.Sprite("/InputAllPoints", 60, 310, 180, 40, 2, {10, 40, 60}, "Bordered");
    ui.Label("/InputAllPoints/Label", 0, 0, 170, "-", 24, 3);
    button("ModifyRoomBtn", -95, 310, 70, "修改", {230, 140, 40}, 2);
    button("BackBtn", -410, 310, 90, "返回", {90, 90, 100}, 2);
    ui.Sprite("/RoomNum", 280, 310, 170, 40, 2, {10, 40, 60}, "Bordered");
    ui.Label("/RoomNum/RoomCode", 0, 0, 160, "-", 22, 3);
    button("RoomNum/BtnRoomNum", 0, -40, 100, "复制", {70, 130, 220}, 3);
    const struct
    {
        const char* block;
        float x, y;
    } blocks[] = {{"/Owner", -260, -100}, {"/Opponent", 120, 150}};
    for (const auto& block : blocks)
    {
        const std::string at = block.block;
        ui.Sprite(at, block.x, block.y, 300, 170, 2, {16, 56, 80}, "Bordered");
        ui.Sprite(at + "/Name", 0, -60, 280, 36, 3, {10, 40, 60}, "Flat");
        ui.Label(at + "/Name/Label", -60, 0, 150, "-", 20, 4);
        ui.Label(at + "/Name/Point", 80, 0, 110, "0", 20, 4);
        ui.Sprite(at + "/Piont", 0, 55, 140, 40, 3, {255, 230, 150}, "Rounded");
        ui.Label(at + "/Piont/Label", -25, 0, 80, "-", 20, 4);
        ui.Sprite(at + "/Piont/Sprite", 40, 0, 30, 30, 4, {255, 255, 255}, "DiceNum_1");
        // Five dice left of the cup (the dealt faces replace these).
        ui.Sprite(at + "/Result", -35, 0, 220, 50, 3, {16, 56, 80}, "Flat");
        for (int die = 1; die <= 5; ++die)
            ui.Sprite(at + "/Result/Die" + std::to_string(die), -88.0f + 44.0f * float(die - 1), 0, 40, 40, 4,
                      {255, 255, 255}, ("DiceNum_" + std::to_string(die)).c_str());
        ui.Sprite(at + "/Dice", 110, 0, 60, 66, 5, {255, 255, 255},
                  at == "/Owner" ? "dice_self_01" : "dice_opponent_01");
    }
    ui.Label("/IsReadyBtn", -160, 150, 120, "准备", 24, 6);
    button("ReadyBtn", 0, 0, 160, "准备", {60, 170, 90}, 6);
    // The open and not-open answers under the local player's block, clear of the middle where
    // the counted dice gather.
    button("OpenBtn", -330, -240, 140, "开", {220, 70, 60}, 6);
    button("NotOpenBtn", -180, -240, 140, "不开", {90, 90, 100}, 6);
    button("AutoBtn", 350, -310, 170, "自动游戏", {70, 130, 220}, 6);
    button("CallDiceBtn", 150, -310, 150, "起手叫骰", {230, 140, 40}, 6);
    ui.Sprite("/CallDicePiont", 150, -262, 150, 40, 6, {255, 230, 150}, "Rounded");
    ui.Label("/CallDicePiont/Label", -45, 0, 40, "-", 20, 7);
    ui.Sprite("/CallDicePiont/Sprite", 0, 0, 30, 30, 7, {255, 255, 255}, "DiceNum_1");
    button("CallDicePiont/CloseFirstDiceBtn", 50, 0, 40, "x", {90, 90, 100}, 7);
    button("Btn_MyBank", -400, -310, 100, "银行", {70, 130, 220}, 6);
    button("Btn_ClubDole", -290, -310, 100, "公会", {70, 130, 220}, 6);
    button("AddBtn", -180, -310, 100, "商城", {230, 140, 40}, 6);
    button("HelpBtn", 420, 310, 80, "帮助", {90, 90, 100}, 6);
    for (const char* banner : {"/Win", "/Lost"})
    {
        ui.Sprite(banner, 200, -190, 320, 90, 20, {255, 200, 60}, "Rounded");
        ui.Label(std::string(banner) + "/Label", 0, 0, 300, "-", 40, 21);
    }
    // The call panel right of the local player's block: five count buttons of a page, the page
    // buttons, six faces.
    ui.Sprite("/Panel_CallDice", 180, -140, 560, 190, 40, {30, 44, 80}, "Rounded");
    ui.Label("/Panel_CallDice/LabelTitle", 0, 75, 200, "起手叫骰", 20, 41);
    button("Panel_CallDice/CloseBtn", 250, 75, 44, "x", {90, 90, 100}, 41);
    button("Panel_CallDice/Up", -240, 20, 60, "<", {70, 130, 220}, 41);
    button("Panel_CallDice/Down", 240, 20, 60, ">", {70, 130, 220}, 41);
    for (int count = 1; count <= 5; ++count)
        button("Panel_CallDice/NumBtn/Count" + std::to_string(count), -160.0f + 80.0f * float(count - 1), 20,
               64, "-", {230, 140, 40}, 41);
    for (int face = 1; face <= 6; ++face)
    {
        const std::string path = "Panel_CallDice/DicePoint/" + std::to_string(face);
        ui.Sprite("/" + path, -175.0f + 70.0f * float(face - 1), -45, 44, 44, 41, {255, 255, 255},
                  ("DiceNum_" + std::to_string(face)).c_str());
        ui.Label("/" + path + "/Label", 0, -34, 40, std::to_string(face).c_str(), 16, 42);
    }
    // The stake keypad: the input, the all-in mark, twelve keys in rows of three.
    ui.Sprite("/Panel_PointSetting", 0, 0, 360, 440, 60, {30, 44, 80}, "Rounded");
    ui.Label("/Panel_PointSetting/PassWord", 0, 170, 300, "-", 28, 62);
    ui.Label("/Panel_PointSetting/AllIn_Label", 130, 130, 60, "全押", 18, 62);
    const char* const keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "万", "0", "确定"};
    for (int key = 0; key < 12; ++key)
        button("Panel_PointSetting/KeyBoard/" + std::to_string(key + 1), -100.0f + 100.0f * float(key % 3),
               100.0f - 60.0f * float(key / 3), 90, keys[key], {70, 130, 220}, 61);
    button("Panel_PointSetting/ClearBtn", -110, -190, 100, "删除", {90, 90, 100}, 61);
    button("Panel_PointSetting/AllInBtn", 0, -190, 100, "全押", {230, 140, 40}, 61);
    button("Panel_PointSetting/CloseBtn", 110, -190, 100, "关闭", {90, 90, 100}, 61);
    // The turn countdown, placed beside the player whose turn it is.
    ui.Sprite("/Panel_TimeTips/Anchor/Ratio", 0, 0, 56, 56, 50, {255, 200, 60}, "Rounded");
    ui.Label("/Panel_TimeTips/Anchor/Label", 0, 0, 50, "0", 26, 51);
}

const std::vector<std::string>& DiceHelpPaths()
{
    static const std::vector<std::string> paths = {"ConentPanel/Content", "CloseBtn/Label"};
    return paths;
}

// The prop shop: tabs, labels, four pages and the three row templates.
const std::vector<std::string>& DiceShopPaths()
{
    static const std::vector<std::string> paths = []
    {
        std::vector<std::string> all = {"Toggle_GameScore/Label",
                                        "Toggle_GameVIP/Label",
                                        "Toggle_GameProps/Label",
                                        "Toggle_MyProps/Label",
                                        "Label_Props_NickName",
                                        "Label_Props_TotalScore",
                                        "Btn_CloseProps/Label",
                                        "Props0/Grid",
                                        "Props1/Grid",
                                        "Props2/Grid",
                                        "Props3/Label_LoudSpeakerAmount",
                                        "Props3/Label_LuckyAmount",
                                        "BuyScoreInfo/Btn_BuyProps_Score/Label",
                                        "BuyVIPInfo/Btn_BuyVIP/Label",
                                        "BuyPropsInfo/Btn_BuyProps_Score/Label",
                                        "BuyPropsInfo/Btn_AddPropsAccount/Label",
                                        "BuyPropsInfo/Btn_MinusPropsAccount/Label",
                                        "BuyPropsInfo/Label_PropsAccount"};
        for (const char* row : {"BuyScoreInfo", "BuyVIPInfo", "BuyPropsInfo"})
            for (const char* part : {"/Label_Name", "/Label_Prices", "/Sprite"})
                all.push_back(std::string(row) + part);
        return all;
    }();
    return paths;
}

// The shop's widgets: a dark box over both windows, the tabs on top, a row template per page.
void AddDiceShopWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder shop(all, "DiceGame", "UI Root/Panel_PropShop");
    shop.Sprite("", 0, 0, 780, 500, 70, {30, 44, 80}, "Rounded");
    const char* const tabs[][2] = {{"Toggle_GameScore", "点数"},
                                   {"Toggle_GameVIP", "VIP"},
                                   {"Toggle_GameProps", "道具"},
                                   {"Toggle_MyProps", "我的道具"}};
    for (int i = 0; i < 4; ++i)
    {
        shop.Sprite(std::string("/") + tabs[i][0], -270.0f + 140.0f * float(i), 205, 130, 44, 71,
                    {70, 130, 220}, "Rounded");
        shop.Label(std::string("/") + tabs[i][0] + "/Label", 0, 0, 120, tabs[i][1], 20, 72);
    }
    shop.Sprite("/Btn_CloseProps", 350, 205, 56, 44, 71, {90, 90, 100}, "Rounded");
    shop.Label("/Btn_CloseProps/Label", 0, 0, 50, "x", 22, 72);
    shop.Label("/Label_Props_NickName", -250, -220, 220, "-", 20, 72);
    shop.Label("/Label_Props_TotalScore", 200, -220, 260, "-", 20, 72);
    shop.Label("/Props3/Label_LoudSpeakerAmount", 0, 60, 200, "0", 24, 72);
    shop.Label("/Props3/Label_LuckyAmount", 0, -20, 200, "0", 24, 72);
    const struct
    {
        const char* row;
        const char* buy;
        float y;
    } rows[] = {{"BuyScoreInfo", "Btn_BuyProps_Score", 130},
                {"BuyVIPInfo", "Btn_BuyVIP", 130},
                {"BuyPropsInfo", "Btn_BuyProps_Score", 130}};
    for (const auto& row : rows)
    {
        const std::string at = std::string("/") + row.row;
        shop.Sprite(at, 0, row.y, 700, 60, 71, {16, 60, 44}, "Bordered");
        shop.Sprite(at + "/Sprite", -310, 0, 44, 44, 72, {255, 255, 255}, "Coin05");
        shop.Label(at + "/Label_Name", -190, 0, 170, "-", 20, 72);
        shop.Label(at + "/Label_Prices", 20, 0, 260, "-", 18, 72);
        shop.Sprite(at + "/" + row.buy, 290, 0, 100, 44, 72, {230, 140, 40}, "Rounded");
        shop.Label(at + "/" + row.buy + "/Label", 0, 0, 90, "购买", 20, 73);
    }
    shop.Sprite("/BuyPropsInfo/Btn_MinusPropsAccount", 160, 0, 36, 36, 72, {90, 90, 100}, "Rounded");
    shop.Label("/BuyPropsInfo/Btn_MinusPropsAccount/Label", 0, 0, 30, "-", 20, 73);
    shop.Label("/BuyPropsInfo/Label_PropsAccount", 195, 0, 30, "1", 20, 72);
    shop.Sprite("/BuyPropsInfo/Btn_AddPropsAccount", 230, 0, 36, 36, 72, {90, 90, 100}, "Rounded");
    shop.Label("/BuyPropsInfo/Btn_AddPropsAccount/Label", 0, 0, 30, "+", 20, 73);
}

const std::vector<std::string>& DiceDialogPaths()
{
    static const std::vector<std::string> paths = {"Label_Text", "Btn_Confirm/Label", "Btn_Cancel/Label"};
    return paths;
}
} // namespace

GameSceneDescription DiceGameScene()
{
    GameSceneDescription scene;
    scene.name = "DiceGame";
    // The windows are laid out on a 960 x 720 screen (the room's countdown and counted dice
    // reach beyond 400 pixels either side of the centre); less high screens show them scaled.
    scene.uiHeight = 720;
    const std::string ui = "UI Root";
    const struct
    {
        const char* window;
        const std::vector<std::string>& paths;
    } windows[] = {{"Win_Login", DiceLoginPaths()},
                   {"Win_Main", DiceMainPaths()},
                   {"Panel_Help", DiceHelpPaths()},
                   {"Panel_PropShop", DiceShopPaths()},
                   {"Panel_Dialog", DiceDialogPaths()}};
    std::vector<GameObjectDescription> uiChildren = {GameSceneNode("Camera", {"UICamera"})};
    for (const auto& window : windows)
    {
        uiChildren.push_back(GameSceneNode(window.window, {}, GameSceneTree(window.paths)));
        // The room number is typed into a text input.
        if (GameObjectDescription* input = DiceNode(uiChildren.back(), "Panel_JoinPrivateRoom/Input_RoomNum"))
            input->behaviours.push_back("UIInput");
        // The cups' frames play through their sprite animations.
        for (const char* cup : {"Owner/Dice", "Opponent/Dice"})
            if (GameObjectDescription* animated = DiceNode(uiChildren.back(), cup))
                animated->behaviours.push_back("UICustomSpriteAnimation");
        for (GameLookup& lookup : GameSceneFound(kDiceController, ui, {window.window}, true))
            scene.lookups.push_back(lookup);
        for (GameLookup& lookup :
             GameSceneFound(kDiceController, ui + "/" + window.window, window.paths, true))
            scene.lookups.push_back(lookup);
    }
    scene.roots = {GameSceneNode(ui, {"UIRoot", "UIPanel"}, std::move(uiChildren)),
                   GameSceneNode("DiceGameController", {kDiceController})};
    scene.lookups.push_back(GameLookup{kDiceController, GameLookupScope::Behaviour, "", "", kDiceController});
    return scene;
}

void AddDiceGameWidgets(std::vector<GameWidget>& all)
{
    const std::string login = "UI Root/Win_Login";
    const std::string join = login + "/Panel_JoinPrivateRoom";
    const std::string dialog = "UI Root/Panel_Dialog";
    const std::vector<GameWidget> widgets = {
        // The entry window: a dark green table cloth, the title and the player's points.
        {"DiceGame", login, 0, 0, 960, 720, 1, {24, 84, 60}, "Flat", "", 0},
        {"DiceGame", login + "/Label_Title", 0, 220, 400, 60, 2, {255, 230, 150}, "", "摇骰子", 44},
        {"DiceGame", login + "/Label_LoginPoints", 0, 160, 400, 40, 2, {255, 255, 255}, "", "-", 28},
        {"DiceGame", login + "/Btn_CreateRoom", -200, 20, 260, 70, 2, {230, 140, 40}, "Rounded", "", 0},
        {"DiceGame", login + "/Btn_CreateRoom/Label", 0, 0, 220, 50, 3, {255, 255, 255}, "", "创建房间", 30},
        {"DiceGame", join, 200, 20, 320, 230, 2, {16, 60, 44}, "Bordered", "", 0},
        {"DiceGame", join + "/Input_RoomNum", -40, 60, 200, 44, 3, {250, 250, 255}, "Bordered", "", 0},
        {"DiceGame", join + "/Input_RoomNum/Label", 0, 0, 180, 36, 4, {40, 40, 60}, "", "房间号", 24},
        {"DiceGame", join + "/PasteBtn", 110, 60, 76, 44, 3, {70, 130, 220}, "Rounded", "", 0},
        {"DiceGame", join + "/PasteBtn/Label", 0, 0, 70, 30, 4, {255, 255, 255}, "", "粘贴", 22},
        {"DiceGame", join + "/Tips", 0, 15, 280, 30, 3, {255, 120, 100}, "", "输入房间号", 22},
        {"DiceGame", join + "/Btn_EnterRoom", 0, -50, 220, 64, 3, {70, 130, 220}, "Rounded", "", 0},
        {"DiceGame", join + "/Btn_EnterRoom/Label", 0, 0, 200, 44, 4, {255, 255, 255}, "", "加入房间", 28},
        {"DiceGame", login + "/Btn_Back", -360, 220, 120, 52, 2, {90, 90, 100}, "Rounded", "", 0},
        {"DiceGame", login + "/Btn_Back/Label", 0, 0, 100, 40, 3, {255, 255, 255}, "", "返回", 26},
        {"DiceGame", login + "/HelpBtn", 360, 220, 120, 52, 2, {90, 90, 100}, "Rounded", "", 0},
        {"DiceGame", login + "/HelpBtn/Label", 0, 0, 100, 40, 3, {255, 255, 255}, "", "帮助", 26},
        {"DiceGame", login + "/AddBtn", 360, 150, 120, 52, 2, {230, 140, 40}, "Rounded", "", 0},
        {"DiceGame", login + "/AddBtn/Label", 0, 0, 100, 40, 3, {255, 255, 255}, "", "商城", 26},
        // The created room's number, over the entry window.
        {"DiceGame", login + "/Panel_RoomPassWord", 0, 0, 460, 260, 20, {30, 44, 80}, "Rounded", "", 0},
        {"DiceGame",
         login + "/Panel_RoomPassWord/Label_RoomNum",
         0,
         50,
         400,
         60,
         21,
         {255, 230, 150},
         "",
         "-",
         40},
        {"DiceGame",
         login + "/Panel_RoomPassWord/Btn_OK",
         -100,
         -70,
         170,
         56,
         21,
         {60, 170, 90},
         "Rounded",
         "",
         0},
        {"DiceGame",
         login + "/Panel_RoomPassWord/Btn_OK/Label",
         0,
         0,
         150,
         40,
         22,
         {255, 255, 255},
         "",
         "进入房间",
         26},
        {"DiceGame",
         login + "/Panel_RoomPassWord/Btn_Close",
         100,
         -70,
         170,
         56,
         21,
         {90, 90, 100},
         "Rounded",
         "",
         0},
        {"DiceGame",
         login + "/Panel_RoomPassWord/Btn_Close/Label",
         0,
         0,
         150,
         40,
         22,
         {255, 255, 255},
         "",
         "关闭房间",
         26},
        // The scene's dialog, above the windows.
        {"DiceGame", dialog, 0, 0, 520, 260, 100, {30, 44, 80}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Label_Text", 0, 50, 460, 120, 101, {255, 255, 255}, "", "-", 26},
        {"DiceGame", dialog + "/Btn_Confirm", -110, -80, 180, 56, 101, {60, 170, 90}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Btn_Confirm/Label", 0, 0, 160, 40, 102, {255, 255, 255}, "", "确定", 26},
        {"DiceGame", dialog + "/Btn_Cancel", 110, -80, 180, 56, 101, {90, 90, 100}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Btn_Cancel/Label", 0, 0, 160, 40, 102, {255, 255, 255}, "", "取消", 26},
    };
    all.insert(all.end(), widgets.begin(), widgets.end());
    AddDiceRoomWidgets(all);
    AddDiceShopWidgets(all);
    // The rules, over either window.
    GameWidgetAdder help(all, "DiceGame", "UI Root/Panel_Help");
    help.Sprite("", 0, 0, 760, 480, 80, {30, 44, 80}, "Rounded");
    help.Label("/ConentPanel/Content", 0, 20, 700, "-", 20, 90);
    help.Sprite("/CloseBtn", 0, -200, 160, 48, 81, {90, 90, 100}, "Rounded");
    help.Label("/CloseBtn/Label", 0, 0, 140, "关闭", 22, 82);
}

void AddDiceGameButtons(std::vector<GameObjectAt>& all)
{
    for (const char* button :
         {"UI Root/Win_Login/Btn_CreateRoom", "UI Root/Win_Login/Panel_RoomPassWord/Btn_OK",
          "UI Root/Win_Login/Btn_Back", "UI Root/Win_Main/ReadyBtn", "UI Root/Win_Main/OpenBtn",
          "UI Root/Win_Main/BackBtn", "UI Root/Panel_Dialog/Btn_Confirm"})
        all.push_back({"DiceGame", button});
    // The call panel's counts and faces.
    for (int count = 1; count <= 5; ++count)
        all.push_back({"DiceGame", "UI Root/Win_Main/Panel_CallDice/NumBtn/Count" + std::to_string(count)});
    for (int face = 1; face <= 6; ++face)
        all.push_back({"DiceGame", "UI Root/Win_Main/Panel_CallDice/DicePoint/" + std::to_string(face)});
}
