// Game Center through the engine API, in the player, over the Game Center kit's service: signing
// in with the player's photo, friends and other players with their photos, achievement
// descriptions with their images, progress reports through the achievement cache, scores and
// leaderboards, the views, failures, and the service's absence on an old system version.

#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/iPhone/GameCenter.h"
#include "testing/ConsoleCapture.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace ZemraEngine::SocialPlatforms::GameCenter;

namespace
{
// A PNG of one colour, as the service hands photos and images over.
GameCenterKit::Image PhotoOf(int32_t width, int32_t height)
{
    Image pixels(width, height, kTexFormatRGBA32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            std::fill_n(pixels.GetRowPtr(y) + x * 4, 4, uint8_t(200));
    GameCenterKit::Image photo{width, height, {}};
    EXPECT_TRUE(EncodePNG(pixels, photo.png));
    return photo;
}

std::string Text(zrt::String* text)
{
    return zrt::String::ToUTF8(text);
}

::Texture2D* Native(ZemraEngine::Texture2D* texture)
{
    return ScriptingWrapperToNative<::Texture2D>(texture);
}

// The answers the callbacks got, in order.
std::vector<std::string> gAnswers;
void Answer(const std::string& what, bool success)
{
    gAnswers.push_back(what + (success ? " yes" : " no"));
}

class GameCenterScriptTest : public ScriptPlayerTest
{
protected:
    // The device's system version; Game Center needs 4.1 or later.
    virtual const char* SystemVersion() const { return "6.1"; }
    void SetUp() override
    {
        gAnswers.clear();
        SettingsTesting::Set("gamecenter.service", "1");
        SettingsTesting::Set("gamecenter.player_id", "G:1");
        SettingsTesting::Set("gamecenter.alias", "Ann");
        SettingsTesting::Set("device.system_version", SystemVersion());
        ScriptPlayerTest::SetUp();
    }
    void TearDown() override
    {
        ScriptPlayerTest::TearDown();
        SettingsTesting::Clear();
    }
    // The textures of photos and images, on the recording device.
    void SetUpGfxDevice() override
    {
        ScriptPlayerTest::SetUpGfxDevice();
        std::function<void()> areas = m_RegisterAreas;
        m_RegisterAreas = [areas]
        {
            areas();
            ShaderStartupOptions shaders;
            shaders.builtinShaders = false;
            shaders.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
            Zemra::RegisterShaderStartup(shaders);
            RegisterGraphicsStartup();
        };
    }
    static GameCenterKit::Service& Service() { return *GameCenter::GetService(); }
    // Frames until the service has answered everything and the answers reached the scripts.
    static void Settle(int frames = 12)
    {
        for (int i = 0; i < frames; ++i)
        {
            Service().WaitUntilIdle();
            Frame();
        }
    }
    static void SignIn()
    {
        GameCenterPlatform::Authenticate([](bool success) { Answer("signed in", success); });
        Settle();
        ASSERT_TRUE(GameCenterPlatform::localUserAuthenticated());
        gAnswers.clear();
    }
};

TEST_F(GameCenterScriptTest, SigningInBringsThePlayerAndPhotoAndASecondSignInAnswersAtOnce)
{
    Service().SetLocalPlayerPhoto(PhotoOf(4, 2));
    EXPECT_FALSE(GameCenterPlatform::localUserAuthenticated());
    GameCenterPlatform::Authenticate([](bool success) { Answer("signed in", success); });
    EXPECT_TRUE(gAnswers.empty()) << "the service answers later";
    Settle();
    EXPECT_EQ(gAnswers, std::vector<std::string>{"signed in yes"});
    EXPECT_TRUE(GameCenterPlatform::localUserAuthenticated());
    EXPECT_EQ(Text(GameCenterPlatform::localUserName()), "Ann");
    EXPECT_EQ(Text(GameCenterPlatform::localUserID()), "G:1");
    EXPECT_FALSE(GameCenterPlatform::localUserUnderage());
    // The photo is the user image, kept while signed in.
    ZemraEngine::Texture2D* image = GameCenterPlatform::localUserImage();
    ASSERT_NE(Native(image), nullptr);
    EXPECT_EQ(Native(image)->GetDataWidth(), 4);
    EXPECT_EQ(Native(image)->GetDataHeight(), 2);
    EXPECT_EQ(GameCenterPlatform::localUserImage(), image);

    GameCenterPlatform::Authenticate([](bool success) { Answer("again", success); });
    EXPECT_EQ(gAnswers.back(), "again yes") << "answered before Authenticate returned";
}

TEST_F(GameCenterScriptTest, FriendsAndUsersArriveWithTheirPhotosOrBlankImages)
{
    GameCenterPlatform::LoadFriends([](bool success) { Answer("friends", success); });
    EXPECT_EQ(gAnswers, std::vector<std::string>{"friends no"}) << "not signed in: at once";
    Service().AddPlayer({"G:2", "Bob", true, PhotoOf(3, 3)});
    Service().AddPlayer({"G:3", "Cy", true, std::nullopt});
    Service().AddPlayer({"G:4", "Dee", false, PhotoOf(1, 5)});
    SignIn();

    GameCenterPlatform::LoadFriends([](bool success) { Answer("friends", success); });
    Settle();
    EXPECT_EQ(gAnswers, std::vector<std::string>{"friends yes"});
    zrt::Array<GcUserProfileData>* friends = GameCenterPlatform::friends();
    ASSERT_EQ(zrt::ArrayBase::Length(friends), 2);
    EXPECT_EQ(Text((*friends)[0].userName), "Bob");
    EXPECT_EQ(Text((*friends)[0].userID), "G:2");
    EXPECT_EQ((*friends)[0].isFriend, 1);
    ASSERT_NE(Native((*friends)[0].image), nullptr);
    EXPECT_EQ(Native((*friends)[0].image)->GetDataWidth(), 3);
    ASSERT_NE(Native((*friends)[1].image), nullptr);
    EXPECT_EQ(Native((*friends)[1].image)->GetDataWidth(), GameCenter::kUserImageSize) << "no photo: blank";

    static zrt::Array<GcUserProfileData>* s_Users = nullptr;
    auto* ids = zrt::Array<zrt::String*>::New(2);
    (*ids)[0] = zrt::String::New("nobody");
    (*ids)[1] = zrt::String::New("G:4");
    GameCenterPlatform::LoadUsers(ids, [](zrt::Array<GcUserProfileData>* users) { s_Users = users; });
    Settle();
    ASSERT_EQ(zrt::ArrayBase::Length(s_Users), 1);
    EXPECT_EQ(Text((*s_Users)[0].userName), "Dee");
    EXPECT_EQ((*s_Users)[0].isFriend, 0);
    EXPECT_EQ(Native((*s_Users)[0].image)->GetDataHeight(), 5);
}

TEST_F(GameCenterScriptTest, AchievementsAreDescribedLoadedAndReportedThroughTheCache)
{
    Service().AddAchievementDescription({"first", "First", "Done", "Not yet", false, 10, PhotoOf(2, 2)});
    Service().AddAchievementDescription({"secret", "Secret", "", "", true, 5, std::nullopt});
    SignIn();

    static zrt::Array<GcAchievementDescriptionData>* s_Descriptions = nullptr;
    GameCenterPlatform::LoadAchievementDescriptions([](zrt::Array<GcAchievementDescriptionData>* descriptions)
                                                    { s_Descriptions = descriptions; });
    Settle();
    ASSERT_EQ(zrt::ArrayBase::Length(s_Descriptions), 2);
    const GcAchievementDescriptionData& first = (*s_Descriptions)[0];
    EXPECT_EQ(Text(first.m_Identifier), "first");
    EXPECT_EQ(Text(first.m_AchievedDescription), "Done");
    EXPECT_EQ(Text(first.m_UnachievedDescription), "Not yet");
    EXPECT_EQ(first.m_Points, 10);
    ASSERT_NE(Native(first.m_Image), nullptr);
    EXPECT_EQ(Native(first.m_Image)->GetDataWidth(), 2);
    EXPECT_EQ((*s_Descriptions)[1].m_Hidden, 1);
    EXPECT_EQ((*s_Descriptions)[1].m_Image, nullptr) << "an image that failed to load is left out";

    // The first report loads the achievements into the cache; then only news is reported, and
    // nothing after 100 percent.
    GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    struct Report
    {
        double progress;
        bool reported;
        double kept;
    };
    for (const Report& r : {Report{50.0, true, 50.0}, Report{30.0, false, 50.0}, Report{100.0, true, 100.0},
                            Report{60.0, false, 100.0}})
    {
        gAnswers.clear();
        GameCenterPlatform::ReportProgress(zrt::String::New("first"), r.progress,
                                           [](bool success) { Answer("progress", success); });
        Settle();
        EXPECT_EQ(gAnswers, std::vector<std::string>{r.reported ? "progress yes" : "progress no"})
            << r.progress;
        ASSERT_EQ(Service().GetAchievements().size(), 1u);
        EXPECT_EQ(Service().GetAchievements()[0].percentComplete, r.kept) << r.progress;
    }
    EXPECT_TRUE(Service().GetAchievements()[0].showsCompletionBanner);

    static zrt::Array<GcAchievementData>* s_Achievements = nullptr;
    GameCenterPlatform::LoadAchievements([](zrt::Array<GcAchievementData>* achievements)
                                         { s_Achievements = achievements; });
    Settle();
    ASSERT_EQ(zrt::ArrayBase::Length(s_Achievements), 1);
    EXPECT_EQ(Text((*s_Achievements)[0].m_Identifier), "first");
    EXPECT_EQ((*s_Achievements)[0].m_PercentCompleted, 100.0);
    EXPECT_EQ((*s_Achievements)[0].m_Completed, 1);
    EXPECT_GT((*s_Achievements)[0].m_LastReportedDate, 0);

    gAnswers.clear();
    GameCenterPlatform::ResetAllAchievements([](bool success) { Answer("reset", success); });
    Settle();
    EXPECT_EQ(gAnswers, std::vector<std::string>{"reset yes"});
    EXPECT_TRUE(Service().GetAchievements().empty());
}

TEST_F(GameCenterScriptTest, ScoresAreReportedAndLeaderboardsLoadTheirPages)
{
    GameCenterKit::Score other;
    other.category = "high";
    other.value = int64_t(1) << 40;
    other.playerID = "G:2";
    other.date = 1;
    Service().AddScore(other);
    Service().SetLeaderboardTitle("high", "High scores");
    SignIn();

    GameCenterPlatform::ReportScore((int64_t(1) << 32) + 5, zrt::String::New("high"),
                                    [](bool success) { Answer("score", success); });
    Settle();
    EXPECT_EQ(gAnswers, std::vector<std::string>{"score yes"});
    static zrt::Array<GcScoreData>* s_Scores = nullptr;
    GameCenterPlatform::LoadScores(zrt::String::New("high"),
                                   [](zrt::Array<GcScoreData>* scores) { s_Scores = scores; });
    Settle();
    ASSERT_EQ(zrt::ArrayBase::Length(s_Scores), 1) << "the first rank only";
    EXPECT_EQ(Text((*s_Scores)[0].m_PlayerID), "G:2");
    EXPECT_EQ((*s_Scores)[0].value(), int64_t(1) << 40);

    // A script leaderboard: loading until the service answers, then the page and the callback.
    GcLeaderboard* board = GcLeaderboard::New();
    Service().HoldAnswers(true);
    gAnswers.clear();
    board->LoadScores(zrt::String::New("high"), 1, 10, 0, 2, [](bool success) { Answer("board", success); });
    EXPECT_TRUE(board->Loading());
    Service().HoldAnswers(false);
    Settle();
    EXPECT_FALSE(board->Loading());
    EXPECT_EQ(gAnswers, std::vector<std::string>{"board yes"});
    ASSERT_EQ(zrt::ArrayBase::Length(board->scores()), 2);
    const GcScoreData& mine = (*board->scores())[1];
    EXPECT_EQ(mine.m_ValueLow, 5);
    EXPECT_EQ(mine.m_ValueHigh, 1);
    EXPECT_EQ(mine.m_Rank, 2);
    EXPECT_EQ(Text(mine.m_Category), "high");
    EXPECT_EQ(Text(mine.m_FormattedValue), "4294967301");
    EXPECT_GT(mine.m_Date, 0);
    ASSERT_TRUE(board->hasLocalScore());
    EXPECT_EQ(Text(board->localUserScore().m_PlayerID), "G:1");
    EXPECT_EQ(board->maxRange(), 2u);
    EXPECT_EQ(Text(board->title()), "High scores");

    // A failed load says so; the scores loaded for no leaderboard come back empty.
    ConsoleCapture console;
    Service().FailNext("LoadScores", "offline");
    gAnswers.clear();
    board->LoadScores(zrt::String::New("high"), 1, 10, 0, 2, [](bool success) { Answer("board", success); });
    Settle();
    EXPECT_EQ(gAnswers, std::vector<std::string>{"board no"});
    Service().FailNext("LoadScores", "offline");
    GameCenterPlatform::LoadScores(zrt::String::New("high"),
                                   [](zrt::Array<GcScoreData>* scores) { s_Scores = scores; });
    Settle();
    EXPECT_EQ(zrt::ArrayBase::Length(s_Scores), 0);
    EXPECT_TRUE(console.Contains("Failed to load scores offline"));
    board->Dispose();

    GameCenterPlatform::ShowLeaderboardUI(zrt::String::New("high"), 1);
    ASSERT_TRUE(Service().GetPresentedView());
    EXPECT_EQ(Service().GetPresentedView()->kind, "leaderboard");
    EXPECT_EQ(Service().GetPresentedView()->category, "high");
    EXPECT_EQ(Service().GetPresentedView()->timeScope, 1);
    GameCenterPlatform::ShowAchievementsUI();
    EXPECT_EQ(Service().GetPresentedView()->kind, "achievements");
}

class OldSystemGameCenterTest : public GameCenterScriptTest
{
protected:
    const char* SystemVersion() const override { return "4.0.9"; }
};

TEST_F(OldSystemGameCenterTest, BeforeVersionFourOneTheServiceIsUnavailable)
{
    EXPECT_TRUE(Service().IsPresent());
    GameCenterPlatform::Authenticate([](bool success) { Answer("signed in", success); });
    EXPECT_EQ(gAnswers, std::vector<std::string>{"signed in no"}) << "at once";
    GameCenterPlatform::ReportScore(5, zrt::String::New("high"),
                                    [](bool success) { Answer("score", success); });
    Settle(3);
    EXPECT_EQ(gAnswers.size(), 1u) << "no answer without the service";
    EXPECT_EQ(Text(GameCenterPlatform::localUserName()), "");
}
} // namespace
