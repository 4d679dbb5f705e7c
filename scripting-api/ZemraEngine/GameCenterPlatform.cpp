#include "scripting-api/ZemraEngine/GameCenterPlatform.h"

#include "scripting-api/ZemraEngine/EngineApiState.h"
#include "scripting-api/ZemraEngine/EngineCall.h"

namespace ZemraEngine::SocialPlatforms::GameCenter
{
#define ZEMRA_GAMECENTER_NAMESPACE "ZemraEngine.SocialPlatforms.GameCenter"

ZRT_BEGIN_STRUCT(GcUserProfileData, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_FIELD(userName);
    ZRT_FIELD(userID);
    ZRT_FIELD(isFriend);
    ZRT_FIELD(image);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(GcAchievementDescriptionData, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_FIELD(m_Identifier);
    ZRT_FIELD(m_Title);
    ZRT_FIELD(m_Image);
    ZRT_FIELD(m_AchievedDescription);
    ZRT_FIELD(m_UnachievedDescription);
    ZRT_FIELD(m_Hidden);
    ZRT_FIELD(m_Points);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(GcAchievementData, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_FIELD(m_Identifier);
    ZRT_FIELD(m_PercentCompleted);
    ZRT_FIELD(m_Completed);
    ZRT_FIELD(m_Hidden);
    ZRT_FIELD(m_LastReportedDate);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(GcScoreData, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_FIELD(m_Category);
    ZRT_FIELD(m_ValueLow);
    ZRT_FIELD(m_ValueHigh);
    ZRT_FIELD(m_Date);
    ZRT_FIELD(m_FormattedValue);
    ZRT_FIELD(m_PlayerID);
    ZRT_FIELD(m_Rank);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(GameCenterPlatform, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_METHOD(AuthenticateCallbackWrapper).Private();
    ZRT_METHOD(ClearFriends).Private();
    ZRT_METHOD(SetFriends).Private();
    ZRT_METHOD(SetFriendImage).Private();
    ZRT_METHOD(TriggerFriendsCallbackWrapper).Private();
    ZRT_METHOD(ClearUsers).Private();
    ZRT_METHOD(SetUser).Private();
    ZRT_METHOD(SetUserImage).Private();
    ZRT_METHOD(TriggerUsersCallbackWrapper).Private();
    ZRT_METHOD(ClearAchievementDescriptions).Private();
    ZRT_METHOD(SetAchievementDescription).Private();
    ZRT_METHOD(SetAchievementDescriptionImage).Private();
    ZRT_METHOD(TriggerAchievementDescriptionCallback).Private();
    ZRT_METHOD(AchievementCallbackWrapper).Private();
    ZRT_METHOD(ProgressCallbackWrapper).Private();
    ZRT_METHOD(ScoreCallbackWrapper).Private();
    ZRT_METHOD(ScoreLoaderCallbackWrapper).Private();
    ZRT_METHOD(LeaderboardCallbackWrapper).Private();
    ZRT_METHOD(TriggerResetAchievementCallback).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(GcLeaderboard, zrt::kEngineAssemblyName, ZEMRA_GAMECENTER_NAMESPACE)
    ZRT_FIELD(m_InternalLeaderboard).Private();
    ZRT_FIELD(m_Scores).Private();
    ZRT_FIELD(m_LocalScore).Private();
    ZRT_FIELD(m_HasLocalScore).Private();
    ZRT_FIELD(m_MaxRange).Private();
    ZRT_FIELD(m_Title).Private();
    ZRT_METHOD(SetScores).Private();
    ZRT_METHOD(SetLocalScore).Private();
    ZRT_METHOD(SetMaxRange).Private();
    ZRT_METHOD(SetTitle).Private();
ZRT_END_CLASS()

#undef ZEMRA_GAMECENTER_NAMESPACE

namespace
{
#define ZEMRA_GAMECENTER_CALL(method, Signature, ...)                                                        \
    EngineCall<"SocialPlatforms.GameCenter.GameCenterPlatform::" #method, Signature>(__VA_ARGS__)

// The waiting callbacks and lists live in the engine API's running state.
GameCenterRequests& Pending()
{
    return GetEngineApiState().gameCenter;
}

// Takes the waiting callback (a second answer finds none) and calls it.
template <class Callback, class... A> void Answer(Callback& waiting, A... arguments)
{
    Callback callback = waiting;
    waiting = nullptr;
    if (callback != nullptr)
        callback(arguments...);
}

template <class T> void Resize(zrt::Handle<zrt::Array<T>>& list, int32_t size)
{
    list.Reset(zrt::Array<T>::New(size < 0 ? 0 : size));
}

// The list, an empty one when none was made.
template <class T> zrt::Array<T>* ListOf(zrt::Handle<zrt::Array<T>>& list)
{
    if (list.Get() == nullptr)
        Resize(list, 0);
    return list.Get();
}

// An answer for an element the list does not hold is dropped.
template <class T> void Store(zrt::Handle<zrt::Array<T>>& list, const T& value, int32_t number)
{
    zrt::Array<T>* array = list.Get();
    if (number >= 0 && number < zrt::ArrayBase::Length(array))
        (*array)[number] = value;
}

template <class T>
void StoreImage(zrt::Handle<zrt::Array<T>>& list, Texture2D* texture, int32_t number, Texture2D* T::*image)
{
    zrt::Array<T>* array = list.Get();
    if (number >= 0 && number < zrt::ArrayBase::Length(array))
        (*array)[number].*image = texture;
}
} // namespace

void GameCenterPlatform::Authenticate(SuccessCallback callback)
{
    Pending().authenticate = callback;
    ZEMRA_GAMECENTER_CALL(Internal_Authenticate, void());
}

bool GameCenterPlatform::localUserAuthenticated()
{
    return ZEMRA_GAMECENTER_CALL(Internal_Authenticated, bool());
}

zrt::String* GameCenterPlatform::localUserName()
{
    return ZEMRA_GAMECENTER_CALL(Internal_UserName, zrt::String * ());
}

zrt::String* GameCenterPlatform::localUserID()
{
    return ZEMRA_GAMECENTER_CALL(Internal_UserID, zrt::String * ());
}

bool GameCenterPlatform::localUserUnderage()
{
    return ZEMRA_GAMECENTER_CALL(Internal_Underage, bool());
}

Texture2D* GameCenterPlatform::localUserImage()
{
    return static_cast<Texture2D*>(ZEMRA_GAMECENTER_CALL(Internal_UserImage, Object * ()));
}

void GameCenterPlatform::LoadFriends(SuccessCallback callback)
{
    Pending().friends = callback;
    ZEMRA_GAMECENTER_CALL(Internal_LoadFriends, void());
}

zrt::Array<GcUserProfileData>* GameCenterPlatform::friends()
{
    return ListOf(Pending().friendList);
}

void GameCenterPlatform::LoadUsers(zrt::Array<zrt::String*>* userIDs, ProfilesCallback callback)
{
    GameCenterRequests& pending = Pending();
    pending.users = callback;
    Resize(pending.userList, 0);
    ZEMRA_GAMECENTER_CALL(Internal_LoadUsers, void(zrt::ArrayBase*), userIDs);
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback callback)
{
    GameCenterRequests& pending = Pending();
    pending.descriptions = callback;
    Resize(pending.descriptionList, 0);
    ZEMRA_GAMECENTER_CALL(Internal_LoadAchievementDescriptions, void());
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback callback)
{
    Pending().achievements = callback;
    ZEMRA_GAMECENTER_CALL(Internal_LoadAchievements, void());
}

void GameCenterPlatform::ReportProgress(zrt::String* identifier, double progress, SuccessCallback callback)
{
    Pending().progress = callback;
    ZEMRA_GAMECENTER_CALL(Internal_ReportProgress, void(zrt::String*, double), identifier, progress);
}

void GameCenterPlatform::ResetAllAchievements(SuccessCallback callback)
{
    Pending().reset = callback;
    ZEMRA_GAMECENTER_CALL(Internal_ResetAllAchievements, void());
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    ZEMRA_GAMECENTER_CALL(Internal_ShowDefaultAchievementBanner, void(bool), value);
}

void GameCenterPlatform::ReportScore(int64_t score, zrt::String* category, SuccessCallback callback)
{
    Pending().score = callback;
    ZEMRA_GAMECENTER_CALL(Internal_ReportScore, void(int64_t, zrt::String*), score, category);
}

void GameCenterPlatform::LoadScores(zrt::String* category, ScoresCallback callback)
{
    Pending().scores = callback;
    ZEMRA_GAMECENTER_CALL(Internal_LoadScores, void(zrt::String*), category);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    ZEMRA_GAMECENTER_CALL(Internal_ShowAchievementsUI, void());
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    ZEMRA_GAMECENTER_CALL(Internal_ShowLeaderboardUI, void());
}

void GameCenterPlatform::ShowLeaderboardUI(zrt::String* leaderboardID, int32_t timeScope)
{
    ZEMRA_GAMECENTER_CALL(Internal_ShowSpecificLeaderboardUI, void(zrt::String*, int32_t), leaderboardID,
                          timeScope);
}

#undef ZEMRA_GAMECENTER_CALL

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    Answer(Pending().authenticate, result == 1);
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    Resize(Pending().friendList, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    Store(Pending().friendList, data, number);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t number)
{
    StoreImage(Pending().friendList, texture, number, &GcUserProfileData::image);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    Answer(Pending().friends, result == 1);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    Resize(Pending().userList, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    Store(Pending().userList, data, number);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t number)
{
    StoreImage(Pending().userList, texture, number, &GcUserProfileData::image);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    Answer(Pending().users, ListOf(Pending().userList));
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    Resize(Pending().descriptionList, size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    Store(Pending().descriptionList, data, number);
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t number)
{
    StoreImage(Pending().descriptionList, texture, number, &GcAchievementDescriptionData::m_Image);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    Answer(Pending().descriptions, ListOf(Pending().descriptionList));
}

void GameCenterPlatform::AchievementCallbackWrapper(zrt::Array<GcAchievementData>* result)
{
    Answer(Pending().achievements, result);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    Answer(Pending().progress, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    Answer(Pending().score, success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(zrt::Array<GcScoreData>* result)
{
    Answer(Pending().scores, result);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    Answer(Pending().leaderboard, success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    Answer(Pending().reset, result);
}

void RegisterGameCenterClasses()
{
    zrt::RegisterClasses<GcUserProfileData, GcAchievementDescriptionData, GcAchievementData, GcScoreData,
                         GameCenterPlatform, GcLeaderboard>();
    // The binding makes result arrays by element class: these make them arrays of the typed view.
    zrt::ClassOf<zrt::Array<GcUserProfileData>>();
    zrt::ClassOf<zrt::Array<GcAchievementDescriptionData>>();
    zrt::ClassOf<zrt::Array<GcAchievementData>>();
    zrt::ClassOf<zrt::Array<GcScoreData>>();
}
GcLeaderboard* GcLeaderboard::New()
{
    return zrt::New<GcLeaderboard>();
}

void GcLeaderboard::LoadScores(zrt::String* category, int32_t from, int32_t count, int32_t playerScope,
                               int32_t timeScope, SuccessCallback callback)
{
    Pending().leaderboard = callback;
    EngineCall<"SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
               void(GcLeaderboard*, zrt::String*, int32_t, int32_t, int32_t, int32_t)>(
        this, category, from, count, playerScope, timeScope);
}

void GcLeaderboard::LoadScoresWithUsers(zrt::String* category, int32_t timeScope,
                                        zrt::Array<zrt::String*>* userIDs, SuccessCallback callback)
{
    Pending().leaderboard = callback;
    EngineCall<"SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
               void(GcLeaderboard*, zrt::String*, int32_t, zrt::Array<zrt::String*>*)>(this, category,
                                                                                       timeScope, userIDs);
}

void GcLeaderboard::SetScores(zrt::Array<GcScoreData>* scores)
{
    // A page's local score follows its scores.
    m_Scores = scores;
    m_HasLocalScore = false;
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    m_LocalScore = score;
    m_HasLocalScore = true;
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    m_MaxRange = maxRange;
}

void GcLeaderboard::SetTitle(zrt::String* title)
{
    m_Title = title;
}

bool GcLeaderboard::Loading()
{
    return EngineCall<"SocialPlatforms.GameCenter.GcLeaderboard::Loading", bool(GcLeaderboard*)>(this);
}

void GcLeaderboard::Dispose()
{
    EngineCall<"SocialPlatforms.GameCenter.GcLeaderboard::Dispose", void(GcLeaderboard*)>(this);
}
} // namespace ZemraEngine::SocialPlatforms::GameCenter
