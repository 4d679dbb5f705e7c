#pragma once
// The Game Center kit: our stand-in for the device's game service. One service per run, made by
// the device layer. It keeps the local player (signed in as the settings say), other players with
// their friendship and photos, the achievement descriptions with their images, the local player's
// achievements and every player's best score per leaderboard category, all in memory; what the run
// reports (achievements, scores) is kept until the service goes.
//
// Requests are answered on the service's own thread, one at a time, in the order they were made:
// every completion handler runs there, never on the caller's thread (as the device's handlers may
// run on any thread), and a handler may make further requests. A failure set with FailNext answers
// the next request of that operation with an error of that text; HoldAnswers keeps every answer
// back until released. Requests still waiting when the service goes are dropped unanswered. Seeding, the
// views and the queries may be used from any thread. Where the system refuses the service's thread,
// every request is answered with the error "The game service is unavailable", at once on the
// thread that made it (a view's finish handler runs there too).
//
// Settings: gamecenter.service (false: the device has no such service), gamecenter.signs_in (true:
// authentication succeeds), gamecenter.player_id ("G:1"), gamecenter.alias ("Player"),
// gamecenter.underage (false).

#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"
#include "base/Threads/Thread.h"
#include "base/Threads/WakeSignal.h"
#include "base/Utilities/ThreadSafetyAnnotations.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace GameCenterKit
{
struct Error
{
    std::string localizedDescription;
};

// A picture as its PNG bytes, with its size in pixels.
struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> png;
};

struct Player
{
    std::string playerID;
    std::string alias;
    bool isFriend = false; // a friend of the local player
    std::optional<Image> photo;
};

struct LocalPlayer
{
    bool authenticated = false;
    std::string playerID;
    std::string alias;
    bool underage = false;
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    std::optional<Image> image;
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970
    bool showsCompletionBanner = false;
};

struct Score
{
    std::string category;
    int64_t value = 0;
    std::string formattedValue; // the value in decimal when empty
    std::string playerID;       // a report always counts for the local player
    int64_t date = 0;           // seconds since 1970; a report takes the time it is made
    int32_t rank = 0;           // 1 for the best, in the page that answers it
};

// timeScope: 0 the last day, 1 the last week, 2 all time. playerScope: 0 every player, 1 the local
// player and friends. The range starts at rank rangeLocation (from 1) and holds rangeLength ranks.
// With playerIDs only those players' scores count.
struct LeaderboardQuery
{
    std::string category;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    int32_t rangeLocation = 1;
    int32_t rangeLength = 25;
    std::vector<std::string> playerIDs;
};

struct LeaderboardPage
{
    std::vector<Score> scores;             // the range asked for, best first, each with its rank
    std::optional<Score> localPlayerScore; // ranked among the same scores
    uint32_t maxRange = 0;                 // how many ranks the query has in all
    std::string title;                     // empty when the category has none
};

// A view the service shows over the application: "achievements" or "leaderboard" (with its
// category, empty for all, and time scope).
struct View
{
    std::string kind;
    std::string category;
    int32_t timeScope = 2;
};

class Service
{
public:
    // Reads the settings and starts the service's thread.
    Service();
    // Stops the thread; requests still waiting are dropped.
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Whether the device has the service at all.
    [[nodiscard]] bool IsPresent() const { return m_Present; }

    LocalPlayer GetLocalPlayer() const;
    // Signs the local player in (as gamecenter.signs_in says); the answer is no error when the
    // player is signed in afterwards.
    void Authenticate(std::function<void(const Error*)> done);
    // A player's photo; an error when the player is unknown or has none.
    void LoadPhoto(const std::string& playerID, std::function<void(std::optional<Image>, const Error*)> done);
    // The identifiers of the local player's friends.
    void LoadFriends(std::function<void(std::vector<std::string>, const Error*)> done);
    // The players of those identifiers that the service knows, in the order asked.
    void LoadPlayers(std::vector<std::string> playerIDs,
                     std::function<void(std::vector<Player>, const Error*)> done);
    void
    LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>, const Error*)> done);
    // A description's image; an error when it has none.
    void LoadAchievementImage(const std::string& identifier,
                              std::function<void(std::optional<Image>, const Error*)> done);
    // The local player's achievements as reported, in the order first reported.
    void LoadAchievements(std::function<void(std::vector<Achievement>, const Error*)> done);
    // Keeps the achievement (completed at 100 percent or more, dated now).
    void ReportAchievement(Achievement achievement, std::function<void(const Error*)> done);
    void ResetAchievements(std::function<void(const Error*)> done);
    // Keeps the local player's score when it beats the best one in its category.
    void ReportScore(Score score, std::function<void(const Error*)> done);
    void LoadScores(LeaderboardQuery query, std::function<void(LeaderboardPage, const Error*)> done);

    // Shows a view until FinishView, which runs its onFinish on the service's thread (as the
    // player closing it would). A view shown over another replaces it.
    void PresentView(View view, std::function<void()> onFinish);
    std::optional<View> GetPresentedView() const;
    void FinishView();

    // Seeding and what tests look at. Requests that need a signed-in player answer "The local
    // player is not authenticated" before Authenticate succeeded.
    void AddPlayer(Player player);
    void SetLocalPlayerPhoto(Image photo);
    void AddAchievementDescription(AchievementDescription description);
    void SetLeaderboardTitle(const std::string& category, const std::string& title);
    // Another player's (or the local player's) score, kept when it is that player's best.
    void AddScore(Score score);
    std::vector<Achievement> GetAchievements() const;
    // The next request of `operation` (the method's name: "Authenticate", "LoadFriends", ...)
    // answers an error of this text.
    void FailNext(const std::string& operation, const std::string& message);
    // Returns once no request waits or runs, those that handlers made included (and at once while
    // answers are held).
    void WaitUntilIdle();
    // While held, requests wait and nothing is answered; released, they are answered in order.
    void HoldAnswers(bool held);

private:
    using Task = std::function<void()>;
    void Post(Task task);
    // Without the service's thread: the waiting requests answered here, in order, unless held.
    void AnswerHere();
    static void* Run(void* self);
    // The failure set for the operation (consumed), or none.
    std::optional<Error> TakeFailure(const char* operation);
    // The failure, or the not-signed-in error for an operation that needs a signed-in player.
    std::optional<Error> CheckRequest(const char* operation);
    void KeepBest(Score score) REQUIRES(m_Lock);
    LeaderboardPage Page(const LeaderboardQuery& query) REQUIRES(m_Lock);

    bool m_Present = false;
    bool m_SignsIn = true;

    mutable Mutex m_Lock;
    LocalPlayer m_Local GUARDED_BY(m_Lock);
    std::optional<Image> m_LocalPhoto GUARDED_BY(m_Lock);
    std::vector<Player> m_Players GUARDED_BY(m_Lock);
    std::vector<AchievementDescription> m_Descriptions GUARDED_BY(m_Lock);
    std::vector<Achievement> m_Achievements GUARDED_BY(m_Lock);
    // Category -> the best score of each player.
    std::map<std::string, std::vector<Score>> m_Scores GUARDED_BY(m_Lock);
    std::map<std::string, std::string> m_Titles GUARDED_BY(m_Lock);
    std::map<std::string, std::string> m_Failures GUARDED_BY(m_Lock);
    std::optional<View> m_View GUARDED_BY(m_Lock);
    std::function<void()> m_ViewFinished GUARDED_BY(m_Lock);

    std::deque<Task> m_Tasks GUARDED_BY(m_Lock);
    bool m_Busy GUARDED_BY(m_Lock) = false;
    bool m_Held GUARDED_BY(m_Lock) = false;
    bool m_Stopping GUARDED_BY(m_Lock) = false;
    Semaphore m_TaskPosted;
    WakeSignal m_Progress;
    Thread m_Thread;
};
} // namespace GameCenterKit
