#pragma once
// The result of a step that can fail and must say why: a value, or the reason it could not be
// made. A reader returns `Expected<T>`, which cannot be dropped unread.
//
//     Expected<VideoFile> video = LoadVideoFile(path);
//     if (!video)
//         LogError(path + ": " + video.Error());
//
// A failure is made from its reason: `return Failure("bad header");`.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

// Why a step failed, in words for the log and for the person reading it.
struct Failure
{
    explicit Failure(std::string why) : reason(std::move(why)) {}
    std::string reason;
};

template <class T> class [[nodiscard]] Expected
{
public:
    Expected(T value) : m_State(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure failure) : m_State(std::in_place_index<1>, std::move(failure)) {}

    bool HasValue() const { return m_State.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    // The value; only when there is one.
    T& Value()
    {
        assert(HasValue());
        return std::get<0>(m_State);
    }
    const T& Value() const
    {
        assert(HasValue());
        return std::get<0>(m_State);
    }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // The reason; empty when there is a value.
    const std::string& Error() const
    {
        static const std::string kNone;
        return HasValue() ? kNone : std::get<1>(m_State).reason;
    }

private:
    std::variant<T, Failure> m_State;
};
