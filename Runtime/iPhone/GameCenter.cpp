#include "Runtime/iPhone/GameCenter.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CivilTime.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "platform/shell/ShellDevice.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

using GameCenterKit::Service;

struct GameCenterLeaderboard::Load
{
    std::atomic<bool> loading{false};
    zrt::Handle<zrt::Object> board;
};

namespace
{
// The version Game Center needs, compared part by part as numbers.
constexpr int kMinimumSystemVersion[] = {4, 1};

// Outside a run there is no main thread loop to hand over to: the entry is dropped.
void Append(QueuedGameCenterCallback entry)
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    Mutex::AutoLock lock(area->gameCenterLock);
    area->gameCenterQueue.push_back(std::move(entry));
}

GameCenterScripts* Scripts()
{
    const DeviceState* area = GetDeviceState();
    return area != nullptr ? area->gameCenterScripts : nullptr;
}

void CallScriptWith(const char* methodName, const std::vector<GameCenterArgument>& arguments)
{
    if (GameCenterScripts* scripts = Scripts(); scripts != nullptr && methodName != nullptr)
        scripts->InvokeStatic(methodName, arguments);
}

void CallScript(const char* methodName, int32_t value)
{
    if (value == GameCenter::kNoArgument)
        CallScriptWith(methodName, {});
    else
        CallScriptWith(methodName, {GameCenterArgument(value)});
}

// "6.1.0-18-amd64" against {4, 1}: the leading number of each dot-separated part.
bool SystemVersionAtLeast(const std::string& version)
{
    size_t at = 0;
    for (int wanted : kMinimumSystemVersion)
    {
        int64_t part = 0;
        bool digits = false;
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at])))
        {
            part = std::min<int64_t>(part * 10 + (version[at] - '0'), INT32_MAX);
            digits = true;
            ++at;
        }
        if (!digits || part < wanted)
            return false;
        if (part > wanted)
            return true;
        while (at < version.size() && version[at] != '.')
            ++at;
        if (at < version.size())
            ++at;
    }
    return true;
}

// "2026-12-30 02:51:00 +0000", as the device prints a date.
std::string DateText(int64_t seconds)
{
    std::tm parts{};
    char text[40] = "";
    if (UtcCalendarFields(seconds, parts))
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

Service* ServiceIfAvailable()
{
    return GameCenter::IsAvailable() ? GameCenter::GetService() : nullptr;
}

Texture2D* ImageFromPhotoResult(const std::optional<GameCenterKit::Image>& photo)
{
    return photo ? GameCenter::TextureFromImage(*photo) : GameCenter::CreateBlankUserImage();
}

// ---- Players

void TriggerUsersCallback(bool friends)
{
    if (friends)
        GameCenter::QueueCallback("TriggerFriendsCallbackWrapper", 1);
    else
        GameCenter::QueueCallbackNoArg("TriggerUsersCallbackWrapper");
}

// Main thread: the players' records at once, then each one's photo as it comes; the trigger once
// every photo came.
void ProcessUsers(const std::vector<GameCenterKit::Player>& players, bool friends)
{
    GameCenter::InvokeCallbackWithArg(friends ? "ClearFriends" : "ClearUsers", int32_t(players.size()));
    Service* service = GameCenter::GetService();
    if (players.empty() || service == nullptr)
    {
        TriggerUsersCallback(friends);
        return;
    }
    const int32_t count = int32_t(players.size());
    for (int32_t i = 0; i < count; ++i)
    {
        GameCenter::InvokeCallbackWithArguments(friends ? "SetFriends" : "SetUser", {players[size_t(i)], i});
        service->LoadPhoto(
            players[size_t(i)].playerID,
            [friends, i, count](std::optional<GameCenterKit::Image> photo, const GameCenterKit::Error*)
            {
                GameCenter::HandOverToMainThread(
                    [friends, i, count, photo = std::move(photo)]
                    {
                        GameCenter::InvokeCallbackWithArguments(friends ? "SetFriendImage" : "SetUserImage",
                                                                {ImageFromPhotoResult(photo), i});
                        DeviceState* area = GetDeviceState();
                        if (area == nullptr || ++area->playerPhotosReceived < count)
                            return;
                        area->playerPhotosReceived = 0;
                        TriggerUsersCallback(friends);
                    });
            });
    }
}

// Any thread: no identifiers answer at once; otherwise the service's players.
void LoadUsersWithCondition(Service* service, std::vector<std::string> userIDs, bool friends)
{
    if (userIDs.empty())
    {
        TriggerUsersCallback(friends);
        return;
    }
    if (service == nullptr)
        return;
    service->LoadPlayers(
        std::move(userIDs),
        [friends](std::vector<GameCenterKit::Player> players, const GameCenterKit::Error* error)
        {
            if (error != nullptr || players.empty())
            {
                TriggerUsersCallback(friends);
                return;
            }
            GameCenter::HandOverToMainThread([friends, players = std::move(players)]
                                             { ProcessUsers(players, friends); });
        });
}

// ---- Achievements

using AchievementCache = std::map<std::string, GameCenterKit::Achievement>;

void ReplaceAchievementCache(const std::vector<GameCenterKit::Achievement>& achievements)
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return;
    area->achievementCache = std::make_unique<AchievementCache>();
    for (const GameCenterKit::Achievement& achievement : achievements)
        (*area->achievementCache)[achievement.identifier] = achievement;
}

// Main thread, with the cache made: reports when the progress is news.
void ReportProgressWithCache(double progress, const std::string& identifier)
{
    DeviceState* area = GetDeviceState();
    Service* service = GameCenter::GetService();
    if (area == nullptr || area->achievementCache == nullptr || service == nullptr)
        return;
    AchievementCache& cache = *area->achievementCache;
    GameCenterKit::Achievement* report = nullptr;
    if (auto found = cache.find(identifier); found != cache.end())
    {
        GameCenterKit::Achievement& kept = found->second;
        if (kept.percentComplete < 100.0 && kept.percentComplete < progress)
        {
            kept.percentComplete = progress;
            report = &kept;
        }
    }
    else
    {
        GameCenterKit::Achievement made;
        made.identifier = identifier;
        made.percentComplete = progress;
        made.showsCompletionBanner = area->showDefaultAchievementBanner;
        report = &(cache[identifier] = made);
    }
    if (report == nullptr)
    {
        GameCenter::QueueCallback("ProgressCallbackWrapper", 0);
        return;
    }
    service->ReportAchievement(
        *report, [](const GameCenterKit::Error* error)
        { GameCenter::QueueCallback("ProgressCallbackWrapper", error != nullptr ? 0 : 1); });
}

// ---- Scores

// Both loads of scores; `board` is null for a load for no script leaderboard.
void LoadScoresFor(const GameCenterKit::LeaderboardQuery& query,
                   std::shared_ptr<GameCenterLeaderboard::Load> board)
{
    Service* service = GameCenter::GetService();
    if (service == nullptr)
        return;
    if (board != nullptr)
        board->loading.store(true, std::memory_order_release);
    service->LoadScores(
        query,
        [board](GameCenterKit::LeaderboardPage page, const GameCenterKit::Error* error) mutable
        {
            if (board != nullptr)
                board->loading.store(false, std::memory_order_release);
            const std::optional<GameCenterKit::Error> failure =
                error != nullptr ? std::optional(*error) : std::nullopt;
            // The script leaderboard goes with the hand-over, to the main thread.
            GameCenter::HandOverToMainThread(
                [board = std::move(board), page = std::move(page), failure]
                {
                    std::vector<GameCenterKit::Score> scores;
                    if (failure)
                        PrintConsole("Failed to load scores %s\n", failure->localizedDescription.c_str());
                    else
                        for (size_t i = 0; i < page.scores.size(); ++i)
                        {
                            const GameCenterKit::Score& score = page.scores[i];
                            PrintConsole("Nr %d: %s - %s - %s\n", int(i), score.playerID.c_str(),
                                         score.formattedValue.c_str(), DateText(score.date).c_str());
                            scores.push_back(score);
                        }
                    if (board == nullptr)
                    {
                        GameCenter::InvokeCallbackWithArguments("ScoreLoaderCallbackWrapper",
                                                                {std::move(scores)});
                        return;
                    }
                    if (failure)
                    {
                        GameCenter::QueueCallback("LeaderboardCallbackWrapper", 0);
                        return;
                    }
                    if (GameCenterScripts* scripts = Scripts();
                        scripts != nullptr && board->board.Get() != nullptr)
                    {
                        zrt::Object* target = board->board.Get();
                        scripts->InvokeLeaderboard(target, "SetScores", std::move(scores));
                        if (page.localPlayerScore)
                            scripts->InvokeLeaderboard(target, "SetLocalScore", *page.localPlayerScore);
                        scripts->InvokeLeaderboard(target, "SetMaxRange", page.maxRange);
                        scripts->InvokeLeaderboard(target, "SetTitle", page.title);
                    }
                    GameCenter::QueueCallback("LeaderboardCallbackWrapper", 1);
                });
        });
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
Service* GetService()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return nullptr;
    if (area->gameCenterService == nullptr)
        area->gameCenterService = std::make_unique<Service>();
    return area->gameCenterService.get();
}

bool IsAvailable()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
        return false;
    if (area->gameCenterAvailable < 0)
    {
        Service* service = GetService();
        area->gameCenterAvailable =
            service != nullptr && service->IsPresent() && SystemVersionAtLeast(GetShellSystemVersion()) ? 1
                                                                                                        : 0;
    }
    return area->gameCenterAvailable == 1;
}

void Authenticate()
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr || IsAuthenticated())
    {
        InvokeCallbackWithArg("AuthenticateCallbackWrapper", service != nullptr ? 1 : 0);
        return;
    }
    service->Authenticate(
        [service](const GameCenterKit::Error*)
        {
            const GameCenterKit::LocalPlayer local = service->GetLocalPlayer();
            if (!local.authenticated)
            {
                QueueCallback("AuthenticateCallbackWrapper", 0);
                return;
            }
            service->LoadPhoto(local.playerID,
                               [](std::optional<GameCenterKit::Image> photo, const GameCenterKit::Error*)
                               {
                                   HandOverToMainThread(
                                       [photo = std::move(photo)]
                                       {
                                           Texture2D* image = ImageFromPhotoResult(photo);
                                           if (DeviceState* area = GetDeviceState())
                                               area->userImage =
                                                   image != nullptr ? image->GetInstanceID() : 0;
                                       });
                                   QueueCallback("AuthenticateCallbackWrapper", 1);
                               });
        });
}

bool IsAuthenticated()
{
    Service* service = ServiceIfAvailable();
    return service != nullptr && service->GetLocalPlayer().authenticated;
}

std::string GetUserName()
{
    Service* service = ServiceIfAvailable();
    return service != nullptr ? service->GetLocalPlayer().alias : std::string();
}

std::string GetUserID()
{
    Service* service = ServiceIfAvailable();
    return service != nullptr ? service->GetLocalPlayer().playerID : std::string();
}

bool IsUnderage()
{
    Service* service = ServiceIfAvailable();
    return service != nullptr && service->GetLocalPlayer().underage;
}

void LoadFriends()
{
    if (!IsAuthenticated())
    {
        InvokeCallbackWithArg("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    Service* service = GetService();
    // Whatever the friends' answer, errors included, its identifiers are looked up.
    service->LoadFriends([service](std::vector<std::string> ids, const GameCenterKit::Error*)
                         { LoadUsersWithCondition(service, std::move(ids), true); });
}

void LoadUsers(const std::vector<std::string>& userIDs)
{
    LoadUsersWithCondition(ServiceIfAvailable(), userIDs, false);
}

void LoadAchievementDescriptions()
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr)
        return;
    service->LoadAchievementDescriptions(
        [](std::vector<GameCenterKit::AchievementDescription> descriptions, const GameCenterKit::Error* error)
        {
            if (error != nullptr)
            {
                PrintConsole("Failed to load achievement descriptions %s\n",
                             error->localizedDescription.c_str());
                QueueCallback("ClearAchievementDescriptions", 0);
                QueueCallbackNoArg("TriggerAchievementDescriptionCallback");
                return;
            }
            HandOverToMainThread(
                [descriptions = std::move(descriptions)]
                {
                    Service* service = GetService();
                    if (service == nullptr)
                        return;
                    const int32_t count = int32_t(descriptions.size());
                    InvokeCallbackWithArg("ClearAchievementDescriptions", count);
                    if (count == 0)
                        QueueCallbackNoArg("TriggerAchievementDescriptionCallback");
                    for (int32_t i = 0; i < count; ++i)
                    {
                        InvokeCallbackWithArguments("SetAchievementDescription",
                                                    {descriptions[size_t(i)], i});
                        service->LoadAchievementImage(
                            descriptions[size_t(i)].identifier,
                            [i, count](std::optional<GameCenterKit::Image> image,
                                       const GameCenterKit::Error* failed)
                            {
                                const bool usable = failed == nullptr && image.has_value();
                                HandOverToMainThread(
                                    [i, count, usable, image = std::move(image)]
                                    {
                                        DeviceState* area = GetDeviceState();
                                        if (area == nullptr)
                                            return;
                                        ++area->descriptionImagesReceived;
                                        if (usable)
                                            InvokeCallbackWithArguments("SetAchievementDescriptionImage",
                                                                        {TextureFromImage(*image), i});
                                        if (area->descriptionImagesReceived < count)
                                            return;
                                        area->descriptionImagesReceived = 0;
                                        QueueCallbackNoArg("TriggerAchievementDescriptionCallback");
                                    });
                            });
                    }
                });
        });
}

void LoadAchievements()
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr)
        return;
    service->LoadAchievements(
        [](std::vector<GameCenterKit::Achievement> achievements, const GameCenterKit::Error* error)
        {
            if (error != nullptr)
            {
                PrintConsole("Failed to load achievements %s\n", error->localizedDescription.c_str());
                InvokeCallbackWithArguments("AchievementCallbackWrapper",
                                            {std::vector<GameCenterKit::Achievement>()});
                return;
            }
            HandOverToMainThread(
                [achievements = std::move(achievements)]
                {
                    ReplaceAchievementCache(achievements);
                    for (size_t i = 0; i < achievements.size(); ++i)
                    {
                        const GameCenterKit::Achievement& achievement = achievements[i];
                        PrintConsole("Nr %d: %s - %d - %s\n", int(i), achievement.identifier.c_str(),
                                     achievement.completed ? 1 : 0,
                                     DateText(achievement.lastReportedDate).c_str());
                    }
                    InvokeCallbackWithArguments("AchievementCallbackWrapper", {achievements});
                });
        });
}

void ReportProgress(const std::string& identifier, double progress)
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr)
        return;
    const DeviceState* area = GetDeviceState();
    if (area->achievementCache != nullptr)
    {
        ReportProgressWithCache(progress, identifier);
        return;
    }
    service->LoadAchievements(
        [identifier, progress](std::vector<GameCenterKit::Achievement> achievements,
                               const GameCenterKit::Error* error)
        {
            if (error != nullptr)
                return;
            HandOverToMainThread(
                [identifier, progress, achievements = std::move(achievements)]
                {
                    DeviceState* state = GetDeviceState();
                    if (state != nullptr && state->achievementCache == nullptr)
                        ReplaceAchievementCache(achievements);
                    ReportProgressWithCache(progress, identifier);
                });
        });
}

void ReportScore(int64_t score, const std::string& category)
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr)
        return;
    GameCenterKit::Score reported;
    reported.category = category;
    reported.value = score;
    service->ReportScore(reported, [](const GameCenterKit::Error* error)
                         { QueueCallback("ScoreCallbackWrapper", error != nullptr ? 0 : 1); });
}

void LoadScores(const std::string& category)
{
    if (!IsAvailable())
        return;
    GameCenterKit::LeaderboardQuery query;
    query.category = category;
    query.timeScope = 2;
    query.rangeLocation = 1;
    query.rangeLength = 1;
    LoadScoresFor(query, nullptr);
}

void ResetAllAchievements()
{
    Service* service = ServiceIfAvailable();
    if (service == nullptr)
        return;
    service->ResetAchievements(
        [](const GameCenterKit::Error* error)
        { QueueCallback("TriggerResetAchievementCallback", error != nullptr ? 0 : 1); });
}

void ShowAchievementsUI()
{
    if (Service* service = ServiceIfAvailable())
        service->PresentView({"achievements", std::string(), 2}, nullptr);
}

void ShowLeaderboardUI()
{
    ShowSpecificLeaderboardUI(std::string(), 2);
}

void ShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope)
{
    if (Service* service = ServiceIfAvailable())
        service->PresentView({"leaderboard", category, timeScope}, nullptr);
}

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
    if (image != nullptr &&
        !image->SucceededOrLogged(image->InitTexture(kUserImageSize, kUserImageSize, kTexFormatARGB32)))
        ErrorString("Game Center's blank user image could not be made");
    return image;
}

Texture2D* TextureFromImage(const GameCenterKit::Image& image)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    if (texture == nullptr ||
        !texture->SucceededOrLogged(texture->InitTexture(image.width, image.height, kTexFormatARGB32)))
        return texture;
    // Bytes that are no PNG leave the error picture, as for any image.
    LoadMemoryBufferIntoTexture(*texture, image.png.data(), image.png.size(), false);
    return texture;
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

void InvokeCallbackWithArguments(const char* methodName, std::vector<GameCenterArgument> arguments)
{
    if (CurrentThread::IsMainThread())
        CallScriptWith(methodName, arguments);
    else
        HandOverToMainThread([methodName, arguments = std::move(arguments)]
                             { CallScriptWith(methodName, arguments); });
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

GameCenterLeaderboard::GameCenterLeaderboard() : m_Load(std::make_shared<Load>()) {}

GameCenterLeaderboard* GameCenterLeaderboard::Create()
{
    return new GameCenterLeaderboard();
}

GameCenterLeaderboard* GameCenterLeaderboard::CreateWithPlayerIDs(std::vector<std::string> playerIDs)
{
    GameCenterLeaderboard* leaderboard = Create();
    leaderboard->m_Request.playerIDs = std::move(playerIDs);
    return leaderboard;
}

void GameCenterLeaderboard::Release(GameCenterLeaderboard* leaderboard)
{
    delete leaderboard;
}

void GameCenterLeaderboard::SetScriptObject(zrt::Object* leaderboard)
{
    m_Load->board.Reset(leaderboard);
}

zrt::Object* GameCenterLeaderboard::GetScriptObject() const
{
    return m_Load->board.Get();
}

void GameCenterLeaderboard::LoadScores(const std::string& category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope)
{
    m_Request.category = category;
    m_Request.rangeLocation = from;
    m_Request.rangeLength = count;
    m_Request.playerScope = playerScope;
    m_Request.timeScope = timeScope;
    // Without Game Center there is no device leaderboard to ask: nothing is loaded and no
    // callback follows.
    if (!GameCenter::IsAvailable())
        return;
    LoadScoresFor(m_Request, m_Load);
}

bool GameCenterLeaderboard::IsLoading() const
{
    return m_Load->loading.load(std::memory_order_acquire);
}
