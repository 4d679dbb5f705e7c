#pragma once
// The player's own record, shared by every scene: who is logged in and how. Filled by the
// login scene's messages; texts are empty until then. Main thread only.

#include <string>

struct UserInfo
{
    static std::string str_UserID;
    static std::string str_UserNickname;
    static std::string str_UserAccount;
    // The password as typed; kept in memory only and never logged.
    static std::string str_UserPassword;
    static std::string str_lastUserAccount;
    static std::string str_Hall_totalScore;
    static bool isAnonymous;
    static bool isNewbie;

    static void Reset();
};
