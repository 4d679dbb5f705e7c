#pragma once
// The Game Center binding behind the scripting API's GameCenterPlatform and GcLeaderboard, over
// the run's Game Center service (platform/game-center-kit, made on first use). Game Center is
// available when the service is present and the system version compares as "4.1" or later
// (numerically), decided once per run. Without it authentication answers
// "AuthenticateCallbackWrapper" with 0 at once, the player queries answer empty or false, and the
// operations that would talk to the service do nothing (no callback).
//
// The service answers on its own thread. Nothing reaches scripts there: each answer is handed over
// to the main thread (HandOverToMainThread), where the binding makes the records and textures and
// calls the scripts' methods, and the final notifications (QueueCallback) reach scripts one per
// frame, in arrival order; hand-overs queued before a notification run before it, in the same
// dispatch. InvokeCallback* called off the main thread hand over the same way.

#include "platform/game-center-kit/GameCenterService.h"
#include "platform/script-runtime/GC.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class Texture2D;

// One argument of a script method: a number (a method taking a bool gets int32 as a bool), an
// unsigned number (boxed for the method), a text, a texture, or the service's records as the
// scripting API's records hold them (GcUserProfileData from a player's alias, ID and friend flag;
// GcAchievementDescriptionData, GcAchievementData and GcScoreData; images follow separately and
// are left empty; dates in whole seconds, a score's value in its low and high 32 bits).
using GameCenterArgument =
    std::variant<int32_t, uint32_t, std::string, Texture2D*, GameCenterKit::Player,
                 GameCenterKit::AchievementDescription, GameCenterKit::Score,
                 std::vector<GameCenterKit::Achievement>, std::vector<GameCenterKit::Score>>;

// Calls the scripts' methods: static methods of the script class GameCenterPlatform, and methods
// of a script leaderboard. The script bridge installs it when it starts; while the slot is empty
// calls are dropped. Main thread.
class GameCenterScripts
{
public:
    virtual ~GameCenterScripts() = default;
    virtual void InvokeStatic(const char* methodName, const std::vector<GameCenterArgument>& arguments) = 0;
    virtual void InvokeLeaderboard(zrt::Object* leaderboard, const char* methodName,
                                   const GameCenterArgument& argument) = 0;
};
void SetGameCenterScripts(GameCenterScripts* scripts);
[[nodiscard]] bool HasGameCenterScripts();

namespace GameCenter
{
// The value of a queued notification without an argument.
constexpr int32_t kNoArgument = -1000;

// The run's service (made on the first call), null outside a run: tests seed it.
GameCenterKit::Service* GetService();

[[nodiscard]] bool IsAvailable();
void Authenticate();
[[nodiscard]] bool IsAuthenticated();
std::string GetUserName();
std::string GetUserID();
[[nodiscard]] bool IsUnderage();
void LoadFriends();
void LoadUsers(const std::vector<std::string>& userIDs);
void LoadAchievementDescriptions();
void LoadAchievements();
void ReportProgress(const std::string& identifier, double progress);
void ReportScore(int64_t score, const std::string& category);
void LoadScores(const std::string& category);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
[[nodiscard]] bool GetShowDefaultAchievementBanner();
void ShowAchievementsUI();
void ShowLeaderboardUI();
void ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope);

// Player images. A blank image is a new 76 x 76 ARGB32 texture whose pixels are not filled.
constexpr int32_t kUserImageSize = 76;
Texture2D* CreateBlankUserImage();
// A texture of the image's size (ARGB32) with the image's PNG bytes decoded into it.
Texture2D* TextureFromImage(const GameCenterKit::Image& image);
// The user image while authenticated and one is kept (the local player's photo); otherwise a new
// blank image, which becomes the user image. Main thread.
Texture2D* GetUserImage();
// The user image kept, null when none (or it was destroyed).
Texture2D* GetCachedUserImage();

// Any thread. `methodName` must be a constant text (it is kept, not copied).
void QueueCallback(const char* methodName, int32_t value);
void QueueCallbackNoArg(const char* methodName);
// Runs `work` on the main thread at the next dispatch (any thread).
void HandOverToMainThread(std::function<void()> work);
// On the main thread: call now. On any other thread: hand over to the main thread.
void InvokeCallback(const char* methodName);
void InvokeCallbackWithArg(const char* methodName, int32_t value);
void InvokeCallbackWithArguments(const char* methodName, std::vector<GameCenterArgument> arguments);

// Once per frame at the end of the frame, main thread: runs the queued hand-overs up to the
// first notification, then delivers that one notification.
void DispatchQueuedCallbacks();
} // namespace GameCenter

// The native side of one script leaderboard (GcLeaderboard), kept in its m_InternalLeaderboard
// from its load call until its Dispose; each load call makes a new holder. A load asks the service
// for the scores (nothing, and no callback, without Game Center) and is loading until the service
// answers; the answer goes to the script leaderboard ("SetScores", "SetLocalScore",
// "SetMaxRange", "SetTitle") and then "LeaderboardCallbackWrapper" is queued, also when the
// holder was released meanwhile. Main thread only.
class GameCenterLeaderboard
{
public:
    // What the last load asked for (the players too, for a leaderboard made for them).
    using Request = GameCenterKit::LeaderboardQuery;
    // What a load shares with the service's answer.
    struct Load;

    static GameCenterLeaderboard* Create();
    // For these players only (a load of theirs asks for range 1..10, player scope 0).
    static GameCenterLeaderboard* CreateWithPlayerIDs(std::vector<std::string> playerIDs);
    // Frees the holder (null is ignored).
    static void Release(GameCenterLeaderboard* leaderboard);

    // The script leaderboard that receives the results; held strongly until Release (and by a
    // load until its answer).
    void SetScriptObject(zrt::Object* leaderboard);
    zrt::Object* GetScriptObject() const;
    void LoadScores(const std::string& category, int32_t from, int32_t count, int32_t playerScope,
                    int32_t timeScope);
    [[nodiscard]] bool IsLoading() const;

    const Request& GetRequest() const { return m_Request; }
    const std::vector<std::string>& GetPlayerIDs() const { return m_Request.playerIDs; }

private:
    GameCenterLeaderboard();

    std::shared_ptr<Load> m_Load;
    Request m_Request;
};
