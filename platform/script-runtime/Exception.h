#pragma once
// Script exceptions. An exception is a script object (System.Exception or a class
// derived from it) with a message and a stack trace; raising one throws the C++
// exception zrt::ManagedException, which unwinds to the nearest invoker (Invoke.h)
// or to a C++ handler. Native code reports misuse from script calls by raising.

#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/Registration.h"

#include <exception>
#include <string>

namespace zrt
{
class Exception : public Object
{
    ZRT_CLASS(Exception, Object)
public:
    String* message;
    String* stack_trace;
    Exception* inner_exception;

    std::string GetMessage() const { return String::ToUTF8(message); }
    std::string GetStackTrace() const { return String::ToUTF8(stack_trace); }
};

#define ZRT_DETAIL_EXCEPTION(Name, Parent)                                                                   \
    class Name : public Parent                                                                               \
    {                                                                                                        \
        ZRT_CLASS(Name, Parent)                                                                              \
    };
ZRT_DETAIL_EXCEPTION(SystemException, Exception)
ZRT_DETAIL_EXCEPTION(NullReferenceException, SystemException)
ZRT_DETAIL_EXCEPTION(ArgumentException, SystemException)
ZRT_DETAIL_EXCEPTION(ArgumentOutOfRangeException, ArgumentException)
ZRT_DETAIL_EXCEPTION(IndexOutOfRangeException, SystemException)
ZRT_DETAIL_EXCEPTION(InvalidCastException, SystemException)
ZRT_DETAIL_EXCEPTION(InvalidOperationException, SystemException)
ZRT_DETAIL_EXCEPTION(NotSupportedException, SystemException)
ZRT_DETAIL_EXCEPTION(MissingMethodException, SystemException)
ZRT_DETAIL_EXCEPTION(OverflowException, SystemException)
ZRT_DETAIL_EXCEPTION(SecurityException, SystemException)
#undef ZRT_DETAIL_EXCEPTION

// The C++ carrier of a raised script exception. It keeps the exception object alive
// through a pinned handle while it is in flight (C++ exception memory is not seen by
// the collector). On construction the object's stack trace is filled with the
// current script call stack when it is still empty.
class ManagedException : public std::exception
{
public:
    explicit ManagedException(Exception* exception);
    ManagedException(const ManagedException& other);
    ManagedException& operator=(const ManagedException& other);

    Exception* GetException() const { return m_Handle.Get(); }
    // "ClassName: message".
    const char* what() const noexcept override { return m_What.c_str(); }

private:
    Handle<Exception> m_Handle;
    std::string m_What;
};

// Messages of the raising functions are formatted into 5,120 bytes (longer text is
// cut to 5,119 bytes). A null format leaves the message field null.
constexpr size_t kExceptionMessageBufferSize = 5120;

// A new exception of `klass` (System.Exception or derived) with `message` (null: no
// message). Logs and answers null for a class that is not an exception class.
Exception* NewException(Class* klass, const char* message);

[[noreturn]] void Raise(Exception* exception);
[[noreturn]] void RaiseException(Class* klass, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Looks the class up by image, namespace and name; System.Exception when missing.
[[noreturn]] void RaiseExceptionByName(const char* assembly, const char* nameSpace, const char* name,
                                       const char* format, ...) __attribute__((format(printf, 4, 5)));
// ZemraEngine.ZemraException of "ZemraEngine.dll".
[[noreturn]] void RaiseZemraException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// NullReferenceException with an empty message (a dead or missing `this`).
[[noreturn]] void RaiseNullExceptionObject();
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseMissingMethodException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidCastException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNotSupportedException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException();
// NullReferenceException "(null)" when the reference is null.
inline void RaiseIfNull(const void* reference)
{
    if (!reference)
        RaiseNullReferenceException("(null)");
}

// The script call stack of this thread, innermost first, one "Namespace.Class:Method ()"
// line per invoked method; empty outside any invocation.
std::string CurrentStackTrace();

// Logs an exception as an error: "ClassName: message" and its stack trace.
void LogException(Object* exception, int instanceId = 0);

} // namespace zrt
