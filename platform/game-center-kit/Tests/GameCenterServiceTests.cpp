// The Game Center kit: answers on its own thread in request order, sign-in as the settings say,
// what needs a signed-in player, one-shot failures, held answers, the players, photos and images it was
// seeded with, reported achievements, and leaderboard pages by time scope, player scope and range.

#include "platform/game-center-kit/GameCenterService.h"

#include "base/Utilities/CurrentThread.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace GameCenterKit;

Score MakeScore(const char* category, int64_t value, const char* formatted = "", const char* player = "",
                int64_t date = 0)
{
    Score score;
    score.category = category;
    score.value = value;
    score.formattedValue = formatted;
    score.playerID = player;
    score.date = date;
    return score;
}

LeaderboardQuery Query(const char* category, int32_t timeScope = 2, int32_t playerScope = 0, int32_t from = 1,
                       int32_t count = 25, std::vector<std::string> playerIDs = {})
{
    LeaderboardQuery query;
    query.category = category;
    query.timeScope = timeScope;
    query.playerScope = playerScope;
    query.rangeLocation = from;
    query.rangeLength = count;
    query.playerIDs = std::move(playerIDs);
    return query;
}

class GameCenterServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { CurrentThread::RecordMainThread(); }
    void TearDown() override
    {
        m_Service.reset();
        SettingsTesting::Clear();
    }
    Service& Start()
    {
        m_Service = std::make_unique<Service>();
        return *m_Service;
    }
    // Signs in and waits for the answer.
    void SignIn(Service& service)
    {
        service.Authenticate([](const Error*) {});
        service.WaitUntilIdle();
        ASSERT_TRUE(service.GetLocalPlayer().authenticated);
    }
    static std::string Describe(const Error* error) { return error ? error->localizedDescription : "ok"; }
    // The page that answers the query, and its players best first.
    static LeaderboardPage LoadPage(Service& service, const LeaderboardQuery& query)
    {
        LeaderboardPage page;
        service.LoadScores(query, [&](LeaderboardPage p, const Error*) { page = std::move(p); });
        service.WaitUntilIdle();
        return page;
    }
    static std::vector<std::string> PlayersOf(const LeaderboardPage& page)
    {
        std::vector<std::string> players;
        for (const Score& s : page.scores)
            players.push_back(s.playerID);
        return players;
    }

    std::unique_ptr<Service> m_Service;
};

TEST_F(GameCenterServiceTest, AnswersComeOnTheServicesThreadInRequestOrder)
{
    SettingsTesting::Set("gamecenter.service", "1");
    SettingsTesting::Set("gamecenter.player_id", "G:7");
    SettingsTesting::Set("gamecenter.alias", "Ann");
    SettingsTesting::Set("gamecenter.underage", "1");
    Service& service = Start();
    EXPECT_TRUE(service.IsPresent());
    EXPECT_FALSE(service.GetLocalPlayer().authenticated);

    std::vector<std::string> answers; // written on the service's thread only
    bool offTheCaller = true;
    // The first answer holds the service's thread until all three requests are made, so that
    // the sign-in handler's own request comes after the photo's whatever the threads' pace.
    std::promise<void> allAsked;
    std::shared_future<void> asked = allAsked.get_future().share();
    service.LoadFriends(
        [&, asked](std::vector<std::string>, const Error* e)
        {
            asked.wait();
            answers.push_back("friends " + Describe(e));
        });
    service.Authenticate(
        [&](const Error* e)
        {
            offTheCaller &= !CurrentThread::IsMainThread();
            answers.push_back("signed in " + Describe(e));
            // A handler's own request follows the ones made before it.
            service.LoadFriends(
                [&](std::vector<std::string> ids, const Error* e2)
                { answers.push_back("friends " + Describe(e2) + " " + std::to_string(ids.size())); });
        });
    service.LoadPhoto("G:7", [&](std::optional<Image>, const Error* e)
                      { answers.push_back("photo " + Describe(e)); });
    allAsked.set_value();
    service.WaitUntilIdle();
    EXPECT_TRUE(offTheCaller);
    EXPECT_EQ(answers,
              (std::vector<std::string>{"friends The local player is not authenticated", "signed in ok",
                                        "photo The player has no photo", "friends ok 0"}));
    const LocalPlayer local = service.GetLocalPlayer();
    EXPECT_TRUE(local.authenticated);
    EXPECT_EQ(local.playerID, "G:7");
    EXPECT_EQ(local.alias, "Ann");
    EXPECT_TRUE(local.underage);
}

TEST_F(GameCenterServiceTest, SignInAndFailuresFollowTheSettingsAndFailNext)
{
    SettingsTesting::Set("gamecenter.signs_in", "0");
    Service& declined = Start();
    EXPECT_FALSE(declined.IsPresent()) << "no service unless the settings say so";
    std::string answer;
    declined.Authenticate([&](const Error* e) { answer = Describe(e); });
    declined.WaitUntilIdle();
    EXPECT_EQ(answer, "The player did not sign in");
    EXPECT_FALSE(declined.GetLocalPlayer().authenticated);

    SettingsTesting::Clear();
    Service& service = Start();
    SignIn(service);
    service.FailNext("ReportScore", "network down");
    std::vector<std::string> answers;
    for (int i = 0; i < 2; ++i)
        service.ReportScore(MakeScore("high", 10), [&](const Error* e) { answers.push_back(Describe(e)); });
    service.WaitUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"network down", "ok"})) << "a failure answers one request";

    // Held answers wait until released.
    service.HoldAnswers(true);
    service.ReportScore(MakeScore("high", 20),
                        [&](const Error* e) { answers.push_back("held " + Describe(e)); });
    service.WaitUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    service.WaitUntilIdle();
    EXPECT_EQ(answers.size(), 2u);
    service.HoldAnswers(false);
    service.WaitUntilIdle();
    EXPECT_EQ(answers.back(), "held ok");
}

TEST_F(GameCenterServiceTest, PlayersPhotosAchievementsAndImagesComeBackAsSeededAndReported)
{
    Service& service = Start();
    service.AddPlayer({"G:2", "Bob", true, Image{2, 1, {1, 2, 3}}});
    service.AddPlayer({"G:3", "Cy", false, std::nullopt});
    service.SetLocalPlayerPhoto(Image{4, 4, {9}});
    service.AddAchievementDescription({"first", "First", "Done", "Not yet", false, 10, Image{1, 1, {7}}});
    service.AddAchievementDescription({"hidden", "Secret", "", "", true, 5, std::nullopt});
    SignIn(service);

    std::vector<std::string> friends;
    std::vector<Player> players;
    std::optional<Image> local, image;
    std::string noImage;
    std::vector<AchievementDescription> descriptions;
    service.LoadFriends([&](std::vector<std::string> ids, const Error*) { friends = std::move(ids); });
    service.LoadPlayers({"G:3", "nobody", "G:2"},
                        [&](std::vector<Player> p, const Error*) { players = std::move(p); });
    service.LoadPhoto("G:1", [&](std::optional<Image> p, const Error*) { local = std::move(p); });
    service.LoadAchievementDescriptions([&](std::vector<AchievementDescription> d, const Error*)
                                        { descriptions = std::move(d); });
    service.LoadAchievementImage("first",
                                 [&](std::optional<Image> i, const Error*) { image = std::move(i); });
    service.LoadAchievementImage("hidden",
                                 [&](std::optional<Image>, const Error* e) { noImage = Describe(e); });
    service.WaitUntilIdle();
    EXPECT_EQ(friends, std::vector<std::string>{"G:2"});
    ASSERT_EQ(players.size(), 2u) << "unknown players are left out";
    EXPECT_EQ(players[0].alias, "Cy");
    EXPECT_EQ(players[1].alias, "Bob");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->width, 4);
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_TRUE(descriptions[1].hidden);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->png, std::vector<uint8_t>{7});
    EXPECT_EQ(noImage, "The achievement has no image");

    const int64_t before = int64_t(std::time(nullptr));
    service.ReportAchievement({"first", 40.0}, [](const Error*) {});
    service.ReportAchievement({"second", 100.0}, [](const Error*) {});
    service.ReportAchievement({"first", 70.0}, [](const Error*) {});
    std::vector<Achievement> achievements;
    service.LoadAchievements([&](std::vector<Achievement> a, const Error*) { achievements = std::move(a); });
    service.WaitUntilIdle();
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0].identifier, "first");
    EXPECT_EQ(achievements[0].percentComplete, 70.0);
    EXPECT_FALSE(achievements[0].completed);
    EXPECT_TRUE(achievements[1].completed);
    EXPECT_GE(achievements[1].lastReportedDate, before);
    service.ResetAchievements([](const Error*) {});
    service.WaitUntilIdle();
    EXPECT_TRUE(service.GetAchievements().empty());
}

TEST_F(GameCenterServiceTest, LeaderboardPagesRankTheBestScoresByScopeAndRange)
{
    Service& service = Start();
    const int64_t now = int64_t(std::time(nullptr));
    service.AddPlayer({"G:2", "Bob", true, std::nullopt});
    service.SetLeaderboardTitle("high", "High scores");
    service.AddScore(MakeScore("high", 500, "", "G:2", now - 3 * 86400));
    service.AddScore(MakeScore("high", 300, "", "G:2", now)); // not Bob's best: not kept
    service.AddScore(MakeScore("high", 900, "900 points", "G:3", now - 10 * 86400));
    service.AddScore(MakeScore("high", 200, "", "G:4", now - 60));
    SignIn(service);
    service.ReportScore(MakeScore("high", 400), [](const Error*) {});
    service.ReportScore(MakeScore("high", 100), [](const Error*) {}); // below the player's best

    struct Case
    {
        LeaderboardQuery query;
        std::vector<std::string> players; // best first
        int32_t firstRank;
        uint32_t maxRange;
        int32_t localRank; // 0: no local score
    };
    const Case cases[] = {
        {Query("high"), {"G:3", "G:2", "G:1", "G:4"}, 1, 4, 3},
        {Query("high", 2, 0, 2, 2), {"G:2", "G:1"}, 2, 4, 3},
        {Query("high", 1), {"G:2", "G:1", "G:4"}, 1, 3, 2}, // the last week
        {Query("high", 0), {"G:1", "G:4"}, 1, 2, 1},        // the last day
        {Query("high", 2, 1), {"G:2", "G:1"}, 1, 2, 2},     // friends
        {Query("high", 2, 0, 1, 10, {"G:4", "G:3"}), {"G:3", "G:4"}, 1, 2, 0},
        {Query("low"), {}, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        const LeaderboardPage page = LoadPage(service, c.query);
        const std::vector<std::string> players = PlayersOf(page);
        const std::string what = c.query.category + " scope " + std::to_string(c.query.timeScope) + "/" +
                                 std::to_string(c.query.playerScope);
        EXPECT_EQ(players, c.players) << what;
        if (!page.scores.empty())
            EXPECT_EQ(page.scores[0].rank, c.firstRank) << what;
        EXPECT_EQ(page.maxRange, c.maxRange) << what;
        EXPECT_EQ(page.localPlayerScore ? page.localPlayerScore->rank : 0, c.localRank) << what;
        EXPECT_EQ(page.title, c.query.category == "high" ? "High scores" : "") << what;
    }
    LeaderboardPage all;
    service.LoadScores(Query("high"), [&](LeaderboardPage p, const Error*) { all = std::move(p); });
    service.WaitUntilIdle();
    ASSERT_EQ(all.scores.size(), 4u);
    EXPECT_EQ(all.scores[0].formattedValue, "900 points");
    EXPECT_EQ(all.scores[2].formattedValue, "400");
    EXPECT_EQ(all.scores[2].value, 400);
}

TEST_F(GameCenterServiceTest, TimeScopesRangesAndTiesAtTheirEdges)
{
    Service& service = Start();
    const int64_t now = int64_t(std::time(nullptr));
    service.AddScore(MakeScore("high", 100, "", "G:2", now - 3600));      // an hour ago
    service.AddScore(MakeScore("high", 200, "", "G:3", now - 36 * 3600)); // a day and a half
    service.AddScore(MakeScore("high", 300, "", "G:4", now - 6 * 86400)); // six days
    service.AddScore(MakeScore("high", 400, "", "G:5", now - 8 * 86400)); // eight days
    service.AddScore(MakeScore("high", 400, "tie", "G:5", now));          // a tie does not beat it
    SignIn(service);
    struct Case
    {
        LeaderboardQuery query;
        std::vector<std::string> players;
    };
    const Case cases[] = {
        {Query("high", 0), {"G:2"}},
        {Query("high", 1), {"G:4", "G:3", "G:2"}},
        {Query("high", 2), {"G:5", "G:4", "G:3", "G:2"}},
        // A range from rank 0 or below starts at rank 1 and holds as many ranks.
        {Query("high", 2, 0, 0, 2), {"G:5", "G:4"}},
        {Query("high", 2, 0, -3, 1), {"G:5"}},
        {Query("high", 2, 0, 4, 5), {"G:2"}},
        {Query("high", 2, 0, 1, 0), {}},
    };
    for (const Case& c : cases)
    {
        const LeaderboardPage page = LoadPage(service, c.query);
        EXPECT_EQ(PlayersOf(page), c.players) << "scope " << c.query.timeScope << " from "
                                              << c.query.rangeLocation << " count " << c.query.rangeLength;
        if (c.query.timeScope == 2 && c.query.rangeLocation == 1 && !page.scores.empty())
            EXPECT_EQ(page.scores[0].formattedValue, "400");
    }
}

TEST_F(GameCenterServiceTest, AViewShownWithoutAFinishHandlerIsFinishedQuietly)
{
    Service& service = Start();
    service.PresentView({"achievements", "", 2}, nullptr);
    service.FinishView();
    EXPECT_FALSE(service.GetPresentedView());
    // The service still answers afterwards.
    std::string answer;
    service.Authenticate([&](const Error* e) { answer = Describe(e); });
    service.WaitUntilIdle();
    EXPECT_EQ(answer, "ok");
}

TEST_F(GameCenterServiceTest, AViewStaysUntilFinishedAndThenTellsWhoShowedIt)
{
    Service& service = Start();
    bool finishedOffTheCaller = false;
    service.PresentView({"leaderboard", "high", 1},
                        [&] { finishedOffTheCaller = !CurrentThread::IsMainThread(); });
    ASSERT_TRUE(service.GetPresentedView());
    EXPECT_EQ(service.GetPresentedView()->category, "high");
    service.FinishView();
    service.WaitUntilIdle();
    EXPECT_FALSE(service.GetPresentedView());
    EXPECT_TRUE(finishedOffTheCaller);
    service.FinishView(); // nothing shown: nothing happens
}
// A system at its thread cap refuses the service's thread: nothing is left waiting for good. Each
// request is answered as failed at once, on the thread that made it, in order (a handler's own
// request after it), held answers come at the release, and waiting for idle returns.
TEST_F(GameCenterServiceTest, ARefusedThreadAnswersEveryRequestAsFailedAtOnce)
{
    SettingsTesting::Set("gamecenter.service", "1");
    LogCapture log;
    {
        ThreadStartRefusal refusal;
        Start();
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
    }
    Service& service = *m_Service;
    EXPECT_TRUE(log.Contains(LogModeError, "Game Center: the service's thread could not start"));
    std::vector<std::string> answers;
    bool onTheCaller = true;
    service.Authenticate(
        [&](const Error* e)
        {
            onTheCaller &= CurrentThread::IsMainThread();
            answers.push_back("signed in " + Describe(e));
            service.LoadFriends([&](std::vector<std::string>, const Error* e2)
                                { answers.push_back("friends " + Describe(e2)); });
        });
    service.ReportScore(MakeScore("high", 10),
                        [&](const Error* e) { answers.push_back("score " + Describe(e)); });
    // Checked before any wait: unanswered, a wait for idle would never return.
    ASSERT_EQ(answers, (std::vector<std::string>{"signed in The game service is unavailable",
                                                 "friends The game service is unavailable",
                                                 "score The game service is unavailable"}));
    EXPECT_TRUE(onTheCaller);
    EXPECT_FALSE(service.GetLocalPlayer().authenticated);

    service.HoldAnswers(true);
    service.LoadAchievements([&](std::vector<Achievement>, const Error* e)
                             { answers.push_back("achievements " + Describe(e)); });
    EXPECT_EQ(answers.size(), 3u);
    service.HoldAnswers(false);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers.back(), "achievements The game service is unavailable");
    service.PresentView({"achievements", "", 2}, [&] { answers.push_back("view closed"); });
    service.FinishView();
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers.back(), "view closed");
    service.WaitUntilIdle();
}
} // namespace
