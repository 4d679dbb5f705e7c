#include "Runtime/iPhone/GameCenter.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"

namespace
{
// Outside a run there is no main thread loop to hand over to: the entry is dropped.
void Append(QueuedGameCenterCallback entry)
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    Mutex::AutoLock lock(area->gameCenterLock);
    area->gameCenterQueue.push_back(std::move(entry));
}

void CallScript(const char* methodName, int32_t value)
{
    const DeviceState* area = GetDeviceState();
    GameCenterScripts* scripts = area != nullptr ? area->gameCenterScripts : nullptr;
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
    if (DeviceState* area = GetDeviceState())
        area->gameCenterScripts = scripts;
}

bool HasGameCenterScripts()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr && area->gameCenterScripts != nullptr;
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
    if (DeviceState* area = GetDeviceState())
        area->showDefaultAchievementBanner = show;
}

bool GetShowDefaultAchievementBanner()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr && area->showDefaultAchievementBanner;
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
    if (DeviceState* area = GetDeviceState())
        area->userImage = image != nullptr ? image->GetInstanceID() : 0;
    return image;
}

Texture2D* GetCachedUserImage()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr ? static_cast<Texture2D*>(PPtr<Texture2D>(area->userImage)) : nullptr;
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
    ASSERT_MAIN_THREAD("GameCenter::DispatchQueuedCallbacks");
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    size_t present;
    {
        Mutex::AutoLock lock(area->gameCenterLock);
        present = area->gameCenterQueue.size();
    }
    // Entries queued while this runs wait for the next frame.
    for (size_t taken = 0; taken < present; ++taken)
    {
        QueuedGameCenterCallback entry;
        {
            Mutex::AutoLock lock(area->gameCenterLock);
            if (area->gameCenterQueue.empty())
                return;
            entry = std::move(area->gameCenterQueue.front());
            area->gameCenterQueue.pop_front();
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
