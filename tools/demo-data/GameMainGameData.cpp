// The main game's data beyond its scene's objects: the piece templates its board is made of,
// what its side panels find below their roots, and the widgets that draw its main panel and
// the side panels' templates.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

void AppendMainGameDescriptions(std::vector<GameSceneDescription>& scenes)
{
    // One template per piece type and the digger, each a piece behaviour on its root; the
    // explosion effect a plain object.
    for (const char* name :
         {"jewel1_White", "jewel1_Green", "jewel1_Black", "jewel1_Agate", "jewel1_Amber", "jewel2_emerald",
          "jewel2_CatEye", "jewel2_Amethyst", "jewel2_Jade", "jewel2_Pearl", "jewel3_Ruby", "jewel3_Green",
          "jewel3_Topaz", "jewel3_Sapphire", "jewel3_Diamond", "digger"})
    {
        GameSceneDescription piece;
        piece.name = std::string("JewelPrefabs/") + name;
        piece.prefab = true;
        piece.roots = {GameObjectDescription{name, {"Piece"}, {}}};
        piece.lookups = {GameLookup{"GamePanelController_Phone", GameLookupScope::Root, "", name, "Piece"}};
        scenes.push_back(piece);
    }
    // The loudspeaker bar's fold slider, which the game drives (it takes no touches: the bar
    // does).
    for (GameSceneDescription& scene : scenes)
        if (scene.name == "3_TAVO")
        {
            std::vector<GameObjectDescription>* nodes = &scene.roots;
            GameObjectDescription* node = nullptr;
            for (const char* name : {"UI Root", "InfoPanel", "Sprite_LoudSpeakerBg", "GameObject"})
            {
                const auto found =
                    std::find_if(nodes->begin(), nodes->end(),
                                 [&](const GameObjectDescription& d) { return d.name == name; });
                node = found != nodes->end() ? &*found : nullptr;
                if (node == nullptr)
                    break;
                nodes = &node->children;
            }
            if (node != nullptr)
                node->behaviours.push_back("UISlider");
        }
    GameSceneDescription effect;
    effect.name = "JewelPrefabs/effect_blow";
    effect.prefab = true;
    effect.roots = {GameObjectDescription{"effect_blow", {}, {}}};
    effect.lookups = {GameLookup{"GamePanelController_Phone", GameLookupScope::Root, "", "effect_blow", ""}};
    scenes.push_back(effect);
}

namespace
{
// The column names over each ranklist tab's rows, at their columns' places: the richest, today's
// and yesterday's winners, the jackpot's two lists.
struct RanklistHead
{
    const char* name;
    float x;
};
const std::vector<RanklistHead> kRanklistHeads[] = {
    {{"排名", -200}, {"昵称", -90}, {"点数", 40}},
    {{"排名", -244}, {"昵称", -157}, {"今日中奖", -26}, {"点赞", 157}},
    {{"排名", -200}, {"昵称", -90}, {"昨日中奖", 40}, {"奖励", 160}},
    {{"昵称", -90}, {"点数", 40}, {"时间", 160}}};

// Today's winners' row (the panel's inside but for its edges): its columns' places and widths,
// left to right, then the like and unlike buttons at its right end.
constexpr int32_t kTodaysRowWidth = int32_t(kTodaysRanklistWidth);
struct TodayColumn
{
    const char* column;
    float x;
    int32_t width;
    int32_t depth;
};
constexpr TodayColumn kTodaysColumns[] = {{"Rank", -244, 50, 52},
                                          {"NickName", -157, 120, 52},
                                          {"Count", -26, 140, 52},
                                          {"UserCP", 115, 140, 52},
                                          {"ChangeCP", 227, 84, 54}};
const TodayColumn& TodaysColumn(const std::string& column)
{
    for (const TodayColumn& today : kTodaysColumns)
        if (column == today.column)
            return today;
    return kTodaysColumns[0];
}
} // namespace

std::vector<std::string> MainGameSidePanelPaths(const std::string& panel)
{
    std::vector<std::string> paths;
    if (panel == "RanklistPanel")
    {
        // Page t - 1 lays out the rows of list type t, copied from row template t - 1.
        static const std::vector<const char*> kColumns[] = {
            {"Label_Rank", "Label_NickName", "Label_Count"},
            {"Label_Rank", "Label_NickName", "Label_Count", "Label_UserCP", "Label_ChangeCP"},
            {"Label_Rank", "Label_NickName", "Label_Count", "Label_AwardCount"},
            {"Label_NickName", "Label_Count", "Label_Time"},
            {"Label_NickName", "Label_Count", "Label_Time"}};
        for (int type = 0; type < 5; ++type)
        {
            paths.push_back("RanklistPanel" + std::to_string(type) + "/Grid");
            // The row's face, which takes the drags that scroll the page.
            paths.push_back("RanklistInfo" + std::to_string(type) + "/Bg");
            for (const char* column : kColumns[type])
                paths.push_back("RanklistInfo" + std::to_string(type) + "/" + column);
        }
        // Each tab's header names its first column and holds the names of the others.
        for (size_t tab = 0; tab < std::size(kRanklistHeads); ++tab)
            for (size_t head = 1; head < kRanklistHeads[tab].size(); ++head)
                paths.push_back("Label_RanklistPanel" + std::to_string(tab) + "/Head" + std::to_string(head));
    }
    else if (panel == "InfoPanel")
        paths.insert(paths.end(), {"Sprite_LoudSpeakerBg/GameObject",
                                   std::string("Sprite_LoudSpeakerBg/GameObject/") + kGameBarForeground,
                                   "Sprite_LoudSpeakerBg/Label"});
    else if (panel == "LoudSpeakerPanel")
        paths.push_back("Label_LoudSpeaker/Sprite");
    return paths;
}

bool DrawsBeneathTheMainScreen(const std::string& scene, const std::string& name)
{
    return scene == "3_TAVO" && (name == "Label_WinningScore" || name == "Go_groupBallance");
}

bool RingedOverTheBoard(const std::string& scene, const std::string& path)
{
    return scene == "3_TAVO" && (path == "UI Root/InfoPanel/Label_WinningScore" ||
                                 path == "UI Root/Go_groupBallance/Label_groupAmount" ||
                                 path == "UI Root/Go_groupBallance/Label_groupScore");
}

float GameSliderStart(const std::string& scene, const std::string& path)
{
    return scene == "3_TAVO" && path == "UI Root/InfoPanel/Sprite_LoudSpeakerBg/GameObject" ? 1.0f : 0.0f;
}

namespace
{
// A check box whose caption stands beside it takes the presses on the caption too: the box
// reaches from the box's outer edge to the caption's, as high as the box.
std::optional<GameTouchBox> ToggleCaptionBox(const std::string& scene, const std::string& path)
{
    if (std::none_of(GameToggles().begin(), GameToggles().end(),
                     [&](const GameToggle& t) { return t.scene == scene && t.path == path; }))
        return std::nullopt;
    const GameWidget *box = nullptr, *caption = nullptr;
    for (const GameWidget& widget : GameWidgets())
        if (widget.scene == scene && !widget.PlacesOnly())
        {
            if (widget.path == path)
                box = &widget;
            else if (widget.path == path + "/" + kGameControlLabel)
                caption = &widget;
        }
    if (box == nullptr || caption == nullptr || caption->growsWithText || caption->y != 0.0f)
        return std::nullopt;
    const float half = float(box->width) / 2.0f;
    const float left = std::min(-half, caption->x - float(caption->width) / 2.0f);
    const float right = std::max(half, caption->x + float(caption->width) / 2.0f);
    if (left == -half && right == half)
        return std::nullopt;
    return GameTouchBox{right - left, float(box->height), (left + right) / 2.0f};
}
} // namespace

std::optional<GameTouchBox> GameButtonTouchBox(const std::string& scene, const std::string& path)
{
    if (std::optional<GameTouchBox> toggle = ToggleCaptionBox(scene, path))
        return toggle;
    // The unfolded strip's box, from the tab's left end.
    if (scene == "3_TAVO" && path == "UI Root/InfoPanel/Sprite_LoudSpeakerBg")
        return GameTouchBox{366, 76, 183 - LoudSpeakerStrip::kTabWidth / 2};
    return std::nullopt;
}

namespace
{
// A label of several lines (`h` high, `lineSpacing` between them) in the game's font.
void TextBlock(std::vector<GameWidget>& all, const std::string& path, float x, float y, int32_t w, int32_t h,
               const char* text, int32_t size, int32_t depth, int32_t lineSpacing = 0)
{
    GameWidgetAdder(all, "3_TAVO", "").Block(path, x, y, w, h, text, size, depth, lineSpacing);
}

// The board's camera: the pieces are world objects at the board's geometry (columns 0.7 apart
// from x -1.0 or -0.3, rows 0.7 apart from y -2.2, the supply row near 2.5), drawn beneath the
// UI at 60 UI pixels a unit, so that six columns and seven rows fit inside the walls.
constexpr float kBoardCameraX = 0.75f;
constexpr float kBoardCameraY = -0.15f;
constexpr float kBoardCameraHalfHeight = 4.0f;
constexpr float kPieceSize = 0.6f;

struct PieceLook
{
    const char* name;
    unsigned char rgb[3];
};
// Each board's five pieces in five plain colours, the digger in brown.
constexpr PieceLook kPieceLooks[] = {{"jewel1_White", {235, 235, 235}},   {"jewel1_Green", {70, 200, 80}},
                                     {"jewel1_Black", {120, 120, 150}},   {"jewel1_Agate", {210, 80, 60}},
                                     {"jewel1_Amber", {245, 170, 40}},    {"jewel2_emerald", {30, 170, 130}},
                                     {"jewel2_CatEye", {230, 220, 70}},   {"jewel2_Amethyst", {160, 80, 210}},
                                     {"jewel2_Jade", {140, 230, 170}},    {"jewel2_Pearl", {245, 200, 220}},
                                     {"jewel3_Ruby", {225, 30, 60}},      {"jewel3_Green", {40, 220, 40}},
                                     {"jewel3_Topaz", {250, 190, 50}},    {"jewel3_Sapphire", {50, 100, 240}},
                                     {"jewel3_Diamond", {190, 240, 255}}, {"digger", {150, 95, 50}}};
constexpr int kJewelLooks = 15;
} // namespace

bool MainGameJewelColour(const std::string& sprite, unsigned char rgb[3])
{
    for (int i = 0; i < kJewelLooks; ++i)
        if (sprite == std::to_string(i + 1))
        {
            std::copy(kPieceLooks[i].rgb, kPieceLooks[i].rgb + 3, rgb);
            return true;
        }
    return false;
}

void AddMainGameComponents(std::vector<GameComponent>& all)
{
    all.push_back(
        {"3_TAVO", "BoardCamera", GameComponentKind::Transform, kBoardCameraX, kBoardCameraY, -10, {}});
    all.push_back(
        {"3_TAVO", "BoardCamera", GameComponentKind::Camera, kBoardCameraHalfHeight, 0, 0, {25, 40, 60}});
    for (const PieceLook& look : kPieceLooks)
    {
        GameComponent quad{std::string("JewelPrefabs/") + look.name,
                           look.name,
                           GameComponentKind::Quad,
                           kPieceSize,
                           kPieceSize,
                           0,
                           {}};
        std::copy(look.rgb, look.rgb + 3, quad.rgb);
        all.push_back(quad);
    }
    all.push_back(
        {"JewelPrefabs/effect_blow", "effect_blow", GameComponentKind::Quad, 0.7f, 0.7f, 0, {255, 240, 150}});
    // The guide's band along the speech box's lower edge (clear of the board's top row below
    // the box), a little narrower than the box.
    all.push_back({"3_TAVO", kMainGameGuideBand, GameComponentKind::Transform, 0, -29, 0, {}});
    all.push_back({"3_TAVO", kMainGameGuideBand, GameComponentKind::Band, 196, 5, 0, {255, 235, 150}});
}

namespace
{
// The guide layer's place on the screen.
constexpr float kMainGameGuideX = -47;
constexpr float kMainGameGuideY = -82;

// The first visit's guide over the game: its speech box (which the game moves from step to
// step) with its text and pictures, the pointer, the hand on the count slider, the skip button
// where the hidden exit button was, and the closing binding offer below the box (positions from
// the layer's own).
void AddNewbieGuideWidgets(std::vector<GameWidget>& all)
{
    // The game moves the pointer and the box to its steps' places in the layer, so the layer
    // stands where each step's pointer lands on what the step names: the line buttons beside
    // the right wall, the bet button, the board and the right wall (the first level's bricks);
    // its box, narrow enough to stay on a 4:3 screen at its right-hand step, clear of the first
    // level's board below it.
    all.push_back({"3_TAVO", "UI Root/Go_NewBie", kMainGameGuideX, kMainGameGuideY});
    GameWidgetAdder guide(all, "3_TAVO", "UI Root/Go_NewBie/");
    guide.Sprite("Bg_NewBie", 0, 0, 210, 64, 50, {20, 30, 50}, "Bordered");
    guide.Block("Bg_NewBie/Label_NewBie", 0, 0, 200, 58, "-", 14, 51);
    // The first step's words for the two line buttons, in the gaps its text leaves for them.
    all.push_back({"3_TAVO",
                   "UI Root/Go_NewBie/Bg_NewBie/Go_Add_NewBie",
                   -47,
                   0,
                   30,
                   22,
                   52,
                   {250, 220, 60},
                   "",
                   "加线",
                   14});
    all.push_back({"3_TAVO",
                   "UI Root/Go_NewBie/Bg_NewBie/Go_Minus_NewBie",
                   -2,
                   0,
                   30,
                   22,
                   52,
                   {250, 220, 60},
                   "",
                   "减线",
                   14});
    // The later steps' pictures stand where the first step's words do but never show with them:
    // drawn above the words, they are no ground the words are ringed against.
    guide.Sprite("Bg_NewBie/Go_Jewel_NewBie", 0, 0, 24, 24, 53, {70, 200, 80}, "Icon_Circle");
    guide.Sprite("Bg_NewBie/Go_Drill_NewBie", 0, 0, 24, 24, 53, {150, 100, 60}, "Icon_Circle");
    guide.Sprite("Bg_NewBie/Go_Bricks_NewBie", 0, 0, 32, 18, 53, {220, 170, 100}, "Flat");
    // The pointer's tip is its place (the picture's centre), whichever way it is turned.
    guide.Sprite("Go_Arrow_NewBie", 0, 0, 28, 56, 53, {255, 255, 255}, "Guide_Arrow");
    // In the layer's places: the hand on the count slider (-234, -172), the skip button at the
    // hidden exit button (-284, 170) inside the screen's edge, the binding offer under its box
    // clear of the line markers.
    const auto inLayer = [](float x, float y) { return std::pair{x - kMainGameGuideX, y - kMainGameGuideY}; };
    const auto [handX, handY] = inLayer(-234, -172);
    guide.Sprite("Go_Hand_NewBie", handX, handY, 24, 24, 53, {250, 220, 60}, "Icon_Ring");
    const auto [skipX, skipY] = inLayer(-274, 170);
    guide.Sprite("Btn_NewBieSkip", skipX, skipY, 84, 36, 53, {70, 120, 190}, "Rounded");
    const auto [bindX, bindY] = inLayer(-105, -20);
    guide.Sprite("Btn_NewBieBinding", bindX, bindY, 110, 40, 53, {60, 170, 90}, "Rounded");
    guide.Sprite("Btn_NoBinding", bindX + 120, bindY, 110, 40, 53, {90, 90, 100}, "Rounded");
}
} // namespace

void AddMainGameWidgets(std::vector<GameWidget>& all)
{
    // No background of the panel's own: the board's camera clears the screen beneath the UI.
    GameWidgetAdder game(all, "3_TAVO", "UI Root/GamePanel/");

    // The board's frame in the middle with its three walls, the scores along the top, the bet
    // controls along the bottom and the side buttons.
    game.Sprite("Pro_WallButton", 0, -150, 300, 14, 1, {150, 110, 70}, "Flat");
    game.Sprite("Pro_WallLeft", -150, 20, 14, 330, 1, {150, 110, 70}, "Flat");
    game.Sprite("Pro_WallRight", 150, 20, 14, 330, 1, {150, 110, 70}, "Flat");
    // Each wall's remaining bricks fill it from its start.
    game.Sprite("Pro_WallButton/Foreground", 0, 0, 300, 14, 2, {220, 170, 100}, "Flat");
    game.Sprite("Pro_WallLeft/Foreground", 0, 0, 14, 330, 2, {220, 170, 100}, "Flat");
    game.Sprite("Pro_WallRight/Foreground", 0, 0, 14, 330, 2, {220, 170, 100}, "Flat");
    // What a wall is, over the board until closed (or 10 s).
    game.Sprite("Go_WallTips", 0, 40, 280, 120, 20, {40, 55, 90}, "Rounded");
    TextBlock(all, "UI Root/GamePanel/Go_WallTips/Label", 0, 0, 250, 80,
              "砖墙：\n钻头每爆炸一次敲掉一块砖，\n三面墙全部击碎即可通关。", 16, 21);
    game.Sprite("Go_WallTips/Btn_CloseWallTips", 126, 46, 24, 24, 22, {240, 240, 240}, "Icon_Cross");
    const char* const titles[][2] = {
        {"Label_TotalScore", "总点数"}, {"Label_TodayScore", "今日得分"}, {"Label_SlotScore", "彩金池"}};
    for (int i = 0; i < 3; ++i)
    {
        const float x = -200.0f + 200.0f * float(i);
        // The title's line ends at the screen's top edge, so the glyphs' tops are not cut.
        game.Label(std::string(titles[i][0]) + "Title", x, 229, 120, titles[i][1], 14);
        game.Label(titles[i][0], x, 210, 160, "0", 22);
    }
    // The bet controls, where the guide's pointer finds them (see AddNewbieGuideWidgets): the
    // lines beside the board's right wall, the count per line with its slider above in the lower
    // left corner, the bet and auto play along the bottom on the right (the captions on whole
    // pixels of a screen two thirds of the layout's size, where they read sharpest).
    const float y = -205, lines = -70;
    game.Sprite("Btn_Minusline", 198, lines, 48, 40, 2, {90, 140, 210}, "Rounded");
    game.Label("Label_Line", 243, lines, 40, "5", 24);
    game.Sprite("Btn_Addline", 288, lines, 48, 40, 2, {90, 140, 210}, "Rounded");
    game.Sprite("Btn_Minuscount", -290, y, 48, 40, 2, {230, 140, 40}, "Rounded");
    game.Label("Label_Count/Label_Count", -234, y, 64, "10", 24);
    game.Sprite("Btn_Addcount", -178, y, 48, 40, 2, {230, 140, 40}, "Rounded");
    game.Sprite("Slider_Count", -234, -172, 120, 10, 2, {30, 40, 50}, "Flat");
    game.Label("Slider_Count/Label", 0, 18, 60, "单线点数", 12, 4);
    game.Sprite("Btn_MakeSure", 170, y + 5, 110, 50, 2, {60, 190, 90}, "Rounded");
    game.Sprite("Btn_Trusteeship", 272, y + 5, 80, 44, 2, {70, 110, 160}, "Rounded");
    game.Sprite("Btn_TrusteeshipCancel", 272, y + 5, 80, 44, 2, {170, 80, 70}, "Rounded");
    AddNewbieGuideWidgets(all);
    // The side buttons: the game's own panels and the shop on the left; the video, strongbox,
    // relief fund and slot help on the right, clear of the super bet drawer's row (y -17) and of
    // the line buttons.
    const char* const left[] = {"Btn_ExitGame", "Btn_Setting",  "Btn_HelpGame",
                                "Btn_Ranklist", "Btn_TaskGame", "Btn_PropsGame"};
    for (int i = 0; i < 6; ++i)
        game.Sprite(left[i], -284, 170.0f - 52.0f * float(i), 60, 40, 2, {70, 100, 90}, "Rounded");
    const struct
    {
        const char* name;
        float y;
    } right[] = {{"Btn_VedioGame", 170}, {"Btn_MyBank", 118}, {"Btn_ClubDole", 66}, {"Btn_SoltHelp", -136}};
    for (const auto& [name, at] : right)
        game.Sprite(name, 284, at, 60, 40, 2, {70, 100, 90}, "Rounded");
    game.Sprite("Btn_VedioGame/Go_VedioTip1", 26, 16, 12, 12, 5, {240, 60, 60}, "Icon_Circle");
    // The open slot's mark lights beside the 彩金池 title, clear of the pool's figure under it.
    game.Sprite("Go_Slot_Sprite", 236, 232, 12, 12, 5, {250, 210, 60}, "Icon_Circle");
    // The props beside the board with their counts at their lower right, a count of four digits
    // at its own size in the room up to the buttons' column.
    game.Sprite("Btn_LoudSpeaker", 200, 170, 40, 40, 2, {255, 255, 255}, "LoudSpeaker");
    game.Label("Label_LoudSpeakerAmount", 237, 156, 32, "0", 14);
    game.Sprite("Btn_Lucky", 200, 118, 40, 40, 2, {255, 255, 255}, "LuckCard");
    game.Label("Label_LuckyAmount", 237, 104, 32, "0", 14);
    // The line markers along the board's left wall: each line's count and its bar.
    for (int i = 0; i < 5; ++i)
    {
        const float at = 140.0f - 60.0f * float(i);
        game.Label("Label_Count/Label_Count" + std::to_string(i), -186, at + 10, 44,
                   std::to_string(i + 1).c_str(), 14);
        game.Sprite("Sprite_Line/Sprite_Line" + std::to_string(i), -186, at - 6, 40, 6, 2, {250, 200, 60},
                    "Sprite_Line01");
    }
    // The super bet drawer on the board's right: at rest only its handle shows at the screen's
    // edge; it slides out to x 218, showing its four counts (or the notice of the points they
    // need) between the handle and the edge. While it is out, its cover closes it.
    game.Sprite("Btn_SuperBet", 300, -17, 50, 36, 3, {200, 160, 60}, "Rounded");
    game.Sprite("Btn_SuperBet/Btn_SuperBetSprite", 0, 0, 50, 36, 6, {240, 200, 90}, "Rounded");
    // Each count's figure, four digits at most, reads across its box clear of the frame.
    for (int i = 0; i < 4; ++i)
    {
        const std::string count = "Btn_SuperBet/Toggle_Count" + std::to_string(i);
        game.Sprite(count, 45.0f + 38.0f * float(i % 2), i < 2 ? 17.0f : -17.0f, 36, 32, 4, {90, 110, 140},
                    "Bordered");
        const std::string caption = count + "/" + kGameControlLabel;
        game.Label(caption, 0, 0, 34, GameControlText("3_TAVO", "UI Root/GamePanel/" + caption).c_str(), 12,
                   5);
    }
    game.Sprite("Btn_SuperBet/Sprite_50W", 64, 0, 72, 66, 4, {60, 60, 90}, "Bordered");
    // The notice of the points the counts need wraps into the drawer's width at a size that reads,
    // its lines short enough that the closing "。" stays with the words before it.
    TextBlock(all, "UI Root/GamePanel/Btn_SuperBet/Sprite_50W/Label", 0, 0, 64, 62, "-", 12, 5);

    // The info layer: the loudspeaker's band under the scores, the level's mark, the slot's and
    // the round's winnings over the board, the service contact in the lower left, the notices.
    GameWidgetAdder info(all, "3_TAVO", "UI Root/InfoPanel/");
    // The strip's tab at its left end, the bar that folds the strip; the fold slider's ground
    // the rest of the strip.
    using Strip = LoudSpeakerStrip;
    const float stripLeft = Strip::kX - Strip::kWidth / 2, tabX = stripLeft + Strip::kTabWidth / 2;
    info.Sprite("Sprite_LoudSpeakerBg", tabX, Strip::kPanelY + Strip::kY, int32_t(Strip::kTabWidth),
                int32_t(Strip::kHeight), 10, {20, 25, 40}, "Flat");
    all.push_back(
        {"3_TAVO", "UI Root/InfoPanel/Sprite_LoudSpeakerBg/GameObject", 0, 0, 0, 0, 0, {}, "", "", 0});
    info.Sprite(std::string("Sprite_LoudSpeakerBg/GameObject/") + kGameBarForeground,
                (Strip::kX + Strip::kWidth / 2 + stripLeft + Strip::kTabWidth) / 2 - tabX, 0,
                int32_t(Strip::kWidth - Strip::kTabWidth), int32_t(Strip::kHeight), 10, {20, 25, 40}, "Flat");
    // Its title on the tab, where no line passes.
    info.Label("Sprite_LoudSpeakerBg/Label", Strip::kTitleX - tabX, 0, 40, "喇叭", 12, 11);
    // The level's tab in the top left corner, and its plaque beside the board under the props.
    info.Sprite("Bg_Gauanqia", -290, 222, 30, 20, 10, {255, 255, 255}, "Sprite_Level1");
    info.Sprite("Bg_GameLevel", 205, 62, 84, 36, 11, {255, 255, 255}, "Game_Level1");
    info.Sprite("Go_Slot", 0, 90, 220, 70, 12, {120, 60, 140}, "Rounded");
    info.Label("Go_Slot/Label", 0, 14, 200, "恭喜获得彩金", 16, 13);
    info.Label("Go_Slot/Label_Go_Slot", 0, -14, 200, "0", 20, 13);
    // The panel is its own close button: the cross in its corner says so.
    info.Sprite("Go_Slot/Sprite_Close", 96, 22, 24, 24, 13, {240, 240, 240}, "Icon_Cross");
    // Below the guide's speech box where it congratulates on a win.
    info.Label("Label_WinningScore", 0, -45, 160, "0", 26, 12);
    // The service contact under the left column, clear of the count slider's caption.
    info.Label("Sprite/Label", -262, -140, 110, "-", 12);
    info.Sprite("Bg_Sprite_enterLevel", 0, 40, 300, 70, 14, {180, 90, 40}, "Rounded");
    info.Label("Bg_Sprite_enterLevel/Label", 0, 0, 280, "恭喜进入寻宝游戏！", 22, 15);
    info.Sprite("Bg_Trusteeship", 0, 100, 300, 60, 14, {40, 55, 90}, "Rounded");
    info.Label("Bg_Trusteeship/Label", -10, 0, 250, "托管中：每局结束后自动开始下一局", 14, 15);
    info.Sprite("Bg_Trusteeship/Btn_CloseTrusteeship", 136, 16, 24, 24, 15, {240, 240, 240}, "Icon_Cross");
    // The props' forms: the loudspeaker's text and the lucky card's question.
    info.Sprite("Props_LoudSpeaker", 0, 30, 360, 170, 44, {40, 55, 90}, "Rounded");
    info.Label("Props_LoudSpeaker/Label", 0, 60, 300, "发送喇叭", 20, 45);
    info.Sprite("Props_LoudSpeaker/Input_LoudSpeaker", 0, 12, 320, 40, 45, {235, 240, 250}, "Bordered");
    info.Label("Props_LoudSpeaker/Input_LoudSpeaker/Label", 0, 0, 300, "请输入喇叭内容", 16, 46);
    info.Sprite("Props_LoudSpeaker/Btn_LoudSpeakerSure", -70, -50, 110, 40, 45, {60, 170, 90}, "Rounded");
    info.Sprite("Props_LoudSpeaker/Btn_LoudSpeakerCancel", 70, -50, 110, 40, 45, {170, 80, 70}, "Rounded");
    info.Sprite("Props_Lucky", 0, 30, 320, 150, 44, {40, 55, 90}, "Rounded");
    info.Label("Props_Lucky/Label", 0, 30, 280, "使用幸运卡？", 20, 45);
    info.Sprite("Props_Lucky/Btn_LuckySure", -70, -35, 110, 40, 45, {60, 170, 90}, "Rounded");
    info.Sprite("Props_Lucky/Btn_LuckyCancel", 70, -35, 110, 40, 45, {170, 80, 70}, "Rounded");

    // The floating group score's template, out of sight: its copies rise over the board.
    all.push_back({"3_TAVO", "UI Root/Go_groupBallance", 0, -2000, 0, 0, 0, {}, "", "", 0});
    GameWidgetAdder group(all, "3_TAVO", "UI Root/Go_groupBallance/");
    // The group's jewel in its own colours (the game names its picture by the jewel).
    group.Sprite("Sprite_jewel", -50, 0, 24, 24, 16, {255, 255, 255}, "1");
    group.Label("Label_groupAmount", -20, 0, 40, "-", 18, 16);
    group.Label("Label_groupScore", 30, 0, 60, "-", 18, 16);

    // The side panels' templates: a scrolling broadcast line (its panel clips it to the strip;
    // it starts at the strip's right end and is as long as its text) and the ranklist's row
    // columns.
    all.push_back(
        {"3_TAVO", "UI Root/LoudSpeakerPanel", 0, LoudSpeakerStrip::kPanelY, 0, 0, 0, {}, "", "", 0});
    GameWidgetAdder(all, "3_TAVO", "UI Root/LoudSpeakerPanel/")
        .LoudSpeakerLine("Label_LoudSpeaker", 156, LoudSpeakerStrip::kY, 300, 16, 11);

    // The panels over the game, each on a background of its own.
    GameWidgetAdder ui(all, "3_TAVO", "UI Root/");
    // The exit: keep the game and leave, or give it up (and confirm by sliding).
    ui.Sprite("ExitPanel", 0, 0, 380, 240, 60, {40, 55, 90}, "Rounded");
    ui.Label("ExitPanel/Label_Title", 0, 90, 300, "退出游戏", 22, 61);
    ui.Sprite("ExitPanel/Btn_CloseExit", 170, 100, 24, 24, 61, {240, 240, 240}, "Icon_Cross");
    ui.ScoreLines("ExitPanel/", 45, 10, 61);
    ui.Sprite("ExitPanel/Btn_KeepExit", -85, -70, 140, 44, 61, {60, 170, 90}, "Rounded");
    ui.Sprite("ExitPanel/Btn_GiveUpExit", 85, -70, 140, 44, 61, {170, 80, 70}, "Rounded");
    // The confirmation covers the exit panel under it whole, its close cross included.
    ui.Sprite("ExitSurePanel", 0, 0, 400, 260, 70, {60, 40, 50}, "Rounded");
    TextBlock(all, "UI Root/ExitSurePanel/Label_Title", 0, 60, 360, 56,
              "放弃本局将失去本局进度，\n滑到最右端松开确认放弃", 18, 71);
    ui.Sprite("ExitSurePanel/Slider_Exit", 0, -10, 260, 24, 71, {30, 40, 50}, "Flat");
    ui.Label("ExitSurePanel/Slider_Exit/Label", 0, 0, 200, "滑动放弃", 14, 74);
    ui.Sprite("ExitSurePanel/Btn_ExitCancel", 0, -70, 120, 40, 71, {70, 110, 160}, "Rounded");
    // The settings: music and sound.
    ui.Sprite("SettingPanel", 0, 0, 300, 220, 50, {40, 55, 90}, "Rounded");
    ui.Label("SettingPanel/Label_Title", 0, 80, 200, "设置", 22, 51);
    ui.Sprite("SettingPanel/Btn_CloseSetting", 130, 90, 24, 24, 51, {240, 240, 240}, "Icon_Cross");
    ui.Sprite("SettingPanel/Toggle/Toggle_Music", -50, 20, 40, 40, 51, {90, 110, 140}, "Bordered");
    ui.Sprite("SettingPanel/Toggle/Toggle_Sound", -50, -40, 40, 40, 51, {90, 110, 140}, "Bordered");
    ui.Label("SettingPanel/Toggle/Toggle_Music/Label", 60, 0, 70, "音乐", 20, 53);
    ui.Label("SettingPanel/Toggle/Toggle_Sound/Label", 60, 0, 70, "音效", 20, 53);
    // The help: five pages, two tabs, paging.
    ui.Sprite("HelpPanel", 0, 0, 460, 320, 50, {40, 55, 90}, "Rounded");
    ui.Sprite("HelpPanel/Btn_CloseHelp", 210, 140, 24, 24, 52, {240, 240, 240}, "Icon_Cross");
    ui.Sprite("HelpPanel/Toogle_Introduce", -60, 120, 100, 34, 51, {80, 70, 130}, "Rounded");
    ui.Sprite("HelpPanel/Toggle_Explain", 60, 120, 100, 34, 51, {80, 70, 130}, "Rounded");
    // The tab that is on underlined, as in the hall's help.
    for (const char* tab : {"HelpPanel/Toogle_Introduce/Check", "HelpPanel/Toggle_Explain/Check"})
        ui.Sprite(tab, 0, -21, 84, 4, 53, {250, 200, 60}, "Flat");
    for (int page = 0; page < 5; ++page)
    {
        const std::string at = "UI Root/HelpPanel/Bg_Help" + std::to_string(page);
        all.push_back({"3_TAVO", at, 0, 10, 420, 180, 51, {30, 44, 80}, "Bordered", "", 0});
    }
    const char* const pages[] = {
        "游戏介绍：选择线数和单线点数后按“开始”，\n横竖相邻四个以上相同宝石即可消除得分。",
        "游戏说明：钻头爆炸会敲掉墙上的一块砖，\n砖墙全部击碎即可进入下一关。",
        "第一关四列，第二关五列，第三关六列，\n关卡越高宝石越值钱。",
        "托管：每局结束后自动开始下一局，\n再按“取消托管”即可停止。",
        "超级下注：点数足够时，\n可选500到5000的单线点数。"};
    for (int page = 0; page < 5; ++page)
        TextBlock(all, "UI Root/HelpPanel/Bg_Help" + std::to_string(page) + "/Label", 0, 0, 400, 150,
                  pages[page], 18, 52, ReadingLineSpacing(18));
    ui.Sprite("HelpPanel/Btn_PageUp", -130, -120, 100, 36, 51, {70, 110, 160}, "Rounded");
    ui.Label("HelpPanel/Label_CurrentPage", -20, -120, 40, "1", 20, 51);
    ui.Label("HelpPanel/Label_Pages", 20, -120, 40, "5", 20, 51);
    ui.Label("HelpPanel/Label_Slash", 0, -120, 20, "/", 20, 51);
    ui.Sprite("HelpPanel/Btn_PageDown", 130, -120, 100, 36, 51, {70, 110, 160}, "Rounded");
    // The slot's help.
    ui.Sprite("SlotHelpPanel", 0, 0, 380, 200, 50, {40, 55, 90}, "Rounded");
    TextBlock(all, "UI Root/SlotHelpPanel/Label_Help", 0, 0, 340, 100,
              "彩金：每局投注都会累积彩金池，\n幸运时可一次赢得彩金。", 18, 51, ReadingLineSpacing(18));
    ui.Sprite("SlotHelpPanel/Btn_CloseSlotHelp", 170, 80, 24, 24, 51, {240, 240, 240}, "Icon_Cross");
    // The free points task.
    ui.Sprite("TaskPanel", 0, 0, 420, 260, 50, {40, 55, 90}, "Rounded");
    ui.Label("TaskPanel/Label_Title", 0, 100, 300, "免费领取点数", 22, 51);
    ui.Sprite("TaskPanel/Btn_CloseTask", 190, 110, 24, 24, 51, {240, 240, 240}, "Icon_Cross");
    ui.Label("TaskPanel/Label_ReceiveScore", 0, 60, 380, "-", 18, 51);
    TextBlock(all, "UI Root/TaskPanel/Label_ReceiveConditions", 0, 10, 390, 56, "-", 15, 51);
    ui.Label("TaskPanel/Label_ReceiveTimes", 0, -40, 380, "-", 16, 51);
    ui.Sprite("TaskPanel/Btn_ReceiveGame", 0, -90, 140, 44, 51, {240, 170, 40}, "Rounded");
    // The end of the game.
    ui.Sprite("ClearingPanel", 0, 0, 360, 220, 90, {40, 50, 90}, "Rounded");
    ui.Label("ClearingPanel/Label_Title", 0, 80, 300, "恭喜通关！", 22, 91);
    // The total above today's score, as on the exit panel.
    ui.ScoreLines("ClearingPanel/", 40, 5, 91);
    ui.Sprite("ClearingPanel/Btn_BackHall", 0, -60, 150, 44, 91, {240, 170, 40}, "Rounded");
    // The tips, above everything.
    ui.Sprite("TipsPanel", 0, 0, 380, 200, 100, {50, 60, 90}, "Rounded");
    TextBlock(all, "UI Root/TipsPanel/Label_Tips", 0, 30, 340, 90, "-", 20, 101);
    ui.Sprite("TipsPanel/Btn_TipsSure", 0, -60, 120, 40, 101, {60, 170, 90}, "Rounded");
    // The video upload form, over the video panel.
    ui.Sprite("UpLoadingPanel", 0, 0, 360, 200, 80, {40, 55, 90}, "Rounded");
    ui.Label("UpLoadingPanel/Label_Title", 0, 70, 300, "上传视频", 22, 81);
    ui.Sprite("UpLoadingPanel/Btn_CloseUpLoading", 160, 80, 24, 24, 81, {240, 240, 240}, "Icon_Cross");
    ui.Sprite("UpLoadingPanel/Input_VedioTitle", 0, 15, 300, 40, 81, {235, 240, 250}, "Bordered");
    ui.Label("UpLoadingPanel/Input_VedioTitle/Label", 0, 0, 280, "请输入视频标题", 16, 82);
    ui.Sprite("UpLoadingPanel/Btn_Up", 0, -55, 130, 42, 81, {60, 170, 90}, "Rounded");
    // The ranklist: its tabs, the own rank, the award buttons, the rows' columns.
    ui.Sprite("RanklistPanel", 0, 0, 560, 400, 50, {40, 55, 90}, "Rounded");
    ui.Sprite("RanklistPanel/Btn_CloseRanklist", 262, 182, 24, 24, 52, {240, 240, 240}, "Icon_Cross");
    for (int i = 0; i < 4; ++i)
        ui.Sprite("RanklistPanel/Toggle_Ranklist" + std::to_string(i), -195.0f + 115.0f * float(i), 160, 108,
                  34, 51, {80, 70, 130}, "Rounded");
    ui.Sprite("RanklistPanel/Toggle_JackPot", -60, 120, 100, 28, 51, {90, 80, 140}, "Rounded");
    ui.Sprite("RanklistPanel/Toggle_AwardFixed", 60, 120, 100, 28, 51, {90, 80, 140}, "Rounded");
    for (size_t tab = 0; tab < std::size(kRanklistHeads); ++tab)
    {
        const std::vector<RanklistHead>& heads = kRanklistHeads[tab];
        const std::string header = "RanklistPanel/Label_RanklistPanel" + std::to_string(tab);
        ui.Label(header, heads[0].x, 96, 120, heads[0].name, 14, 51);
        for (size_t head = 1; head < heads.size(); ++head)
            ui.Label(header + "/Head" + std::to_string(head), heads[head].x - heads[0].x, 0, 120,
                     heads[head].name, 14, 51);
    }
    ui.Label("RanklistPanel/Label_MyRanklistInfo_CFPH", -40, -160, 420, "-", 14, 51);
    ui.Label("RanklistPanel/Label_MyRanklistInfo_JRXYX_Tips", -40, -140, 420, "每天可为其他玩家点赞或踩三次",
             14, 51);
    ui.Label("RanklistPanel/Label_MyRanklistInfo_JRXYX", -40, -160, 420, "-", 14, 51);
    ui.Label("RanklistPanel/Label_MyRanklistInfo_ZRXYX", -40, -180, 420, "-", 14, 51);
    ui.Sprite("RanklistPanel/Btn_Pay", 220, -150, 90, 34, 51, {240, 170, 40}, "Rounded");
    ui.Sprite("RanklistPanel/Btn_Receive", 220, -185, 90, 30, 51, {60, 170, 90}, "Rounded");
    GameWidgetAdder ranklist(all, "3_TAVO", "UI Root/RanklistPanel/");
    for (const std::string& path : MainGameSidePanelPaths("RanklistPanel"))
        if (path.find("/Label_") != std::string::npos)
        {
            const std::string column = path.substr(path.find("/Label_") + 7);
            const float x = column == "Rank"       ? -200
                            : column == "NickName" ? -90
                            : column == "Count"    ? 40
                            : column == "ChangeCP" ? 96
                            : column == "UserCP"   ? 128
                                                   : 160;
            // The wealth list's total, up to nineteen digits, wider than the other lists' counts.
            const bool total = column == "Count" && path.rfind("RanklistInfo0/", 0) == 0;
            if (path.rfind("RanklistInfo1/", 0) == 0)
            {
                // Today's winners: the winnings and the points of likes, each up to nineteen
                // digits, side by side before the like and unlike buttons, on a row wider than
                // the other lists'; the "+10" of a vote flashes over the buttons it disables.
                const TodayColumn& today = TodaysColumn(column);
                ranklist.Label(path, today.x, 0, today.width, column.c_str(), 16, today.depth);
            }
            else
                ranklist.Label(path, x, 0, total ? 140 : 120, column.c_str(), 16, 52);
            // A long nickname in two lines of the row's height.
            if (column == "NickName")
                all.back().height = 28;
        }
    for (int type = 0; type < 5; ++type)
        ranklist.Sprite("RanklistInfo" + std::to_string(type) + "/Bg", 0, 0,
                        type == 1 ? kTodaysRowWidth : 470, 30, 51, {50, 68, 108}, "Flat");
    // Each list's rows start under its column heads.
    for (int type = 0; type < 5; ++type)
        ranklist.Sprite("RanklistPanel" + std::to_string(type) + "/Grid", 0, 66, 0, 0, 0, {255, 255, 255},
                        "");
    // Today's winners: the likes so far, then the like and unlike buttons, inside the row's end.
    ranklist.Sprite("RanklistInfo1/Btn_Like", 206, 0, 42, 26, 52, {60, 170, 90}, "Rounded");
    ranklist.Sprite("RanklistInfo1/Btn_UnLike", 248, 0, 42, 26, 52, {170, 80, 70}, "Rounded");
}
