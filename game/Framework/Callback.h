#pragma once
// The game's two general callback types: Callback (no parameters) and ArgCallback (one object).
// Each is a named reference to a function, free or bound to a target, that can be made, tested
// against null and invoked. The name is what timers cancel by (TimerMgr::CancelAll("ClosePanel"));
// an anonymous function (a lambda) reads as "delegate".
//
//   Callback close = GAME_CALLBACK(this, ClosePanel);        // bound, named "ClosePanel"
//   Callback later = [this] { Refresh(); };                  // anonymous
//
// A bound script target is kept alive by the callback. A lambda's captures are the caller's:
// capture only script objects that stay alive otherwise (the behaviour itself, for example).

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

// A script reference that native values may copy: one strong handle shared by the copies.
class SharedScriptRef
{
public:
    SharedScriptRef() = default;
    explicit SharedScriptRef(zrt::Object* object)
        : m_Handle(object ? std::make_shared<zrt::Handle<zrt::Object>>(object) : nullptr)
    {
    }
    zrt::Object* Get() const { return m_Handle ? m_Handle->Get() : nullptr; }

private:
    std::shared_ptr<zrt::Handle<zrt::Object>> m_Handle;
};

namespace CallbackDetail
{
// The name an anonymous function reports; names beginning with '<' read as "delegate".
inline const char* const kAnonymousName = "<lambda>";

template <class T> SharedScriptRef KeepAlive(T* target)
{
    if constexpr (std::is_base_of_v<zrt::Object, T>)
        return SharedScriptRef(target);
    else
        return SharedScriptRef();
}
} // namespace CallbackDetail

template <class... Args> class GameCallback
{
public:
    using Function = std::function<void(Args...)>;

    GameCallback() = default;
    GameCallback(std::nullptr_t) {}
    // An anonymous function.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, GameCallback> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    GameCallback(F function) : m_Function(std::move(function)), m_MethodName(CallbackDetail::kAnonymousName)
    {
    }
    // A named function.
    GameCallback(std::string methodName, Function function)
        : m_Function(std::move(function)), m_MethodName(std::move(methodName))
    {
    }
    // A member function of `target`, named `methodName`.
    template <class T>
    GameCallback(T* target, void (T::*method)(Args...), std::string methodName)
        : m_MethodName(std::move(methodName))
    {
        SharedScriptRef keep = CallbackDetail::KeepAlive(target);
        m_Function = [target, method, keep](Args... args) { (target->*method)(args...); };
    }

    explicit operator bool() const { return static_cast<bool>(m_Function); }
    void operator()(Args... args) const { m_Function(args...); }
    // The function's name, "delegate" for an anonymous one; empty when null.
    std::string MethodName() const
    {
        if (!m_Function)
            return std::string();
        return !m_MethodName.empty() && m_MethodName[0] == '<' ? std::string("delegate") : m_MethodName;
    }

private:
    Function m_Function;
    std::string m_MethodName;
};

using Callback = GameCallback<>;
using ArgCallback = GameCallback<zrt::Object*>;

// A bound callback named after the method: GAME_CALLBACK(this, ClosePanel).
#define GAME_CALLBACK(target, Method)                                                                        \
    GameCallback((target), &std::remove_pointer_t<decltype(target)>::Method, #Method)

// An argument callback with its argument, run later.
struct ArgCallbackInfo
{
    ArgCallback callBackFun;
    SharedScriptRef callBackArg;

    ArgCallbackInfo() = default;
    ArgCallbackInfo(ArgCallback function, zrt::Object* argument)
        : callBackFun(std::move(function)), callBackArg(argument)
    {
    }
    void ExecuteCallBack() const
    {
        if (callBackFun)
            callBackFun(callBackArg.Get());
    }
};
