// Global operator new and delete routed through the memory manager. Runs with the
// routing compiled into this executable; every allocation of the test framework
// goes through the manager too.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "base/Utilities/CurrentThread.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// A request far beyond memory must come back as a failure, not end the process.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace
{
void EnsureStarted()
{
    static bool started = false;
    if (!started)
    {
        CurrentThread::RecordMainThread();
        MemoryManager::StaticInitialize();
        started = true;
    }
}

BaseAllocator* NewDeleteAllocator()
{
    return GetMemoryManager().GetAllocator(kMemNewDelete);
}

struct alignas(64) Wide
{
    char bytes[64];
};

// Far beyond what the machine can give, but not beyond what the size type holds.
constexpr size_t kImpossible = size_t(1) << 46;
} // namespace

// First in the file: it needs the manager not yet started (CTest runs every test in
// a process of its own; a single run of the whole file reaches it first).
TEST(GlobalNewDelete, BeforeStartUpTheFallbackHeapServesNew)
{
    MemoryManager& manager = GetMemoryManager();
    if (manager.IsActive())
        GTEST_SKIP() << "the manager was started by an earlier test of this process";
    int* value = new int(7);
    BaseAllocator* fallback = manager.GetFallbackAllocator();
    EXPECT_EQ(manager.GetAllocatorContainingPtr(value), fallback);
    EnsureStarted();
    const int32_t before = fallback->GetNumberOfAllocations();
    delete value; // released into the fallback heap after start-up
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before - 1);
}

TEST(GlobalNewDelete, ZeroByteRequestsGetDistinctBlocks)
{
    EnsureStarted();
    char* a = new char[0];
    char* b = new char[0];
    void* c = ::operator new(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    delete[] a;
    delete[] b;
    ::operator delete(c);
}

TEST(GlobalNewDelete, BlocksBelongToTheNewDeleteAllocatorUntilDeleted)
{
    EnsureStarted();
    ASSERT_STREQ(NewDeleteAllocator()->GetName(), "IOS new_delete");
    int* value = new int(5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(value) % 16, 0u);
    EXPECT_TRUE(NewDeleteAllocator()->Contains(value));
    delete value;
    EXPECT_FALSE(NewDeleteAllocator()->Contains(value));

    Wide* wide = new Wide();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_TRUE(NewDeleteAllocator()->Contains(wide));
    delete wide;

    // Containers and strings of the standard library run on the routed heap.
    std::map<std::string, std::vector<int>> table;
    for (int i = 0; i < 200; ++i)
        table[std::to_string(i) + " a key long enough to leave the small-string buffer"].assign(50, i);
    EXPECT_EQ(table.size(), 200u);
    auto shared = std::make_unique<std::string>(100, 's');
    EXPECT_TRUE(NewDeleteAllocator()->Contains(shared.get()));
    EXPECT_TRUE(NewDeleteAllocator()->Contains(shared->data()));
}

TEST(GlobalNewDelete, NothrowNewAnswersNullOnFailure)
{
    EnsureStarted();
    void* zero = ::operator new(0, std::nothrow);
    ::operator delete(zero, std::nothrow);

    LogCapture log;
    ConsoleCapture console;
    EXPECT_EQ(::operator new(kImpossible, std::nothrow), nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Allocation happend at: Line:0 in Overloaded New\n"));
}

TEST(GlobalNewDelete, ThrowingNewThrowsBadAllocInsteadOfAnsweringNull)
{
    EnsureStarted();
    LogCapture log;
    ConsoleCapture console;
    EXPECT_THROW(
        {
            char* block = new char[kImpossible];
            // Handed on, so that the optimizer keeps the new-expression: it may leave out an
            // allocation whose block nothing uses, and with it the failure under test.
            asm volatile("" : : "r"(block) : "memory");
            delete[] block;
        },
        std::bad_alloc);
    EXPECT_TRUE(log.Contains(LogModeError, "MemoryLabel: NewDelete"));
    EXPECT_TRUE(log.Contains(LogModeError, "Allocation happend at: Line:0 in Overloaded New[]\n"));
    EXPECT_THROW(static_cast<void>(::operator new(kImpossible)), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new(kImpossible, std::align_val_t(64))), std::bad_alloc);
}
