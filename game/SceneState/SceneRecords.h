#pragma once
// The data the scenes exchange, one record per area: the hall, the main game (with its tasks,
// rank list and audio clips), the bonus game, the stone arena, the five-suit game, the dice
// game, the guild and the strongbox.
//
// Static fields are the shared part: message handlers store what the server sent and other
// screens read it, across scene changes, for the whole process. Server data is kept as
// received: numbers as texts, lists as arrays of texts in the server's order, "rows" as one
// array of texts per item. A text or list the server has not sent is empty. Main thread only;
// no lock guards them.
//
// HallClass, GameClass, SearchClass and StoneClass also have an instance part: a value type
// that a scene controller embeds as one of its fields (hallClass, gameClass, searchClass,
// stoneClass) and uses as its private working state. Those are script value types whose
// fields all start at 0, false or null.
//
// Each record lists its fields once (the ..._STATICS and ..._FIELDS lists below); the lists
// declare them, define them with their initial values and give the reset of the tests, so a
// field cannot be added to one and missed by another.

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SceneState
{
using Texts = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using Floats = std::vector<float>;
using Ints = std::vector<int32_t>;
using Json = nlohmann::ordered_json;

// Types of the instance parts (script values).
using ScriptText = zrt::String*;
using ScriptTexts = zrt::Array<zrt::String*>*;
using ScriptTexts3 = zrt::Array<zrt::Array<zrt::Array<zrt::String*>*>*>*;
using ScriptFloats = zrt::Array<float>*;
// The main game's round descriptions: three levels of its boxed round records.
using ScriptRecords3 = zrt::Array<zrt::Array<zrt::Array<zrt::Object*>*>*>*;
using Go = ZemraEngine::GameObject*;
// An audio clip held in a static field.
using Clip = ZemraEngine::AudioClip*;

// Every static field back to its initial value.
void Reset();
// The records of the account logged in, the guild's and the strongbox's, back to their initial
// values: the next login's account (a dice room it goes straight back to, before any hall has
// asked the server again) must not find the last account's guild, relief fund or balances.
void ResetAccountRecords();
} // namespace SceneState

// Every record with shared fields, with its list.
#define ZEMRA_SCENE_RECORDS(Y)                                                                               \
    Y(HallClass, HALLCLASS_STATICS)                                                                          \
    Y(GameClass, GAMECLASS_STATICS)                                                                          \
    Y(TaskClass, TASKCLASS_STATICS)                                                                          \
    Y(Ranklist, RANKLIST_STATICS)                                                                            \
    Y(MusicInfo, MUSICINFO_STATICS)                                                                          \
    Y(SearchClass, SEARCHCLASS_STATICS)                                                                      \
    Y(StoneClass, STONECLASS_STATICS)                                                                        \
    Y(FiveClass, FIVECLASS_STATICS)                                                                          \
    Y(DiceGameClass, DICEGAMECLASS_STATICS)                                                                  \
    Y(ClubClass, CLUBCLASS_STATICS)                                                                          \
    Y(Bank, BANK_STATICS)

// Registers the script value types of the instance parts (and MusicInfo, whose clips the
// unused-asset collection must see as roots). Scripting level, before scenes load.
void RegisterSceneStateClasses();

#define ZEMRA_SCENE_STATIC(R, type, name, init) static type name;
#define ZEMRA_SCENE_FIELD(type, name) type name{};

// ---- Hall ---------------------------------------------------------------------------------

#define HALLCLASS_STATICS(X, R)                                                                              \
    X(R, bool, isOpenSignInPanel, {})                                                                        \
    X(R, SceneState::Texts, str_Hall_IntLevel, {})                                                           \
    X(R, std::string, str_ArenaCount, {})                                                                    \
    X(R, std::string, str_isOpenSlot, {})                                                                    \
    /* declared with the record; nothing sets them, so they stay empty */                                    \
    X(R, std::string, str_ChallengeRate, {})                                                                 \
    X(R, std::string, str_ChallengeRateVIP, {})                                                              \
    X(R, std::string, str_BindingPhone, {})                                                                  \
    X(R, std::string, str_BindingPrice, {})                                                                  \
    X(R, std::string, str_UnBindingPrice, {})                                                                \
    X(R, std::string, str_UnBindingTips, {})                                                                 \
    X(R, std::string, str_SuperBetCount, {})                                                                 \
    X(R, SceneState::Texts, str_BetCount, {})                                                                \
    X(R, int32_t, int_OpenBinding, {})

#define HALLCLASS_FIELDS(X)                                                                                  \
    X(bool, issetCurrentTotalScore)                                                                          \
    X(bool, isloadStone)                                                                                     \
    X(bool, isloadFive)                                                                                      \
    X(bool, isshowTip)                                                                                       \
    X(bool, isShowTipPanel)                                                                                  \
    X(float, f_publicTime)                                                                                   \
    X(SceneState::ScriptText, str_errorCause)                                                                \
    X(SceneState::ScriptText, str_adminMessage)                                                              \
    X(int32_t, int_planeID)                                                                                  \
    X(bool, ischange)                                                                                        \
    X(bool, isUpdate_SystemSignInInfo)                                                                       \
    X(bool, isUpdate_MySignInInfo)                                                                           \
    X(bool, isUpdate_MyLevelExp)                                                                             \
    X(bool, isShowVIPLogo)

struct HallClass
{
    ZRT_STRUCT(HallClass)
    HALLCLASS_STATICS(ZEMRA_SCENE_STATIC, _)
    HALLCLASS_FIELDS(ZEMRA_SCENE_FIELD)
};

// ---- Main game ----------------------------------------------------------------------------

#define GAMECLASS_STATICS(X, R)                                                                              \
    X(R, bool, isquitAtOnce, {})                                                                             \
    X(R, std::string, str_Game_DataBy102Key, {})                                                             \
    X(R, std::string, str_Game_DataBy102Value, {})                                                           \
    X(R, std::string, str_Game_VedioKey, {})                                                                 \
    X(R, std::string, str_Game_UpDataBy102, {})                                                              \
    X(R, bool, isShowPlay, {})                                                                               \
    X(R, SceneState::Texts, str_VedioInfo_Group, {})                                                         \
    X(R, SceneState::Texts, str_VedioID_Group, {})                                                           \
    X(R, SceneState::Texts, str_VedioNickName_Group, {})                                                     \
    X(R, SceneState::Texts, str_VedioTitle_Group, {})                                                        \
    X(R, SceneState::Texts, str_VedioPlayTimes_Group, {})                                                    \
    X(R, std::string, str_PublicVedioDataBy102, {})                                                          \
    X(R, bool, isPlayPublicVedio, {})                                                                        \
    X(R, std::string, str_VedioReturn, {})                                                                   \
    X(R, SceneState::Floats, f_brickArray, {})                                                               \
    X(R, float, f_SuperBetLocalPosition_x, {})                                                               \
    X(R, std::string, str_init, {})                                                                          \
    X(R, std::string, str_suppliment, {})                                                                    \
    X(R, std::string, str_groupBallanceData, {})                                                             \
    X(R, std::string, str_turnDesData, {})                                                                   \
    X(R, int32_t, int_level, {})                                                                             \
    X(R, int32_t, int_grid, {})                                                                              \
    X(R, SceneState::Texts, Str_PropsGroup, {})                                                              \
    X(R, SceneState::Texts, Str_ScoreGroup, {})                                                              \
    X(R, SceneState::Texts, str_PropsId, {})                                                                 \
    X(R, SceneState::Texts, str_PropsPrices, {})                                                             \
    X(R, SceneState::Texts, str_PropsVIPPrices, {})                                                          \
    X(R, SceneState::Texts, str_PropsType, {})                                                               \
    X(R, SceneState::Texts, str_PropsName, {})                                                               \
    X(R, SceneState::Texts, str_PropsAmount, {})                                                             \
    X(R, SceneState::Texts, str_ScoreId, {})                                                                 \
    X(R, SceneState::Texts, str_ScorePrices, {})                                                             \
    X(R, SceneState::Texts, str_ScoreName, {})                                                               \
    X(R, SceneState::Texts, str_ScoreType, {})                                                               \
    X(R, SceneState::Rows, str_listData, {})                                                                 \
    X(R, SceneState::Rows, str_listData2, {})                                                                \
    X(R, int32_t, int_Accountindex, {})                                                                      \
    X(R, double, double_PropsPrices, {})                                                                     \
    X(R, std::string, str_PropsIDindex, {})                                                                  \
    X(R, std::string, str_ScoreIDindex, {})                                                                  \
    X(R, std::string, str_ScoreIDprices, {})                                                                 \
    X(R, std::string, str_RealMoney, {})                                                                     \
    X(R, std::string, str_ScoreIDType, {})                                                                   \
    X(R, bool, isBuyScore, {})                                                                               \
    X(R, bool, isBuyVip, {})                                                                                 \
    X(R, float, f_screenScale, {})                                                                           \
    X(R, bool, isSendVIPLoginMessage, {})                                                                    \
    X(R, bool, isPlayMyVedio, {})                                                                            \
    X(R, std::string, str_MyVedioData, {})                                                                   \
    X(R, SceneState::Texts, str_Newbie_102Data, {})                                                          \
    X(R, bool, isOpenExitSurePanel, {})

// The board's piece objects: fifteen jewels, the same fifteen again (suffix 2), the digger.
#define GAMECLASS_PIECES(X)                                                                                  \
    X(SceneState::Go, Go_jewel1_White)                                                                       \
    X(SceneState::Go, Go_jewel1_Green)                                                                       \
    X(SceneState::Go, Go_jewel1_Black)                                                                       \
    X(SceneState::Go, Go_jewel1_Agate)                                                                       \
    X(SceneState::Go, Go_jewel1_Amber)                                                                       \
    X(SceneState::Go, Go_jewel2_emerald)                                                                     \
    X(SceneState::Go, Go_jewel2_CatEye)                                                                      \
    X(SceneState::Go, Go_jewel2_Amethyst)                                                                    \
    X(SceneState::Go, Go_jewel2_Jade)                                                                        \
    X(SceneState::Go, Go_jewel2_Pearl)                                                                       \
    X(SceneState::Go, Go_jewel3_Ruby)                                                                        \
    X(SceneState::Go, Go_jewel3_Green)                                                                       \
    X(SceneState::Go, Go_jewel3_Topaz)                                                                       \
    X(SceneState::Go, Go_jewel3_Sapphire)                                                                    \
    X(SceneState::Go, Go_jewel3_Diamond)                                                                     \
    X(SceneState::Go, Go_jewel1_White2)                                                                      \
    X(SceneState::Go, Go_jewel1_Green2)                                                                      \
    X(SceneState::Go, Go_jewel1_Black2)                                                                      \
    X(SceneState::Go, Go_jewel1_Agate2)                                                                      \
    X(SceneState::Go, Go_jewel1_Amber2)                                                                      \
    X(SceneState::Go, Go_jewel2_emerald2)                                                                    \
    X(SceneState::Go, Go_jewel2_CatEye2)                                                                     \
    X(SceneState::Go, Go_jewel2_Amethyst2)                                                                   \
    X(SceneState::Go, Go_jewel2_Jade2)                                                                       \
    X(SceneState::Go, Go_jewel2_Pearl2)                                                                      \
    X(SceneState::Go, Go_jewel3_Ruby2)                                                                       \
    X(SceneState::Go, Go_jewel3_Green2)                                                                      \
    X(SceneState::Go, Go_jewel3_Topaz2)                                                                      \
    X(SceneState::Go, Go_jewel3_Sapphire2)                                                                   \
    X(SceneState::Go, Go_jewel3_Diamond2)                                                                    \
    X(SceneState::Go, Go_digger)                                                                             \
    X(SceneState::Go, Go_digger_obj)                                                                         \
    X(SceneState::Go, Go_ani_obj)

#define GAMECLASS_FIELDS(X)                                                                                  \
    X(bool, isLoudSpeaker)                                                                                   \
    X(SceneState::ScriptText, str_LoudSpeaker)                                                               \
    X(int32_t, int_LoudSpeakerTime)                                                                          \
    X(int32_t, int_LoudSpeaker_x)                                                                            \
    X(SceneState::ScriptText, str_LoudSpeaker_Color)                                                         \
    X(SceneState::ScriptText, str_LoudSpeaker_type)                                                          \
    X(SceneState::ScriptText, str_LoudSpeaker_VIPorNO)                                                       \
    X(SceneState::ScriptText, str_LoudSpeaker_userName)                                                      \
    X(bool, isOpenWinLoudSpeaker)                                                                            \
    X(float, f_LoudSpeakerTime)                                                                              \
    X(SceneState::ScriptRecords3, turnDesData)                                                               \
    X(int32_t, int_currentTurn)                                                                              \
    X(int32_t, int_currentGroup)                                                                             \
    X(int32_t, int_turnsThisRound)                                                                           \
    X(int32_t, int_groupInRound)                                                                             \
    X(int32_t, int_brickAmount)                                                                              \
    X(SceneState::ScriptFloats, f_brickBeforeVedio)                                                          \
    X(ZemraEngine::KeyCode, gameInput)                                                                       \
    X(ZemraEngine::KeyCode, configInput)                                                                     \
    X(bool, isInput0)                                                                                        \
    X(bool, isInput1)                                                                                        \
    X(bool, isInput2)                                                                                        \
    X(bool, isInput3)                                                                                        \
    X(bool, isInput4)                                                                                        \
    X(bool, isnewRound)                                                                                      \
    X(bool, isnewGroup)                                                                                      \
    X(bool, isjudgeStop)                                                                                     \
    X(bool, isFirstRound)                                                                                    \
    X(bool, isupdateScore)                                                                                   \
    X(bool, isshowTip)                                                                                       \
    X(bool, isSlot)                                                                                          \
    X(bool, isSaved)                                                                                         \
    X(bool, isAutoPay)                                                                                       \
    X(bool, isremoveBallanceObj)                                                                             \
    X(bool, isenterDragon)                                                                                   \
    X(bool, isMakeSure)                                                                                      \
    X(bool, isConfigListen)                                                                                  \
    X(bool, isenoughfunds)                                                                                   \
    X(bool, isPlayVedio)                                                                                     \
    X(bool, isUpdatePropsAmount)                                                                             \
    X(bool, isShowPropsTips)                                                                                 \
    X(bool, isShowPayTip)                                                                                    \
    X(bool, isSendStartLevel1)                                                                               \
    X(bool, isSendStartLevel2)                                                                               \
    X(bool, isSendStartLevel3)                                                                               \
    X(bool, isShowRecieveRanklistCount)                                                                      \
    GAMECLASS_PIECES(X)                                                                                      \
    X(float, f_publicTime)                                                                                   \
    X(float, f_upFallDelayTime)                                                                              \
    X(SceneState::ScriptText, str_errorCause)                                                                \
    X(SceneState::ScriptText, str_adminMessage)                                                              \
    X(SceneState::ScriptText, configS1)                                                                      \
    X(SceneState::ScriptText, configS2)                                                                      \
    X(SceneState::ScriptText, configS3)                                                                      \
    X(SceneState::ScriptText, configS4)                                                                      \
    X(SceneState::ScriptText, configS5)                                                                      \
    X(SceneState::ScriptText, str_compareX)                                                                  \
    X(SceneState::ScriptText, str_compareY)                                                                  \
    X(SceneState::ScriptText, str_substring)                                                                 \
    X(SceneState::ScriptText, str_Pay_errorCause)                                                            \
    X(int32_t, int_helpPage)                                                                                 \
    X(int32_t, int_AddTodayScore)                                                                            \
    X(int32_t, int_AddTotalScore)

struct GameClass
{
    ZRT_STRUCT(GameClass)
    GAMECLASS_STATICS(ZEMRA_SCENE_STATIC, _)
    GAMECLASS_FIELDS(ZEMRA_SCENE_FIELD)
};

#define TASKCLASS_STATICS(X, R)                                                                              \
    X(R, bool, isUpdateTaskInfo, {})                                                                         \
    X(R, std::string, str_TaskType, {})                                                                      \
    X(R, std::string, str_TaskMssage, {})                                                                    \
    X(R, std::string, str_ReceiveTimes, {})                                                                  \
    X(R, std::string, str_ReceiveConditions, {})                                                             \
    X(R, std::string, str_ReceiveScore, {})                                                                  \
    X(R, SceneState::Texts, str_VIPInfo_Group, {})                                                           \
    X(R, SceneState::Texts, str_VIPPrice, {})                                                                \
    X(R, SceneState::Texts, str_VIPType, {})                                                                 \
    X(R, SceneState::Texts, str_VIPID_Group, {})                                                             \
    X(R, SceneState::Texts, str_VIPName_Group, {})                                                           \
    X(R, std::string, str_VIP_Price, {})                                                                     \
    X(R, std::string, str_VIPID, {})                                                                         \
    X(R, std::string, str_VIPStatus, {})                                                                     \
    X(R, std::string, str_VIPDays, {})                                                                       \
    X(R, SceneState::Texts, str_ActivityInfo_Group, {})                                                      \
    X(R, SceneState::Texts, str_Activity_ID, {})                                                             \
    X(R, SceneState::Texts, str_Activity_Title, {})                                                          \
    X(R, SceneState::Texts, str_Activity_StartTime, {})                                                      \
    X(R, SceneState::Texts, str_Activity_EndTime, {})                                                        \
    X(R, SceneState::Texts, str_Activity_Info, {})                                                           \
    X(R, SceneState::Texts, str_Activity_isTop, {})                                                          \
    X(R, SceneState::Texts, str_Activity_isReceive, {})                                                      \
    X(R, SceneState::Texts, str_Activity_HasReceive, {})                                                     \
    X(R, SceneState::Texts, str_Activity_Progress, {})                                                       \
    X(R, SceneState::Texts, str_Activity_IconID, {})                                                         \
    X(R, bool, isCreatActivity, {})                                                                          \
    X(R, SceneState::Texts, str_BulletinInfo_Group, {})                                                      \
    X(R, SceneState::Texts, str_Bulletin_ID, {})                                                             \
    X(R, SceneState::Texts, str_Bulletin_Title, {})                                                          \
    X(R, bool, isShowBulletinInfo, {})                                                                       \
    X(R, std::string, str_InputBulletinID, {})

struct TaskClass
{
    TASKCLASS_STATICS(ZEMRA_SCENE_STATIC, _)
};

#define RANKLIST_STATICS(X, R)                                                                               \
    X(R, SceneState::Texts, str_RanklistInfo_Group, {})                                                      \
    X(R, SceneState::Rows, str_RanklistData, {})                                                             \
    X(R, std::string, str_Ranklist_Type, {})                                                                 \
    X(R, SceneState::Texts, str_MyRanklistInfo, {})                                                          \
    X(R, std::string, str_Ranklist_MyRanklist, {})                                                           \
    X(R, std::string, str_Ranklist_MyLessCount, {})                                                          \
    X(R, std::string, str_Ranklist_MyCP, {})                                                                 \
    X(R, bool, isCreatRanklistInfo, {})                                                                      \
    X(R, bool, isReceive, {})                                                                                \
    X(R, std::string, str_ReceiveType, {})                                                                   \
    X(R, SceneState::Texts, str_Ranklist, {})                                                                \
    X(R, SceneState::Texts, str_UserID, {})                                                                  \
    X(R, SceneState::Texts, str_NickName, {})                                                                \
    X(R, SceneState::Texts, str_UserCount, {})                                                               \
    X(R, SceneState::Texts, str_UserCP, {})                                                                  \
    X(R, SceneState::Texts, str_LikeOrUnLike_Group, {})                                                      \
    X(R, SceneState::Texts, str_MyLikeOrUnLikeID, {})                                                        \
    X(R, int32_t, int_MyLikeOrUnLikeTime, {})

struct Ranklist
{
    RANKLIST_STATICS(ZEMRA_SCENE_STATIC, _)
};

// Audio clips loaded by the main game and the bonus game. Script references held in static
// data: registered, so the unused-asset collection keeps the clips they hold.
#define MUSICINFO_STATICS(X, R)                                                                              \
    X(R, SceneState::Clip, Go_Radio_Down, {})                                                                \
    X(R, SceneState::Clip, Go_Radio_Bomb, {})                                                                \
    X(R, SceneState::Clip, Go_Radio_GemSpreadOut, {})                                                        \
    X(R, SceneState::Clip, Go_Radio_DragonBallTo, {})

struct MusicInfo
{
    ZRT_STRUCT(MusicInfo)
    MUSICINFO_STATICS(ZEMRA_SCENE_STATIC, _)
};

// ---- Bonus game ---------------------------------------------------------------------------

#define SEARCHCLASS_STATICS(X, R)                                                                            \
    X(R, SceneState::Texts, str_dragonOption, {})                                                            \
    X(R, std::string, str_colliderName, {})

#define SEARCHCLASS_FIELDS(X)                                                                                \
    X(SceneState::Go, Go_fireBall)                                                                           \
    X(SceneState::Go, Go_Cube0)                                                                              \
    X(SceneState::Go, Go_Cube1)                                                                              \
    X(SceneState::Go, Go_Cube2)                                                                              \
    X(SceneState::Go, Go_Cube3)                                                                              \
    X(SceneState::Go, Go_Cube4)                                                                              \
    X(SceneState::Go, Go_longzhu)                                                                            \
    X(SceneState::Go, Go_Jewel_Objs)                                                                         \
    X(SceneState::ScriptTexts3, str_available)                                                               \
    X(SceneState::ScriptTexts, str_path)                                                                     \
    X(SceneState::ScriptText, str_errorCause)                                                                \
    X(bool, isshowTip)                                                                                       \
    X(bool, issearchBegin)                                                                                   \
    X(bool, isbeginListen)                                                                                   \
    X(int32_t, int_targetPos)                                                                                \
    X(int32_t, int_counter)                                                                                  \
    X(float, f_publicTime)

struct SearchClass
{
    ZRT_STRUCT(SearchClass)
    SEARCHCLASS_STATICS(ZEMRA_SCENE_STATIC, _)
    SEARCHCLASS_FIELDS(ZEMRA_SCENE_FIELD)
};

// ---- Stone arena --------------------------------------------------------------------------

#define STONECLASS_STATICS(X, R)                                                                             \
    X(R, int64_t, int_currentTotalScore, {})                                                                 \
    X(R, int32_t, int_currentPage, {})                                                                       \
    X(R, int32_t, int_totalPage, {})                                                                         \
    X(R, int32_t, int_GestureChoice, {})                                                                     \
    X(R, int32_t, int_panelID, {})                                                                           \
    X(R, int32_t, int_listindex, {})                                                                         \
    X(R, std::string, str_betResult, {})                                                                     \
    X(R, std::string, str_ArenaGesture, {})                                                                  \
    X(R, std::string, str_ChallengeGesture, {})                                                              \
    X(R, std::string, str_betScore, {})                                                                      \
    X(R, std::string, str_Fee, {})                                                                           \
    X(R, std::string, str_loginID, {})                                                                       \
    X(R, std::string, str_loginPW, {})                                                                       \
    X(R, bool, ischangePanel, {})                                                                            \
    X(R, SceneState::Rows, str_listData, {})                                                                 \
    X(R, SceneState::Texts, str_MyArenaData, {})

#define STONECLASS_FIELDS(X)                                                                                 \
    X(bool, isLoudSpeaker)                                                                                   \
    X(SceneState::ScriptText, str_LoudSpeaker)                                                               \
    X(int32_t, int_LoudSpeakerTime)                                                                          \
    X(int32_t, int_LoudSpeaker_x)                                                                            \
    X(float, f_LoudSpeakerTime)                                                                              \
    X(SceneState::ScriptText, str_LoudSpeaker_Color)                                                         \
    X(SceneState::ScriptText, str_LoudSpeaker_type)                                                          \
    X(SceneState::ScriptText, str_LoudSpeaker_VIPorNO)                                                       \
    X(bool, isshowTip)                                                                                       \
    X(bool, issetCurrentTotalScore)                                                                          \
    X(bool, isshowArenaList)                                                                                 \
    X(bool, isLoginArenaWrong)                                                                               \
    X(float, f_publicTime)                                                                                   \
    X(SceneState::ScriptText, str_errorCause)

struct StoneClass
{
    ZRT_STRUCT(StoneClass)
    STONECLASS_STATICS(ZEMRA_SCENE_STATIC, _)
    STONECLASS_FIELDS(ZEMRA_SCENE_FIELD)
};

// ---- Five-suit game -----------------------------------------------------------------------

#define FIVECLASS_STATICS(X, R)                                                                              \
    X(R, SceneState::Texts, str_Count_Group, {})                                                             \
    X(R, SceneState::Texts, str_LotteryRecord_Group, {})                                                     \
    X(R, SceneState::Texts, str_LotteryRecordNum_Group, {})                                                  \
    X(R, SceneState::Texts, str_BetTime_Group, {})                                                           \
    X(R, SceneState::Texts, str_Inning_Group, {})                                                            \
    X(R, SceneState::Texts, str_BetCount_Group, {})                                                          \
    X(R, std::string, str_BetCount, {})                                                                      \
    X(R, std::string, str_BetID, {})                                                                         \
    X(R, std::string, str_MyCount, {})                                                                       \
    X(R, std::string, str_LotteryNum, {})                                                                    \
    X(R, std::string, str_LotteryPocker_Color, {})                                                           \
    X(R, std::string, str_WinCount, {})                                                                      \
    X(R, std::string, str_QuitMsg, {})                                                                       \
    X(R, std::string, str_SystemMaintenance, {})                                                             \
    X(R, std::string, str_dataObj, {})                                                                       \
    X(R, int64_t, int_AddMyCount, {})                                                                        \
    X(R, bool, isFirstInitSet, {})                                                                           \
    X(R, std::string, str_LoudSpeaker, {})                                                                   \
    X(R, std::string, str_LoudSpeaker_Color, {})                                                             \
    X(R, std::string, str_LoudSpeaker_type, {})                                                              \
    X(R, std::string, str_LoudSpeaker_VIPorNO, {})                                                           \
    X(R, int32_t, int_LoudSpeaker_x, {})                                                                     \
    X(R, float, f_LoudSpeakerTime, {})                                                                       \
    /* declared with the record and never used: it stays 0 */                                                \
    X(R, int32_t, int_PokerID, {})

struct FiveClass
{
    FIVECLASS_STATICS(ZEMRA_SCENE_STATIC, _)
};

// ---- Dice game ----------------------------------------------------------------------------

// The room's guarantee (minimum points) before a room says otherwise.
inline constexpr int32_t kInitialGuaranteePoint = 50000;

#define DICEGAMECLASS_STATICS(X, R)                                                                          \
    X(R, std::string, RoomNum, {})                                                                           \
    X(R, int64_t, RoomScore, {})                                                                             \
    X(R, int32_t, GuaranteePoint, {kInitialGuaranteePoint})                                                  \
    X(R, bool, isRoomOwner, {})                                                                              \
    X(R, bool, isCopyRoomNum, {})                                                                            \
    X(R, bool, isWinner, {})                                                                                 \
    X(R, std::string, Prize, {})                                                                             \
    X(R, int32_t, waitTime, {})                                                                              \
    X(R, int32_t, autoTime, {})                                                                              \
    X(R, bool, offLine, {})                                                                                  \
    X(R, bool, isRunning, {})                                                                                \
    X(R, bool, openDiceIsOwner, {})                                                                          \
    X(R, bool, firstHandTag, {})                                                                             \
    X(R, bool, allIn, {})                                                                                    \
    X(R, std::string, ownerPlayerName, {})                                                                   \
    X(R, std::string, ownerIsReady, {})                                                                      \
    X(R, std::string, ownerPlayerDeposit, {})                                                                \
    X(R, int32_t, ownerPlayerCallDiceCount, {})                                                              \
    X(R, int32_t, ownerPlayerCallDiceNumber, {})                                                             \
    X(R, int32_t, ownerLeftTime, {})                                                                         \
    X(R, SceneState::Ints, ownerPlayerDice, {})                                                              \
    X(R, bool, ownerCanBid, {})                                                                              \
    X(R, int64_t, ownerPoint, {})                                                                            \
    X(R, std::string, opponentPlayerName, {})                                                                \
    X(R, std::string, opponentIsReady, {})                                                                   \
    X(R, std::string, opponentPlayerDeposit, {})                                                             \
    X(R, int32_t, opponentPlayerCallDiceCount, {})                                                           \
    X(R, int32_t, opponentPlayerCallDiceNumber, {})                                                          \
    X(R, int32_t, opponentLeftTime, {})                                                                      \
    X(R, SceneState::Ints, opponentPlayerDice, {})                                                           \
    X(R, bool, opponentIsJoin, {})                                                                           \
    X(R, bool, opponentCanBid, {})                                                                           \
    X(R, int64_t, opponentPoint, {})

struct DiceGameClass
{
    DICEGAMECLASS_STATICS(ZEMRA_SCENE_STATIC, _)
};

// ---- Guild --------------------------------------------------------------------------------

#define CLUBCLASS_STATICS(X, R)                                                                              \
    X(R, bool, isFirstSendClubMsg, {true})                                                                   \
    X(R, bool, isShowClubAsked, {false})                                                                     \
    X(R, std::string, str_ClubMsgRet, {})                                                                    \
    X(R, std::string, CreatClubCost, {})                                                                     \
    X(R, std::string, CreatClubLevel, {})                                                                    \
    X(R, std::string, MyPosition, {})                                                                        \
    X(R, std::string, ClubID, {})                                                                            \
    X(R, std::string, ClubDole, {})                                                                          \
    X(R, std::string, DolelLimit, {})                                                                        \
    X(R, SceneState::Json, Json_PositionDefine, {})                                                          \
    X(R, SceneState::Json, Json_PositionInfo, {})                                                            \
    X(R, int32_t, int_VerifyType, {})                                                                        \
    X(R, int32_t, int_VerifyTypeBackup, {})                                                                  \
    X(R, int32_t, int_ReceiveType, {})                                                                       \
    X(R, std::string, str_ReceiveTimes, {})                                                                  \
    X(R, int32_t, int_applyNum, {})                                                                          \
    X(R, std::string, str_MemberSettingID, {})                                                               \
    X(R, std::string, str_PositionID, {})

struct ClubClass
{
    CLUBCLASS_STATICS(ZEMRA_SCENE_STATIC, _)
};

// ---- Strongbox ----------------------------------------------------------------------------

// BankCode: the strongbox password of the draw-money panel; absent (null) until the panel
// knows it, and absent again after the player quits, logs out of the hall or closes the dice
// game. Never logged.
#define BANK_STATICS(X, R)                                                                                   \
    X(R, int64_t, BankPoints, {})                                                                            \
    X(R, int64_t, WalletPoints, {})                                                                          \
    X(R, bool, bLock, {})                                                                                    \
    X(R, std::optional<std::string>, BankCode, {})

struct Bank
{
    BANK_STATICS(ZEMRA_SCENE_STATIC, _)
};
