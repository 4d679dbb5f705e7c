// The dice scene "DiceGame" and its window panels: the scene holds its UI root with the UI
// camera and the controller's object; the window manager makes the windows from the panels'
// prefabs "UI/Skin1/" + folder + class name: the entry's "Login/Panel_Login" (the player's
// points, create, join, the rules, back to the hall, the shop, the strongbox and the relief
// fund), "Login/Panel_JoinPrivateRoom" and "Login/Panel_RoomPassWord", the room's
// "Main/Panel_Main" (stake, total, both players' blocks with their names, bids, dice and cups,
// the buttons of a round), "Main/Panel_CallDice", "Main/Panel_PointSetting" (its keys copied
// from a hidden template) and "Main/Panel_TimeTips" (its bobbing position tween), the rules
// "Main/Panel_Help", and either window's "Common/Panel_PropShop" and "Common/Panel_DialogBox".
// Every panel's root is a toolkit panel (the window manager gives it its depth); the panels are
// laid out on a 960 x 720 screen, their places from the screen's centre.

#include "tools/demo-data/GameScenes.h"

#include <algorithm>

namespace
{
constexpr const char* kDiceController = "DiceGame.DiceGameController";
constexpr const char* kDicePrefix = "UI/Skin1/";

// One panel: its folder, class name, what the panel finds below its root (its UIInfo fields and
// its controls, by the deep search), what it holds beyond that (captions, frames) and the
// behaviours of objects below its root.
struct DicePanel
{
    const char* folder;
    const char* name;
    std::vector<std::string> found;
    std::vector<std::string> drawn;
    std::vector<std::pair<std::string, std::string>> behaviours;
};

std::string PrefabOf(const char* folder, const char* name)
{
    return std::string(kDicePrefix) + folder + name;
}

// A player's block: name and usable points, the bid ("Piont"), five dice, the cup.
void AddDicePlayerPaths(std::vector<std::string>& paths, const std::string& block)
{
    for (const char* part : {"/Name/Label", "/Name/Point", "/Piont/Label", "/Piont/Sprite", "/Dice"})
        paths.push_back(block + part);
    for (int die = 1; die <= 5; ++die)
        paths.push_back(block + "/Result/Die" + std::to_string(die));
}

const std::vector<DicePanel>& DicePanels()
{
    static const std::vector<DicePanel> panels = []
    {
        std::vector<std::string> main = {"InputRoomPoints/Label",
                                         "InputAllPoints/Label",
                                         "AllIn_Label",
                                         "ReadyBtn/Label",
                                         "AutoBtn/Label",
                                         "Win/Label",
                                         "Lost/Label",
                                         "OpenBtn",
                                         "NotOpenBtn",
                                         "ModifyRoomBtn",
                                         "BackBtn",
                                         "RoomNum/RoomCode",
                                         "RoomNum/BtnRoomNum",
                                         "IsReadyBtn",
                                         "CallDicePiont/Label",
                                         "CallDicePiont/Sprite",
                                         "CallDicePiont/CloseFirstDiceBtn",
                                         "CallDiceBtn/Label",
                                         "FirstCallDice",
                                         "Btn_MyBank",
                                         "Btn_ClubDole",
                                         "AddBtn",
                                         "HelpBtn"};
        AddDicePlayerPaths(main, "Owner");
        AddDicePlayerPaths(main, "Opponent");
        std::vector<std::string> call = {"LabelTitle", "CloseBtn", "Up", "Down"};
        for (int count = 1; count <= 5; ++count)
            call.push_back("NumBtn/Count" + std::to_string(count) + "/Label");
        std::vector<std::string> callDrawn = {"Bg", "Up/Label", "Down/Label"};
        for (int face = 1; face <= 6; ++face)
        {
            call.push_back("DicePoint/" + std::to_string(face));
            callDrawn.push_back("DicePoint/" + std::to_string(face) + "/Label");
        }
        std::vector<std::string> shop = {"Toggle_GameScore",
                                         "Toggle_GameVIP",
                                         "Toggle_GameProps",
                                         "Toggle_MyProps",
                                         "Label_Props_NickName",
                                         "Label_Props_TotalScore",
                                         "Btn_CloseProps",
                                         "Props0/Grid",
                                         "Props1/Grid",
                                         "Props2/Grid",
                                         "Props3/Label_LoudSpeakerAmount",
                                         "Props3/Label_LuckyAmount",
                                         "BuyScoreInfo/Btn_BuyProps_Score",
                                         "BuyVIPInfo/Btn_BuyVIP",
                                         "BuyPropsInfo/Btn_BuyProps_Score",
                                         "BuyPropsInfo/Btn_AddPropsAccount",
                                         "BuyPropsInfo/Btn_MinusPropsAccount",
                                         "BuyPropsInfo/Label_PropsAccount"};
        for (const char* row : {"BuyScoreInfo", "BuyVIPInfo", "BuyPropsInfo"})
            for (const char* part : {"/Label_Name", "/Label_Prices", "/Sprite"})
                shop.push_back(std::string(row) + part);
        std::vector<std::string> shopDrawn;
        for (const char* captioned :
             {"Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps",
              "BuyScoreInfo/Btn_BuyProps_Score", "BuyVIPInfo/Btn_BuyVIP", "BuyPropsInfo/Btn_BuyProps_Score",
              "BuyPropsInfo/Btn_AddPropsAccount", "BuyPropsInfo/Btn_MinusPropsAccount"})
            shopDrawn.push_back(std::string(captioned) + "/Label");
        for (const char* own : {"LoudSpeaker", "LuckCard"})
            for (const char* part : {"", "Name"})
                shopDrawn.push_back(std::string("Props3/") + own + part);
        std::vector<std::string> mainDrawn;
        for (const char* captioned :
             {"OpenBtn", "NotOpenBtn", "ModifyRoomBtn", "BackBtn", "RoomNum/BtnRoomNum", "Btn_MyBank",
              "Btn_ClubDole", "AddBtn", "HelpBtn"})
            mainDrawn.push_back(std::string(captioned) + "/Label");
        // What each box of the top row holds; the preset first bid's count word.
        for (const char* title : {"Label_RoomPointsTitle", "Label_AllPointsTitle",
                                  "RoomNum/Label_RoomNumTitle", "CallDicePiont/Unit"})
            mainDrawn.push_back(title);
        std::vector<std::pair<std::string, std::string>> cups;
        // The cups' frames play through their sprite animations.
        for (const char* cup : {"Owner/Dice", "Opponent/Dice"})
            cups.emplace_back(cup, "UICustomSpriteAnimation");
        // The counted dice move and grow by tweens of their own.
        for (const char* block : {"Owner", "Opponent"})
            for (int die = 1; die <= 5; ++die)
                for (const char* tween : {"TweenPosition", "TweenScale"})
                    cups.emplace_back(std::string(block) + "/Result/Die" + std::to_string(die), tween);
        return std::vector<DicePanel>{
            {"Login/",
             "Panel_Login",
             {"InputAllPoints", "CreateRoomBtn", "JoinRoomBtn", "HelpBtn", "BackBtn", "AddBtn", "Btn_MyBank",
              "Btn_ClubDole"},
             {"Label_Title", "CreateRoomBtn/Label", "JoinRoomBtn/Label", "HelpBtn/Label", "BackBtn/Label",
              "AddBtn/Label", "Btn_MyBank/Label", "Btn_ClubDole/Label"},
             {}},
            // The room number is typed into a text input; its error line sits below it.
            {"Login/",
             "Panel_JoinPrivateRoom",
             {"Input/Tips/Label", "CloseBtn", "PasteBtn", "EnterBtn"},
             {"Label_Title", "Input/Label", "CloseBtn/Label", "PasteBtn/Label", "EnterBtn/Label"},
             {{"Input", "UIInput"}}},
            {"Login/",
             "Panel_RoomPassWord",
             {"PassWord", "OK", "CloseBtn"},
             {"Label_Title", "OK/Label", "CloseBtn/Label"},
             {}},
            // The rules' content on a toolkit panel of its own above the help panel.
            {"Main/",
             "Panel_Help",
             {"ConentPanel/Content", "CloseBtn"},
             {"CloseBtn/Label"},
             {{"ConentPanel", "UIPanel"}}},
            {"Main/", "Panel_Main", main, mainDrawn, cups},
            {"Main/", "Panel_CallDice", call, callDrawn, {}},
            {"Main/",
             "Panel_PointSetting",
             {"PassWord", "AllIn_Label", "KeyBoard/Sprite/Label", "ClearBtn", "AllInBtn", "CloseBtn"},
             {"ClearBtn/Label", "AllInBtn/Label", "CloseBtn/Label"},
             {}},
            // The countdown's bob: "Pos" carries the position tween.
            {"Main/",
             "Panel_TimeTips",
             {"Anchor/Pos/Ratio", "Anchor/Pos/Label"},
             {},
             {{"Anchor/Pos", "TweenPosition"}}},
            {"Common/", "Panel_PropShop", shop, shopDrawn, {}},
            {"Common/",
             "Panel_DialogBox",
             {"Label_Title", "Label_Content", "Btn_Cancle/Label", "Btn_Yes/Label", "Btn_OK/Label"},
             {},
             {}},
        };
    }();
    return panels;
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

// The button of a panel: a rounded sprite with its caption.
class DiceButtons
{
public:
    DiceButtons(std::vector<GameWidget>& all, const DicePanel& panel, float x = 0, float y = 0)
        : m_Adder(all, PrefabOf(panel.folder, panel.name), panel.name), m_X(x), m_Y(y)
    {
    }
    GameWidgetAdder& Widgets() { return m_Adder; }
    // A widget at (x, y) of the panel's area (its offset from the screen's centre added).
    void Sprite(const std::string& path, float x, float y, int32_t w, int32_t h, int32_t depth,
                std::initializer_list<unsigned char> rgb, const char* sprite)
    {
        m_Adder.Sprite("/" + path, m_X + x, m_Y + y, w, h, depth, rgb, sprite);
    }
    void Label(const std::string& path, float x, float y, int32_t w, const char* text, int32_t size,
               int32_t depth)
    {
        m_Adder.Label("/" + path, m_X + x, m_Y + y, w, text, size, depth);
    }
    void Button(const std::string& path, float x, float y, int32_t w, int32_t h, const char* text,
                std::initializer_list<unsigned char> rgb, int32_t depth, int32_t size = 20)
    {
        Sprite(path, x, y, w, h, depth, rgb, "Rounded");
        // The caption sits on its button.
        m_Adder.Label("/" + path + "/Label", 0, 0, w - 10, text, size, depth + 1);
    }

private:
    GameWidgetAdder m_Adder;
    float m_X, m_Y;
};

const DicePanel& DicePanelNamed(const char* name)
{
    return *std::find_if(DicePanels().begin(), DicePanels().end(),
                         [name](const DicePanel& panel) { return std::string(panel.name) == name; });
}

// The entry: a dark green table cloth, the title and the player's points, the big create and
// join buttons, the way back and the rules above, the shop, strongbox and relief fund below.
void AddDiceEntryWidgets(std::vector<GameWidget>& all)
{
    DiceButtons login(all, DicePanelNamed("Panel_Login"));
    login.Widgets().Sprite("", 0, 0, 960, 720, 1, {24, 84, 60}, "Flat");
    login.Label("Label_Title", 0, 220, 400, "摇骰子", 44, 2);
    login.Label("InputAllPoints", 0, 160, 400, "-", 28, 2);
    login.Button("CreateRoomBtn", -200, 20, 260, 70, "创建房间", {230, 140, 40}, 2, 30);
    login.Button("JoinRoomBtn", 200, 20, 260, 70, "加入房间", {70, 130, 220}, 2, 30);
    login.Button("BackBtn", -360, 220, 120, 52, "返回", {90, 90, 100}, 2, 26);
    login.Button("HelpBtn", 360, 220, 120, 52, "帮助", {90, 90, 100}, 2, 26);
    login.Button("AddBtn", -150, -200, 140, 52, "商城", {230, 140, 40}, 2, 26);
    login.Button("Btn_MyBank", 0, -200, 140, 52, "保险箱", {70, 130, 220}, 2, 26);
    login.Button("Btn_ClubDole", 150, -200, 140, 52, "救济", {70, 130, 220}, 2, 26);

    // Joining by number, over the entry.
    DiceButtons join(all, DicePanelNamed("Panel_JoinPrivateRoom"));
    join.Widgets().Sprite("", 0, 0, 420, 280, 1, {16, 60, 44}, "Bordered");
    join.Label("Label_Title", 0, 100, 360, "输入房间号", 26, 2);
    join.Sprite("Input", -40, 40, 240, 44, 2, {250, 250, 255}, "Bordered");
    join.Widgets().Label("/Input/Label", 0, 0, 220, "房间号", 24, 3);
    // A refusal under the number, across the panel: the longest reason in two lines at its size.
    join.Widgets().Label("/Input/Tips/Label", 40, -54, 380, "-", 20, 3);
    all.back().height = 44;
    join.Button("PasteBtn", 140, 40, 76, 44, "粘贴", {70, 130, 220}, 2, 22);
    join.Button("EnterBtn", -80, -80, 180, 60, "加入房间", {70, 130, 220}, 2, 26);
    join.Button("CloseBtn", 110, -80, 140, 60, "关闭", {90, 90, 100}, 2, 26);

    // The created room's number.
    DiceButtons number(all, DicePanelNamed("Panel_RoomPassWord"));
    number.Widgets().Sprite("", 0, 0, 460, 260, 1, {30, 44, 80}, "Rounded");
    number.Label("Label_Title", 0, 95, 400, "房间号", 24, 2);
    number.Label("PassWord", 0, 40, 400, "-", 40, 2);
    number.Button("OK", -100, -70, 170, 56, "进入房间", {60, 170, 90}, 2, 26);
    number.Button("CloseBtn", 100, -70, 170, 56, "关闭房间", {90, 90, 100}, 2, 26);
}

// The room: a blue table, the stake and total at the top, the local player's block at the
// bottom left and the other's at the top right, the round's buttons.
void AddDiceRoomWidgets(std::vector<GameWidget>& all)
{
    DiceButtons ui(all, DicePanelNamed("Panel_Main"));
    ui.Widgets().Sprite("", 0, 0, 960, 720, 1, {20, 70, 100}, "Flat");
    // The stake and the total as wide as the row leaves them: a nineteen-digit figure reads.
    ui.Sprite("InputRoomPoints", -248, 310, 220, 40, 2, {10, 40, 60}, "Bordered");
    ui.Widgets().Label("/InputRoomPoints/Label", 0, 0, 210, "0", 24, 3);
    ui.Label("AllIn_Label", -248, 275, 80, "全押", 18, 3);
    ui.Sprite("InputAllPoints", 68, 310, 230, 40, 2, {10, 40, 60}, "Bordered");
    ui.Widgets().Label("/InputAllPoints/Label", 0, 0, 220, "-", 24, 3);
    ui.Button("ModifyRoomBtn", -95, 310, 70, 44, "修改", {230, 140, 40}, 2);
    ui.Button("BackBtn", -410, 310, 90, 44, "返回", {90, 90, 100}, 2);
    ui.Sprite("RoomNum", 280, 310, 170, 40, 2, {10, 40, 60}, "Bordered");
    // What each box of the top row holds, above it, at a size that reads once the room's
    // 720-pixel screen is scaled down to the window.
    ui.Label("Label_RoomPointsTitle", -248, 344, 180, "底注", 20, 2);
    ui.Label("Label_AllPointsTitle", 68, 344, 180, "我的点数", 20, 2);
    // The room number's title goes with its box (the challenger sees neither).
    ui.Widgets().Label("/RoomNum/Label_RoomNumTitle", 0, 34, 170, "房间号", 20, 3);
    ui.Widgets().Label("/RoomNum/RoomCode", 0, 0, 160, "-", 22, 3);
    ui.Widgets().Sprite("/RoomNum/BtnRoomNum", 0, -40, 100, 44, 3, {70, 130, 220}, "Rounded");
    ui.Widgets().Label("/RoomNum/BtnRoomNum/Label", 0, 0, 90, "复制", 20, 4);
    const struct
    {
        const char* block;
        float x, y;
    } blocks[] = {{"Owner", -260, -100}, {"Opponent", 120, 150}};
    for (const auto& block : blocks)
    {
        const std::string at = std::string("/") + block.block;
        GameWidgetAdder& w = ui.Widgets();
        w.Sprite(at, block.x, block.y, 300, 170, 2, {16, 56, 80}, "Bordered");
        // The name above the usable points, each the strip's whole width: a total of nineteen
        // digits stays readable, and so does a long nickname after "房主: ", in two lines.
        w.Sprite(at + "/Name", 0, -49, 280, 70, 3, {10, 40, 60}, "Flat");
        w.Label(at + "/Name/Label", 0, 12, 270, "-", 20, 4);
        all.back().height = 40;
        w.Label(at + "/Name/Point", 0, -22, 270, "0", 20, 4);
        w.Sprite(at + "/Piont", 0, 58, 140, 40, 3, {200, 120, 40}, "Rounded");
        w.Label(at + "/Piont/Label", -25, 0, 80, "-", 20, 4);
        w.Sprite(at + "/Piont/Sprite", 40, 0, 30, 30, 4, {255, 255, 255}, "DiceNum_1");
        // Five dice left of the cup (the dealt faces replace these).
        w.Sprite(at + "/Result", -35, 6, 220, 50, 3, {16, 56, 80}, "Flat");
        for (int die = 1; die <= 5; ++die)
            w.Sprite(at + "/Result/Die" + std::to_string(die), -88.0f + 44.0f * float(die - 1), 0, 40, 40, 4,
                     {255, 255, 255}, ("DiceNum_" + std::to_string(die)).c_str());
        // The cup right of the dice, clear of the name's first line under it.
        w.Sprite(at + "/Dice", 110, 18, 60, 66, 5, {255, 255, 255},
                 std::string(block.block) == "Owner" ? "dice_self_01" : "dice_opponent_01");
    }
    ui.Label("IsReadyBtn", -160, 150, 120, "准备", 24, 6);
    ui.Button("ReadyBtn", 0, 0, 160, 44, "准备", {60, 170, 90}, 6);
    // The open and not-open answers under the local player's block, clear of the middle where
    // the counted dice gather, and inside the shop when it opens over the round.
    ui.Button("OpenBtn", -330, -224, 140, 44, "开", {220, 70, 60}, 6);
    ui.Button("NotOpenBtn", -180, -224, 140, 44, "不开", {90, 90, 100}, 6);
    ui.Button("AutoBtn", 350, -310, 170, 44, "自动游戏", {70, 130, 220}, 6);
    ui.Button("CallDiceBtn", 150, -310, 150, 44, "起手叫骰", {230, 140, 40}, 6);
    // The preset first bid shows on its button, in the place of the button's word (a press
    // beside its close button still reaches the button to choose another).
    ui.Sprite("CallDicePiont", 150, -310, 150, 44, 7, {230, 140, 40}, "Rounded");
    // The count, read back when the round's first bid goes out, keeps its word beside it as a bid
    // shown on a player's block does ("3 个").
    ui.Widgets().Label("/CallDicePiont/Label", -50, 0, 30, "-", 20, 8);
    ui.Widgets().Label("/CallDicePiont/Unit", -27, 0, 20, "个", 18, 8);
    ui.Widgets().Sprite("/CallDicePiont/Sprite", 0, 0, 30, 30, 8, {255, 255, 255}, "DiceNum_1");
    // Its clear button is the cross every close of the game shows.
    ui.Widgets().Sprite("/CallDicePiont/CloseFirstDiceBtn", 52, 0, 36, 36, 8, {240, 240, 240}, "Icon_Cross");
    ui.Button("Btn_MyBank", -400, -310, 100, 44, "保险箱", {70, 130, 220}, 6);
    ui.Button("Btn_ClubDole", -290, -310, 100, 44, "救济", {70, 130, 220}, 6);
    ui.Button("AddBtn", -180, -310, 100, 44, "商城", {230, 140, 40}, 6);
    ui.Button("HelpBtn", 420, 310, 80, 44, "帮助", {90, 90, 100}, 6);
    for (const char* banner : {"Win", "Lost"})
    {
        ui.Sprite(banner, 200, -190, 320, 90, 20, {255, 200, 60}, "Rounded");
        ui.Widgets().Label(std::string("/") + banner + "/Label", 0, 0, 300, "-", 40, 21);
    }

    // The call panel right of the local player's block: five count buttons of a page, the page
    // buttons, six faces.
    DiceButtons call(all, DicePanelNamed("Panel_CallDice"), 180, -140);
    call.Sprite("Bg", 0, 0, 560, 190, 1, {30, 44, 80}, "Rounded");
    call.Label("LabelTitle", 0, 75, 200, "起手叫骰", 20, 2);
    call.Sprite("CloseBtn", 250, 75, 36, 36, 2, {240, 240, 240}, "Icon_Cross");
    call.Button("Up", -240, 20, 60, 44, "<", {70, 130, 220}, 2);
    call.Button("Down", 240, 20, 60, 44, ">", {70, 130, 220}, 2);
    // The counts of the first page from the lowest count, 2 (the game writes each shown count).
    for (int count = 1; count <= 5; ++count)
        call.Button("NumBtn/Count" + std::to_string(count), -160.0f + 80.0f * float(count - 1), 20, 64, 44,
                    std::to_string(count + 1).c_str(), {230, 140, 40}, 2);
    for (int face = 1; face <= 6; ++face)
    {
        const std::string path = "DicePoint/" + std::to_string(face);
        call.Sprite(path, -175.0f + 70.0f * float(face - 1), -45, 44, 44, 2, {255, 255, 255},
                    ("DiceNum_" + std::to_string(face)).c_str());
        call.Widgets().Label("/" + path + "/Label", 0, -36, 40, std::to_string(face).c_str(), 18, 3);
    }

    // The stake keypad: the input, the all-in mark, the key grid (twelve keys in rows of three,
    // copied from the template) and the delete, all-in and close keys.
    DiceButtons keypad(all, DicePanelNamed("Panel_PointSetting"));
    keypad.Widgets().Sprite("", 0, 0, 360, 440, 1, {30, 44, 80}, "Rounded");
    keypad.Label("PassWord", 0, 170, 300, "-", 28, 3);
    // The all-in mark on the input's line, right of the stake, clear of the first row of keys.
    keypad.Label("AllIn_Label", 125, 170, 60, "全押", 18, 3);
    keypad.Widgets().Sprite("/KeyBoard/Sprite", 0, 0, 90, 50, 2, {70, 130, 220}, "Rounded");
    keypad.Widgets().Label("/KeyBoard/Sprite/Label", 0, 0, 80, "-", 20, 3);
    keypad.Button("ClearBtn", -110, -190, 100, 44, "删除", {90, 90, 100}, 2);
    keypad.Button("AllInBtn", 0, -190, 100, 44, "全押", {230, 140, 40}, 2);
    keypad.Button("CloseBtn", 110, -190, 100, 44, "关闭", {90, 90, 100}, 2);

    // The turn countdown: the room places "Anchor" beside the player whose turn it is.
    DiceButtons countdown(all, DicePanelNamed("Panel_TimeTips"));
    countdown.Sprite("Anchor/Pos/Ratio", 0, 0, 56, 56, 1, {255, 200, 60}, "Rounded");
    countdown.Label("Anchor/Pos/Label", 0, 0, 50, "0", 26, 2);
}

// The shop: a dark box over either window, the tabs on top, a row template per page. It stands
// over every panel it opens on but the room's ground (the entry's buttons, the room's blocks and
// buttons, the call panel beside the player's block, the countdown), each whole inside it or
// clear of it, so that none shows half beside it: nearly the screen's width, and below the room
// number's copy button.
void AddDiceShopWidgets(std::vector<GameWidget>& all)
{
    DiceButtons shop(all, DicePanelNamed("Panel_PropShop"));
    shop.Widgets().Sprite("", 0, 0, 940, 496, 1, {30, 44, 80}, "Rounded");
    const char* const tabs[][2] = {{"Toggle_GameScore", "点数"},
                                   {"Toggle_GameVIP", "VIP"},
                                   {"Toggle_GameProps", "道具"},
                                   {"Toggle_MyProps", "我的道具"}};
    for (int i = 0; i < 4; ++i)
        shop.Button(tabs[i][0], -270.0f + 140.0f * float(i), 205, 130, 44, tabs[i][1], {70, 130, 220}, 2);
    // Closed by the cross in its corner, as the hall's shop is.
    shop.Sprite("Btn_CloseProps", 420, 205, 36, 36, 2, {240, 240, 240}, "Icon_Cross");
    // The nickname along the bottom, a long one on one line at its size.
    shop.Label("Label_Props_NickName", -260, -220, 380, "-", 20, 3);
    shop.Label("Label_Props_TotalScore", 200, -220, 260, "-", 20, 3);
    shop.Widgets().OwnProps("/Props3/", 60, 80, 48, 24, 3);
    const struct
    {
        const char* row;
        const char* buy;
    } rows[] = {{"BuyScoreInfo", "Btn_BuyProps_Score"},
                {"BuyVIPInfo", "Btn_BuyVIP"},
                {"BuyPropsInfo", "Btn_BuyProps_Score"}};
    GameWidgetAdder& w = shop.Widgets();
    for (const auto& row : rows)
    {
        const std::string at = std::string("/") + row.row;
        w.Sprite(at, 0, 130, 700, 60, 2, {16, 60, 44}, "Bordered");
        w.Sprite(at + "/Sprite", -310, 0, 44, 44, 3, {255, 255, 255}, "Coin05");
        w.Label(at + "/Label_Name", -200, 0, 130, "-", 20, 3);
        w.Label(at + "/Label_Prices", -5, 0, 250, "-", 18, 3);
        w.Sprite(at + "/" + row.buy, 295, 0, 90, 44, 3, {230, 140, 40}, "Rounded");
        w.Label(at + "/" + row.buy + "/Label", 0, 0, 80, "购买", 20, 4);
    }
    // A prop's amount stepper between its prices and its buy button.
    w.Sprite("/BuyPropsInfo/Btn_MinusPropsAccount", 150, 0, 36, 36, 3, {90, 90, 100}, "Rounded");
    w.Label("/BuyPropsInfo/Btn_MinusPropsAccount/Label", 0, 0, 30, "－", 20, 4);
    w.Label("/BuyPropsInfo/Label_PropsAccount", 183, 0, 30, "1", 20, 3);
    w.Sprite("/BuyPropsInfo/Btn_AddPropsAccount", 216, 0, 36, 36, 3, {90, 90, 100}, "Rounded");
    // The font's plus is a small cross in the middle of its em: larger, it spans what the minus does.
    w.Label("/BuyPropsInfo/Btn_AddPropsAccount/Label", 0, 0, 30, "+", 34, 4);
}

// The dialog above the panels: its title, text and the three buttons of its layouts.
void AddDiceDialogWidgets(std::vector<GameWidget>& all)
{
    DiceButtons dialog(all, DicePanelNamed("Panel_DialogBox"));
    dialog.Widgets().Sprite("", 0, 0, 520, 260, 1, {30, 44, 80}, "Rounded");
    dialog.Label("Label_Title", 0, 100, 460, "提示", 22, 2);
    // A long reason breaks into a second line rather than shrinking on one.
    dialog.Widgets().Block("/Label_Content", 0, 35, 460, 80, "-", 26, 2);
    dialog.Button("Btn_OK", -110, -80, 180, 56, "确定", {60, 170, 90}, 2, 26);
    dialog.Button("Btn_Cancle", 110, -80, 180, 56, "取消", {90, 90, 100}, 2, 26);
    dialog.Button("Btn_Yes", 0, -80, 180, 56, "确定", {60, 170, 90}, 2, 26);
}
} // namespace

GameSceneDescription DiceGameScene()
{
    GameSceneDescription scene;
    scene.name = "DiceGame";
    // The windows are laid out on a 960 x 720 screen (the room's countdown and counted dice
    // reach beyond 400 pixels either side of the centre); less high screens show them scaled.
    // The window manager's root takes this root's least height.
    scene.uiHeight = 720;
    scene.roots = {GameSceneNode("UI Root", {"UIRoot", "UIPanel"}, {GameSceneNode("Camera", {"UICamera"})}),
                   GameSceneNode("DiceGameController", {kDiceController})};
    scene.lookups = {GameLookup{kDiceController, GameLookupScope::Root, "", "UI Root", "UIRoot"},
                     GameLookup{kDiceController, GameLookupScope::Behaviour, "", "", kDiceController}};
    return scene;
}

bool InDiceGameLayout(const std::string& scene)
{
    return scene == "DiceGame" ||
           std::any_of(DicePanels().begin(), DicePanels().end(),
                       [&](const DicePanel& panel) { return PrefabOf(panel.folder, panel.name) == scene; });
}

void AppendDiceGamePrefabs(std::vector<GameSceneDescription>& scenes)
{
    for (const DicePanel& panel : DicePanels())
    {
        GameSceneDescription prefab;
        prefab.name = PrefabOf(panel.folder, panel.name);
        prefab.prefab = true;
        std::vector<std::string> paths = panel.found;
        paths.insert(paths.end(), panel.drawn.begin(), panel.drawn.end());
        GameObjectDescription root = GameSceneNode(panel.name, {"UIPanel"}, GameSceneTree(paths));
        for (const auto& [path, behaviour] : panel.behaviours)
            if (GameObjectDescription* node = DiceNode(root, path))
                node->behaviours.push_back(behaviour);
        prefab.roots = {std::move(root)};
        const std::string owner = std::string("DiceGame.") + panel.name;
        prefab.lookups = GameSceneFound(owner.c_str(), panel.name, panel.found);
        scenes.push_back(std::move(prefab));
    }
}

void AddDiceGameWidgets(std::vector<GameWidget>& all)
{
    AddDiceEntryWidgets(all);
    AddDiceRoomWidgets(all);
    AddDiceShopWidgets(all);
    AddDiceDialogWidgets(all);
    // The rules, over either window.
    DiceButtons help(all, DicePanelNamed("Panel_Help"));
    help.Widgets().Sprite("", 0, 0, 760, 480, 1, {30, 44, 80}, "Rounded");
    // The five paragraphs of the rules wrap within the box.
    all.push_back({PrefabOf("Main/", "Panel_Help"),
                   "Panel_Help/ConentPanel/Content",
                   0,
                   20,
                   700,
                   380,
                   2,
                   {255, 255, 255},
                   "",
                   "-",
                   20});
    help.Button("CloseBtn", 0, -200, 160, 48, "关闭", {90, 90, 100}, 2, 22);
}

void AddDiceGameButtons(std::vector<GameObjectAt>& all)
{
    // Every control of the panels (those the panels find and whose names end in "Btn", the
    // tabs, the dialog's and the call panel's keys), and the key template the keypad copies.
    for (const DicePanel& panel : DicePanels())
    {
        const std::string prefab = PrefabOf(panel.folder, panel.name);
        std::vector<std::string> paths = panel.found;
        paths.insert(paths.end(), panel.drawn.begin(), panel.drawn.end());
        for (std::string path : paths)
        {
            if (const size_t label = path.rfind("/Label");
                label != std::string::npos && label + 6 == path.size())
                path.erase(label);
            const std::string name = path.substr(path.rfind('/') + 1);
            // The other player's readiness title is a label, not a control.
            const bool control =
                name != "IsReadyBtn" && ((name.size() > 3 && name.compare(name.size() - 3, 3, "Btn") == 0) ||
                                         name.rfind("Btn", 0) == 0);
            const bool keyed = name.rfind("Toggle_", 0) == 0 || name == "OK" || name == "Up" ||
                               name == "Down" || name.rfind("Count", 0) == 0 ||
                               path.rfind("DicePoint/", 0) == 0 || path == "KeyBoard/Sprite";
            const GameObjectAt button{prefab, std::string(panel.name) + "/" + path};
            if ((control || keyed) &&
                std::none_of(all.begin(), all.end(),
                             [&](const GameObjectAt& b)
                             { return b.scene == button.scene && b.path == button.path; }))
                all.push_back(button);
        }
    }
}

// The keypad's keys in rows of three from the top left key's place (where its grid stands), its
// template hidden.
void AddDiceGameGrids(std::vector<GameGrid>& all)
{
    all.push_back(
        {PrefabOf("Main/", "Panel_PointSetting"), "Panel_PointSetting/KeyBoard", 100, 60, true, false, 3});
    // The shop's pages scroll their rows (the game stands them 70 apart from the templates'
    // place down) between the tabs and the player's name and points along the bottom.
    const std::vector<std::string> rows = {"Panel_PropShop/BuyScoreInfo", "Panel_PropShop/BuyVIPInfo",
                                           "Panel_PropShop/BuyPropsInfo"};
    for (const char* page : {"Props0", "Props1", "Props2"})
        all.push_back({PrefabOf("Common/", "Panel_PropShop"), std::string("Panel_PropShop/") + page + "/Grid",
                       700, 70, false, false, 0, 360, rows, 165});
}

void AddDiceGameRowTemplates(std::vector<GameObjectAt>& all)
{
    all.push_back({PrefabOf("Main/", "Panel_PointSetting"), "Panel_PointSetting/KeyBoard/Sprite"});
}

void AddDiceGameComponents(std::vector<GameComponent>& all)
{
    all.push_back({PrefabOf("Main/", "Panel_PointSetting"),
                   "Panel_PointSetting/KeyBoard",
                   GameComponentKind::Transform,
                   -100,
                   100,
                   0,
                   {}});
}
