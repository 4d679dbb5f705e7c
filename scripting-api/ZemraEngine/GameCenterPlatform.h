#pragma once
// The social platform backed by Game Center (namespace ZemraEngine.SocialPlatforms.GameCenter).
// Requests go to the engine's Game Center binding; its answers come back as calls of the
// static *CallbackWrapper / Set* / Clear* methods below by name, on the main thread, which
// hand them to the callback the request was given. A request made while an earlier one of
// the same kind waits replaces that one's callback. Where the device has no Game Center
// service the binding answers at once that the player is not signed in.

#include "scripting-api/ZemraEngine/CoreTypes.h"

#include <cstdint>

namespace ZemraEngine::SocialPlatforms::GameCenter
{
// The records the binding fills, fields in the binding's order.
struct GcUserProfileData
{
    ZRT_STRUCT(GcUserProfileData)
    zrt::String* userName = nullptr;
    zrt::String* userID = nullptr;
    int32_t isFriend = 0;
    Texture2D* image = nullptr;
};

struct GcAchievementDescriptionData
{
    ZRT_STRUCT(GcAchievementDescriptionData)
    zrt::String* m_Identifier = nullptr;
    zrt::String* m_Title = nullptr;
    Texture2D* m_Image = nullptr;
    zrt::String* m_AchievedDescription = nullptr;
    zrt::String* m_UnachievedDescription = nullptr;
    int32_t m_Hidden = 0;
    int32_t m_Points = 0;
};

struct GcAchievementData
{
    ZRT_STRUCT(GcAchievementData)
    zrt::String* m_Identifier = nullptr;
    double m_PercentCompleted = 0.0;
    int32_t m_Completed = 0;
    int32_t m_Hidden = 0;
    int32_t m_LastReportedDate = 0; // whole seconds since 1970
};

struct GcScoreData
{
    ZRT_STRUCT(GcScoreData)
    zrt::String* m_Category = nullptr;
    // The 64-bit score in two halves.
    int32_t m_ValueLow = 0;
    int32_t m_ValueHigh = 0;
    int32_t m_Date = 0; // whole seconds since 1970
    zrt::String* m_FormattedValue = nullptr;
    zrt::String* m_PlayerID = nullptr;
    int32_t m_Rank = 0;

    int64_t value() const { return int64_t((uint64_t(uint32_t(m_ValueHigh)) << 32) | uint32_t(m_ValueLow)); }
};

class GameCenterPlatform : public zrt::Object
{
    ZRT_CLASS(GameCenterPlatform, zrt::Object)
public:
    using SuccessCallback = void (*)(bool success);
    using ProfilesCallback = void (*)(zrt::Array<GcUserProfileData>* profiles);
    using AchievementsCallback = void (*)(zrt::Array<GcAchievementData>* achievements);
    using DescriptionsCallback = void (*)(zrt::Array<GcAchievementDescriptionData>* descriptions);
    using ScoresCallback = void (*)(zrt::Array<GcScoreData>* scores);

    // The local player.
    static void Authenticate(SuccessCallback callback);
    [[nodiscard]] static bool localUserAuthenticated();
    static zrt::String* localUserName();
    static zrt::String* localUserID();
    [[nodiscard]] static bool localUserUnderage();
    // The local player's photo while signed in; else a new blank 76 x 76 image each call.
    static Texture2D* localUserImage();
    // The local player's friends: `callback` learns whether the load succeeded; friends()
    // holds them afterwards.
    static void LoadFriends(SuccessCallback callback);
    static zrt::Array<GcUserProfileData>* friends();
    // Profiles of the given players (null elements are skipped).
    static void LoadUsers(zrt::Array<zrt::String*>* userIDs, ProfilesCallback callback);

    static void LoadAchievementDescriptions(DescriptionsCallback callback);
    static void LoadAchievements(AchievementsCallback callback);
    // Progress in percent (100 completes the achievement).
    static void ReportProgress(zrt::String* identifier, double progress, SuccessCallback callback);
    static void ResetAllAchievements(SuccessCallback callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ReportScore(int64_t score, zrt::String* category, SuccessCallback callback);
    // The local player's all-time score in the category.
    static void LoadScores(zrt::String* category, ScoresCallback callback);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
    // timeScope: 0 today, 1 this week, 2 all time.
    static void ShowLeaderboardUI(zrt::String* leaderboardID, int32_t timeScope);

    // The binding's answers, called by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Texture2D* texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(Texture2D* texture, int32_t number);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(zrt::Array<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(zrt::Array<GcScoreData>* result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);
};

// A leaderboard loaded through the binding; its native holder lives in the first field from
// a load until Dispose (a second load releases the first one's). The binding hands the loaded
// page to SetScores, SetLocalScore (when the local player has a score there), SetMaxRange and
// SetTitle, then `callback` learns whether the load succeeded. Where the device has no Game
// Center service a load is kept but never answered, and it is never loading.
class GcLeaderboard : public zrt::Object
{
    ZRT_CLASS(GcLeaderboard, zrt::Object)
public:
    using SuccessCallback = GameCenterPlatform::SuccessCallback;

    static GcLeaderboard* New();
    // Range location `from` (the first rank is 1), length `count`; playerScope 0 global, 1
    // friends; timeScope as for ShowLeaderboardUI.
    void LoadScores(zrt::String* category, int32_t from, int32_t count, int32_t playerScope,
                    int32_t timeScope, SuccessCallback callback = nullptr);
    // The scores of these players only (the first ten, all players' scope).
    void LoadScoresWithUsers(zrt::String* category, int32_t timeScope, zrt::Array<zrt::String*>* userIDs,
                             SuccessCallback callback = nullptr);
    [[nodiscard]] bool Loading();
    void Dispose();

    // The last page loaded: its scores (best first), the local player's (hasLocalScore), the
    // number of ranks in all and the leaderboard's title.
    zrt::Array<GcScoreData>* scores() { return m_Scores; }
    [[nodiscard]] bool hasLocalScore() const { return m_HasLocalScore; }
    const GcScoreData& localUserScore() const { return m_LocalScore; }
    uint32_t maxRange() const { return m_MaxRange; }
    zrt::String* title() { return m_Title; }

    // The binding's answers, called by name.
    void SetScores(zrt::Array<GcScoreData>* scores);
    void SetLocalScore(GcScoreData score);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(zrt::String* title);

    void* m_InternalLeaderboard = nullptr;
    zrt::Array<GcScoreData>* m_Scores = nullptr;
    GcScoreData m_LocalScore;
    bool m_HasLocalScore = false;
    uint32_t m_MaxRange = 0;
    zrt::String* m_Title = nullptr;
};

void RegisterGameCenterClasses();
} // namespace ZemraEngine::SocialPlatforms::GameCenter
