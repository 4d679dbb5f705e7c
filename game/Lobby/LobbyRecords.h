#pragma once
// The player's own record, shared by every scene: who is logged in and how. Each accessor
// answers its field of the network layer's running state, which every scene's run has (the
// fields and what they mean: game/Net/RecordFields.h, UserInfoFields); outside a run an access
// aborts. Main thread only.

#include <string>
#include <vector>

struct UserInfo
{
    static std::string& str_UserID();
    static std::string& str_UserNickname();
    static std::string& str_UserAccount();
    static std::string& str_UserPassword();
    static std::string& str_lastUserAccount();
    static std::string& str_Hall_totalScore();
    static std::string& str_UserLevel();
    static std::string& str_MyUserExp();
    static std::string& str_LastLevelExp();
    static std::string& str_NextLevelExp();
    static std::vector<std::string>& str_Hall_SignIn_Group();
    static std::vector<std::string>& str_Hall_SignIn_PrizeType();
    static std::vector<std::string>& str_Hall_SignIn_PrizePrices();
    static std::vector<std::string>& str_Hall_SignIn_PrizeAmount();
    static std::string& str_Hall_isSignIn();
    static std::string& str_Hall_SignInDays();
    static std::string& str_Game_lastTotalScore();
    static std::string& str_Game_lastTodayScore();
    static std::string& str_Game_lastSlotScore();
    static std::string& str_Game_currentTotalScore();
    static std::string& str_Game_currentTodayScore();
    static std::string& str_Game_currentSlotScore();
    static std::string& str_Game_slotScore();
    static std::string& str_Search_lastTotalScore();
    static std::string& str_Search_lastTodayScore();
    static std::string& str_Search_lastSlotScore();
    static std::string& str_Search_currentTodayScore();
    static std::string& str_Search_currentTotalScore();
    static std::string& str_360OnLineTime_Server();
    static std::string& str_360OnLineTime_Client();
    static std::string& str_360OnLineLevel_Client();
    static std::string& str_360AccountID();
    static std::string& str_360AccountName();
    static std::string& str_360_access_token();
    static std::string& str_GameLoginMsg();
    static bool& isAnonymous();
    static bool& isNewbie();
};
