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
    // The video button on the right.
    game.Sprite("Btn_VedioGame", 280, 150, 44, 44, 2, {200, 90, 140}, "Bordered");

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
