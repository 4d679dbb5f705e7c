// The engine's calls into the API at its entry points: the display list's update event, the
// GUI's per-pass, per-window and per-event calls, a rect transform's request to re-apply its
// driven properties, the native values made by constructors, and Game Center's answers
// reaching the callbacks of the requests on the main thread; and none of it outlasting the run.

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/StackTraceUtility.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/iPhone/ApplicationEvents.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/ScriptDeviceCallbacks.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/GUIStyle.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::SocialPlatforms::GameCenter;

namespace
{
std::vector<std::string> gCalls;

// Invokes a method of the core table as the engine does, answering the exception's text.
std::string InvokeCore(ScriptingMethodPtr method, void** arguments)
{
    EXPECT_NE(method, kScriptingMethodNone);
    zrt::Object* exception = nullptr;
    zrt::Invoke(method, nullptr, arguments, &exception);
    return exception ? static_cast<zrt::Exception*>(exception)->GetMessage() : "";
}

class EngineEntryTest : public ScriptingManagerTest
{
protected:
    void SetUp() override
    {
        ScriptingManagerTest::SetUp();
        gCalls.clear();
        CurrentThread::RecordMainThread();
        WakeManager();
        InstallScriptDeviceCallbacks();
    }
    void TearDown() override
    {
        RemoveScriptDeviceCallbacks();
        ScriptingManagerTest::TearDown();
    }
};
} // namespace

TEST_F(EngineEntryTest, ARebuiltDisplayListRunsTheHandlersOnceOnTheNextFrame)
{
    Display::DisplaysUpdatedDelegate first = [] { gCalls.push_back("first"); };
    Display::DisplaysUpdatedDelegate second = [] { gCalls.push_back("second"); };
    Display::add_onDisplaysUpdated(first);
    Display::add_onDisplaysUpdated(second);
    Display::add_onDisplaysUpdated(first);
    Display::remove_onDisplaysUpdated(first); // the last one added goes
    Display::add_onDisplaysUpdated(nullptr);  // no handler: nothing to call

    // Rebuilt twice within a frame: one call, in the order added.
    SetDisplaysUpdatedEvent();
    SetDisplaysUpdatedEvent();
    EXPECT_TRUE(gCalls.empty());
    DeliverApplicationEvents();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second"}));
    DeliverApplicationEvents();
    EXPECT_EQ(gCalls.size(), 2u);

    Display::remove_onDisplaysUpdated(first);
    Display::remove_onDisplaysUpdated(second);
    Display::remove_onDisplaysUpdated(second); // not there: nothing
    SetDisplaysUpdatedEvent();
    DeliverApplicationEvents();
    EXPECT_EQ(gCalls.size(), 2u);
}

int s_Record = 0;
std::vector<void*> s_NativeEvents;
int s_Made = 0;
void CountingEventInit(Event* self)
{
    ++s_Made;
    self->m_Ptr = &s_Record;
}
void EventCleanup(Event*) {}
void KeepNativeEvent(void* record)
{
    s_NativeEvents.push_back(record);
}

TEST_F(EngineEntryTest, TheMasterEventIsMadeOnceAndHandedToTheNativeGUIState)
{
    s_NativeEvents.clear();
    s_Made = 0;
    zrt::AddInternalCall("ZemraEngine.Event::Init", ZRT_INTERNAL_CALL(CountingEventInit));
    zrt::AddInternalCall("ZemraEngine.Event::Cleanup", ZRT_INTERNAL_CALL(EventCleanup));
    zrt::AddInternalCall("ZemraEngine.Event::Internal_SetNativeEvent", ZRT_INTERNAL_CALL(KeepNativeEvent));

    const CoreScriptingClasses& table = GetCoreScriptingClasses();
    EXPECT_EQ(InvokeCore(table.makeMasterEventCurrent, nullptr), "");
    Event* master = Event::current();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->m_Ptr, &s_Record);
    EXPECT_EQ(InvokeCore(table.makeMasterEventCurrent, nullptr), "");
    EXPECT_EQ(Event::current(), master);
    EXPECT_EQ(s_Made, 1);
    EXPECT_EQ(s_NativeEvents, (std::vector<void*>{&s_Record, &s_Record}));
}

TEST_F(EngineEntryTest, GUIPassesAndWindowsRunThroughTheEnginesCalls)
{
    const CoreScriptingClasses& table = GetCoreScriptingClasses();
    int32_t skinMode = 0, owner = -42, layout = 1;
    void* begin[] = {&skinMode, &owner, &layout};
    EXPECT_EQ(InvokeCore(table.beginGUI, begin), "");
    EXPECT_EQ(GUIUtility::guiOwner(), -42);
    void* end[] = {&layout};
    EXPECT_EQ(InvokeCore(table.endGUI, end), "");
    EXPECT_EQ(GUIUtility::guiOwner(), 0);
    // An exception out of a pass is the script's own: the engine is told to log it.
    EXPECT_FALSE(GUIUtility::EndGUIFromException(zrt::String::New("boom")));

    static int32_t s_Window = -1;
    WindowFunction* callback = WindowFunction::New([](int32_t id) { s_Window = id; });
    int32_t id = 7, forceRect = 0;
    float width = 100.0f, height = 50.0f;
    void* window[] = {callback, &id, nullptr, &forceRect, &width, &height, nullptr};
    EXPECT_EQ(InvokeCore(table.callWindowDelegate, window), "");
    EXPECT_EQ(s_Window, 7);
    void* noCallback[] = {nullptr, &id, nullptr, &forceRect, &width, &height, nullptr};
    EXPECT_EQ(InvokeCore(table.callWindowDelegate, noCallback), "");
}

// The native rect transform asks the script side, through the bridge, to re-apply what its
// drivers set: when it wakes and when it goes.
TEST_F(EngineEntryTest, ARectTransformAsksTheScriptsToReapplyItsDrivenProperties)
{
    static std::vector<RectTransform*> s_Reapplied;
    s_Reapplied.clear();
    RectTransform::ReapplyDrivenProperties record = [](RectTransform* driven)
    { s_Reapplied.push_back(driven); };
    RectTransform::add_reapplyDrivenProperties(record);
    GameObject* go = GameObject::New("Driven");
    RectTransform* rect = go->AddComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    ASSERT_FALSE(s_Reapplied.empty()) << "woken";
    for (RectTransform* driven : s_Reapplied)
        EXPECT_EQ(driven, rect);
    s_Reapplied.clear();

    // Without a scripting manager nothing is asked.
    SetGameManager(ManagerContext_MonoManager, nullptr);
    ScriptingWrapperToNative<Zemra::UI::RectTransform>(rect)->AwakeAfterLoad(0);
    SetGameManager(ManagerContext_MonoManager, m_Manager);
    EXPECT_TRUE(s_Reapplied.empty());

    ZemraEngine::Object::DestroyImmediate(go);
    RectTransform::remove_reapplyDrivenProperties(record);
    EXPECT_EQ(s_Reapplied, std::vector<RectTransform*>{rect}) << "deactivated on its way out";
}

TEST_F(EngineEntryTest, CurveAndStyleConstructorsMakeTheirNativeDefaults)
{
    ZemraEngine::AnimationCurve* curve = ZemraEngine::AnimationCurve::New();
    ASSERT_NE(curve->m_Ptr, nullptr);
    const auto& native = *static_cast<AnimationCurveTpl<float>*>(curve->m_Ptr);
    EXPECT_EQ(native.GetKeyCount(), 0);
    EXPECT_EQ(native.Evaluate(1.0f), 0.0f);
    curve->Finalize();
    curve->Finalize(); // freed once
    EXPECT_EQ(curve->m_Ptr, nullptr);

    ZemraEngine::GUIStyle* style = ZemraEngine::GUIStyle::New();
    ASSERT_NE(style->m_Ptr, nullptr);
    const ::GUIStyle& defaults = *static_cast<::GUIStyle*>(style->m_Ptr);
    EXPECT_EQ(defaults.m_Name, "");
    EXPECT_TRUE(defaults.m_RichText);
    style->Finalize();
    EXPECT_EQ(style->m_Ptr, nullptr);

    // The bridge makes these through the script constructor too.
    zrt::Object* made = ZemraEngine::AnimationCurve::StaticClass()->New();
    zrt::Object* exception = nullptr;
    zrt::Invoke(ZemraEngine::AnimationCurve::StaticClass()->GetMethodFromName(".ctor", 0), made, nullptr,
                &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_NE(static_cast<ZemraEngine::AnimationCurve*>(made)->m_Ptr, nullptr);
    made->Finalize();
}

TEST_F(EngineEntryTest, WithoutTheServiceSignInAndFriendsFailAtOnce)
{
    static std::vector<bool> s_Answers;
    s_Answers.clear();
    GameCenterPlatform::Authenticate([](bool success) { s_Answers.push_back(success); });
    EXPECT_EQ(s_Answers, std::vector<bool>{false}); // before Authenticate returned
    EXPECT_FALSE(GameCenterPlatform::localUserAuthenticated());
    EXPECT_FALSE(GameCenterPlatform::localUserUnderage());
    EXPECT_EQ(zrt::String::ToUTF8(GameCenterPlatform::localUserName()), "");
    EXPECT_EQ(zrt::String::ToUTF8(GameCenterPlatform::localUserID()), "");

    GameCenterPlatform::LoadFriends([](bool success) { s_Answers.push_back(success); });
    EXPECT_EQ(s_Answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(zrt::ArrayBase::Length(GameCenterPlatform::friends()), 0);
    // Requests the service would answer get nothing back: no callback, no error.
    LogCapture log;
    GameCenterPlatform::ReportScore(int64_t(1) << 40, zrt::String::New("best"),
                                    [](bool success) { s_Answers.push_back(success); });
    GameCenterPlatform::ShowLeaderboardUI(zrt::String::New("best"), 2);
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(s_Answers.size(), 2u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(EngineEntryTest, ALeaderboardKeepsOneHolderFromItsLoadUntilDispose)
{
    GcLeaderboard* board = GcLeaderboard::New();
    EXPECT_FALSE(board->Loading()) << "no holder yet";
    board->LoadScores(zrt::String::New("best"), 5, 20, 1, 0);
    auto* holder = static_cast<GameCenterLeaderboard*>(board->m_InternalLeaderboard);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetRequest().category, "best");
    EXPECT_EQ(holder->GetRequest().rangeLocation, 5);
    EXPECT_EQ(holder->GetRequest().rangeLength, 20);
    EXPECT_EQ(holder->GetRequest().playerScope, 1);
    EXPECT_EQ(holder->GetScriptObject(), board);
    EXPECT_FALSE(board->Loading()) << "without the service nothing is loading";

    // A second load replaces (and releases) the first holder: the players' own range.
    auto* ids = zrt::Array<zrt::String*>::New(2);
    (*ids)[0] = zrt::String::New("p1");
    board->LoadScoresWithUsers(zrt::String::New("weekly"), 1, ids);
    holder = static_cast<GameCenterLeaderboard*>(board->m_InternalLeaderboard);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetPlayerIDs(), std::vector<std::string>{"p1"});
    EXPECT_EQ(holder->GetRequest().rangeLocation, 1);
    EXPECT_EQ(holder->GetRequest().rangeLength, 10);
    EXPECT_EQ(holder->GetRequest().playerScope, 0);
    EXPECT_EQ(holder->GetRequest().timeScope, 1);

    board->Dispose();
    EXPECT_EQ(board->m_InternalLeaderboard, nullptr);
    board->Dispose();
    EXPECT_FALSE(board->Loading());
}

TEST_F(EngineEntryTest, QueuedAndHandedOverAnswersReachTheCallbacksOnTheMainThread)
{
    static std::vector<std::string> s_Answers;
    s_Answers.clear();
    static auto record = [](const char* what, bool success)
    {
        s_Answers.push_back(std::string(what) + (success ? " yes" : " no") +
                            (CurrentThread::IsMainThread() ? "" : " off the main thread"));
    };
    GameCenterPlatform::ReportProgress(zrt::String::New("a"), 50.0, [](bool ok) { record("progress", ok); });
    GameCenterPlatform::ReportScore(5, zrt::String::New("best"), [](bool ok) { record("score", ok); });
    GameCenterPlatform::ResetAllAchievements([](bool ok) { record("reset", ok); });
    static int s_Users = -1;
    GameCenterPlatform::LoadUsers(zrt::Array<zrt::String*>::New(0), [](zrt::Array<GcUserProfileData>* users)
                                  { s_Users = zrt::ArrayBase::Length(users); });

    // A completion on another thread; two notifications queued in the same frame.
    std::thread([] { GameCenter::InvokeCallbackWithArg("ProgressCallbackWrapper", 1); }).join();
    GameCenter::QueueCallback("ScoreCallbackWrapper", 1);
    GameCenter::QueueCallback("TriggerResetAchievementCallback", 0);
    EXPECT_TRUE(s_Answers.empty());

    // One notification per frame, in arrival order; the hand-over made before a notification
    // runs in the same frame, before it.
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(s_Users, 0);
    EXPECT_TRUE(s_Answers.empty());
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"progress yes", "score yes"}));
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"progress yes", "score yes", "reset no"}));
    // An answer nobody waits for any more is dropped.
    GameCenter::QueueCallback("ScoreCallbackWrapper", 1);
    GameCenter::DispatchQueuedCallbacks();
    EXPECT_EQ(s_Answers.size(), 3u);
}

TEST_F(EngineEntryTest, ListAnswersFillTheRecordsTheBindingHandsOver)
{
    static zrt::Array<GcUserProfileData>* s_Users = nullptr;
    GameCenterPlatform::LoadUsers(nullptr, [](zrt::Array<GcUserProfileData>* users) { s_Users = users; });
    GameCenterPlatform::ClearUsers(2);
    GcUserProfileData profile;
    profile.userName = zrt::String::New("Ann");
    profile.isFriend = 1;
    GameCenterPlatform::SetUser(profile, 1);
    GameCenterPlatform::SetUser(profile, 2); // beyond the list: dropped
    GameCenterPlatform::TriggerUsersCallbackWrapper();
    ASSERT_EQ(zrt::ArrayBase::Length(s_Users), 2);
    EXPECT_EQ((*s_Users)[0].userName, nullptr);
    EXPECT_EQ(zrt::String::ToUTF8((*s_Users)[1].userName), "Ann");
    EXPECT_EQ((*s_Users)[1].isFriend, 1);

    // A score of 2^32 + 5 arrives in two halves.
    GcScoreData score;
    score.m_ValueLow = 5;
    score.m_ValueHigh = 1;
    EXPECT_EQ(score.value(), (int64_t(1) << 32) + 5);
    score.m_ValueLow = -1;
    score.m_ValueHigh = 0;
    EXPECT_EQ(score.value(), 0xFFFFFFFFll);
}

using EngineEntryLayoutTest = ScriptingRuntimeTest;

TEST_F(EngineEntryLayoutTest, RecordsKeepTheFieldOrderTheEngineWrites)
{
    struct Case
    {
        zrt::Class* klass;
        const char* field;
        int32_t offset; // from the start of the value; wrappers: after the object header
    };
    const Case cases[] = {
        {GcUserProfileData::StaticClass(), "isFriend", 16},
        {GcUserProfileData::StaticClass(), "image", 24},
        {GcAchievementData::StaticClass(), "m_PercentCompleted", 8},
        {GcAchievementData::StaticClass(), "m_LastReportedDate", 24},
        {GcAchievementDescriptionData::StaticClass(), "m_Image", 16},
        {GcAchievementDescriptionData::StaticClass(), "m_Points", 44},
        {GcScoreData::StaticClass(), "m_ValueHigh", 12},
        {GcScoreData::StaticClass(), "m_PlayerID", 32},
        {GcScoreData::StaticClass(), "m_Rank", 40},
        // Wrappers: the native record in the first field.
        {Event::StaticClass(), "m_Ptr", 0},
        {ZemraEngine::GUIStyle::StaticClass(), "m_Ptr", 0},
        {TextGenerator::StaticClass(), "m_Ptr", 0},
        {ZemraEngine::AnimationCurve::StaticClass(), "m_Ptr", 0},
        {AnimationEvent::StaticClass(), "m_Ptr", 0},
    };
    for (const Case& c : cases)
    {
        zrt::Field* field = c.klass->GetFieldFromName(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->GetOffset() - 16, c.offset) << c.klass->GetName() << "." << c.field;
    }
}

// What the API keeps belongs to the run: within it, the subscribers, the display list, the GUI's
// owner, the log callback and the project folder are heard; a second start of the API finds none
// of them.
TEST(EngineApiRestartTest, ASecondRunFindsNothingOfTheFirst)
{
    static int s_Heard = 0;
    const auto raiseAll = []
    {
        Canvas::SendWillRenderCanvases();
        RectTransform::SendReapplyDrivenProperties(nullptr);
        Display::FireDisplaysUpdated();
        Application::CallLogCallback(zrt::String::New("said"), zrt::String::New(""),
                                     ZemraEngine::LogType::Log);
    };
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterScriptedEngineStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
        s_Heard = 0;
        raiseAll();
        EXPECT_EQ(s_Heard, 0);
        EXPECT_EQ(GUIUtility::guiOwner(), 0);
        EXPECT_EQ(zrt::ArrayBase::Length(Display::displays()), 1) << "the main display alone";
        EXPECT_EQ(StackTraceUtility::ProjectFolder(), nullptr);
        if (run == 0)
        {
            StackTraceUtility::SetProjectFolder(zrt::String::New("Assets"));
            zrt::Collect();
            ASSERT_NE(StackTraceUtility::ProjectFolder(), nullptr) << "kept from the collector";
            EXPECT_EQ(zrt::String::ToUTF8(StackTraceUtility::ProjectFolder()), "Assets");
            Canvas::add_willRenderCanvases([] { ++s_Heard; });
            RectTransform::add_reapplyDrivenProperties([](RectTransform*) { ++s_Heard; });
            Display::add_onDisplaysUpdated([] { ++s_Heard; });
            Application::RegisterLogCallback([](zrt::String*, zrt::String*, ZemraEngine::LogType)
                                             { ++s_Heard; });
            GUIUtility::BeginGUI(0, 7, 0);
            Display::RecreateDisplayList(zrt::Array<intptr_t>::New(2));
            raiseAll();
            EXPECT_EQ(s_Heard, 4);
            EXPECT_EQ(GUIUtility::guiOwner(), 7);
            EXPECT_EQ(zrt::ArrayBase::Length(Display::displays()), 2);
        }
        StartupDriver::Shutdown();
    }
}
