#include "game/Lobby/LobbyRecords.h"

std::string UserInfo::str_UserID;
std::string UserInfo::str_UserNickname;
std::string UserInfo::str_UserAccount;
std::string UserInfo::str_UserPassword;
std::string UserInfo::str_lastUserAccount;
std::string UserInfo::str_Hall_totalScore;
bool UserInfo::isAnonymous = false;
bool UserInfo::isNewbie = false;

void UserInfo::Reset()
{
    for (std::string* text : {&str_UserID, &str_UserNickname, &str_UserAccount, &str_UserPassword,
                              &str_lastUserAccount, &str_Hall_totalScore})
        text->clear();
    isAnonymous = false;
    isNewbie = false;
}
