#pragma once
// The records every scene shares (the configuration, the login, the player and the payments),
// as plain fields with their starting values. They are part of the network layer's running
// state (GameNetState): its start-up step makes them, its clean-up ends them, so each run of the
// game begins with these values. The network layer runs wherever a scene reads them: the lobby,
// the main and bonus games, the table games and the bridge all talk through it.
//
// Code reads and writes them through the records' accessors of the fields' names
// (`UserInfo::str_UserID()`, GlobalRecords.h, game/Lobby/LobbyRecords.h ...). Texts that may be
// absent are optional ("null" in the configuration's sense is the four-character text, not an
// absent one). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameInfoForConfigFields
{
    std::optional<std::string> UniqueSerial;
    int32_t ShowWay = 0;
    std::string IsRelease = "false";
    int32_t UpdateType = 1;
    std::string UpdateContent = "null";
    std::string UpdateURL = "null";
    std::string IsDebug = "False";
    int32_t LoginWay = 1;
    int32_t ButtonType = 1;
    int32_t PayWay = 1;
    int32_t SDKType = 1;
    int32_t QuitGameType = 0;
    int32_t LogOutType = 0;
    std::optional<std::string> QQ;
};

struct ServerInfoFields
{
    std::string str_platformID;
    bool isOpen360Web_Addiction = false;
    bool isMaintain = false;
    std::optional<std::string> str_AnonymousLoginURL;
    float f_NetDelayTime = 0.0f;
    bool isNetDelayTest = false;
};

// Feature switches per distribution channel; every switch starts shown, the paid currency is
// named "元".
struct SDKTypeFields
{
    bool bShowStone = true;
    bool bShowFive = true;
    bool bShowDice = true;
    std::string strShowDiamond = "元";
    bool bShowVedio = true;
    bool bShowBank = true;
    bool bShowClub = true;
    bool bShowShop = true;
    bool bShowBank2 = true;
    bool bShowClub2 = true;
};

struct GlobalClassFields
{
    bool bLoginErrorSendServer = false;
    int32_t iLoginNum = 0;
};

struct PayInfoFields
{
    double double_PayMoney = 0.0;
    double double_PayScore = 0.0;
    std::optional<std::string> str_Pay_errorCause;
};

struct LoginClassFields
{
    bool isclearEdit = false;
    bool isrememberAccount = false;
};

// The player's own record: who is logged in and how. Filled by the login scene's messages;
// texts are empty until then.
struct UserInfoFields
{
    std::string str_UserID;
    std::string str_UserNickname;
    std::string str_UserAccount;
    // The password as typed; kept in memory only and never logged.
    std::string str_UserPassword;
    std::string str_lastUserAccount;
    std::string str_Hall_totalScore;
    // Level and experience (the hall's 128 reply): the experience now, where the level starts
    // and where the next one starts.
    std::string str_UserLevel;
    std::string str_MyUserExp;
    std::string str_LastLevelExp;
    std::string str_NextLevelExp;
    // Sign-in: the day entries and their prize parts (125), today's state and the days (126).
    std::vector<std::string> str_Hall_SignIn_Group;
    std::vector<std::string> str_Hall_SignIn_PrizeType;
    std::vector<std::string> str_Hall_SignIn_PrizePrices;
    std::vector<std::string> str_Hall_SignIn_PrizeAmount;
    std::string str_Hall_isSignIn;
    std::string str_Hall_SignInDays;
    // The main game's "last" points, handed over by its entry reply (100).
    std::string str_Game_lastTotalScore;
    std::string str_Game_lastTodayScore;
    std::string str_Game_lastSlotScore;
    // The main game's points while it runs; empty outside it.
    std::string str_Game_currentTotalScore;
    std::string str_Game_currentTodayScore;
    std::string str_Game_currentSlotScore;
    // The slot win of the last round that had one.
    std::string str_Game_slotScore;
    // The bonus game's "last" points: the main game's after the round that opened it, or those
    // of a resumed round (the hall's 101).
    std::string str_Search_lastTotalScore;
    std::string str_Search_lastTodayScore;
    std::string str_Search_lastSlotScore;
    // The bonus result's points: the won option and the total after the bonus.
    std::string str_Search_currentTodayScore;
    std::string str_Search_currentTotalScore;
    // The anti-addiction watch: the online time the server reported and the client's count
    // (seconds as decimal text), and the online level the platform last reported.
    std::string str_360OnLineTime_Server;
    std::string str_360OnLineTime_Client;
    std::string str_360OnLineLevel_Client;
    // The external platform's account ("id" and "name" of its user information).
    std::string str_360AccountID;
    std::string str_360AccountName;
    // The external platform's access token: declared with the record, and nothing sets it, so
    // it stays empty.
    std::string str_360_access_token;
    // The last platform login answer as received (HeGameLoginMsg).
    std::string str_GameLoginMsg;
    bool isAnonymous = false;
    bool isNewbie = false;
};

// The device shell's external logins (game/Lobby/ExternalLogin.h).
struct ExternalLoginFields
{
    // The external id of the last successful shell answer (empty before one).
    std::string openid;
    // Failed platform logins of HeGameLoginMsg; it only grows.
    uint8_t LoginNum = 0;
};

// The payment state that the scenes read (the hall shows the result tips from it;
// game/Lobby/PayResults.h).
struct PayStateFields
{
    // The last order reply text.
    std::string str_substring;
    // A failed purchase waits to be shown by the scene; PayInfo::str_Pay_errorCause holds its
    // code.
    bool isShowPayTip = false;
    // The message of the last verification answer, and that one arrived.
    std::string str_PayiOSError;
    bool isPayiOS = false;
    // The hall has shown that message.
    bool isPayError = false;
};

struct SharedRecords
{
    GameInfoForConfigFields m_GameInfoForConfig;
    ServerInfoFields m_ServerInfo;
    SDKTypeFields m_SDKType;
    GlobalClassFields m_GlobalClass;
    PayInfoFields m_PayInfo;
    LoginClassFields m_LoginClass;
    UserInfoFields m_UserInfo;
    ExternalLoginFields m_ExternalLogin;
    PayStateFields m_PayState;
};

// The running network layer's records. Outside a run a record is not there to read: the access
// is a programming error, logged with the record's and the field's names, and the process aborts.
SharedRecords& RunningRecords(const char* record, const char* field);

// Defines the accessor `Record::Field()` of a record's field (in the record's own source file).
#define DEFINE_RECORD_FIELD(Record, Field)                                                                   \
    decltype(Record##Fields::Field)& Record::Field()                                                         \
    {                                                                                                        \
        return RunningRecords(#Record, #Field).m_##Record.Field;                                             \
    }
