#include "Runtime/Mono/ScriptingBackend.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingState.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/UTF8.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace
{
zrt::EngineWrapper* AsWrapper(zrt::Object* wrapper)
{
    return static_cast<zrt::EngineWrapper*>(wrapper);
}

// vsnprintf into the 5,120-byte buffer of raised messages (longer text is cut).
[[noreturn]] void RaiseFormatted(ScriptingClassPtr klass, const char* format, va_list arguments)
{
    char buffer[zrt::kExceptionMessageBufferSize];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    zrt::Exception* exception = zrt::NewException(klass, buffer);
    if (!exception)
        exception = zrt::NewException(zrt::Exception::StaticClass(), buffer);
    zrt::Raise(exception);
}
} // namespace

namespace Scripting
{
Status CreateRootDomain(int argc, const char* const* argv)
{
    // The run's state, made at once when the run did not register the scripting start-up.
    ScriptingState* state = EnsureScriptingState();
    if (state == nullptr)
        return Failure("The script runtime's root domain is made only during a run");
    if (state->rootDomainCreated)
        return Failure("The script runtime's root domain exists already");
    state->rootDomainCreated = true;
    // The collector manages the script heap itself; the engine's memory manager is not asked.
    RegisterEngineInternalCallsAndModules();
    zrt::Initialize();
    for (int i = 0; i < argc && argv; ++i)
        state->rootDomainArguments.emplace_back(argv[i] ? argv[i] : "");
    return Done{};
}

void CleanupRootDomain()
{
    // The next root domain's scripts hear of the project folder again.
    if (ScriptingState* state = GetScriptingState())
    {
        state->rootDomainArguments.clear();
        state->projectFolderSet.store(false);
        state->rootDomainCreated = false;
    }
}

std::vector<std::string> GetRootDomainArguments()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->rootDomainArguments : std::vector<std::string>();
}

zrt::Image* GetCorlibImage()
{
    return zrt::GetCorlibImage();
}

void ObjectInitLogException(zrt::Object* object)
{
    if (!object)
        return;
    zrt::Object* exception = nullptr;
    if (!zrt::ObjectInit(object, &exception) && exception)
        LogScriptingException(exception, 0, "");
}

zrt::Object* InstantiateForClassID(int32_t classId)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager)
        return nullptr;
    for (int32_t id = classId; id >= 0; id = GetSuperClassId(id))
    {
        if (size_t(id) < manager->GetClassIDTableSize())
        {
            if (ScriptingClassPtr klass = manager->GetScriptingClassForClassID(id))
                return ObjectNew(klass);
        }
        if (id == 0)
            break;
    }
    return nullptr;
}

void ClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out)
{
    out.insert(out.end(), klass->GetFields().begin(), klass->GetFields().end());
}

void ClassGetMethods(ScriptingClassPtr klass, std::vector<std::pair<ScriptingMethodPtr, int32_t>>& out)
{
    for (zrt::Method* method : klass->GetMethods())
        out.emplace_back(method, 0);
}

ScriptingMethodPtr ClassFindMethod(ScriptingClassPtr klass, const char* name, int32_t flags)
{
    for (; klass; klass = klass->GetParent())
    {
        if (ScriptingMethodPtr method = klass->GetMethodFromName(name, -1, flags | zrt::kSearchNoParents))
            return method;
        if (flags & zrt::kSearchNoParents)
            break;
    }
    return kScriptingMethodNone;
}

ScriptingMethodPtr GetMethodByNames(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName)
{
    ScriptingClassPtr klass = GetScriptingClassByName(assembly, nameSpace, className);
    return klass ? ClassGetMethodFromNameAndParamCount(klass, methodName, -1) : kScriptingMethodNone;
}

ScriptingMethodPtr FindMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName, int32_t flags)
{
    return ClassFindMethod(GetScriptingClassByName(assembly, nameSpace, className), methodName, flags);
}

bool IsGenericList(ScriptingClassPtr klass)
{
    ScriptingClassPtr definition = klass->GetGenericDefinition() ? klass->GetGenericDefinition() : klass;
    return std::strcmp(definition->GetName(), "List`1") == 0 &&
           definition->GetImage() == zrt::GetCorlibImage();
}

ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass)
{
    if (!IsGenericList(klass) || klass->GetFields().size() < 2)
        return nullptr;
    return klass->GetFields()[1];
}

std::string FormatUnsupportedEnumError(ScriptingFieldPtr field)
{
    return FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'",
                        field->GetType()->GetName().c_str(), field->GetName(), field->GetParent()->GetName());
}

std::string StringToUTF8(const zrt::String* string)
{
    if (!string)
        return std::string();
    return string->ToUTF8();
}

ScriptingArrayPtr StringArrayNew(const std::vector<std::string>& texts)
{
    auto* array = zrt::Array<zrt::String*>::New(int32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        array->begin()[i] = zrt::String::New(texts[i]);
    return array;
}

ScriptingArrayPtr ValueArrayNew(ScriptingClassPtr elementClass, const void* records, int32_t count)
{
    Scripting::RaiseIfNull(elementClass);
    ScriptingArrayPtr array = ArrayNew(elementClass, 0, count < 0 ? 0 : count);
    if (count > 0)
        std::memcpy(array->Data(), records, size_t(count) * size_t(elementClass->GetArrayElementSize()));
    return array;
}

void FillValueList(zrt::Object* list, ScriptingClassPtr elementClass, const void* records, int32_t count)
{
    auto field = [list](const char* name) -> void*
    {
        ScriptingFieldPtr found = list ? ClassGetFieldFromName(ObjectGetClass(list), name) : nullptr;
        return found ? reinterpret_cast<char*>(list) + FieldGetOffset(found) : nullptr;
    };
    auto* items = static_cast<ScriptingArrayPtr*>(field("_items"));
    auto* size = static_cast<int32_t*>(field("_size"));
    auto* version = static_cast<int32_t*>(field("_version"));
    if (!items || !size || !version)
        RaiseArgumentException("The results list cannot be null");
    Scripting::RaiseIfNull(elementClass);
    count = count < 0 ? 0 : count;
    if (*items == nullptr || ArrayLength(*items) < count)
        *items = ArrayNew(elementClass, 0, count);
    if (count > 0)
        std::memcpy((*items)->Data(), records, size_t(count) * size_t(elementClass->GetArrayElementSize()));
    *size = count;
    *version += 1;
}
} // namespace Scripting

// ---- Wrappers ------------------------------------------------------------------------------

int32_t GetInstanceIDFromScriptingWrapper(zrt::Object* wrapper)
{
    return zrt::EngineWrapper::GetInstanceID(AsWrapper(wrapper));
}

void SetInstanceIDOfScriptingWrapper(zrt::Object* wrapper, int32_t instanceId)
{
    AsWrapper(wrapper)->m_ZemraRuntimeReferenceData.instanceID = instanceId;
}

void SetCachedPtrOfScriptingWrapper(zrt::Object* wrapper, void* nativeObject)
{
    AsWrapper(wrapper)->m_ZemraRuntimeReferenceData.cachedPtr = nativeObject;
}

ScriptingClassPtr GetScriptingClassByName(const char* assembly, const char* nameSpace, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager)
        return zrt::ClassFromName(zrt::GetCorlibImage(), nameSpace, name);
    return manager->FindClass(assembly, nameSpace, name);
}

ScriptingClassPtr GetEngineScriptingClassInNamespace(const char* nameSpace, const char* name, bool optional)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager)
        return nullptr;
    return manager->GetEngineClassInNamespace(name, nameSpace, optional ? 1 : 0);
}

ScriptingClassPtr GetEngineScriptingClass(const char* name, bool optional)
{
    return GetEngineScriptingClassInNamespace("ZemraEngine", name, optional);
}

// ---- Raising ----------------------------------------------------------------------------------

void RaiseZemraException(const char* format, ...)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass =
        manager ? zrt::ClassFromName(manager->GetAssemblyImage(0), "ZemraEngine", "ZemraException") : nullptr;
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(klass, format, arguments);
}

void RaiseNullException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(zrt::NullReferenceException::StaticClass(), format, arguments);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(zrt::ArgumentException::StaticClass(), format, arguments);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(zrt::SecurityException::StaticClass(), format, arguments);
}

void RaiseNullExceptionObject(zrt::Object*)
{
    zrt::RaiseNullExceptionObject();
}

// ---- Stack traces -------------------------------------------------------------------------------

namespace
{
std::string InvokeStringMethod(ScriptingMethodPtr method, void** arguments, zrt::Object** exception)
{
    zrt::Object* result = zrt::Invoke(method, nullptr, arguments, exception);
    return *exception ? std::string() : zrt::String::ToUTF8(static_cast<zrt::String*>(result));
}
} // namespace

std::string PostprocessScriptingStackTrace(const std::string& trace)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager)
        return trace;
    const CoreScriptingClasses& core = manager->GetCoreClasses();
    ScriptingState* state = GetScriptingState();
    if (state != nullptr && !state->projectFolderSet.exchange(true) && core.setProjectFolder)
    {
        zrt::Object* exception = nullptr;
        void* arguments[] = {zrt::String::New(kScriptingProjectFolderText)};
        zrt::Invoke(core.setProjectFolder, nullptr, arguments, &exception);
        if (exception)
            LogScriptingException(exception, 0, "");
    }
    if (!core.postprocessStacktrace)
        return trace;
    zrt::Object* exception = nullptr;
    int32_t strip = 1;
    void* arguments[] = {zrt::String::New(trace), &strip};
    std::string stripped = InvokeStringMethod(core.postprocessStacktrace, arguments, &exception);
    if (exception)
    {
        PrintConsole("Failed to postprocess stacktrace\n");
        return trace;
    }
    return stripped;
}

void ScriptingStackTraceLogCallback(const std::string&, std::string& strippedStackTrace,
                                    std::string& fullStackTrace, int, std::string& file, int& line, int mode,
                                    int)
{
    if (!CurrentThread::IsMainThread() || !zrt::IsThreadAttached() || (mode & LogModeNoStackTrace))
        return;
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager)
        return;
    ScriptingClassPtr klass = manager->FindClass("ZemraEngine.dll", "ZemraEngine", "StackTraceUtility");
    if (!klass)
        return;
    ScriptingMethodPtr extract = klass->GetMethodFromName("ExtractStackTrace", 0, 0);
    if (!extract)
        return;
    zrt::Object* exception = nullptr;
    std::string trace = InvokeStringMethod(extract, nullptr, &exception);
    if (exception)
    {
        PrintConsole("Failed to extract the script stack trace of a log message\n");
        return;
    }
    if (trace.empty())
        return;
    if (!(mode & LogModeNoLocationInTrace))
        trace = FormatString("%s\n[%s line %d]", trace.c_str(), file.c_str(), line);
    fullStackTrace = trace;
    strippedStackTrace = PostprocessScriptingStackTrace(trace);
}

ScriptingExceptionInfo ExtractScriptingExceptionInfo(zrt::Object* exception)
{
    ScriptingExceptionInfo info;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingMethodPtr extract = manager ? manager->GetCoreClasses().extractStringFromException : nullptr;
    if (!extract)
        return info;
    zrt::String* message = nullptr;
    zrt::String* stackTrace = nullptr;
    void* arguments[] = {exception, &message, &stackTrace};
    zrt::Object* thrown = nullptr;
    zrt::Invoke(extract, nullptr, arguments, &thrown);
    if (thrown)
    {
        ErrorString(
            std::string("Couldn't extract exception string from exception (another exception of class '") +
            thrown->GetClass()->GetName() + "' was thrown while processing the stack trace)");
        return info;
    }
    info.message = zrt::String::ToUTF8(message);
    info.stackTrace = zrt::String::ToUTF8(stackTrace);
    info.strippedStackTrace = PostprocessScriptingStackTrace(info.stackTrace);
    info.file = kScriptingExceptionFileText;
    info.line = -1;
    return info;
}

// ---- Thread attachment ------------------------------------------------------------------------------

// The table is the bridge's running state, made before any thread can attach and ended after the
// areas whose threads attach (the audio mixer's) have stopped them.
const void* AttachCurrentThreadToScripting()
{
    ScriptingState* state = GetScriptingState();
    if (state == nullptr)
        return nullptr;
    Mutex::AutoLock lock(state->attachMutex);
    const pthread_t self = pthread_self();
    for (ScriptingAttachSlot& slot : state->attachSlots)
    {
        if (slot.count > 0 && pthread_equal(slot.thread, self))
        {
            ++slot.count;
            return &slot.thread;
        }
        if (slot.count == 0)
        {
            slot.thread = self;
            slot.runtimeThread = Scripting::ThreadAttach();
            slot.count = 1;
            return &slot.thread;
        }
    }
    return nullptr;
}

bool DetachCurrentThreadFromScripting()
{
    ScriptingState* state = GetScriptingState();
    if (state == nullptr)
        return false;
    Mutex::AutoLock lock(state->attachMutex);
    const pthread_t self = pthread_self();
    for (ScriptingAttachSlot& slot : state->attachSlots)
    {
        if (slot.count > 0 && pthread_equal(slot.thread, self))
        {
            if (--slot.count == 0)
            {
                Scripting::ThreadDetach(slot.runtimeThread);
                slot = ScriptingAttachSlot{};
            }
            return true;
        }
    }
    return false;
}

// ---- Array-or-list fields ------------------------------------------------------------------------------

ScriptingArrayOrListField::ScriptingArrayOrListField(ScriptingFieldPtr field, zrt::Object* owner,
                                                     bool isBoxed, bool storeList)
    : m_Field(field), m_Owner(owner), m_IsBoxed(isBoxed)
{
    zrt::Type* type = field->GetType();
    if (type->GetCode() == zrt::kTypeSZArray)
    {
        m_IsArray = true;
        m_ElementClass = type->GetElementClass();
        return;
    }
    ScriptingClassPtr listClass = type->GetClass();
    m_ItemsField = Scripting::GetListItemsField(listClass);
    if (!m_ItemsField)
    {
        m_Field = nullptr;
        return;
    }
    zrt::Object** slot = static_cast<zrt::Object**>(FieldAddress(field, owner, isBoxed));
    m_List = *slot;
    if (!m_List)
    {
        m_List = Scripting::ObjectNew(listClass);
        Scripting::ObjectInitLogException(m_List);
        if (storeList)
            *slot = m_List;
    }
    m_ElementClass = m_ItemsField->GetType()->GetElementClass();
}

void* ScriptingArrayOrListField::FieldAddress(ScriptingFieldPtr field, zrt::Object* owner, bool boxed) const
{
    // Offsets count the 16-byte header; a boxed owner is given as the address of its value.
    return reinterpret_cast<char*>(owner) + field->GetOffset() - (boxed ? 16 : 0);
}

zrt::ArrayBase* ScriptingArrayOrListField::Get(int32_t& length) const
{
    zrt::ArrayBase* array;
    if (m_IsArray)
    {
        array = *static_cast<zrt::ArrayBase**>(FieldAddress(m_Field, m_Owner, m_IsBoxed));
        length = array ? Scripting::ArrayLength(array) : -1;
        return array;
    }
    array = *static_cast<zrt::ArrayBase**>(FieldAddress(m_ItemsField, m_List, false));
    const int32_t size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(m_List) +
                                                     m_ItemsField->GetOffset() + sizeof(void*));
    length = array ? size : -1;
    return array;
}

void ScriptingArrayOrListField::Set(zrt::ArrayBase* array, int32_t count)
{
    if (m_IsArray)
    {
        *static_cast<zrt::ArrayBase**>(FieldAddress(m_Field, m_Owner, m_IsBoxed)) = array;
        return;
    }
    *static_cast<zrt::ArrayBase**>(FieldAddress(m_ItemsField, m_List, false)) = array;
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(m_List) + m_ItemsField->GetOffset() + sizeof(void*)) =
        count;
    *static_cast<zrt::Object**>(FieldAddress(m_Field, m_Owner, m_IsBoxed)) = m_List;
}
