// The dice scene "DiceGame": the entry window "Win_Login" (the player's points, create, join
// by room number, back to the hall, the created room's number panel), the room window
// "Win_Main" (stake, total), the scene's dialog and the controller's object, with their widgets.

#include "tools/demo-data/GameScenes.h"

namespace
{
constexpr const char* kDiceController = "DiceGame.DiceGameController";

const std::vector<std::string>& DiceLoginPaths()
{
    static const std::vector<std::string> paths = {"Label_Title",
                                                   "Label_LoginPoints",
                                                   "Btn_CreateRoom/Label",
                                                   "Panel_JoinPrivateRoom/Input_RoomNum",
                                                   "Panel_JoinPrivateRoom/Tips",
                                                   "Panel_JoinPrivateRoom/Btn_EnterRoom/Label",
                                                   "Btn_Back/Label",
                                                   "Panel_RoomPassWord/Label_RoomNum",
                                                   "Panel_RoomPassWord/Btn_OK/Label",
                                                   "Panel_RoomPassWord/Btn_Close/Label"};
    return paths;
}

const std::vector<std::string>& DiceMainPaths()
{
    static const std::vector<std::string> paths = {"Label_Stake", "Label_Total"};
    return paths;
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
    const std::string ui = "UI Root";
    const struct
    {
        const char* window;
        const std::vector<std::string>& paths;
    } windows[] = {
        {"Win_Login", DiceLoginPaths()}, {"Win_Main", DiceMainPaths()}, {"Panel_Dialog", DiceDialogPaths()}};
    std::vector<GameObjectDescription> uiChildren = {GameSceneNode("Camera", {"UICamera"})};
    for (const auto& window : windows)
    {
        uiChildren.push_back(GameSceneNode(window.window, {}, GameSceneTree(window.paths)));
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
    const std::string room = "UI Root/Win_Main";
    const std::string dialog = "UI Root/Panel_Dialog";
    const std::vector<GameWidget> widgets = {
        // The entry window: a dark green table cloth, the title and the player's points.
        {"DiceGame", login, 0, 0, 900, 560, 1, {24, 84, 60}, "Rounded", "", 0},
        {"DiceGame", login + "/Label_Title", 0, 220, 400, 60, 2, {255, 230, 150}, "", "摇骰子", 44},
        {"DiceGame", login + "/Label_LoginPoints", 0, 160, 400, 40, 2, {255, 255, 255}, "", "-", 28},
        {"DiceGame", login + "/Btn_CreateRoom", -200, 20, 260, 70, 2, {230, 140, 40}, "Rounded", "", 0},
        {"DiceGame", login + "/Btn_CreateRoom/Label", 0, 0, 220, 50, 3, {255, 255, 255}, "", "创建房间", 30},
        {"DiceGame", join, 200, 20, 320, 230, 2, {16, 60, 44}, "Bordered", "", 0},
        {"DiceGame", join + "/Input_RoomNum", 0, 60, 260, 44, 3, {250, 250, 255}, "Bordered", "", 0},
        {"DiceGame", join + "/Tips", 0, 15, 280, 30, 3, {255, 120, 100}, "", "输入房间号", 22},
        {"DiceGame", join + "/Btn_EnterRoom", 0, -50, 220, 64, 3, {70, 130, 220}, "Rounded", "", 0},
        {"DiceGame", join + "/Btn_EnterRoom/Label", 0, 0, 200, 44, 4, {255, 255, 255}, "", "加入房间", 28},
        {"DiceGame", login + "/Btn_Back", -360, 220, 120, 52, 2, {90, 90, 100}, "Rounded", "", 0},
        {"DiceGame", login + "/Btn_Back/Label", 0, 0, 100, 40, 3, {255, 255, 255}, "", "返回", 26},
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
        // The room window: the stake and the player's total.
        {"DiceGame", room, 0, 0, 900, 560, 1, {20, 70, 100}, "Rounded", "", 0},
        {"DiceGame", room + "/Label_Stake", 0, 200, 400, 44, 2, {255, 230, 150}, "", "0", 32},
        {"DiceGame", room + "/Label_Total", 0, -220, 400, 40, 2, {255, 255, 255}, "", "-", 28},
        // The scene's dialog, above the windows.
        {"DiceGame", dialog, 0, 0, 520, 260, 100, {30, 44, 80}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Label_Text", 0, 50, 460, 120, 101, {255, 255, 255}, "", "-", 26},
        {"DiceGame", dialog + "/Btn_Confirm", -110, -80, 180, 56, 101, {60, 170, 90}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Btn_Confirm/Label", 0, 0, 160, 40, 102, {255, 255, 255}, "", "确定", 26},
        {"DiceGame", dialog + "/Btn_Cancel", 110, -80, 180, 56, 101, {90, 90, 100}, "Rounded", "", 0},
        {"DiceGame", dialog + "/Btn_Cancel/Label", 0, 0, 160, 40, 102, {255, 255, 255}, "", "取消", 26},
    };
    all.insert(all.end(), widgets.begin(), widgets.end());
}
