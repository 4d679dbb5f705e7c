// The backend: wrappers, raised exceptions, method search, thread attachment, the log's
// stack-trace callback and array-or-list fields.

#include "testing/script-bridge/MonoTestFixture.h"

#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
std::string RaisedMessage(void (*raise)(const std::string&), zrt::Class** raisedClass = nullptr)
{
    try
    {
        raise(std::string());
    }
    catch (const zrt::ManagedException& exception)
    {
        if (raisedClass)
            *raisedClass = exception.GetException()->GetClass();
        return exception.GetException()->GetMessage();
    }
    ADD_FAILURE() << "nothing was raised";
    return std::string();
}

TEST_F(MonoTest, WrapperAccessorsAnswerForNullAndReadTheReferenceData)
{
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(nullptr), 0);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(nullptr), nullptr);
    zrt::Object* wrapper = Scripting::ObjectNew(EngineImage::Camera::StaticClass());
    SetInstanceIDOfScriptingWrapper(wrapper, 42);
    int marker = 0;
    SetCachedPtrOfScriptingWrapper(wrapper, &marker);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), 42);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), &marker);
    const auto* bytes = reinterpret_cast<const char*>(wrapper);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + 16), 42);
    EXPECT_EQ(*reinterpret_cast<void* const*>(bytes + 24), &marker);
}

TEST_F(MonoTest, RaisedMessagesAreCutTo5119BytesAndCarryTheirClass)
{
    zrt::Class* raised = nullptr;
    const std::string cut = RaisedMessage(
        [](const std::string&) { RaiseNullException("%s", std::string(6000, 'x').c_str()); }, &raised);
    EXPECT_EQ(cut, std::string(5119, 'x'));
    EXPECT_EQ(raised, zrt::NullReferenceException::StaticClass());

    EXPECT_EQ(RaisedMessage([](const std::string&) { RaiseArgumentException("bad %d", 7); }, &raised),
              "bad 7");
    EXPECT_EQ(raised, zrt::ArgumentException::StaticClass());
    EXPECT_EQ(RaisedMessage([](const std::string&) { RaiseSecurityException("no"); }, &raised), "no");
    EXPECT_EQ(raised, zrt::SecurityException::StaticClass());
    EXPECT_EQ(RaisedMessage([](const std::string&) { RaiseNullExceptionObject(nullptr); }, &raised), "");
    EXPECT_EQ(raised, zrt::NullReferenceException::StaticClass());
    // ZemraException comes from the manager's image 0.
    ASSERT_NE(LoadMonoManager(), nullptr);
    EXPECT_EQ(RaisedMessage([](const std::string&) { RaiseZemraException("engine %s", "said no"); }, &raised),
              "engine said no");
    EXPECT_EQ(raised, EngineImage::ZemraException::StaticClass());
}

TEST_F(MonoTest, FindMethodSearchesParentsUnlessTold)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    zrt::Class* fast = GameImage::FastPlayer::StaticClass();
    ScriptingMethodPtr add = Scripting::ClassFindMethod(fast, "Add", 0);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetClass(), GameImage::Player::StaticClass());
    EXPECT_EQ(Scripting::ClassFindMethod(fast, "Add", zrt::kSearchNoParents), nullptr);
    EXPECT_EQ(Scripting::ClassFindMethod(fast, "Add", zrt::kSearchStaticOnly), nullptr);
    EXPECT_EQ(Scripting::ClassFindMethod(nullptr, "Add", 0), nullptr);
    EXPECT_EQ(Scripting::FindMethodByName("", "", "FastPlayer", "Hit", 0)->GetName(), std::string("Hit"));
    EXPECT_EQ(Scripting::GetMethodByNames("", "", "Missing", "Hit"), nullptr);
}

TEST_F(MonoTest, FifthAttachingThreadIsRefusedAndNestedAttachesCount)
{
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < kScriptingAttachSlots; ++i)
        holders.emplace_back(
            [&]
            {
                const void* slot = AttachCurrentThreadToScripting();
                std::unique_lock<std::mutex> lock(mutex);
                attached += slot ? 1 : 0;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                (void)DetachCurrentThreadFromScripting();
            });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached == kScriptingAttachSlots; });
    }
    const void* fifth = reinterpret_cast<const void*>(1);
    bool fifthDetached = true;
    std::thread(
        [&]
        {
            fifth = AttachCurrentThreadToScripting();
            fifthDetached = DetachCurrentThreadFromScripting();
        })
        .join();
    EXPECT_EQ(fifth, nullptr);
    EXPECT_FALSE(fifthDetached);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread& holder : holders)
        holder.join();

    // Freed slots take new threads; a nested attach detaches at its last detach only.
    std::vector<bool> attachedAfter;
    std::thread(
        [&]
        {
            const void* first = AttachCurrentThreadToScripting();
            const void* second = AttachCurrentThreadToScripting();
            attachedAfter.push_back(first != nullptr && first == second);
            attachedAfter.push_back(DetachCurrentThreadFromScripting() && zrt::IsThreadAttached());
            attachedAfter.push_back(DetachCurrentThreadFromScripting() && !zrt::IsThreadAttached());
            attachedAfter.push_back(!DetachCurrentThreadFromScripting());
        })
        .join();
    EXPECT_EQ(attachedAfter, (std::vector<bool>{true, true, true, true}));
}

// An engine thread started while the runtime is up is known to the script heap for its whole
// life, so it may make script objects and even collect (the loading thread reading a level does
// both); a thread unknown to the collector that collects ends the process.
TEST_F(MonoTest, EngineThreadsMayAllocateAndCollectOnTheScriptHeap)
{
    struct Seen
    {
        bool attached = false;
        bool allocated = false;
    } seen;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Seen& seen = *static_cast<Seen*>(data);
            seen.attached = zrt::IsThreadAttached();
            if (seen.attached)
            {
                seen.allocated = zrt::String::New("made on an engine thread") != nullptr;
                zrt::Collect();
            }
            return nullptr;
        },
        &seen);
    thread.WaitForExit();
    EXPECT_TRUE(seen.attached);
    EXPECT_TRUE(seen.allocated);
}

// Scripting stops while an engine thread it registered is still running (a download's transfer
// at the end of a run: scripting stops before the downloads join their transfers). The thread
// leaves the script heap when it ends, or the next collection sends the ended thread its stop
// signal again and again and aborts ("Signals delivery fails constantly").
TEST_F(MonoTest, AnEngineThreadStillRunningWhenScriptingStopsLeavesTheScriptHeapAtItsEnd)
{
    struct Gate
    {
        std::atomic<bool> attached{false};
        std::atomic<bool> release{false};
    } gate;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            Gate& gate = *static_cast<Gate*>(data);
            gate.attached.store(zrt::IsThreadAttached());
            while (!gate.release.load())
                Thread::Sleep(0.001);
            return nullptr;
        },
        &gate);
    while (!gate.attached.load() && thread.IsRunning())
        Thread::Sleep(0.001);
    ASSERT_TRUE(gate.attached.load());
    DeleteAllObjects();
    StartupDriver::Shutdown();
    gate.release.store(true);
    thread.WaitForExit();

    Zemra::RegisterGameCodeStartup();
    Zemra::RegisterMonoClasses();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    const size_t before = zrt::GetCollectionCount();
    zrt::Collect();
    EXPECT_GT(zrt::GetCollectionCount(), before);
}

std::vector<std::string>& ScriptLogTraces()
{
    static std::vector<std::string> traces;
    return traces;
}

void RecordScriptLog(const std::string&, const std::string& strippedStackTrace, int)
{
    ScriptLogTraces().push_back(strippedStackTrace);
}

TEST_F(MonoTest, LogCallbackAddsTheScriptStackTraceByTheModeBits)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    EngineImage::StackTraceUtility::s_ProjectFolderCalls = 0;
    EngineImage::StackTraceUtility::s_Trace = zrt::String::New("Player:Update ()");
    ScriptLogTraces().clear();
    SetScriptLogCallback(&RecordScriptLog, false);
    LogCapture log;
    struct Case
    {
        int mode;
        std::string fullTrace;
    };
    const Case cases[] = {
        {LogModeError, "Player:Update ()\n[Player.cs line 12]"},
        {LogModeError | LogModeNoLocationInTrace, "Player:Update ()"},
        {LogModeError | LogModeNoStackTrace, ""},
    };
    for (const Case& c : cases)
        LogMessage("boom", 0, "Player.cs", 12, c.mode, 0, 0);
    // An empty script trace leaves both traces empty.
    EngineImage::StackTraceUtility::s_Trace = nullptr;
    LogMessage("quiet", 0, "Player.cs", 12, LogModeError, 0, 0);
    SetScriptLogCallback(nullptr, false);

    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i].text, "boom\n" + cases[i].fullTrace) << i;
    EXPECT_EQ(entries[3].text, "quiet\n");
    EXPECT_EQ(ScriptLogTraces(), (std::vector<std::string>{"stripped: Player:Update ()\n[Player.cs line 12]",
                                                           "stripped: Player:Update ()", "", ""}));
    EXPECT_EQ(EngineImage::StackTraceUtility::s_ProjectFolderCalls, 1);

    // Off the main thread nothing is added.
    EngineImage::StackTraceUtility::s_Trace = zrt::String::New("Player:Update ()");
    log.Clear();
    std::thread(
        []
        {
            zrt::ScopedThreadAttach attach;
            LogMessage("elsewhere", 0, "", 0, LogModeError, 0, 0);
        })
        .join();
    EngineImage::StackTraceUtility::s_Trace = nullptr;
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].text, "elsewhere\n");
}

std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int CaptureBackendConsole(int, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    ConsoleLines().push_back(text);
    return 0;
}

TEST_F(MonoTest, FailingPostprocessLeavesTheTraceAndSaysSo)
{
    ASSERT_NE(LoadMonoManager(), nullptr);
    EngineImage::StackTraceUtility::s_PostprocessThrows = true;
    ConsoleLines().clear();
    SetLogOutputHook(&CaptureBackendConsole);
    EXPECT_EQ(PostprocessScriptingStackTrace("Player:Update ()"), "Player:Update ()");
    SetLogOutputHook(nullptr);
    EngineImage::StackTraceUtility::s_PostprocessThrows = false;
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"Failed to postprocess stacktrace\n"});
}

TEST_F(MonoTest, ArrayAndListFieldsReadAndWriteAsArrays)
{
    auto* player = zrt::New<GameImage::Player>();
    zrt::Class* klass = GameImage::Player::StaticClass();
    ScriptingArrayOrListField scores(klass->GetFieldFromName("scores"), player, false, true);
    int32_t length = 0;
    EXPECT_EQ(scores.Get(length), nullptr);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(scores.GetElementClass(), zrt::GetCoreClasses().int32);
    zrt::ArrayBase* three = Scripting::ArrayNew(zrt::GetCoreClasses().int32, 4, 3);
    scores.Set(three, 3);
    EXPECT_EQ(player->scores, three);
    EXPECT_EQ(scores.Get(length), three);
    EXPECT_EQ(length, 3);

    // A null list field gets a new list, stored back; reads give its items and _size.
    ScriptingArrayOrListField history(klass->GetFieldFromName("history"), player, false, true);
    ASSERT_TRUE(history.IsValid());
    ASSERT_NE(player->history, nullptr);
    EXPECT_EQ(history.GetElementClass(), zrt::GetCoreClasses().int32);
    zrt::ArrayBase* items = Scripting::ArrayNew(zrt::GetCoreClasses().int32, 4, 8);
    static_cast<zrt::Array<int32_t>*>(items)->begin()[1] = 9;
    history.Set(items, 2);
    EXPECT_EQ(player->history->Count(), 2);
    EXPECT_EQ((*player->history)[1], 9);
    EXPECT_EQ(history.Get(length), items);
    EXPECT_EQ(length, 2);
}

TEST_F(MonoTest, TypeAndListHelpers)
{
    zrt::Class* listClass = zrt::List<int32_t>::StaticClass();
    EXPECT_TRUE(Scripting::IsGenericList(listClass));
    EXPECT_FALSE(Scripting::IsGenericList(GameImage::Player::StaticClass()));
    ASSERT_NE(Scripting::GetListItemsField(listClass), nullptr);
    EXPECT_STREQ(Scripting::GetListItemsField(listClass)->GetName(), "_items");
    EXPECT_EQ(Scripting::GetListItemsField(GameImage::Player::StaticClass()), nullptr);
    EXPECT_EQ(
        Scripting::FormatUnsupportedEnumError(GameImage::Player::StaticClass()->GetFieldFromName("scores")),
        "Unsupported enum type 'System.Int32[]' used for field 'scores' in class 'Player'");
    EXPECT_EQ(Scripting::StringToUTF8(nullptr), "");
    EXPECT_EQ(Scripting::StringToUTF8(Scripting::StringNewLen("abc", 2)), "ab");
    EXPECT_EQ(Scripting::ArrayLength(nullptr), 0);
}
} // namespace

// Scripting starts one way, the "scripting" step, and its clean-up stops it: a second run starts
// the runtime afresh (and fills the game code's slots again), and a second start inside a run is
// refused.
TEST(ScriptingStartupTest, TheScriptingStepStartsAndStopsTwice)
{
    ASSERT_EQ(GetScriptingObjectBindings(), nullptr) << "a test before this one left scripting running";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterScriptingStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Scripting));
        EXPECT_NE(GetScriptingObjectBindings(), nullptr);
        // Each run's bridge fills the game code's script slots afresh.
        EXPECT_NE(Zemra::GetScriptComponentQueries(), nullptr);
        EXPECT_NE(Zemra::UI::GetReapplyDrivenPropertiesHook(), nullptr);
        {
            LogCapture log;
            EXPECT_FALSE(Zemra::StartScripting(0, nullptr));
            EXPECT_TRUE(log.Contains(LogModeError, "The script runtime's root domain exists already"));
        }
        StartupDriver::Shutdown();
        EXPECT_EQ(GetScriptingObjectBindings(), nullptr);
    }
}
