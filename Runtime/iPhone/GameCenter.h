#pragma once
// The Game Center binding behind the scripting API's GameCenterPlatform.
//
// There is no game-centre service on this platform: the binding answers "unavailable".
// Authentication answers "AuthenticateCallbackWrapper" with 0 at once, the player
// queries answer empty or false, and the operations that would talk to the service do
// nothing (no callback), as on a device without it.
//
// Threads: scripts call in on the main thread. Results produced on other threads (a
// service's completion handlers) are never handed to scripts there: InvokeCallback*
// called off the main thread, and HandOverToMainThread, queue the call for the main
// thread, where DispatchQueuedCallbacks runs it. Final notifications (QueueCallback)
// reach scripts one per frame, in arrival order; hand-overs queued before a notification
// run before it, in the same dispatch.

#include "platform/script-runtime/GC.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Texture2D;

// Calls a static method of the script class GameCenterPlatform; the script bridge
// installs it when it starts. While the slot is empty calls are dropped.
class GameCenterScripts
{
public:
    virtual ~GameCenterScripts() = default;
    virtual void InvokeStatic(const char* methodName) = 0;
    virtual void InvokeStaticWithInt(const char* methodName, int32_t value) = 0;
};
void SetGameCenterScripts(GameCenterScripts* scripts);
bool HasGameCenterScripts();

namespace GameCenter
{
// The value of a queued notification without an argument.
constexpr int32_t kNoArgument = -1000;

bool IsAvailable();
void Authenticate();
bool IsAuthenticated();
std::string GetUserName();
std::string GetUserID();
bool IsUnderage();
void LoadFriends();
void LoadUsers(const std::vector<std::string>& userIDs);
void LoadAchievementDescriptions();
void LoadAchievements();
void ReportProgress(const std::string& identifier, double progress);
void ReportScore(int64_t score, const std::string& category);
void LoadScores(const std::string& category);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool show);
bool GetShowDefaultAchievementBanner();
void ShowAchievementsUI();
void ShowLeaderboardUI();
void ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope);

// Player images. A blank image is a new 76 x 76 ARGB32 texture whose pixels are not filled.
constexpr int32_t kUserImageSize = 76;
Texture2D* CreateBlankUserImage();
// The user image while authenticated and one is kept (the local player's photo); otherwise
// (always, without the service) a new blank image, which becomes the user image. Main thread.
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

// Once per frame at the end of the frame, main thread: runs the queued hand-overs up to
// the first notification, then delivers that one notification.
void DispatchQueuedCallbacks();
} // namespace GameCenter

// The native side of one script leaderboard (GcLeaderboard), kept in its
// m_InternalLeaderboard from its load call until its Dispose. Each load call makes a new
// holder. Without the service there is no device leaderboard behind it: a load is recorded
// and answers nothing (no callback), and it is never loading. Main thread only.
class GameCenterLeaderboard
{
public:
    // What the last load asked for: range location `from`, length `count`.
    struct Request
    {
        std::string category;
        int32_t from = 0;
        int32_t count = 0;
        int32_t playerScope = 0;
        int32_t timeScope = 0;
    };

    static GameCenterLeaderboard* Create();
    // For these players only (a load of theirs asks for range 1..10, player scope 0).
    static GameCenterLeaderboard* CreateWithPlayerIDs(std::vector<std::string> playerIDs);
    // Frees the holder (null is ignored).
    static void Release(GameCenterLeaderboard* leaderboard);

    // The script leaderboard that receives the results; held strongly until Release.
    void SetScriptObject(zrt::Object* leaderboard);
    zrt::Object* GetScriptObject() const { return m_ScriptObject.Get(); }
    void LoadScores(const std::string& category, int32_t from, int32_t count, int32_t playerScope,
                    int32_t timeScope);
    bool IsLoading() const;

    const Request& GetRequest() const { return m_Request; }
    const std::vector<std::string>& GetPlayerIDs() const { return m_PlayerIDs; }

private:
    GameCenterLeaderboard() = default;

    zrt::Handle<zrt::Object> m_ScriptObject;
    std::vector<std::string> m_PlayerIDs;
    Request m_Request;
};
