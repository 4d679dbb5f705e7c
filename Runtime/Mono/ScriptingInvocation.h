#pragma once
// Calling a script method from native code: name the method, set the target, add the
// arguments, invoke. A thrown exception never reaches native code: it is kept as the last
// exception, stored in the caller's slot and, unless turned off, logged with its script
// stack trace and the log instance ID.
//
//   ScriptingInvocation invocation(method);
//   invocation.object = behaviourWrapper;
//   invocation.logInstanceID = behaviour->GetInstanceID();
//   invocation.Arguments().AddFloat(0.5f);
//   zrt::Object* result = invocation.Invoke();

#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>
#include <string>

constexpr int kMaxScriptingArguments = 10;

// Value slots, argument pointers and kind tags of up to 10 arguments (not checked: callers
// stay within 10).
struct ScriptingArguments
{
    enum Kind : int32_t
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kValueTypePointer = 5,
        kArray = 6,
    };

    union Slot
    {
        int32_t intValue;
        float floatValue;
    };

    Slot values[kMaxScriptingArguments];
    void* arguments[kMaxScriptingArguments];
    int32_t kinds[kMaxScriptingArguments];
    int32_t count;

    ScriptingArguments() { Clear(); }
    void Clear();

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new script string of the UTF-8 text.
    void AddString(const char* utf8);
    void AddObject(zrt::Object* object);
    // The address of a value type's bytes (a box's data, or a native struct laid out alike).
    void AddValueTypePointer(void* value);
    void AddArray(zrt::ArrayBase* array);

    int32_t GetCount() const { return count; }
    // Drops arguments beyond the method's parameters.
    void AdjustArgumentCount(ScriptingMethodPtr method);
    [[nodiscard]] bool CheckArgumentCount(ScriptingMethodPtr method) const;

private:
    void AddInline(Slot value, Kind kind);
    void AddPointer(void* pointer, Kind kind);
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr invokedMethod) : method(invokedMethod) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    // Clears the slot, invokes; an exception goes to the slot and the last exception, is
    // logged when logException is set, and the result is null.
    virtual zrt::Object* InvokeWithExceptionOut(zrt::Object** exception);
    [[nodiscard]] virtual bool CheckArguments() { return true; }

    zrt::Object* Invoke();

    ScriptingMethodPtr method = kScriptingMethodNone;
    zrt::Object* object = nullptr; // null for a static method
    int32_t logInstanceID = 0;
    bool logException = true;
    zrt::Object* lastException = nullptr;

protected:
    zrt::Object* Finish(zrt::Object* result, zrt::Object** exception);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr invokedMethod) : ScriptingInvocationNoArgs(invokedMethod)
    {
    }
    // The method by class and method name (Scripting::GetMethodByNames).
    ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className,
                        const char* methodName);
    // The first method of that name, any parameter count, in the class or its bases.
    static ScriptingInvocation ByName(ScriptingClassPtr klass, const char* methodName);

    zrt::Object* InvokeWithExceptionOut(zrt::Object** exception) override;
    // True when the argument count equals the method's parameter count.
    [[nodiscard]] bool CheckArguments() override { return m_Arguments.CheckArgumentCount(method); }

    // Nothing is invoked (nor logged) when CheckArguments fails: null.
    zrt::Object* CheckAndInvoke();
    // True when no exception was thrown and the boxed boolean result is true.
    [[nodiscard]] bool InvokeBool();
    [[nodiscard]] bool InvokeBoolWithExceptionOut(zrt::Object** exception);
    void AdjustArgumentCount() { m_Arguments.AdjustArgumentCount(method); }

    ScriptingArguments& Arguments() { return m_Arguments; }
    const ScriptingArguments& Arguments() const { return m_Arguments; }

private:
    ScriptingArguments m_Arguments;
};

// A call without arguments whose exception goes to the slot and is logged with
// `logInstanceID`: what a ScriptingInvocationNoArgs with these fields does, without the
// invocation record (the update passes and coroutine steps make one per behaviour and frame).
inline zrt::Object* InvokeNoArgsLoggingException(ScriptingMethodPtr method, zrt::Object* object,
                                                 int32_t logInstanceID, zrt::Object** exception);
// The same for a method read as a bool (Scripting::InvokeMethodBool): false after an exception.
[[nodiscard]] inline bool InvokeBoolNoArgsLoggingException(ScriptingMethodPtr method, zrt::Object* object,
                                                           int32_t logInstanceID, zrt::Object** exception);

// Logs a script exception as one exception record (mode 0x20104) carrying its message (after
// `prefix`), stack traces and the instance ID, straight to the log core.
void LogScriptingException(zrt::Object* exception, int32_t instanceId, const char* prefix);

inline zrt::Object* InvokeNoArgsLoggingException(ScriptingMethodPtr method, zrt::Object* object,
                                                 int32_t logInstanceID, zrt::Object** exception)
{
    zrt::Object* result = Scripting::InvokeMethodInline(method, object, nullptr, exception);
    if (*exception == nullptr) [[likely]]
        return result;
    LogScriptingException(*exception, logInstanceID, "");
    return nullptr;
}

[[nodiscard]] inline bool InvokeBoolNoArgsLoggingException(ScriptingMethodPtr method, zrt::Object* object,
                                                           int32_t logInstanceID, zrt::Object** exception)
{
    const bool answer = Scripting::InvokeMethodBool(method, object, nullptr, exception);
    if (*exception == nullptr) [[likely]]
        return answer;
    LogScriptingException(*exception, logInstanceID, "");
    return false;
}
