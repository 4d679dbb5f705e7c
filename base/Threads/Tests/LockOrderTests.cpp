// The debug-build lock-order check of ranked mutexes.

#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

namespace
{
#if !ZEMRA_DEBUG_CHECKS
constexpr bool kChecksLockOrder = false;
#else
constexpr bool kChecksLockOrder = true;
#endif

// Steps: "L<n>" locks mutex n, "T<n>" try-locks it, "U<n>" unlocks it.
// Mutexes: 0 main (rank 100), 1 integration (200), 2 object table (300), 3 unranked.
struct LockOrderCase
{
    const char* name;
    const char* steps;
    const char* report; // fragment of the expected report, or null for none
};

const LockOrderCase kCases[] = {
    {"ascending ranks", "L0 L1 L2 U2 U1 U0", nullptr},
    {"skipping a rank", "L0 L2 U2 U0", nullptr},
    {"descending ranks", "L2 L0 U0 U2", "taking 'main' (rank 100) while holding 'object table' (rank 300)"},
    {"lower rank under two held", "L1 L2 L0 U0 U2 U1",
     "taking 'main' (rank 100) while holding 'object table'"},
    {"recursive re-entry of a lower held mutex", "L0 L2 L0 U0 U2 U0", nullptr},
    {"recursive re-entry of the same mutex", "L2 L2 U2 U2", nullptr},
    {"unranked mutexes are not checked", "L2 L3 U3 L3 L0 U0 U3 U2", "taking 'main'"},
    {"only the unranked one", "L3 L3 U3 U3", nullptr},
    {"a try-lock is not checked but counts as held", "L2 T0 U0 L1 U1 U2",
     "taking 'integration' (rank 200) while holding 'object table'"},
    {"unlocking out of order", "L0 L1 U0 L0 U0 U1", "taking 'main' (rank 100) while holding 'integration'"},
    {"released locks no longer count", "L2 U2 L0 U0", nullptr},
};

TEST(LockOrder, ReportsATakenLowerRankAtOnce)
{
    for (const LockOrderCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Mutex mutexes[4] = {Mutex(LockRank::kPersistentManager, "main"),
                            Mutex(LockRank::kIntegration, "integration"),
                            Mutex(LockRank::kObjectTable, "object table"), Mutex()};
        LogCapture log;
        std::istringstream steps(c.steps);
        std::string step;
        while (steps >> step)
        {
            Mutex& mutex = mutexes[step[1] - '0'];
            if (step[0] == 'L')
                mutex.Lock();
            else if (step[0] == 'T')
                ASSERT_TRUE(mutex.TryLock());
            else
                mutex.Unlock();
        }
        if (c.report != nullptr && kChecksLockOrder)
        {
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_TRUE(log.Contains(LogModeError, std::string("Lock order violation: ") + c.report));
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

TEST(LockOrder, EachThreadIsCheckedAgainstItsOwnLocks)
{
    Mutex main(LockRank::kPersistentManager, "main");
    Mutex table(LockRank::kObjectTable, "object table");
    LogCapture log;
    table.Lock();
    EXPECT_EQ(CurrentThreadHoldsLockRank(LockRank::kObjectTable), kChecksLockOrder);
    bool otherHolds = true;
    std::thread(
        [&]
        {
            otherHolds = CurrentThreadHoldsLockRank(LockRank::kObjectTable);
            main.Lock(); // this thread holds nothing: in order
            main.Unlock();
        })
        .join();
    table.Unlock();
    EXPECT_FALSE(otherHolds);
    EXPECT_FALSE(CurrentThreadHoldsLockRank(LockRank::kObjectTable));
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
