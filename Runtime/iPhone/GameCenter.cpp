#include "Runtime/iPhone/GameCenter.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"

#include <atomic>
#include <deque>

namespace
{
struct QueuedGameCenterCallback
{
    const char* methodName = nullptr; // null for a hand-over
    int32_t value = GameCenter::kNoArgument;
    std::function<void()> work;
};

struct CallbackQueue
{
    Mutex lock;
    std::deque<QueuedGameCenterCallback> entries GUARDED_BY(lock);
};

CallbackQueue& Queue()
{
    static CallbackQueue* queue = new CallbackQueue();
    return *queue;
}

std::atomic<GameCenterScripts*> gScripts{nullptr};
bool gShowDefaultBanner = false;
// The user image's instance ID, 0 for none (main thread only).
int32_t gUserImage = 0;

void Append(QueuedGameCenterCallback entry)
{
    CallbackQueue& queue = Queue();
    Mutex::AutoLock lock(queue.lock);
    queue.entries.push_back(std::move(entry));
}

void CallScript(const char* methodName, int32_t value)
{
    GameCenterScripts* scripts = gScripts.load(std::memory_order_acquire);
    if (scripts == nullptr || methodName == nullptr)
        return;
    if (value == GameCenter::kNoArgument)
        scripts->InvokeStatic(methodName);
    else
        scripts->InvokeStaticWithInt(methodName, value);
}
} // namespace

void SetGameCenterScripts(GameCenterScripts* scripts)
{
    gScripts.store(scripts, std::memory_order_release);
}

bool HasGameCenterScripts()
{
    return gScripts.load(std::memory_order_acquire) != nullptr;
}

namespace GameCenter
{
bool IsAvailable()
{
    return false;
}

void Authenticate()
{
    // Unavailable: the answer comes at once, on the calling thread.
    InvokeCallbackWithArg("AuthenticateCallbackWrapper", 0);
}

bool IsAuthenticated()
{
    return false;
}

std::string GetUserName()
{
    return std::string();
}

std::string GetUserID()
{
    return std::string();
}

bool IsUnderage()
{
    return false;
}

void LoadFriends()
{
    InvokeCallbackWithArg("TriggerFriendsCallbackWrapper", 0);
}

void LoadUsers(const std::vector<std::string>& userIDs)
{
    // Nothing to look up answers at once; a real look-up needs the service.
    if (userIDs.empty())
        QueueCallbackNoArg("TriggerUsersCallbackWrapper");
}

void LoadAchievementDescriptions() {}
void LoadAchievements() {}
void ReportProgress(const std::string&, double) {}
void ReportScore(int64_t, const std::string&) {}
void LoadScores(const std::string&) {}
void ResetAllAchievements() {}
void ShowAchievementsUI() {}
void ShowLeaderboardUI() {}
void ShowSpecificLeaderboardUI(const std::string&, int32_t) {}

void ShowDefaultAchievementBanner(bool show)
{
    gShowDefaultBanner = show;
}

bool GetShowDefaultAchievementBanner()
{
    return gShowDefaultBanner;
}

Texture2D* CreateBlankUserImage()
{
    Texture2D* image = CreateObjectFromCode<Texture2D>();
    if (image != nullptr && !image->InitTexture(kUserImageSize, kUserImageSize, kTexFormatARGB32))
        ErrorString("Game Center's blank user image could not be made");
    return image;
}

Texture2D* GetUserImage()
{
    if (IsAuthenticated())
        if (Texture2D* cached = GetCachedUserImage())
            return cached;
    // Signed out (always, without the service): a new blank image becomes the user image.
    Texture2D* image = CreateBlankUserImage();
    gUserImage = image != nullptr ? image->GetInstanceID() : 0;
    return image;
}

Texture2D* GetCachedUserImage()
{
    return PPtr<Texture2D>(gUserImage);
}

void QueueCallback(const char* methodName, int32_t value)
{
    Append({methodName, value, nullptr});
}

void QueueCallbackNoArg(const char* methodName)
{
    QueueCallback(methodName, kNoArgument);
}

void HandOverToMainThread(std::function<void()> work)
{
    Append({nullptr, kNoArgument, std::move(work)});
}

void InvokeCallback(const char* methodName)
{
    InvokeCallbackWithArg(methodName, kNoArgument);
}

void InvokeCallbackWithArg(const char* methodName, int32_t value)
{
    if (CurrentThread::IsMainThread())
        CallScript(methodName, value);
    else
        HandOverToMainThread([methodName, value] { CallScript(methodName, value); });
}

void DispatchQueuedCallbacks()
{
    CallbackQueue& queue = Queue();
    size_t present;
    {
        Mutex::AutoLock lock(queue.lock);
        present = queue.entries.size();
    }
    // Entries queued while this runs wait for the next frame.
    for (size_t taken = 0; taken < present; ++taken)
    {
        QueuedGameCenterCallback entry;
        {
            Mutex::AutoLock lock(queue.lock);
            if (queue.entries.empty())
                return;
            entry = std::move(queue.entries.front());
            queue.entries.pop_front();
        }
        // Scripts run with the lock released, so a completion thread never waits for them.
        if (entry.work)
        {
            entry.work();
            continue;
        }
        CallScript(entry.methodName, entry.value);
        return;
    }
}

size_t GetQueuedCountForTests()
{
    CallbackQueue& queue = Queue();
    Mutex::AutoLock lock(queue.lock);
    return queue.entries.size();
}

void ResetForTests()
{
    CallbackQueue& queue = Queue();
    {
        Mutex::AutoLock lock(queue.lock);
        queue.entries.clear();
    }
    gShowDefaultBanner = false;
    gUserImage = 0;
}
} // namespace GameCenter

GameCenterLeaderboard* GameCenterLeaderboard::Create()
{
    return new GameCenterLeaderboard();
}

GameCenterLeaderboard* GameCenterLeaderboard::CreateWithPlayerIDs(std::vector<std::string> playerIDs)
{
    GameCenterLeaderboard* leaderboard = Create();
    leaderboard->m_PlayerIDs = std::move(playerIDs);
    return leaderboard;
}

void GameCenterLeaderboard::Release(GameCenterLeaderboard* leaderboard)
{
    delete leaderboard;
}

void GameCenterLeaderboard::SetScriptObject(zrt::Object* leaderboard)
{
    m_ScriptObject.Reset(leaderboard);
}

void GameCenterLeaderboard::LoadScores(const std::string& category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope)
{
    // There is no device leaderboard to ask: nothing is loaded and no callback follows, as
    // on a device without the service.
    m_Request = Request{category, from, count, playerScope, timeScope};
}

bool GameCenterLeaderboard::IsLoading() const
{
    return false;
}
