#pragma once
// The main game's widgets as the scene "3_TAVO" holds them: fifteen roots found by their
// scene-wide names and every other widget by its child path under its root. One list names
// each widget once (its record, its field, its root and path), so the look-up, the records and
// the tests cannot drift apart. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

// X(record, field, root, child path); an empty path is the root itself.
#define ZEMRA_GAME_ROOTS(X)                                                                                  \
    X(ExitUI, Go_ExitPanel, "ExitPanel", "")                                                                 \
    X(GameUI, Go_GamePanel, "GamePanel", "")                                                                 \
    X(HelpUI, Go_HelpPanel, "HelpPanel", "")                                                                 \
    X(SettingUI, Go_SettingPanel, "SettingPanel", "")                                                        \
    X(TipsUI, TipsPanel, "TipsPanel", "")                                                                    \
    X(ClearingUI, Go_ClearingPanel, "ClearingPanel", "")                                                     \
    X(GameUI, Go_InfoPanel, "InfoPanel", "")                                                                 \
    X(GameUI, Go_LoudSpeakerPanel, "LoudSpeakerPanel", "")                                                   \
    X(GameUI, Go_SlotHelpPanel, "SlotHelpPanel", "")                                                         \
    X(TaskUI, Go_TaskPanel, "TaskPanel", "")                                                                 \
    X(RanklistUI, Go_RanklistPanel, "RanklistPanel", "")                                                     \
    X(UpLoadingUI, Go_UpLoadingPanel, "UpLoadingPanel", "")                                                  \
    X(ExitSureUI, Go_ExitSurePanel, "ExitSurePanel", "")                                                     \
    X(GameUI, Go_groupBallance, "Go_groupBallance", "")                                                      \
    X(GameUI, Go_NewBie, "Go_NewBie", "")

#define ZEMRA_GAME_CHILDREN(X)                                                                               \
    X(ExitUI, Btn_CloseExit, "ExitPanel", "Btn_CloseExit")                                                   \
    X(ExitUI, Btn_GiveUpExit, "ExitPanel", "Btn_GiveUpExit")                                                 \
    X(ExitUI, Btn_KeepExit, "ExitPanel", "Btn_KeepExit")                                                     \
    X(ExitUI, Label_TodayScore, "ExitPanel", "Label_TodayScore")                                             \
    X(ExitUI, Label_TotalScore, "ExitPanel", "Label_TotalScore")                                             \
    X(GameUI, Btn_Addcount, "GamePanel", "Btn_Addcount")                                                     \
    X(GameUI, Btn_Addline, "GamePanel", "Btn_Addline")                                                       \
    X(GameUI, Btn_ExitGame, "GamePanel", "Btn_ExitGame")                                                     \
    X(GameUI, Btn_HelpGame, "GamePanel", "Btn_HelpGame")                                                     \
    X(GameUI, Btn_MyBank, "GamePanel", "Btn_MyBank")                                                         \
    X(GameUI, Btn_ClubDole, "GamePanel", "Btn_ClubDole")                                                     \
    X(GameUI, Btn_MakeSure, "GamePanel", "Btn_MakeSure")                                                     \
    X(GameUI, Btn_Minusline, "GamePanel", "Btn_Minusline")                                                   \
    X(GameUI, Btn_Minuscount, "GamePanel", "Btn_Minuscount")                                                 \
    X(GameUI, Btn_PropsGame, "GamePanel", "Btn_PropsGame")                                                   \
    X(GameUI, Btn_TaskGame, "GamePanel", "Btn_TaskGame")                                                     \
    X(GameUI, Btn_VedioGame, "GamePanel", "Btn_VedioGame")                                                   \
    X(GameUI, Go_VedioTip1, "GamePanel", "Btn_VedioGame/Go_VedioTip1")                                       \
    X(GameUI, Btn_Ranklist, "GamePanel", "Btn_Ranklist")                                                     \
    X(GameUI, Btn_SuperBet, "GamePanel", "Btn_SuperBet")                                                     \
    X(GameUI, Btn_SuperBetSprite, "GamePanel", "Btn_SuperBet/Btn_SuperBetSprite")                            \
    X(GameUI, Go_SuperBetBoxClider, "GamePanel", "Btn_SuperBet/Go_SuperBetBoxClider")                        \
    X(GameUI, Toggle_Count0, "GamePanel", "Btn_SuperBet/Toggle_Count0")                                      \
    X(GameUI, Toggle_Count1, "GamePanel", "Btn_SuperBet/Toggle_Count1")                                      \
    X(GameUI, Toggle_Count2, "GamePanel", "Btn_SuperBet/Toggle_Count2")                                      \
    X(GameUI, Toggle_Count3, "GamePanel", "Btn_SuperBet/Toggle_Count3")                                      \
    X(GameUI, Sprite_50W, "GamePanel", "Btn_SuperBet/Sprite_50W")                                            \
    X(GameUI, Btn_Setting, "GamePanel", "Btn_Setting")                                                       \
    X(GameUI, Btn_SoltHelp, "GamePanel", "Btn_SoltHelp")                                                     \
    X(GameUI, Btn_Trusteeship, "GamePanel", "Btn_Trusteeship")                                               \
    X(GameUI, Btn_TrusteeshipCancel, "GamePanel", "Btn_TrusteeshipCancel")                                   \
    X(GameUI, Pro_WallLeft, "GamePanel", "Pro_WallLeft")                                                     \
    X(GameUI, Pro_WallRight, "GamePanel", "Pro_WallRight")                                                   \
    X(GameUI, Pro_WallButton, "GamePanel", "Pro_WallButton")                                                 \
    X(GameUI, Btn_Pro_WallLeft, "GamePanel", "Pro_WallLeft/Foreground")                                      \
    X(GameUI, Btn_Pro_WallRight, "GamePanel", "Pro_WallRight/Foreground")                                    \
    X(GameUI, Btn_Pro_WallButton, "GamePanel", "Pro_WallButton/Foreground")                                  \
    X(GameUI, Go_WallTips, "GamePanel", "Go_WallTips")                                                       \
    X(GameUI, Btn_CloseWallTips, "GamePanel", "Go_WallTips/Btn_CloseWallTips")                               \
    X(GameUI, Slider_Count, "GamePanel", "Slider_Count")                                                     \
    X(GameUI, Label_Line, "GamePanel", "Label_Line")                                                         \
    X(GameUI, Label_Count, "GamePanel", "Label_Count/Label_Count")                                           \
    X(GameUI, Label_SlotScore, "GamePanel", "Label_SlotScore")                                               \
    X(GameUI, Label_TodayScore, "GamePanel", "Label_TodayScore")                                             \
    X(GameUI, Label_TotalScore, "GamePanel", "Label_TotalScore")                                             \
    X(GameUI, Btn_LoudSpeaker, "GamePanel", "Btn_LoudSpeaker")                                               \
    X(GameUI, Btn_Lucky, "GamePanel", "Btn_Lucky")                                                           \
    X(GameUI, Go_Slot_Sprite, "GamePanel", "Go_Slot_Sprite")                                                 \
    X(GameUI, Go_Label_Line0, "GamePanel", "Label_Count/Label_Count0")                                       \
    X(GameUI, Go_Label_Line1, "GamePanel", "Label_Count/Label_Count1")                                       \
    X(GameUI, Go_Label_Line2, "GamePanel", "Label_Count/Label_Count2")                                       \
    X(GameUI, Go_Label_Line3, "GamePanel", "Label_Count/Label_Count3")                                       \
    X(GameUI, Go_Label_Line4, "GamePanel", "Label_Count/Label_Count4")                                       \
    X(GameUI, Go_Sprite_Line0, "GamePanel", "Sprite_Line/Sprite_Line0")                                      \
    X(GameUI, Go_Sprite_Line1, "GamePanel", "Sprite_Line/Sprite_Line1")                                      \
    X(GameUI, Go_Sprite_Line2, "GamePanel", "Sprite_Line/Sprite_Line2")                                      \
    X(GameUI, Go_Sprite_Line3, "GamePanel", "Sprite_Line/Sprite_Line3")                                      \
    X(GameUI, Go_Sprite_Line4, "GamePanel", "Sprite_Line/Sprite_Line4")                                      \
    X(GameUI, Label_LoudSpeakerAmount, "GamePanel", "Label_LoudSpeakerAmount")                               \
    X(GameUI, Label_LuckyAmount, "GamePanel", "Label_LuckyAmount")                                           \
    X(GameUI, Go_Sprite_enterLevel, "InfoPanel", "Bg_Sprite_enterLevel")                                     \
    X(GameUI, Go_Bg_Trusteeship, "InfoPanel", "Bg_Trusteeship")                                              \
    X(GameUI, Btn_CloseTrusteeship, "InfoPanel", "Bg_Trusteeship/Btn_CloseTrusteeship")                      \
    X(GameUI, Bg_Gauanqia, "InfoPanel", "Bg_Gauanqia")                                                       \
    X(GameUI, Bg_GameLevel, "InfoPanel", "Bg_GameLevel")                                                     \
    X(GameUI, Go_Sprite_LoudSpeakerBg, "InfoPanel", "Sprite_LoudSpeakerBg")                                  \
    X(GameUI, Go_Slot, "InfoPanel", "Go_Slot")                                                               \
    X(GameUI, Label_Go_Slot, "InfoPanel", "Go_Slot/Label_Go_Slot")                                           \
    X(GameUI, Label_WinningScore, "InfoPanel", "Label_WinningScore")                                         \
    X(GameUI, Go_Props_LoudSpeaker, "InfoPanel", "Props_LoudSpeaker")                                        \
    X(GameUI, Label_QQMsg, "InfoPanel", "Sprite/Label")                                                      \
    X(GameUI, Go_Props_Lucky, "InfoPanel", "Props_Lucky")                                                    \
    X(GameUI, Btn_LoudSpeakerCancel, "InfoPanel", "Props_LoudSpeaker/Btn_LoudSpeakerCancel")                 \
    X(GameUI, Btn_LoudSpeakerSure, "InfoPanel", "Props_LoudSpeaker/Btn_LoudSpeakerSure")                     \
    X(GameUI, Input_LoudSpeaker, "InfoPanel", "Props_LoudSpeaker/Input_LoudSpeaker")                         \
    X(GameUI, Btn_LuckyCancel, "InfoPanel", "Props_Lucky/Btn_LuckyCancel")                                   \
    X(GameUI, Btn_LuckySure, "InfoPanel", "Props_Lucky/Btn_LuckySure")                                       \
    X(GameUI, Label_LoudSpeaker, "LoudSpeakerPanel", "Label_LoudSpeaker")                                    \
    X(GameUI, Btn_CloseSlotHelp, "SlotHelpPanel", "Btn_CloseSlotHelp")                                       \
    X(GameUI, Label_groupAmount, "Go_groupBallance", "Label_groupAmount")                                    \
    X(GameUI, Label_groupScore, "Go_groupBallance", "Label_groupScore")                                      \
    X(GameUI, Sprite_jewel, "Go_groupBallance", "Sprite_jewel")                                              \
    X(GameUI, Bg_NewBie, "Go_NewBie", "Bg_NewBie")                                                           \
    X(GameUI, Go_Add_NewBie, "Go_NewBie", "Bg_NewBie/Go_Add_NewBie")                                         \
    X(GameUI, Go_Minus_NewBie, "Go_NewBie", "Bg_NewBie/Go_Minus_NewBie")                                     \
    X(GameUI, Label_NewBie, "Go_NewBie", "Bg_NewBie/Label_NewBie")                                           \
    X(GameUI, Go_Bricks_NewBie, "Go_NewBie", "Bg_NewBie/Go_Bricks_NewBie")                                   \
    X(GameUI, Go_Drill_NewBie, "Go_NewBie", "Bg_NewBie/Go_Drill_NewBie")                                     \
    X(GameUI, Go_Jewel_NewBie, "Go_NewBie", "Bg_NewBie/Go_Jewel_NewBie")                                     \
    X(GameUI, Btn_NewBieSkip, "Go_NewBie", "Btn_NewBieSkip")                                                 \
    X(GameUI, Btn_NewBieBinding, "Go_NewBie", "Btn_NewBieBinding")                                           \
    X(GameUI, Btn_NoBinding, "Go_NewBie", "Btn_NoBinding")                                                   \
    X(GameUI, Go_Hand_NewBie, "Go_NewBie", "Go_Hand_NewBie")                                                 \
    X(GameUI, Go_Tips_NewBie, "Go_NewBie", "Go_Tips_NewBie")                                                 \
    X(GameUI, Go_Arrow_NewBie, "Go_NewBie", "Go_Arrow_NewBie")                                               \
    X(GameUI, Go_Sp_NewBie1, "Go_NewBie", "Go_Sp_NewBie1")                                                   \
    X(GameUI, Go_Sp_NewBie2, "Go_NewBie", "Go_Sp_NewBie2")                                                   \
    X(RanklistUI, Btn_CloseRanklist, "RanklistPanel", "Btn_CloseRanklist")                                   \
    X(RanklistUI, Go_Panel_Ranklist0, "RanklistPanel", "RanklistPanel0")                                     \
    X(RanklistUI, Go_Panel_Ranklist1, "RanklistPanel", "RanklistPanel1")                                     \
    X(RanklistUI, Go_Panel_Ranklist2, "RanklistPanel", "RanklistPanel2")                                     \
    X(RanklistUI, Go_Panel_Ranklist3, "RanklistPanel", "RanklistPanel3")                                     \
    X(RanklistUI, Go_Panel_Ranklist4, "RanklistPanel", "RanklistPanel4")                                     \
    X(RanklistUI, Go_RanklistInfo0, "RanklistPanel", "RanklistInfo0")                                        \
    X(RanklistUI, Go_RanklistInfo1, "RanklistPanel", "RanklistInfo1")                                        \
    X(RanklistUI, Go_RanklistInfo2, "RanklistPanel", "RanklistInfo2")                                        \
    X(RanklistUI, Go_RanklistInfo3, "RanklistPanel", "RanklistInfo3")                                        \
    X(RanklistUI, Go_RanklistInfo4, "RanklistPanel", "RanklistInfo4")                                        \
    X(RanklistUI, Label_RanklistPanel0, "RanklistPanel", "Label_RanklistPanel0")                             \
    X(RanklistUI, Label_RanklistPanel1, "RanklistPanel", "Label_RanklistPanel1")                             \
    X(RanklistUI, Label_RanklistPanel2, "RanklistPanel", "Label_RanklistPanel2")                             \
    X(RanklistUI, Label_RanklistPanel3, "RanklistPanel", "Label_RanklistPanel3")                             \
    X(RanklistUI, Toggle_Ranklist0, "RanklistPanel", "Toggle_Ranklist0")                                     \
    X(RanklistUI, Toggle_Ranklist1, "RanklistPanel", "Toggle_Ranklist1")                                     \
    X(RanklistUI, Toggle_Ranklist2, "RanklistPanel", "Toggle_Ranklist2")                                     \
    X(RanklistUI, Toggle_Ranklist3, "RanklistPanel", "Toggle_Ranklist3")                                     \
    X(RanklistUI, Label_MyRanklistInfo_CFPH, "RanklistPanel", "Label_MyRanklistInfo_CFPH")                   \
    X(RanklistUI, Label_MyRanklistInfo_JRXYX_Tips, "RanklistPanel", "Label_MyRanklistInfo_JRXYX_Tips")       \
    X(RanklistUI, Label_MyRanklistInfo_JRXYX, "RanklistPanel", "Label_MyRanklistInfo_JRXYX")                 \
    X(RanklistUI, Label_MyRanklistInfo_ZRXYX, "RanklistPanel", "Label_MyRanklistInfo_ZRXYX")                 \
    X(RanklistUI, Btn_Pay, "RanklistPanel", "Btn_Pay")                                                       \
    X(RanklistUI, Btn_Receive, "RanklistPanel", "Btn_Receive")                                               \
    X(RanklistUI, Btn_Like, "RanklistPanel", "RanklistInfo1/Btn_Like")                                       \
    X(RanklistUI, Btn_UnLike, "RanklistPanel", "RanklistInfo1/Btn_UnLike")                                   \
    X(RanklistUI, Toggle_JackPot, "RanklistPanel", "Toggle_JackPot")                                         \
    X(RanklistUI, Toggle_AwardFixed, "RanklistPanel", "Toggle_AwardFixed")                                   \
    X(UpLoadingUI, Btn_CloseUpLoading, "UpLoadingPanel", "Btn_CloseUpLoading")                               \
    X(UpLoadingUI, Btn_Up, "UpLoadingPanel", "Btn_Up")                                                       \
    X(UpLoadingUI, Input_VedioTitle, "UpLoadingPanel", "Input_VedioTitle")                                   \
    X(HelpUI, Go_Bg_Help0, "HelpPanel", "Bg_Help0")                                                          \
    X(HelpUI, Go_Bg_Help1, "HelpPanel", "Bg_Help1")                                                          \
    X(HelpUI, Go_Bg_Help2, "HelpPanel", "Bg_Help2")                                                          \
    X(HelpUI, Go_Bg_Help3, "HelpPanel", "Bg_Help3")                                                          \
    X(HelpUI, Go_Bg_Help4, "HelpPanel", "Bg_Help4")                                                          \
    X(HelpUI, Btn_CloseHelp, "HelpPanel", "Btn_CloseHelp")                                                   \
    X(HelpUI, Btn_PageDown, "HelpPanel", "Btn_PageDown")                                                     \
    X(HelpUI, Btn_PageUp, "HelpPanel", "Btn_PageUp")                                                         \
    X(HelpUI, Label_Pages, "HelpPanel", "Label_Pages")                                                       \
    X(HelpUI, Label_CurrentPage, "HelpPanel", "Label_CurrentPage")                                           \
    X(HelpUI, Toggle_Explain, "HelpPanel", "Toggle_Explain")                                                 \
    X(HelpUI, Toogle_Introduce, "HelpPanel", "Toogle_Introduce")                                             \
    X(TaskUI, Btn_CloseTask, "TaskPanel", "Btn_CloseTask")                                                   \
    X(TaskUI, Btn_ReceiveGame, "TaskPanel", "Btn_ReceiveGame")                                               \
    X(TaskUI, Label_ReceiveScore, "TaskPanel", "Label_ReceiveScore")                                         \
    X(TaskUI, Label_ReceiveConditions, "TaskPanel", "Label_ReceiveConditions")                               \
    X(TaskUI, Label_ReceiveTimes, "TaskPanel", "Label_ReceiveTimes")                                         \
    X(SettingUI, Toggle_Music, "SettingPanel", "Toggle/Toggle_Music")                                        \
    X(SettingUI, Toggle_Sound, "SettingPanel", "Toggle/Toggle_Sound")                                        \
    X(SettingUI, Btn_CloseSetting, "SettingPanel", "Btn_CloseSetting")                                       \
    X(TipsUI, Label_Tips, "TipsPanel", "Label_Tips")                                                         \
    X(TipsUI, Btn_TipsSure, "TipsPanel", "Btn_TipsSure")                                                     \
    X(ClearingUI, Btn_BackHall, "ClearingPanel", "Btn_BackHall")                                             \
    X(ClearingUI, Label_TodayScore, "ClearingPanel", "Label_TodayScore")                                     \
    X(ClearingUI, Label_TotalScore, "ClearingPanel", "Label_TotalScore")                                     \
    X(ExitSureUI, Slider_Exit, "ExitSurePanel", "Slider_Exit")                                               \
    X(ExitSureUI, Btn_ExitCancel, "ExitSurePanel", "Btn_ExitCancel")                                         \
    X(ExitSureUI, Thumb_Sure, "ExitSurePanel", "Slider_Exit/Thumb_Sure")

// The widgets by record and field: GameElement::GameUI_Btn_Addcount.
enum class GameElement : int32_t
{
#define ZEMRA_GAME_ELEMENT_ENUM(record, field, root, path) record##_##field,
    ZEMRA_GAME_ROOTS(ZEMRA_GAME_ELEMENT_ENUM) ZEMRA_GAME_CHILDREN(ZEMRA_GAME_ELEMENT_ENUM)
#undef ZEMRA_GAME_ELEMENT_ENUM
        Count
};

namespace GameElements
{
struct Entry
{
    const char* record;
    const char* field;
    const char* root;
    const char* path;
};
// Every widget in look-up order: the roots, then the children.
const Entry& Describe(GameElement element);

// Finds every widget into `found` (one slot per GameElement). A root is the active object of
// its name anywhere in the scene, a child the object at its path under its root. False (logged,
// naming the widget) at the first one missing: the scene is not the main game's.
[[nodiscard]] bool FindAll(zrt::Array<ZemraEngine::GameObject*>* found);
} // namespace GameElements
