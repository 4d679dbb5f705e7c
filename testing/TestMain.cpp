// The main of every test executable: GoogleTest's, with a listener that fails a test for every
// error, assertion or exception it logged that no LogCapture took. An expected error is captured
// and asserted (testing/LogCapture.h); one that nothing expected is a fault the test would
// otherwise pass over (an off-thread call, a failed load that the test does not look at).

#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace
{
class UncapturedErrorListener final : public testing::EmptyTestEventListener
{
public:
    UncapturedErrorListener() { SetLogEntryObserver(&UncapturedErrorListener::Observe, nullptr); }
    ~UncapturedErrorListener() override
    {
        void* data = nullptr;
        if (GetLogEntryObserver(&data) == &UncapturedErrorListener::Observe)
            SetLogEntryObserver(nullptr, nullptr);
    }

    void OnTestStart(const testing::TestInfo&) override { Report("before the test"); }
    void OnTestEnd(const testing::TestInfo&) override { Report("during the test"); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { Report("around the tests of the suite"); }

private:
    // The log calls this from any thread; the entry still prints.
    static bool Observe(int mode, const char* text, int, int, void*)
    {
        const LogType type = LogTypeFromMode(mode);
        if (type == LogType_Error || type == LogType_Assert || type == LogType_Exception)
        {
            std::lock_guard<std::mutex> guard(sLock);
            sUncaptured.emplace_back(text);
        }
        return false;
    }

    // Fails what is running now (the test, or the program outside a test) for each entry
    // gathered since the last report.
    static void Report(const char* when)
    {
        std::vector<std::string> entries;
        {
            std::lock_guard<std::mutex> guard(sLock);
            entries.swap(sUncaptured);
        }
        for (const std::string& entry : entries)
            ADD_FAILURE() << "An error was logged " << when << " that no LogCapture took:\n" << entry;
    }

    static inline std::mutex sLock;
    static inline std::vector<std::string> sUncaptured;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Owned by GoogleTest from here on.
    testing::UnitTest::GetInstance()->listeners().Append(new UncapturedErrorListener);
    return RUN_ALL_TESTS();
}
