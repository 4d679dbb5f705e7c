#pragma once
// Script methods the engine's log calls by name: the current script stack trace, its
// clean-up before it is shown, and the text of an exception.

#include "platform/script-runtime/ScriptRuntime.h"

namespace ZemraEngine
{
class StackTraceUtility : public zrt::Object
{
    ZRT_CLASS(StackTraceUtility, zrt::Object)
public:
    // The script call stack of this thread, innermost first, one "Namespace.Class:Method ()" line each.
    static zrt::String* ExtractStackTrace();
    // With stripEngineInternalInformation, drops the lines of the log's own methods
    // (StackTraceUtility and Debug) so a trace starts at the caller.
    static zrt::String* PostprocessStacktrace(zrt::String* trace, bool stripEngineInternalInformation);
    // "Namespace.Class: message" of the exception and of each inner exception (joined by
    // " ---> "), and the exception's stack trace.
    static void ExtractStringFromExceptionInternal(zrt::Object* exception, zrt::String*& message,
                                                   zrt::String*& stackTrace);
    // Where the project's sources lie (kept for traces with the engine API's running state;
    // nothing is shortened with it yet).
    static void SetProjectFolder(zrt::String* folder);
    // The folder set in this run; null before SetProjectFolder and outside a run.
    static zrt::String* ProjectFolder();
};
} // namespace ZemraEngine
