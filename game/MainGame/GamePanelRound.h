#pragma once
// The main game controller's round in play and the tables its sources share (library-internal).

#include "game/MainGame/GamePanelController.h"

#include "game/MainGame/RoundBoard.h"
#include "game/MainGame/RoundTexts.h"

#include <optional>
#include <random>

// The round in play as plain data: the board's rules, its clear description, the random picks.
// One controller lives at a time, so one round does.
struct RoundInPlay
{
    RoundBoard board;
    std::optional<TurnDesData> turns;
    std::mt19937 random{std::random_device{}()};
    // The count-up's steps of the today and total labels (scores are 64-bit).
    int64_t addToday = 1;
    int64_t addTotal = 1;
};

// The running main game's round; null outside a run of the main game.
RoundInPlay* RunningRound();

namespace
{
// The jewel templates: prefab path and the gameClass field they are kept in, by piece type.
struct JewelTemplate
{
    int32_t type;
    const char* path;
    ZemraEngine::GameObject* GameClass::*field;
};

inline const JewelTemplate kJewels[] = {
    {1, "JewelPrefabs/jewel1_White", &GameClass::Go_jewel1_White},
    {2, "JewelPrefabs/jewel1_Green", &GameClass::Go_jewel1_Green},
    {3, "JewelPrefabs/jewel1_Black", &GameClass::Go_jewel1_Black},
    {4, "JewelPrefabs/jewel1_Agate", &GameClass::Go_jewel1_Agate},
    {5, "JewelPrefabs/jewel1_Amber", &GameClass::Go_jewel1_Amber},
    {11, "JewelPrefabs/jewel2_emerald", &GameClass::Go_jewel2_emerald},
    {12, "JewelPrefabs/jewel2_CatEye", &GameClass::Go_jewel2_CatEye},
    {13, "JewelPrefabs/jewel2_Amethyst", &GameClass::Go_jewel2_Amethyst},
    {14, "JewelPrefabs/jewel2_Jade", &GameClass::Go_jewel2_Jade},
    {15, "JewelPrefabs/jewel2_Pearl", &GameClass::Go_jewel2_Pearl},
    {21, "JewelPrefabs/jewel3_Ruby", &GameClass::Go_jewel3_Ruby},
    {22, "JewelPrefabs/jewel3_Green", &GameClass::Go_jewel3_Green},
    {23, "JewelPrefabs/jewel3_Topaz", &GameClass::Go_jewel3_Topaz},
    {24, "JewelPrefabs/jewel3_Sapphire", &GameClass::Go_jewel3_Sapphire},
    {25, "JewelPrefabs/jewel3_Diamond", &GameClass::Go_jewel3_Diamond},
    {RoundBoard::kDiggerType, "JewelPrefabs/digger", &GameClass::Go_digger},
};

inline constexpr GameElement kLineMarkers[] = {
    GameElement::GameUI_Go_Label_Line0, GameElement::GameUI_Go_Label_Line1,
    GameElement::GameUI_Go_Label_Line2, GameElement::GameUI_Go_Label_Line3,
    GameElement::GameUI_Go_Label_Line4};
inline constexpr GameElement kLineSprites[] = {
    GameElement::GameUI_Go_Sprite_Line0, GameElement::GameUI_Go_Sprite_Line1,
    GameElement::GameUI_Go_Sprite_Line2, GameElement::GameUI_Go_Sprite_Line3,
    GameElement::GameUI_Go_Sprite_Line4};
inline constexpr GameElement kSuperBets[] = {
    GameElement::GameUI_Toggle_Count0, GameElement::GameUI_Toggle_Count1, GameElement::GameUI_Toggle_Count2,
    GameElement::GameUI_Toggle_Count3};

inline zrt::String* Text(const std::string& text)
{
    return zrt::String::New(text);
}
} // namespace
