// The main game's data beyond its scene's objects: the piece templates its board is made of,
// what its side panels find below their roots, and the widgets that draw its main panel and
// the side panels' templates.

#include "tools/demo-data/GameScenes.h"

#include <initializer_list>
#include <string>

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
    GameSceneDescription effect;
    effect.name = "JewelPrefabs/effect_blow";
    effect.prefab = true;
    effect.roots = {GameObjectDescription{"effect_blow", {}, {}}};
    effect.lookups = {GameLookup{"GamePanelController_Phone", GameLookupScope::Root, "", "effect_blow", ""}};
    scenes.push_back(effect);
}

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
            for (const char* column : kColumns[type])
                paths.push_back("RanklistInfo" + std::to_string(type) + "/" + column);
        }
    }
    else if (panel == "InfoPanel")
        paths.push_back("Sprite_LoudSpeakerBg/GameObject");
    else if (panel == "LoudSpeakerPanel")
        paths.push_back("Label_LoudSpeaker/Sprite");
    return paths;
}

void AddMainGameWidgets(std::vector<GameWidget>& all)
{
    // The panel's own background over the whole screen: the camera keeps what the last scene
    // drew wherever nothing is drawn.
    GameWidgetAdder(all, "3_TAVO", "UI Root/").Sprite("GamePanel", 0, 0, 640, 480, 0, {25, 40, 60}, "Flat");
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
    game.Label("Label_TotalScore", -200, 214, 160, "0", 22);
    game.Label("Label_TodayScore", 0, 214, 160, "0", 22);
    game.Label("Label_SlotScore", 200, 214, 160, "0", 22);
    game.Sprite("Btn_Minusline", -270, -205, 44, 44, 2, {90, 140, 210}, "Rounded");
    game.Label("Label_Line", -220, -205, 40, "5", 24);
    game.Sprite("Btn_Addline", -170, -205, 44, 44, 2, {90, 140, 210}, "Rounded");
    game.Sprite("Btn_Minuscount", -110, -205, 44, 44, 2, {230, 140, 40}, "Rounded");
    game.Label("Label_Count/Label_Count", -50, -205, 60, "10", 24);
    game.Sprite("Btn_Addcount", 10, -205, 44, 44, 2, {230, 140, 40}, "Rounded");
    game.Sprite("Btn_MakeSure", 150, -205, 140, 50, 2, {60, 190, 90}, "Rounded");
    game.Sprite("Btn_Trusteeship", 260, -205, 60, 44, 2, {70, 100, 90}, "Bordered");
    const char* const side[] = {"Btn_ExitGame", "Btn_Setting", "Btn_HelpGame", "Btn_Ranklist",
                                "Btn_TaskGame"};
    for (int i = 0; i < 5; ++i)
        game.Sprite(side[i], -280, 150.0f - 60.0f * float(i), 44, 44, 2, {70, 100, 90}, "Bordered");
    // The video button on the right, the strongbox, relief fund, shop and slot help below it,
    // the loudspeaker and the lucky card with their counts beside them.
    game.Sprite("Btn_VedioGame", 280, 150, 44, 44, 2, {200, 90, 140}, "Bordered");
    const char* const right[] = {"Btn_MyBank", "Btn_ClubDole", "Btn_PropsGame", "Btn_SoltHelp"};
    for (int i = 0; i < 4; ++i)
        game.Sprite(right[i], 280, 90.0f - 60.0f * float(i), 44, 44, 2, {70, 100, 90}, "Bordered");
    game.Sprite("Btn_LoudSpeaker", 220, 150, 40, 40, 2, {90, 140, 210}, "Rounded");
    game.Label("Label_LoudSpeakerAmount", 220, 120, 40, "0", 16);
    game.Sprite("Btn_Lucky", 220, 80, 40, 40, 2, {90, 140, 210}, "Rounded");
    game.Label("Label_LuckyAmount", 220, 50, 40, "0", 16);
    game.Sprite("Btn_TrusteeshipCancel", 260, -205, 60, 44, 2, {170, 80, 70}, "Bordered");
    // The bet count's slider above the count; the line markers along the board's left wall.
    game.Sprite("Slider_Count", -50, -168, 120, 10, 2, {30, 40, 50}, "Flat");
    for (int i = 0; i < 5; ++i)
        game.Label("Label_Count/Label_Count" + std::to_string(i), -180, 120.0f - 50.0f * float(i), 30,
                   std::to_string(i + 1).c_str(), 16);
    // The super bet drawer at the board's lower right, its four counts inside it.
    game.Sprite("Btn_SuperBet", 200, -150, 60, 34, 2, {200, 160, 60}, "Rounded");
    game.Sprite("Btn_SuperBet/Btn_SuperBetSprite", 0, 0, 40, 26, 3, {240, 200, 90}, "Rounded");
    for (int i = 0; i < 4; ++i)
        game.Sprite("Btn_SuperBet/Toggle_Count" + std::to_string(i), -60.0f - 40.0f * float(i), 0, 34, 30, 3,
                    {90, 110, 140}, "Bordered");

    // The info layer: the loudspeaker's band under the scores, the level's mark, the slot's and
    // the round's winnings over the board, the service contact in the lower left.
    GameWidgetAdder info(all, "3_TAVO", "UI Root/InfoPanel/");
    info.Sprite("Sprite_LoudSpeakerBg", 0, 185, 300, 22, 3, {20, 25, 40}, "Flat");
    info.Sprite("Bg_Gauanqia", -220, 214, 40, 24, 3, {200, 160, 60}, "Rounded");
    info.Sprite("Bg_GameLevel", 0, 0, 160, 60, 4, {60, 80, 120}, "Rounded");
    info.Label("Go_Slot/Label_Go_Slot", 0, 100, 160, "0", 20);
    info.Label("Label_WinningScore", 0, 60, 160, "0", 22);
    info.Label("Sprite/Label", -230, -170, 150, "-", 14);

    // The side panels' templates: a scrolling broadcast line and the ranklist's row columns.
    GameWidgetAdder(all, "3_TAVO", "UI Root/LoudSpeakerPanel/")
        .Label("Label_LoudSpeaker", 156, 170, 300, "喇叭", 20);
    GameWidgetAdder ranklist(all, "3_TAVO", "UI Root/RanklistPanel/");
    for (const std::string& path : MainGameSidePanelPaths("RanklistPanel"))
        if (path.find("/Label_") != std::string::npos)
        {
            const std::string column = path.substr(path.find("/Label_") + 7);
            const float x = column == "Rank"       ? -200
                            : column == "NickName" ? -90
                            : column == "Count"    ? 40
                            : column == "ChangeCP" ? 240
                                                   : 160;
            ranklist.Label(path, x, 0, 120, column.c_str(), 18);
        }
}
