#pragma once
// Captures the entries of the engine log for the lifetime of the object, so a test
// can assert an expected error instead of letting it print into the test output. Captures
// nest: the innermost one sees the entries, and each puts back the observer before it (the test
// main's, which fails a test for every error or assertion that nothing captured).
//
//   LogCapture log;
//   DoSomethingThatFails();
//   EXPECT_TRUE(log.Contains(LogModeError, "could not open"));

#include "base/Utilities/Log.h"

#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEntry
{
    int mode;
    std::string text; // the message, a line feed and the full stack trace
    int level;        // console level
    int instanceId;   // the object the entry concerns, or 0
};

class LogCapture
{
public:
    // With passThrough the entries still reach the console.
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    size_t Count() const;
    // True when an entry whose mode has all the bits of `modeBits` holds `fragment`.
    bool Contains(int modeBits, const std::string& fragment) const;
    bool ContainsText(const std::string& fragment) const;
    // The number of entries that hold `fragment`.
    size_t CountText(const std::string& fragment) const;
    // True when an entry holds any `length` bytes in a row of `secret`: a secret leaves no trace.
    bool ContainsPieceOf(const std::string& secret, size_t length) const;
    // The errors, assertions and exceptions captured that hold none of `expected`, in the order
    // they came: a run whose expected error lines are known fails on each of these.
    std::vector<std::string> ErrorsOtherThan(const std::vector<std::string>& expected) const;
    void Clear();

private:
    static bool Observe(int mode, const char* text, int level, int instanceId, void* self);

    mutable std::mutex m_Lock;
    std::vector<CapturedLogEntry> m_Entries;
    bool m_PassThrough;
    // The observer installed before this capture, put back when it ends.
    LogEntryObserver m_Previous;
    void* m_PreviousData = nullptr;
};
