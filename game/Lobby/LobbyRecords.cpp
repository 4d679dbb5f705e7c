#include "game/Lobby/LobbyRecords.h"

std::string UserInfo::str_UserID;
std::string UserInfo::str_UserNickname;
std::string UserInfo::str_UserAccount;
std::string UserInfo::str_UserPassword;
std::string UserInfo::str_lastUserAccount;
std::string UserInfo::str_Hall_totalScore;
std::string UserInfo::str_UserLevel;
std::string UserInfo::str_MyUserExp;
std::string UserInfo::str_LastLevelExp;
std::string UserInfo::str_NextLevelExp;
std::vector<std::string> UserInfo::str_Hall_SignIn_Group;
std::vector<std::string> UserInfo::str_Hall_SignIn_PrizeType;
std::vector<std::string> UserInfo::str_Hall_SignIn_PrizePrices;
std::vector<std::string> UserInfo::str_Hall_SignIn_PrizeAmount;
std::string UserInfo::str_Hall_isSignIn;
std::string UserInfo::str_Hall_SignInDays;
std::string UserInfo::str_Game_lastTotalScore;
std::string UserInfo::str_Game_lastTodayScore;
std::string UserInfo::str_Game_lastSlotScore;
std::string UserInfo::str_Search_lastTotalScore;
std::string UserInfo::str_Search_lastTodayScore;
std::string UserInfo::str_Search_lastSlotScore;
std::string UserInfo::str_Game_currentTotalScore;
std::string UserInfo::str_Game_currentTodayScore;
std::string UserInfo::str_Game_currentSlotScore;
std::string UserInfo::str_Game_slotScore;
std::string UserInfo::str_Search_currentTodayScore;
std::string UserInfo::str_Search_currentTotalScore;
std::string UserInfo::str_360OnLineTime_Server;
std::string UserInfo::str_360OnLineTime_Client;
std::string UserInfo::str_360OnLineLevel_Client;
std::string UserInfo::str_360AccountID;
std::string UserInfo::str_360AccountName;
bool UserInfo::isAnonymous = false;
bool UserInfo::isNewbie = false;

void UserInfo::Reset()
{
    for (std::string* text : {&str_UserID,
                              &str_UserNickname,
                              &str_UserAccount,
                              &str_UserPassword,
                              &str_lastUserAccount,
                              &str_Hall_totalScore,
                              &str_UserLevel,
                              &str_MyUserExp,
                              &str_LastLevelExp,
                              &str_NextLevelExp,
                              &str_Hall_isSignIn,
                              &str_Hall_SignInDays,
                              &str_Game_lastTotalScore,
                              &str_Game_lastTodayScore,
                              &str_Game_lastSlotScore,
                              &str_Search_lastTotalScore,
                              &str_Search_lastTodayScore,
                              &str_Search_lastSlotScore,
                              &str_Game_currentTotalScore,
                              &str_Game_currentTodayScore,
                              &str_Game_currentSlotScore,
                              &str_Game_slotScore,
                              &str_Search_currentTodayScore,
                              &str_Search_currentTotalScore,
                              &str_360OnLineTime_Server,
                              &str_360OnLineTime_Client,
                              &str_360OnLineLevel_Client,
                              &str_360AccountID,
                              &str_360AccountName})
        text->clear();
    for (std::vector<std::string>* list : {&str_Hall_SignIn_Group, &str_Hall_SignIn_PrizeType,
                                           &str_Hall_SignIn_PrizePrices, &str_Hall_SignIn_PrizeAmount})
        list->clear();
    isAnonymous = false;
    isNewbie = false;
}
