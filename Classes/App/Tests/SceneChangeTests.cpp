// A message that loads another scene and the messages behind it in one write: the game's data
// against scenarios/scene-change-batch.scenario, where the login reply that leads to the hall
// comes together with the hall's first message (the player's points), behind a message the
// login scene takes. The points must reach the hall, not the login scene that was still there
// when the login reply was handled.

#include "Classes/App/Tests/GameRun.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Text/UILabel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
using namespace GameRuns;

// The hall's points label as shown, empty while there is none.
std::string HallPoints()
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::Find("UI Root/HallPanel/Label_UserScore");
    if (!ZemraEngine::Object::Alive(go) || !go->activeInHierarchy())
        return std::string();
    UILabel* label = go->GetComponent<UILabel>();
    return ZemraEngine::Object::Alive(label) ? zrt::String::ToUTF8(label->text()) : std::string();
}

TEST(SceneChangeTest, TheMessageBehindTheLoginReplyReachesTheHall)
{
    GameRun game;
    ASSERT_TRUE(StartGameRun("scene-change", ZEMRA_SCENE_BATCH_SCENARIO, game));
    PointAtTheRunsWebService(game);
    {
        AppController app(InProcessOptions(game, 1200));
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        auto next = std::chrono::steady_clock::now();
        // The hall shows its points a few frames after it loaded; the hall's own request for
        // them goes unanswered, so only the figure of the login's write can show there.
        int hallFrames = 0;
        std::string points;
        while (hallFrames < 120 && app.Refresh())
        {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            if (ZemraEngine::GameObject::Find("UI Root/HallPanel") != nullptr)
                ++hallFrames;
            points = HallPoints();
        }
        ASSERT_GT(hallFrames, 0) << "the hall never loaded";
        EXPECT_EQ(points, "777777");
    }
    PlayerTesting::ForgetPreferenceFile();
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(game.folder);
}
} // namespace
