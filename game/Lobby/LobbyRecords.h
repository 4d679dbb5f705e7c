#pragma once
// The player's own record, shared by every scene: who is logged in and how. Filled by the
// login scene's messages; texts are empty until then. Main thread only.

#include <string>
#include <vector>

struct UserInfo
{
    static std::string str_UserID;
    static std::string str_UserNickname;
    static std::string str_UserAccount;
    // The password as typed; kept in memory only and never logged.
    static std::string str_UserPassword;
    static std::string str_lastUserAccount;
    static std::string str_Hall_totalScore;
    // Level and experience (the hall's 128 reply): the experience now, where the level
    // starts and where the next one starts.
    static std::string str_UserLevel;
    static std::string str_MyUserExp;
    static std::string str_LastLevelExp;
    static std::string str_NextLevelExp;
    // Sign-in: the day entries and their prize parts (125), today's state and the days (126).
    static std::vector<std::string> str_Hall_SignIn_Group;
    static std::vector<std::string> str_Hall_SignIn_PrizeType;
    static std::vector<std::string> str_Hall_SignIn_PrizePrices;
    static std::vector<std::string> str_Hall_SignIn_PrizeAmount;
    static std::string str_Hall_isSignIn;
    static std::string str_Hall_SignInDays;
    // The main game's "last" points, handed over by its entry reply (100).
    static std::string str_Game_lastTotalScore;
    static std::string str_Game_lastTodayScore;
    static std::string str_Game_lastSlotScore;
    // The main game's points while it runs; empty outside it.
    static std::string str_Game_currentTotalScore;
    static std::string str_Game_currentTodayScore;
    static std::string str_Game_currentSlotScore;
    // The slot win of the last round that had one.
    static std::string str_Game_slotScore;
    // The bonus game's "last" points: the main game's after the round that opened it, or those
    // of a resumed round (the hall's 101).
    static std::string str_Search_lastTotalScore;
    static std::string str_Search_lastTodayScore;
    static std::string str_Search_lastSlotScore;
    // The bonus result's points: the won option and the total after the bonus.
    static std::string str_Search_currentTodayScore;
    static std::string str_Search_currentTotalScore;
    // The anti-addiction watch: the online time the server reported and the client's count
    // (seconds as decimal text), and the online level the platform last reported.
    static std::string str_360OnLineTime_Server;
    static std::string str_360OnLineTime_Client;
    static std::string str_360OnLineLevel_Client;
    // The external platform's account ("id" and "name" of its user information).
    static std::string str_360AccountID;
    static std::string str_360AccountName;
    static bool isAnonymous;
    static bool isNewbie;

    static void Reset();
};
