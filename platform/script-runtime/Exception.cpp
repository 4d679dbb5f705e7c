#include "platform/script-runtime/Exception.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/CoreLibrary.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/Invoke.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <cstdarg>
#include <cstdio>

namespace zrt
{
namespace
{
std::string DescribeException(Exception* exception)
{
    if (!exception)
        return "(null exception)";
    std::string text = exception->GetClass()->GetFullName();
    if (exception->message)
        text += ": " + exception->GetMessage();
    return text;
}

// The message of a raising function: cut to the 5,120-byte buffer like vsnprintf does.
struct FormattedMessage
{
    char text[kExceptionMessageBufferSize];
    bool present;
};

void Format(FormattedMessage& message, const char* format, va_list arguments)
{
    message.present = format != nullptr;
    message.text[0] = '\0';
    if (format)
        std::vsnprintf(message.text, sizeof(message.text), format, arguments);
}

[[noreturn]] void RaiseFormatted(Class* klass, const FormattedMessage& message)
{
    Exception* exception = NewException(klass, message.present ? message.text : nullptr);
    if (!exception)
        exception = NewException(GetCoreClasses().exception, message.present ? message.text : nullptr);
    Raise(exception);
}
} // namespace

constinit thread_local const detail::FrameRecord* detail::t_InnermostFrame = nullptr;

std::string CurrentStackTrace()
{
    std::string trace;
    for (const detail::FrameRecord* frame = detail::t_InnermostFrame; frame; frame = frame->caller)
        trace += frame->method->GetFullName() + "\n";
    return trace;
}

// ---- ManagedException ------------------------------------------------------------------

ManagedException::ManagedException(Exception* exception)
    : m_Handle(exception), m_What(DescribeException(exception))
{
    if (exception && !exception->stack_trace)
    {
        const std::string trace = CurrentStackTrace();
        if (!trace.empty())
            exception->stack_trace = String::New(trace);
    }
}

ManagedException::ManagedException(const ManagedException& other)
    : std::exception(other), m_Handle(other.GetException()), m_What(other.m_What)
{
}

ManagedException& ManagedException::operator=(const ManagedException& other)
{
    if (this != &other)
    {
        m_Handle.Reset(other.GetException());
        m_What = other.m_What;
    }
    return *this;
}

// ---- Making and raising ------------------------------------------------------------------

Exception* NewException(Class* klass, const char* message)
{
    const CoreClasses& core = GetCoreClasses();
    if (!klass || !klass->IsSubclassOf(core.exception))
    {
        ErrorString(
            FormatString("'%s' is not an exception class", klass ? klass->GetFullName().c_str() : "(null)"));
        return nullptr;
    }
    Exception* exception = static_cast<Exception*>(klass->New());
    if (!exception)
        return nullptr;
    ObjectInitLogException(exception);
    if (message)
        exception->message = String::New(message);
    return exception;
}

void Raise(Exception* exception)
{
    if (!exception)
        RaiseNullReferenceException("(null)");
    throw ManagedException(exception);
}

void RaiseException(Class* klass, const char* format, ...)
{
    FormattedMessage message;
    va_list arguments;
    va_start(arguments, format);
    Format(message, format, arguments);
    va_end(arguments);
    RaiseFormatted(klass, message);
}

void RaiseExceptionByName(const char* assembly, const char* nameSpace, const char* name, const char* format,
                          ...)
{
    FormattedMessage message;
    va_list arguments;
    va_start(arguments, format);
    Format(message, format, arguments);
    va_end(arguments);
    Class* klass = ClassFromName(OpenImage(assembly), nameSpace, name);
    RaiseFormatted(klass ? klass : GetCoreClasses().exception, message);
}

#define ZRT_DETAIL_RAISE(Function, classExpression)                                                          \
    void Function(const char* format, ...)                                                                   \
    {                                                                                                        \
        FormattedMessage message;                                                                            \
        va_list arguments;                                                                                   \
        va_start(arguments, format);                                                                         \
        Format(message, format, arguments);                                                                  \
        va_end(arguments);                                                                                   \
        RaiseFormatted(classExpression, message);                                                            \
    }

namespace
{
Class* EngineExceptionClass()
{
    Class* klass = ClassFromName(OpenImage(kEngineAssemblyName), "ZemraEngine", "ZemraException");
    return klass ? klass : GetCoreClasses().exception;
}
} // namespace

ZRT_DETAIL_RAISE(RaiseZemraException, EngineExceptionClass())
ZRT_DETAIL_RAISE(RaiseNullReferenceException, GetCoreClasses().nullReferenceException)
ZRT_DETAIL_RAISE(RaiseArgumentException, GetCoreClasses().argumentException)
ZRT_DETAIL_RAISE(RaiseSecurityException, GetCoreClasses().securityException)
ZRT_DETAIL_RAISE(RaiseMissingMethodException, GetCoreClasses().missingMethodException)
ZRT_DETAIL_RAISE(RaiseInvalidCastException, GetCoreClasses().invalidCastException)
ZRT_DETAIL_RAISE(RaiseInvalidOperationException, GetCoreClasses().invalidOperationException)
ZRT_DETAIL_RAISE(RaiseNotSupportedException, GetCoreClasses().notSupportedException)
#undef ZRT_DETAIL_RAISE

void RaiseNullExceptionObject()
{
    Raise(NewException(GetCoreClasses().nullReferenceException, ""));
}

void RaiseIndexOutOfRangeException()
{
    Raise(NewException(GetCoreClasses().indexOutOfRangeException, "Array index is out of range."));
}

void LogException(Object* exception, int instanceId)
{
    if (!exception)
        return;
    std::string text;
    if (exception->IsInstanceOf(GetCoreClasses().exception))
    {
        Exception* scriptException = static_cast<Exception*>(exception);
        text = DescribeException(scriptException);
        if (scriptException->stack_trace)
            text += "\n" + scriptException->GetStackTrace();
    }
    else
        text = "Exception object of class " + exception->GetClass()->GetFullName();
    ErrorStringObject(text, instanceId);
}

} // namespace zrt
