// C++ coroutines as script enumerators.

#include "platform/script-runtime/Tests/TestClasses.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <gtest/gtest.h>

namespace
{
using namespace ztest;

zrt::CoroutineIterator* IteratorOf(const zrt::Enumerator& enumerator)
{
    return static_cast<zrt::CoroutineIterator*>(enumerator.Get());
}

TEST(ScriptCoroutines, BodyStartsAtFirstMoveNextThenYieldsNullWaitAndEnds)
{
    Animal* animal = zrt::New<Animal>();
    zrt::Enumerator walk = animal->Walk(1.5f);
    ASSERT_TRUE(walk);
    EXPECT_EQ(0, animal->legs); // nothing ran yet
    EXPECT_TRUE(walk.Get()->IsInstanceOf(zrt::GetCoreClasses().ienumerator));
    EXPECT_TRUE(walk.Get()->IsInstanceOf(zrt::GetCoreClasses().idisposable));

    EXPECT_TRUE(walk.MoveNext());
    EXPECT_EQ(1, animal->legs);
    EXPECT_EQ(nullptr, walk.Current());

    EXPECT_TRUE(walk.MoveNext());
    auto* wait = zrt::Cast<WaitForSeconds>(walk.Current());
    ASSERT_NE(nullptr, wait);
    EXPECT_FLOAT_EQ(1.5f, wait->m_Seconds);
    EXPECT_EQ(1, animal->legs);

    EXPECT_FALSE(walk.MoveNext());
    EXPECT_EQ(2, animal->legs);
    EXPECT_EQ(nullptr, walk.Current());
    EXPECT_TRUE(IteratorOf(walk)->IsFinished());
    EXPECT_FALSE(walk.MoveNext()); // stays finished
}

TEST(ScriptCoroutines, DrivenThroughMetadataLikeTheEngineDoes)
{
    Animal* animal = zrt::New<Animal>();
    float seconds = 0.25f;
    void* args[] = {&seconds};
    zrt::Object* exception = nullptr;
    zrt::Object* enumerator =
        zrt::Invoke(zrt::ClassOf<Animal>()->GetMethodFromName("Walk", 1), animal, args, &exception);
    ASSERT_NE(nullptr, enumerator);
    const zrt::CoreClasses& core = zrt::GetCoreClasses();
    zrt::Method* moveNext =
        zrt::ObjectGetVirtualMethod(enumerator, core.ienumerator->GetMethodFromName("MoveNext", 0));
    zrt::Method* current =
        zrt::ObjectGetVirtualMethod(enumerator, core.ienumerator->GetMethodFromName("get_Current", 0));
    ASSERT_NE(nullptr, moveNext->m_Invoker);
    EXPECT_EQ(core.coroutineIterator, moveNext->GetClass());

    std::vector<zrt::Object*> yielded;
    while (zrt::Unbox<bool>(zrt::Invoke(moveNext, enumerator, nullptr, &exception)))
        yielded.push_back(zrt::Invoke(current, enumerator, nullptr, &exception));
    EXPECT_EQ(nullptr, exception);
    ASSERT_EQ(2u, yielded.size());
    EXPECT_EQ(nullptr, yielded[0]);
    EXPECT_EQ(zrt::ClassOf<WaitForSeconds>(), yielded[1]->GetClass());
}

TEST(ScriptCoroutines, ExceptionInsideSurfacesFromMoveNext)
{
    Animal* animal = zrt::New<Animal>();
    zrt::Enumerator failing = animal->Walk(-1.0f);
    EXPECT_TRUE(failing.MoveNext());
    EXPECT_TRUE(failing.MoveNext());
    // Through the invoker: into the exception slot.
    zrt::Method* moveNext = zrt::ClassOf<zrt::CoroutineIterator>()->GetMethodFromName("MoveNext", 0);
    zrt::Object* exception = nullptr;
    EXPECT_EQ(nullptr, zrt::Invoke(moveNext, failing.Get(), nullptr, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().argumentException, exception->GetClass());
    EXPECT_EQ("negative time", static_cast<zrt::Exception*>(exception)->GetMessage());
    EXPECT_TRUE(IteratorOf(failing)->IsFinished()); // the exception ended it
    EXPECT_FALSE(failing.MoveNext());

    // Called from C++: thrown.
    zrt::Enumerator again = animal->Walk(-1.0f);
    (void)again.MoveNext();
    (void)again.MoveNext();
    EXPECT_THROW((void)again.MoveNext(), zrt::ManagedException);
}

zrt::Enumerator KeepAcrossYields(zrt::List<zrt::String*>* out)
{
    zrt::String* local = zrt::String::New("kept across yields");
    co_yield nullptr;
    out->Add(local);
}

__attribute__((noinline)) void Churn()
{
    for (int i = 0; i < 50000; ++i)
        zrt::String::New("churn churn churn churn");
}

TEST(ScriptCoroutines, FrameLivesOnTheScriptHeap)
{
    zrt::List<zrt::String*>* out = zrt::List<zrt::String*>::New();
    zrt::Enumerator keep = KeepAcrossYields(out);
    void* frame = IteratorOf(keep)->m_Frame;
    EXPECT_EQ(frame, GC_base(frame)); // a block of the collected heap
    EXPECT_TRUE(keep.MoveNext());
    Churn();
    zrt::Collect();
    Churn();
    EXPECT_FALSE(keep.MoveNext());
    ASSERT_EQ(1, out->Count());
    EXPECT_EQ("kept across yields", (*out)[0]->ToUTF8());
}

struct Guard
{
    int* counter;
    ~Guard() { ++*counter; }
};

int g_GuardsDestroyed = 0;

zrt::Enumerator Guarded()
{
    Guard guard{&g_GuardsDestroyed};
    co_yield nullptr;
    co_yield nullptr;
}

TEST(ScriptCoroutines, DisposeEndsAndRunsLocalDestructors)
{
    g_GuardsDestroyed = 0;
    zrt::Enumerator guarded = Guarded();
    EXPECT_TRUE(guarded.MoveNext());
    guarded.Dispose();
    EXPECT_EQ(1, g_GuardsDestroyed);
    EXPECT_FALSE(guarded.MoveNext());
    guarded.Dispose(); // twice is harmless

    // Reset is not supported, as with compiler-made enumerators.
    zrt::Object* exception = nullptr;
    zrt::Invoke(zrt::ClassOf<zrt::CoroutineIterator>()->GetMethodFromName("Reset", 0), Guarded().Get(),
                nullptr, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(zrt::GetCoreClasses().notSupportedException, exception->GetClass());
}

// The iterator of the coroutine running, for a body that reaches for itself.
zrt::Object* g_RunningIterator = nullptr;
zrt::Class* g_SelfResumeRaised = nullptr;
bool g_ReachedItsEnd = false;

zrt::Enumerator ReachesForItself()
{
    try
    {
        (void)zrt::Enumerator(g_RunningIterator).MoveNext();
    }
    catch (const zrt::ManagedException& raised)
    {
        g_SelfResumeRaised = raised.GetException()->GetClass();
    }
    zrt::Enumerator(g_RunningIterator).Dispose();
    co_yield nullptr;
    g_ReachedItsEnd = true;
}

// A coroutine cannot resume itself (that raises), and disposing of it while it runs does nothing:
// it goes on to its end.
TEST(ScriptCoroutines, ARunningCoroutineNeitherResumesNorDisposesOfItself)
{
    g_SelfResumeRaised = nullptr;
    g_ReachedItsEnd = false;
    zrt::Enumerator running = ReachesForItself();
    g_RunningIterator = running.Get();
    EXPECT_TRUE(running.MoveNext());
    EXPECT_EQ(zrt::GetCoreClasses().invalidOperationException, g_SelfResumeRaised);
    EXPECT_FALSE(running.MoveNext());
    EXPECT_TRUE(g_ReachedItsEnd);
    g_RunningIterator = nullptr;
}

TEST(ScriptCoroutines, EnumeratorDrivesOtherIEnumerators)
{
    Countdown* countdown = zrt::New<Countdown>();
    countdown->left = 2;
    zrt::Enumerator enumerator(countdown);
    EXPECT_TRUE(enumerator.MoveNext());
    EXPECT_TRUE(enumerator.MoveNext());
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_EQ(nullptr, enumerator.Current());
    enumerator.Dispose(); // no Dispose method: nothing to do
    EXPECT_THROW((void)zrt::Enumerator(zrt::New<Animal>()).MoveNext(), zrt::ManagedException);
}
} // namespace
