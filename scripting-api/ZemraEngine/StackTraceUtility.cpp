#include "scripting-api/ZemraEngine/StackTraceUtility.h"

#include "scripting-api/ZemraEngine/EngineApiState.h"

#include <sstream>

namespace ZemraEngine
{
zrt::String* StackTraceUtility::ExtractStackTrace()
{
    return zrt::String::New(zrt::CurrentStackTrace());
}

zrt::String* StackTraceUtility::PostprocessStacktrace(zrt::String* trace, bool stripEngineInternalInformation)
{
    if (!trace || !stripEngineInternalInformation)
        return trace ? trace : zrt::String::Empty();
    std::istringstream lines(zrt::String::ToUTF8(trace));
    std::string kept;
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("ZemraEngine.StackTraceUtility:", 0) == 0 || line.rfind("ZemraEngine.Debug:", 0) == 0)
            continue;
        kept += line;
        kept += '\n';
    }
    return zrt::String::New(kept);
}

void StackTraceUtility::ExtractStringFromExceptionInternal(zrt::Object* exception, zrt::String*& message,
                                                           zrt::String*& stackTrace)
{
    auto* typed = zrt::Cast<zrt::Exception>(exception);
    if (!typed)
        zrt::RaiseArgumentException("ExtractStringFromException called with null exception");
    std::string text;
    for (zrt::Exception* current = typed; current; current = current->inner_exception)
    {
        if (!text.empty())
            text += " ---> ";
        text += current->GetClass()->GetFullName();
        const std::string ownMessage = current->GetMessage();
        if (!ownMessage.empty())
            text += ": " + ownMessage;
    }
    message = zrt::String::New(text);
    stackTrace = typed->stack_trace ? typed->stack_trace : zrt::String::Empty();
}

void StackTraceUtility::SetProjectFolder(zrt::String* folder)
{
    GetEngineApiState().projectFolder.Reset(folder);
}

ZRT_BEGIN_CLASS(StackTraceUtility, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(ExtractStackTrace);
    ZRT_METHOD(PostprocessStacktrace);
    ZRT_METHOD(ExtractStringFromExceptionInternal);
    ZRT_METHOD(SetProjectFolder);
ZRT_END_CLASS()

zrt::String* StackTraceUtility::ProjectFolder()
{
    const EngineApiState* state = FindEngineApiState();
    return state != nullptr ? state->projectFolder.Get() : nullptr;
}
} // namespace ZemraEngine
