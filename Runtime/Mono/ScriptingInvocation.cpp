#include "Runtime/Mono/ScriptingInvocation.h"

#include "base/Utilities/Log.h"

#include <cstring>

// ---- Arguments ---------------------------------------------------------------------------

void ScriptingArguments::Clear()
{
    std::memset(values, 0, sizeof(values));
    std::memset(arguments, 0, sizeof(arguments));
    std::memset(kinds, 0, sizeof(kinds));
    count = 0;
}

void ScriptingArguments::AddInline(Slot value, Kind kind)
{
    values[count] = value;
    arguments[count] = &values[count];
    kinds[count] = kind;
    ++count;
}

void ScriptingArguments::AddPointer(void* pointer, Kind kind)
{
    arguments[count] = pointer;
    kinds[count] = kind;
    ++count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    Slot slot;
    slot.intValue = value ? 1 : 0;
    AddInline(slot, kBoolean);
}

void ScriptingArguments::AddInt(int32_t value)
{
    Slot slot;
    slot.intValue = value;
    AddInline(slot, kInt);
}

void ScriptingArguments::AddFloat(float value)
{
    Slot slot;
    slot.floatValue = value;
    AddInline(slot, kFloat);
}

void ScriptingArguments::AddString(const char* utf8)
{
    AddPointer(Scripting::StringNew(utf8), kString);
}

void ScriptingArguments::AddObject(zrt::Object* object)
{
    AddPointer(object, kObject);
}

void ScriptingArguments::AddValueTypePointer(void* value)
{
    AddPointer(value, kValueTypePointer);
}

void ScriptingArguments::AddArray(zrt::ArrayBase* array)
{
    AddPointer(array, kArray);
}

void ScriptingArguments::AdjustArgumentCount(ScriptingMethodPtr method)
{
    const int32_t parameters = Scripting::MethodGetParamCount(method);
    if (count > parameters)
        count = parameters;
}

bool ScriptingArguments::CheckArgumentCount(ScriptingMethodPtr method) const
{
    return count == Scripting::MethodGetParamCount(method);
}

// ---- Invocations ---------------------------------------------------------------------------

zrt::Object* ScriptingInvocationNoArgs::Finish(zrt::Object* result, zrt::Object** exception)
{
    if (*exception == nullptr)
        return result;
    lastException = *exception;
    if (logException)
        LogScriptingException(*exception, logInstanceID, "");
    return nullptr;
}

zrt::Object* ScriptingInvocationNoArgs::InvokeWithExceptionOut(zrt::Object** exception)
{
    *exception = nullptr;
    zrt::Object* result = Scripting::InvokeMethod(method, object, nullptr, exception);
    return Finish(result, exception);
}

zrt::Object* ScriptingInvocationNoArgs::Invoke()
{
    zrt::Object* exception = nullptr;
    return InvokeWithExceptionOut(&exception);
}

ScriptingInvocation::ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(Scripting::GetMethodByNames(assembly, nameSpace, className, methodName))
{
}

ScriptingInvocation ScriptingInvocation::ByName(ScriptingClassPtr klass, const char* methodName)
{
    return ScriptingInvocation(Scripting::ClassGetMethodFromNameAndParamCount(klass, methodName, -1));
}

zrt::Object* ScriptingInvocation::InvokeWithExceptionOut(zrt::Object** exception)
{
    *exception = nullptr;
    zrt::Object* result = Scripting::InvokeMethodConvertArgs(
        method, object, reinterpret_cast<zrt::Object**>(m_Arguments.arguments), m_Arguments.count, exception,
        false);
    return Finish(result, exception);
}

zrt::Object* ScriptingInvocation::CheckAndInvoke()
{
    if (!CheckArguments())
        return nullptr;
    return Invoke();
}

bool ScriptingInvocation::InvokeBoolWithExceptionOut(zrt::Object** exception)
{
    zrt::Object* result = InvokeWithExceptionOut(exception);
    return *exception == nullptr && result != nullptr && zrt::Unbox<bool>(result);
}

bool ScriptingInvocation::InvokeBool()
{
    zrt::Object* exception = nullptr;
    return InvokeBoolWithExceptionOut(&exception);
}

void LogScriptingException(zrt::Object* exception, int32_t instanceId, const char* prefix)
{
    ScriptingExceptionInfo info = ExtractScriptingExceptionInfo(exception);
    if (prefix && *prefix)
        info.message = prefix + info.message;
    FormatAndPrintLogMessage(info.message.c_str(), info.strippedStackTrace.c_str(), info.stackTrace.c_str(),
                             info.errorCode, info.file.c_str(), info.line,
                             LogModeScriptError | LogModeLog | LogModeException, instanceId, 0);
}
