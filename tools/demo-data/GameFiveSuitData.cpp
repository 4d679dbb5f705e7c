// The five-suit game's scene "6_VURU" as its controller finds it: the game panel with its bet
// buttons, stake, total and odds labels, chips, statistics, record grid and card, the
// loudspeaker, help, tips, ranklist and net-delay panels; and the widgets drawn on them.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

#include <algorithm>

namespace
{
GameObjectDescription FiveNode(std::string name, std::vector<GameObjectDescription> children = {})
{
    return GameObjectDescription{std::move(name), {}, std::move(children)};
}

// The object at `path` below `nodes`, sharing what earlier paths made.
GameObjectDescription& FiveInsert(std::vector<GameObjectDescription>& nodes, const std::string& path)
{
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto node = std::find_if(nodes.begin(), nodes.end(),
                             [&](const GameObjectDescription& n) { return n.name == first; });
    if (node == nodes.end())
    {
        nodes.push_back(FiveNode(first));
        node = nodes.end() - 1;
    }
    return slash != std::string::npos ? FiveInsert(node->children, path.substr(slash + 1)) : *node;
}

// The controller finds `path` below `root` child by child; the root itself by its name.
void LookUpFive(std::vector<GameLookup>& lookups, const std::string& root, const std::string& path)
{
    std::string parent = root;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash - start);
        lookups.push_back(GameLookup{"FivePanelController_Phone", GameLookupScope::Child, parent, name, ""});
        if (slash == std::string::npos)
            return;
        parent += "/" + name;
        start = slash + 1;
    }
}

const char* const kFiveRoot = "UI Root";
// The height of the loudspeaker's line on the screen, and the one the game moves its messages
// along in the loudspeaker's panel.
constexpr float kFiveMarqueeY = 230, kFiveMarqueeLine = 162;

// The rules on the help panel.
const char* const kFiveHelp = "五色玩法\n每局先押注后开牌，时间由服务器统一安排。\n"
                              "押注倒计时内先选筹码，再点花色押注，可押多门。\n"
                              "开牌时抽出一张牌，押中其花色者按赔率赢取点数。";

// Each panel of the scene (found by its scene-wide name) with the paths of its widgets.
std::vector<std::pair<std::string, std::vector<std::string>>> FivePanels()
{
    std::vector<std::string> game = {"UIP_LnningControl",
                                     "Btn_Pay",
                                     "Btn_QuitFive",
                                     "Btn_Help",
                                     "Go_AddCount/Label_AddCount",
                                     "Go_LotteryInfo",
                                     "Sprite_LotteryRecord",
                                     "Sprite_Border",
                                     "Sprite_PokerBorder",
                                     "Go_Time/Label_Time",
                                     "Go_Time/Sprite_Time",
                                     "Label_MyCount",
                                     "Go_WinInfo/Label_WinCount",
                                     "Win_Count",
                                     "Go_LoudSpeakerBg",
                                     "Go_Fire",
                                     "Btn_Ranking",
                                     "Btn_MyBank",
                                     "Btn_ClubDole"};
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i);
        for (const char* prefix : {"Go_BetButton/Btn_bet", "Go_BetCountLabel/Label_BetCount",
                                   "Go_AllCountLabel/Label_AllCount", "Go_Odds/Lb_Odds"})
            game.push_back(prefix + n);
        game.push_back("Sprite_LotteryResult/Pocker_Color/Poker_Color" + n);
    }
    for (int i = 0; i < 3; ++i)
        game.push_back("Go_CountToggle/Toggle_Count" + std::to_string(i) + "/Label");
    for (int i = 0; i < 6; ++i)
        game.push_back("Go_LabelInning/Label_Inning" + std::to_string(i));
    for (int i = 0; i < 2; ++i)
    {
        game.push_back("Sprite_LotteryResult/Label_LotteryNum" + std::to_string(i));
        game.push_back("Sprite_LotteryResult/Sprite_LotteryColor" + std::to_string(i));
    }
    std::vector<std::string> rank = {"Btn_CloseRanklist", "Btn_Receive/Label"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        rank.push_back("Label_RanklistPanel" + n);
        rank.push_back("Label_MyRanklistInfo" + n);
        rank.push_back("RanklistPanel" + n + "/Grid");
        rank.push_back("RanklistInfo" + n);
        // The row template's columns, and the header's names of the columns after the first.
        for (const char* column : {"Texture", "sp_jp", "Label_Rank", "Label_NickName", "Label_Count"})
            rank.push_back("RanklistInfo" + n + "/" + column);
        for (const char* head : {"Head1", "Head2"})
            rank.push_back("Label_RanklistPanel" + n + "/" + head);
        rank.push_back("Toggle23/Toggle_Ranklist" + n);
    }
    return {{"FivePanel", game},
            {"LoudSpeakerPanel", {"Label_LoudSpeaker/Sprite"}},
            {"HelpPanel", {"Btn_CloseHelp"}},
            {"TipsPanel", {"Label_Tips", "Btn_TipsSure", "Btn_BecomeVIP", "Btn_CloseTipsPanel"}},
            {"RanklingPanel", rank},
            {"NetDelayPanel", {"Go_NetDelay"}}};
}
} // namespace

GameSceneDescription FiveSuitScene()
{
    GameSceneDescription scene;
    scene.name = "6_VURU";
    std::vector<GameObjectDescription> ui = {GameObjectDescription{"Camera", {"UICamera"}, {}}};
    for (const auto& [panel, paths] : FivePanels())
    {
        GameObjectDescription node = FiveNode(panel);
        // The tips (the ranklist's reward among them) draw above the scrolling ranklists.
        // The loudspeaker's lines run in a panel that clips them to their strip.
        if (PanelOverLists(scene.name, panel) || panel == "LoudSpeakerPanel")
            node.behaviours.push_back("UIPanel");
        for (const std::string& path : paths)
        {
            FiveInsert(node.children, path);
            LookUpFive(scene.lookups, std::string(kFiveRoot) + "/" + panel, path);
        }
        // The win panel's sound player (its clip: GameSoundPlayers()).
        if (panel == "FivePanel")
        {
            FiveInsert(node.children, "Go_WinInfo").behaviours.push_back("PlayAudioForEnable");
            FiveInsert(node.children, "Go_WinInfo/Label_WinTitle");
        }
        // The delay marker's word.
        if (panel == "NetDelayPanel")
            FiveInsert(node.children, "Go_NetDelay/Label");
        ui.push_back(std::move(node));
        scene.lookups.push_back(
            GameLookup{"FivePanelController_Phone", GameLookupScope::Deep, kFiveRoot, panel, ""});
    }
    scene.roots = {GameObjectDescription{kFiveRoot, {"UIRoot", "UIPanel"}, std::move(ui)},
                   GameObjectDescription{"GameController", {"FivePanelController_Phone"}, {}}};
    scene.lookups.push_back(GameLookup{"FivePanelController_Phone", GameLookupScope::Behaviour, "", "",
                                       "FivePanelController_Phone"});
    return scene;
}

void AddFiveSuitWidgets(std::vector<GameWidget>& all)
{
    const std::string panel = std::string(kFiveRoot) + "/FivePanel";
    // The green table, the card on the right, the five suits' bet buttons in a row below it
    // with their odds, stakes and totals, the countdown and the player's points at the top.
    all.push_back({"6_VURU", panel, 0, 0, 640, 480, 0, {20, 90, 60}, "Flat", "", 0});
    // The card in its own colours (the game puts one of the girls on it, and the face once it
    // opens): the number and suit in two opposite corners, the drawn suit's marker in the middle.
    // The record grid's icons (eight a row, 65 apart, rows 31 apart) sit left of the card: the
    // grid's holder draws nothing itself.
    all.push_back({"6_VURU", panel + "/Go_LotteryInfo", -110, -10, 0, 0, 0, {}, "", "", 0});
    // The loudspeaker's fire burns below the card.
    all.push_back({"6_VURU", panel + "/Go_Fire", 275, -60, 0, 0, 0, {}, "", "", 0});
    const std::string card = panel + "/Sprite_LotteryResult";
    all.push_back({"6_VURU", card, 275, 20, 80, 110, 2, {255, 255, 255}, "Five_girl0", "", 0});
    // The drawn card's gold frame, and the drawn suit's below its stake: the game puts the
    // suit's at the stake's x, 150 below the centre, 30 under its button's centre, and shows both
    // from the draw to the next round. Behind the card and the button, a rim round each.
    all.push_back(
        {"6_VURU", panel + "/Sprite_Border", 275, 20, 88, 118, 1, {255, 215, 60}, "Rounded", "", 0});
    all.push_back({"6_VURU", panel + "/Sprite_PokerBorder", 0, -150, 0, 0, 0, {}, "", "", 0});
    all.push_back(
        {"6_VURU", panel + "/Sprite_PokerBorder/Rim", 0, 30, 90, 80, 1, {255, 215, 60}, "Rounded", "", 0});
    for (int i = 0; i < 2; ++i)
    {
        const std::string n = std::to_string(i);
        const float side = i == 0 ? -1.0f : 1.0f;
        all.push_back({"6_VURU",
                       card + "/Label_LotteryNum" + n,
                       26 * side,
                       -40 * side,
                       30,
                       26,
                       4,
                       {255, 255, 255},
                       "",
                       "1",
                       22});
        all.push_back({"6_VURU",
                       card + "/Sprite_LotteryColor" + n,
                       26 * side,
                       -20 * side,
                       20,
                       20,
                       4,
                       {255, 255, 255},
                       "Five_poker_0",
                       "",
                       0});
    }
    for (int i = 0; i < 5; ++i)
        all.push_back({"6_VURU",
                       card + "/Pocker_Color/Poker_Color" + std::to_string(i),
                       0,
                       0,
                       44,
                       44,
                       5,
                       {255, 255, 255},
                       "Five_poker_" + std::to_string(i),
                       "",
                       0});
    // The win panel: the round's win under its caption, above the bet buttons.
    all.push_back({"6_VURU",
                   panel + "/Go_WinInfo/Label_WinTitle",
                   0,
                   -12,
                   160,
                   24,
                   6,
                   {255, 240, 200},
                   "",
                   "本局赢得",
                   20});
    all.push_back(
        {"6_VURU", panel + "/Go_WinInfo/Label_WinCount", 0, -40, 200, 32, 6, {255, 215, 60}, "", "0", 28});
    all.push_back({"6_VURU",
                   panel + "/Go_Time/Sprite_Time",
                   150,
                   190,
                   30,
                   30,
                   3,
                   {255, 255, 255},
                   "Five_time_xzsj",
                   "",
                   0});
    // The countdown, the points and the odds are the server's: "-" until its entry answer, so
    // that the screen never opens on figures of its own.
    all.push_back(
        {"6_VURU", panel + "/Go_Time/Label_Time", 200, 190, 80, 40, 3, {255, 230, 90}, "", "-", 30});
    // Beside the quit button, clear of it: a total of nineteen digits fills the whole box.
    all.push_back({"6_VURU", panel + "/Label_MyCount", -160, 190, 160, 40, 3, {255, 255, 255}, "", "-", 26});
    const unsigned char suits[5][3] = {
        {40, 40, 40}, {200, 40, 40}, {40, 40, 40}, {200, 40, 40}, {230, 180, 40}};
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i);
        const float x = 90.0f * float(i) - 180.0f;
        all.push_back(
            {"6_VURU", panel + "/Go_BetButton/Btn_bet" + n, x, -120, 80, 70, 2, {}, "Rounded", "", 0});
        std::copy(suits[i], suits[i] + 3, all.back().rgb);
        // The suit the button bets on, above the player's stake on it.
        all.push_back({"6_VURU",
                       panel + "/Go_BetButton/Btn_bet" + n + "/SuitBack",
                       0,
                       14,
                       34,
                       34,
                       3,
                       {240, 236, 225},
                       "Icon_Circle",
                       "",
                       0});
        all.push_back({"6_VURU",
                       panel + "/Go_BetButton/Btn_bet" + n + "/Suit",
                       0,
                       14,
                       26,
                       26,
                       4,
                       {255, 255, 255},
                       "Five_poker_" + n,
                       "",
                       0});
        all.push_back(
            {"6_VURU", panel + "/Go_Odds/Lb_Odds" + n, x, -70, 80, 24, 3, {255, 255, 255}, "", "-", 18});
        all.push_back({"6_VURU",
                       panel + "/Go_BetCountLabel/Label_BetCount" + n,
                       x,
                       -138,
                       80,
                       24,
                       3,
                       {255, 255, 255},
                       "",
                       "0",
                       20});
        all.push_back({"6_VURU",
                       panel + "/Go_AllCountLabel/Label_AllCount" + n,
                       x,
                       -170,
                       80,
                       24,
                       3,
                       {200, 230, 200},
                       "",
                       "0",
                       18});
    }
    for (int i = 0; i < 3; ++i)
    {
        const std::string toggle = panel + "/Go_CountToggle/Toggle_Count" + std::to_string(i);
        all.push_back(
            {"6_VURU", toggle, 130.0f + 70.0f * float(i), -210, 64, 34, 2, {240, 170, 40}, "Rounded", "", 0});
        all.push_back({"6_VURU",
                       toggle + "/Label",
                       0,
                       0,
                       64,
                       30,
                       3,
                       {255, 255, 255},
                       "",
                       i == 0   ? "100"
                       : i == 1 ? "500"
                                : "1000",
                       20});
        // The chosen chip's check mark on its top right corner, above the value (its longest,
        // "1000", spans the chip's width).
        all.push_back({"6_VURU", toggle + "/Check", 24, 20, 18, 18, 4, {90, 255, 90}, "Icon_Check", "", 0});
    }
    all.push_back(
        {"6_VURU", panel + "/Btn_QuitFive", -280, 200, 60, 40, 2, {90, 140, 210}, "Rounded", "", 0});
    // The stake label a bet sends flying up (the game shows copies of it, under the game panel,
    // 90 × suit − 40 across): the label sits 140 left of its holder, so a copy shows on the button
    // of its suit.
    all.push_back(
        {"6_VURU", panel + "/Go_AddCount/Label_AddCount", -140, 0, 80, 28, 8, {255, 240, 120}, "", "+0", 24});
    // The side buttons down the left edge (help, ranklist, shop, strongbox, relief fund), the
    // statistics' popup above the six statistics, the record grid's frame beneath its icons.
    // Wide enough for the strongbox's three characters on one line, their captions all at one size.
    const char* const side[] = {"Btn_Help", "Btn_Ranking", "Btn_Pay", "Btn_MyBank", "Btn_ClubDole"};
    for (int i = 0; i < 5; ++i)
    {
        const std::string button = panel + "/" + side[i];
        all.push_back(
            {"6_VURU", button, -286, 120.0f - 46.0f * float(i), 60, 40, 2, {70, 100, 90}, "Bordered", "", 0});
        all.push_back({"6_VURU",
                       button + "/Label",
                       0,
                       0,
                       52,
                       34,
                       4,
                       {255, 255, 255},
                       "",
                       GameControlText("6_VURU", button + "/Label"),
                       16});
    }
    all.push_back(
        {"6_VURU", panel + "/UIP_LnningControl", -60, 150, 110, 28, 2, {250, 250, 255}, "Bordered", "", 0});
    all.push_back(
        {"6_VURU", panel + "/UIP_LnningControl/Label", 0, 0, 100, 24, 3, {40, 40, 40}, "", "局数", 16});
    // Each statistic 70 apart, clear of its suit's disc on the left and of the next disc on the
    // right even as a ratio ("24.9%").
    for (int i = 0; i < 6; ++i)
        all.push_back({"6_VURU",
                       panel + "/Go_LabelInning/Label_Inning" + std::to_string(i),
                       i == 0 ? -184.0f : -179.0f + 70.0f * float(i),
                       122,
                       48,
                       24,
                       3,
                       {255, 255, 255},
                       "",
                       "0",
                       15});
    // What each statistic counts: the rounds drawn, then each suit's draws on a light disc, in
    // the order of the bet buttons.
    all.push_back({"6_VURU",
                   panel + "/Go_LabelInning/Label_Rounds",
                   -212,
                   122,
                   24,
                   24,
                   3,
                   {200, 230, 210},
                   "",
                   "总",
                   14});
    for (int i = 1; i < 6; ++i)
    {
        const float x = -212.0f + 70.0f * float(i);
        const std::string n = std::to_string(i);
        all.push_back({"6_VURU",
                       panel + "/Go_LabelInning/SuitBack" + n,
                       x,
                       122,
                       18,
                       18,
                       3,
                       {240, 236, 225},
                       "Icon_Circle",
                       "",
                       0});
        all.push_back({"6_VURU",
                       panel + "/Go_LabelInning/Suit" + n,
                       x,
                       122,
                       13,
                       13,
                       4,
                       {255, 255, 255},
                       "Five_poker_" + std::to_string(i - 1),
                       "",
                       0});
    }

    // The help panel over the game with the rules and its close button; the tips panel with its
    // message, confirm, VIP offer and close; the ranklist with its tabs, headers, placeholders and
    // reward button.
    const std::string ui = kFiveRoot;
    GameWidgetAdder five(all, "6_VURU", ui + "/");
    five.Sprite("HelpPanel", 0, 0, 520, 380, 100, {40, 60, 50}, "Rounded");
    five.Sprite("HelpPanel/Btn_CloseHelp", 240, 170, 24, 24, 102, {240, 240, 240}, "Icon_Cross");
    // The rules' lines well apart, for reading.
    all.push_back(
        {"6_VURU", ui + "/HelpPanel/Text_Help", 0, 0, 460, 200, 101, {255, 255, 255}, "", kFiveHelp, 20, 14});
    // The loudspeaker's strip along the top edge, above the quit button, the points and the
    // countdown (and so clear of the statistics' popup below them): the game moves the messages
    // along the line 162 above its panel's centre, which stands 2 pixels under the strip's centre
    // line: the font stands the glyphs that much above their line's centre, so they fill the strip
    // and the screen's edge does not cut their tops. The strip shows once the first message has
    // come, behind the messages.
    all.push_back(
        {"6_VURU", panel + "/Go_LoudSpeakerBg", 0, kFiveMarqueeY, 640, 20, 1, {15, 40, 30}, "Flat", "", 0});
    const float lineY = kFiveMarqueeY - 2;
    all.push_back({"6_VURU", ui + "/LoudSpeakerPanel", 0, lineY - kFiveMarqueeLine, 0, 0, 0, {}, "", "", 0});
    // The loudspeaker's label template, where each message's copy starts (off the right edge).
    five.LoudSpeakerLine("LoudSpeakerPanel/Label_LoudSpeaker", 340, kFiveMarqueeLine, 300, 18, 40);
    // The marker shown while the server answers late: in the top right corner, beside the
    // countdown.
    five.Sprite("NetDelayPanel/Go_NetDelay", 282, 190, 70, 28, 30, {200, 60, 40}, "Rounded");
    five.Label("NetDelayPanel/Go_NetDelay/Label", 0, 0, 64, "网络延迟", 14, 31);
    five.Sprite("TipsPanel", 0, 0, 380, 200, 110, {50, 60, 90}, "Rounded");
    // Room for a tip of two or three lines (the reward's, the level's, the maintenance notice's)
    // at its size, above the buttons.
    five.Block("TipsPanel/Label_Tips", 0, 25, 340, 96, "-", 22, 112);
    five.Sprite("TipsPanel/Btn_TipsSure", 0, -60, 120, 40, 111, {60, 170, 90}, "Rounded");
    // The level tip's VIP button stands in the gap its second line leaves for it ("或者 ... 突破等级
    // 限制！"), so that the line reads with the button as its word.
    five.Sprite("TipsPanel/Btn_BecomeVIP", -55, 14, 76, 26, 113, {220, 160, 40}, "Rounded");
    five.Sprite("TipsPanel/Btn_CloseTipsPanel", 170, 80, 24, 24, 112, {240, 240, 240}, "Icon_Cross");
    five.Sprite("RanklingPanel", 0, 0, 560, 400, 100, {40, 50, 80}, "Rounded");
    five.Sprite("RanklingPanel/Btn_CloseRanklist", 260, 180, 24, 24, 102, {240, 240, 240}, "Icon_Cross");
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        // The two lists' tabs side by side in the middle (the game hides the third).
        five.Sprite("RanklingPanel/Toggle23/Toggle_Ranklist" + n, -75.0f + 150.0f * float(i), 150, 130, 36,
                    101, {90, 110, 160}, "Rounded");
        // The header over the columns of the rows: rank, nickname, points.
        five.Label("RanklingPanel/Label_RanklistPanel" + n, -150, 110, 120, "名次", 18, 101);
        five.Label("RanklingPanel/Label_RanklistPanel" + n + "/Head1", 150, 0, 120, "昵称", 18, 101);
        five.Label("RanklingPanel/Label_RanklistPanel" + n + "/Head2", 300, 0, 120, "点数", 18, 101);
        // A row's ground (every other one lighter) and its medal beside the rank (the first three).
        five.Sprite("RanklingPanel/RanklistInfo" + n + "/Texture", 0, 0, 480, 32, 101, {255, 255, 255},
                    "UI——bg_1");
        five.Sprite("RanklingPanel/RanklistInfo" + n + "/sp_jp", -195, 0, 26, 26, 102, {255, 255, 255},
                    "jz_1");
        five.Label("RanklingPanel/RanklistInfo" + n + "/Label_Rank", -150, 0, 120, "-", 18, 102);
        // The nickname and the points apart: a long name and a long total each fill their box, a
        // long name in two lines of the row's height.
        five.Label("RanklingPanel/RanklistInfo" + n + "/Label_NickName", 0, 0, 140, "-", 18, 102);
        all.back().height = 30;
        five.Label("RanklingPanel/RanklistInfo" + n + "/Label_Count", 150, 0, 140, "-", 18, 102);
        five.Label("RanklingPanel/Label_MyRanklistInfo" + n, 0, 0, 400, "暂无排行", 20, 101);
        five.Sprite("RanklingPanel/RanklistPanel" + n + "/Grid", 0, 80, 0, 0, 0, {255, 255, 255}, "");
    }
    five.Sprite("RanklingPanel/Btn_Receive", 0, -170, 150, 40, 101, {220, 130, 50}, "Rounded");
    five.Label("RanklingPanel/Btn_Receive/Label", 0, 0, 140, "领取奖励", 18, 103);
}
