#include "game/Lobby/LobbyRecords.h"

#include "game/Net/RecordFields.h"

DEFINE_RECORD_FIELD(UserInfo, str_UserID)
DEFINE_RECORD_FIELD(UserInfo, str_UserNickname)
DEFINE_RECORD_FIELD(UserInfo, str_UserAccount)
DEFINE_RECORD_FIELD(UserInfo, str_UserPassword)
DEFINE_RECORD_FIELD(UserInfo, str_lastUserAccount)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_totalScore)
DEFINE_RECORD_FIELD(UserInfo, str_UserLevel)
DEFINE_RECORD_FIELD(UserInfo, str_MyUserExp)
DEFINE_RECORD_FIELD(UserInfo, str_LastLevelExp)
DEFINE_RECORD_FIELD(UserInfo, str_NextLevelExp)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_SignIn_Group)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_SignIn_PrizeType)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_SignIn_PrizePrices)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_SignIn_PrizeAmount)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_isSignIn)
DEFINE_RECORD_FIELD(UserInfo, str_Hall_SignInDays)
DEFINE_RECORD_FIELD(UserInfo, str_Game_lastTotalScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_lastTodayScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_lastSlotScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_currentTotalScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_currentTodayScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_currentSlotScore)
DEFINE_RECORD_FIELD(UserInfo, str_Game_slotScore)
DEFINE_RECORD_FIELD(UserInfo, str_Search_lastTotalScore)
DEFINE_RECORD_FIELD(UserInfo, str_Search_lastTodayScore)
DEFINE_RECORD_FIELD(UserInfo, str_Search_lastSlotScore)
DEFINE_RECORD_FIELD(UserInfo, str_Search_currentTodayScore)
DEFINE_RECORD_FIELD(UserInfo, str_Search_currentTotalScore)
DEFINE_RECORD_FIELD(UserInfo, str_360OnLineTime_Server)
DEFINE_RECORD_FIELD(UserInfo, str_360OnLineTime_Client)
DEFINE_RECORD_FIELD(UserInfo, str_360OnLineLevel_Client)
DEFINE_RECORD_FIELD(UserInfo, str_360AccountID)
DEFINE_RECORD_FIELD(UserInfo, str_360AccountName)
DEFINE_RECORD_FIELD(UserInfo, isAnonymous)
DEFINE_RECORD_FIELD(UserInfo, isNewbie)

void UserInfo::Reset()
{
    RunningRecords("UserInfo", "Reset").m_UserInfo = {};
}
