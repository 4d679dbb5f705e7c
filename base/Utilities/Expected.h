#pragma once
// The result of a step that can fail and must say why: a value, or the reason it could not be
// made. A reader returns `Expected<T>`, which cannot be dropped unread.
//
//     Expected<VideoFile> video = LoadVideoFile(path);
//     if (!video)
//         LogError(path + ": " + video.Error());
//
// A failure is made from its reason: `return Failure("bad header");`. A step that makes no value
// answers `Status` (`return Done{};` when it worked).
//
// Debug builds (ZEMRA_DEBUG_CHECKS) abort when an Expected is destroyed before anything looked at
// it (HasValue, the bool conversion, the reason, or the value): a failure nobody looked at is a
// fault, found where it is made. Reading the value of a failure aborts in every build, naming the
// reason (`Load().Value()` says "this cannot fail here"). A moved-from Expected counts as looked
// at; the one it moved to still must be.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

// Why a step failed, in words for the log and for the person reading it.
struct Failure
{
    explicit Failure(std::string why) : reason(std::move(why)) {}
    std::string reason;
};

namespace ExpectedChecks
{
// Prints what was wrong and aborts (a programming error).
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "Expected: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
} // namespace ExpectedChecks

template <class T> class [[nodiscard]] Expected
{
public:
    Expected(T value) : m_State(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure failure) : m_State(std::in_place_index<1>, std::move(failure)) {}
    Expected(Expected&& other) noexcept : m_State(std::move(other.m_State))
    {
#if ZEMRA_DEBUG_CHECKS
        m_Checked = other.m_Checked;
        other.m_Checked = true;
#endif
    }
    Expected& operator=(Expected&& other) noexcept
    {
        if (this != &other)
        {
            CheckAsked("an unchecked result was overwritten");
            m_State = std::move(other.m_State);
#if ZEMRA_DEBUG_CHECKS
            m_Checked = other.m_Checked;
            other.m_Checked = true;
#endif
        }
        return *this;
    }
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;
    ~Expected()
    {
        CheckAsked("a result was destroyed without asking whether it holds a value");
    }

    [[nodiscard]] bool HasValue() const
    {
#if ZEMRA_DEBUG_CHECKS
        m_Checked = true;
#endif
        return m_State.index() == 0;
    }
    explicit operator bool() const
    {
        return HasValue();
    }

    // The value; only when there is one.
    T& Value()
    {
        CheckHolds(0);
        return std::get<0>(m_State);
    }
    const T& Value() const
    {
        CheckHolds(0);
        return std::get<0>(m_State);
    }
    T& operator*()
    {
        return Value();
    }
    const T& operator*() const
    {
        return Value();
    }
    T* operator->()
    {
        return &Value();
    }
    const T* operator->() const
    {
        return &Value();
    }

    // The reason; empty when there is a value. Reading it counts as asking.
    const std::string& Error() const
    {
        static const std::string kNone;
        return HasValue() ? kNone : std::get<1>(m_State).reason;
    }

private:
    void CheckAsked([[maybe_unused]] const char* what) const
    {
#if ZEMRA_DEBUG_CHECKS
        if (!m_Checked)
            ExpectedChecks::Fail(what);
#endif
    }
    void CheckHolds(size_t index) const
    {
        if (!HasValue() && index == 0)
            ExpectedChecks::Fail(("the value of a failure was read: " + std::get<1>(m_State).reason).c_str());
    }

    std::variant<T, Failure> m_State;
#if ZEMRA_DEBUG_CHECKS
    mutable bool m_Checked = false;
#endif
};

// The value of a step that makes none: it worked.
struct Done
{
};
using Status = Expected<Done>;
