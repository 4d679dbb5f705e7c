#include "platform/game-center-kit/GameCenterService.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <iterator>
#include <utility>

namespace GameCenterKit
{
namespace
{
constexpr int64_t kSecondsPerDay = 86400;

int64_t Now()
{
    return int64_t(std::time(nullptr));
}

// The earliest date a score of the time scope may have; none for all time.
int64_t EarliestDate(int32_t timeScope, int64_t now)
{
    if (timeScope == 0)
        return now - kSecondsPerDay;
    if (timeScope == 1)
        return now - 7 * kSecondsPerDay;
    return INT64_MIN;
}

const Error kNotAuthenticated{"The local player is not authenticated"};
const Error kNoService{"The game service is unavailable"};
} // namespace

Service::Service()
    : m_Present(Settings::GetBool("gamecenter.service", false)),
      m_SignsIn(Settings::GetBool("gamecenter.signs_in", true))
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_Local.playerID = Settings::GetString("gamecenter.player_id", "G:1");
        m_Local.alias = Settings::GetString("gamecenter.alias", "Player");
        m_Local.underage = Settings::GetBool("gamecenter.underage", false);
    }
    m_Thread.SetName("ZemraGameCenter");
    m_Thread.Run(&Service::Run, this);
    // Refused by a system at its thread cap (logged), nothing would ever answer: every request is
    // then answered as failed, at once, on the thread that made it.
    if (!m_Thread.HasThread())
        ErrorString("Game Center: the service's thread could not start; its requests are answered as failed");
}

Service::~Service()
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_Stopping = true;
    }
    m_TaskPosted.Signal();
    m_Thread.WaitForExit();
    // Dropped here, on the thread that ends the service: what the handlers hold goes with them.
    Mutex::AutoLock lock(m_Lock);
    m_Tasks.clear();
    m_ViewFinished = nullptr;
}

void* Service::Run(void* self)
{
    auto* service = static_cast<Service*>(self);
    for (;;)
    {
        service->m_TaskPosted.WaitForSignal();
        Task task;
        {
            Mutex::AutoLock lock(service->m_Lock);
            if (service->m_Stopping)
                return nullptr;
            // Held: the task stays; releasing signals once for every task left.
            if (service->m_Tasks.empty() || service->m_Held)
                continue;
            task = std::move(service->m_Tasks.front());
            service->m_Tasks.pop_front();
            service->m_Busy = true;
        }
        task();
        // The handler and what it captured go before the service counts as idle.
        task = nullptr;
        {
            Mutex::AutoLock lock(service->m_Lock);
            service->m_Busy = false;
        }
        service->m_Progress.Notify();
    }
}

void Service::Post(Task task)
{
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_Stopping)
            return;
        m_Tasks.push_back(std::move(task));
    }
    if (!m_Thread.HasThread())
        return AnswerHere();
    m_TaskPosted.Signal();
}

void Service::AnswerHere()
{
    for (;;)
    {
        Task task;
        {
            Mutex::AutoLock lock(m_Lock);
            // Busy: a handler's own request, answered after it in order by the loop answering it.
            if (m_Tasks.empty() || m_Held || m_Busy)
                return;
            task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            m_Busy = true;
        }
        task();
        task = nullptr;
        Mutex::AutoLock lock(m_Lock);
        m_Busy = false;
    }
}

void Service::WaitUntilIdle()
{
    for (;;)
    {
        const uint64_t seen = m_Progress.Generation();
        {
            Mutex::AutoLock lock(m_Lock);
            if ((m_Tasks.empty() && !m_Busy) || m_Stopping || m_Held)
                return;
        }
        (void)m_Progress.WaitFor(seen, 0.05);
    }
}

void Service::HoldAnswers(bool held)
{
    size_t waiting;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Held = held;
        waiting = m_Tasks.size();
    }
    if (held)
        return;
    if (!m_Thread.HasThread())
        return AnswerHere();
    for (size_t i = 0; i < waiting; ++i)
        m_TaskPosted.Signal();
}

std::optional<Error> Service::TakeFailure(const char* operation)
{
    if (!m_Thread.HasThread())
        return kNoService;
    Mutex::AutoLock lock(m_Lock);
    auto found = m_Failures.find(operation);
    if (found == m_Failures.end())
        return std::nullopt;
    Error error{found->second};
    m_Failures.erase(found);
    return error;
}

std::optional<Error> Service::CheckRequest(const char* operation)
{
    if (std::optional<Error> failure = TakeFailure(operation))
        return failure;
    Mutex::AutoLock lock(m_Lock);
    if (!m_Local.authenticated)
        return kNotAuthenticated;
    return std::nullopt;
}

LocalPlayer Service::GetLocalPlayer() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Local;
}

void Service::Authenticate(std::function<void(const Error*)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            std::optional<Error> error = TakeFailure("Authenticate");
            if (!error && !m_SignsIn)
                error = Error{"The player did not sign in"};
            {
                Mutex::AutoLock lock(m_Lock);
                m_Local.authenticated = !error;
            }
            done(error ? &*error : nullptr);
        });
}

void Service::LoadPhoto(const std::string& playerID,
                        std::function<void(std::optional<Image>, const Error*)> done)
{
    Post(
        [this, playerID, done = std::move(done)]
        {
            std::optional<Error> error = TakeFailure("LoadPhoto");
            std::optional<Image> photo;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                if (playerID == m_Local.playerID)
                    photo = m_LocalPhoto;
                for (const Player& player : m_Players)
                    if (player.playerID == playerID)
                        photo = player.photo;
                if (!photo)
                    error = Error{"The player has no photo"};
            }
            done(std::move(photo), error ? &*error : nullptr);
        });
}

void Service::LoadFriends(std::function<void(std::vector<std::string>, const Error*)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            const std::optional<Error> error = CheckRequest("LoadFriends");
            std::vector<std::string> friends;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                for (const Player& player : m_Players)
                    if (player.isFriend)
                        friends.push_back(player.playerID);
            }
            done(std::move(friends), error ? &*error : nullptr);
        });
}

void Service::LoadPlayers(std::vector<std::string> playerIDs,
                          std::function<void(std::vector<Player>, const Error*)> done)
{
    Post(
        [this, playerIDs = std::move(playerIDs), done = std::move(done)]
        {
            const std::optional<Error> error = TakeFailure("LoadPlayers");
            std::vector<Player> found;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                for (const std::string& id : playerIDs)
                    for (const Player& player : m_Players)
                        if (player.playerID == id)
                            found.push_back(player);
            }
            done(std::move(found), error ? &*error : nullptr);
        });
}

void Service::LoadAchievementDescriptions(
    std::function<void(std::vector<AchievementDescription>, const Error*)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            const std::optional<Error> error = CheckRequest("LoadAchievementDescriptions");
            std::vector<AchievementDescription> descriptions;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                descriptions = m_Descriptions;
            }
            done(std::move(descriptions), error ? &*error : nullptr);
        });
}

void Service::LoadAchievementImage(const std::string& identifier,
                                   std::function<void(std::optional<Image>, const Error*)> done)
{
    Post(
        [this, identifier, done = std::move(done)]
        {
            std::optional<Error> error = TakeFailure("LoadAchievementImage");
            std::optional<Image> image;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                for (const AchievementDescription& description : m_Descriptions)
                    if (description.identifier == identifier)
                        image = description.image;
                if (!image)
                    error = Error{"The achievement has no image"};
            }
            done(std::move(image), error ? &*error : nullptr);
        });
}

void Service::LoadAchievements(std::function<void(std::vector<Achievement>, const Error*)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            const std::optional<Error> error = CheckRequest("LoadAchievements");
            std::vector<Achievement> achievements;
            if (!error)
                achievements = GetAchievements();
            done(std::move(achievements), error ? &*error : nullptr);
        });
}

void Service::ReportAchievement(Achievement achievement, std::function<void(const Error*)> done)
{
    Post(
        [this, achievement = std::move(achievement), done = std::move(done)]() mutable
        {
            const std::optional<Error> error = CheckRequest("ReportAchievement");
            if (!error)
            {
                achievement.completed = achievement.percentComplete >= 100.0;
                achievement.lastReportedDate = Now();
                Mutex::AutoLock lock(m_Lock);
                auto kept = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                                         [&](const Achievement& a)
                                         { return a.identifier == achievement.identifier; });
                if (kept != m_Achievements.end())
                    *kept = achievement;
                else
                    m_Achievements.push_back(achievement);
            }
            done(error ? &*error : nullptr);
        });
}

void Service::ResetAchievements(std::function<void(const Error*)> done)
{
    Post(
        [this, done = std::move(done)]
        {
            const std::optional<Error> error = CheckRequest("ResetAchievements");
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                m_Achievements.clear();
            }
            done(error ? &*error : nullptr);
        });
}

void Service::ReportScore(Score score, std::function<void(const Error*)> done)
{
    Post(
        [this, score = std::move(score), done = std::move(done)]() mutable
        {
            const std::optional<Error> error = CheckRequest("ReportScore");
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                score.playerID = m_Local.playerID;
                score.date = Now();
                KeepBest(std::move(score));
            }
            done(error ? &*error : nullptr);
        });
}

void Service::LoadScores(LeaderboardQuery query, std::function<void(LeaderboardPage, const Error*)> done)
{
    Post(
        [this, query = std::move(query), done = std::move(done)]
        {
            const std::optional<Error> error = CheckRequest("LoadScores");
            LeaderboardPage page;
            if (!error)
            {
                Mutex::AutoLock lock(m_Lock);
                page = Page(query);
            }
            done(std::move(page), error ? &*error : nullptr);
        });
}

void Service::KeepBest(Score score)
{
    if (score.formattedValue.empty())
        score.formattedValue = std::to_string(score.value);
    std::vector<Score>& board = m_Scores[score.category];
    auto kept = std::find_if(board.begin(), board.end(),
                             [&](const Score& s) { return s.playerID == score.playerID; });
    if (kept == board.end())
        board.push_back(std::move(score));
    else if (score.value > kept->value)
        *kept = std::move(score);
}

LeaderboardPage Service::Page(const LeaderboardQuery& query)
{
    LeaderboardPage page;
    if (auto title = m_Titles.find(query.category); title != m_Titles.end())
        page.title = title->second;
    const auto scores = m_Scores.find(query.category);
    if (scores == m_Scores.end())
        return page;
    const int64_t earliest = EarliestDate(query.timeScope, Now());
    const std::string local = m_Local.playerID;
    std::vector<std::string> friends;
    for (const Player& player : m_Players)
        if (player.isFriend)
            friends.push_back(player.playerID);
    const auto listed = [](const std::vector<std::string>& ids, const std::string& id)
    { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    const auto counts = [&](const Score& score)
    {
        if (score.date < earliest)
            return false;
        if (!query.playerIDs.empty())
            return listed(query.playerIDs, score.playerID);
        return query.playerScope != 1 || score.playerID == local || listed(friends, score.playerID);
    };
    std::vector<Score> ranked;
    std::copy_if(scores->second.begin(), scores->second.end(), std::back_inserter(ranked), counts);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Score& a, const Score& b) { return a.value > b.value; });
    const int64_t first = std::max<int64_t>(query.rangeLocation, 1);
    const int64_t last = first + std::max<int64_t>(query.rangeLength, 0) - 1;
    for (size_t i = 0; i < ranked.size(); ++i)
    {
        ranked[i].rank = int32_t(i + 1);
        if (ranked[i].rank >= first && ranked[i].rank <= last)
            page.scores.push_back(ranked[i]);
        if (ranked[i].playerID == local)
            page.localPlayerScore = ranked[i];
    }
    page.maxRange = uint32_t(ranked.size());
    return page;
}

void Service::PresentView(View view, std::function<void()> onFinish)
{
    Mutex::AutoLock lock(m_Lock);
    m_View = std::move(view);
    m_ViewFinished = std::move(onFinish);
}

std::optional<View> Service::GetPresentedView() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_View;
}

void Service::FinishView()
{
    std::function<void()> finished;
    {
        Mutex::AutoLock lock(m_Lock);
        if (!m_View)
            return;
        m_View.reset();
        finished = std::move(m_ViewFinished);
        m_ViewFinished = nullptr;
    }
    if (finished)
        Post(std::move(finished));
}

void Service::AddPlayer(Player player)
{
    Mutex::AutoLock lock(m_Lock);
    m_Players.push_back(std::move(player));
}

void Service::SetLocalPlayerPhoto(Image photo)
{
    Mutex::AutoLock lock(m_Lock);
    m_LocalPhoto = std::move(photo);
}

void Service::AddAchievementDescription(AchievementDescription description)
{
    Mutex::AutoLock lock(m_Lock);
    m_Descriptions.push_back(std::move(description));
}

void Service::SetLeaderboardTitle(const std::string& category, const std::string& title)
{
    Mutex::AutoLock lock(m_Lock);
    m_Titles[category] = title;
}

void Service::AddScore(Score score)
{
    Mutex::AutoLock lock(m_Lock);
    KeepBest(std::move(score));
}

std::vector<Achievement> Service::GetAchievements() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Achievements;
}

void Service::FailNext(const std::string& operation, const std::string& message)
{
    Mutex::AutoLock lock(m_Lock);
    m_Failures[operation] = message;
}
} // namespace GameCenterKit
