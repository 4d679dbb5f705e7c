#pragma once
// The engine's only door to the script runtime: thin Scripting:: operations over the
// runtime's records (objects, classes, methods, fields, types, strings, arrays, GC
// handles, threads), the accessors of an engine object's wrapper, exception raising,
// the log's stack-trace callback and thread attachment. Engine code above this area
// includes this header, never the runtime's internals.

#include "base/Utilities/Expected.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>
#include <string>
#include <vector>

using ScriptingClassPtr = zrt::Class*;
using ScriptingMethodPtr = zrt::Method*;
using ScriptingFieldPtr = zrt::Field*;
using ScriptingTypePtr = zrt::Type*;
using ScriptingImagePtr = zrt::Image*;
using ScriptingStringPtr = zrt::String*;
using ScriptingArrayPtr = zrt::ArrayBase*;
using ScriptingThreadPtr = zrt::ThreadRecord*;
// A managed reference; the engine's object handle and the runtime's reference are one thing.
using ScriptingObject = zrt::Object;

// The empty method: no method.
constexpr ScriptingMethodPtr kScriptingMethodNone = nullptr;

namespace Scripting
{
// ---- Start-up -----------------------------------------------------------------------
// On the main thread, at the scripting start-up level: registers the engine's internal calls
// and the modules' initialisations (RegisterEngineInternalCallsAndModules), then starts
// the runtime (the collector itself starts once per process and stays). No script code may
// run before. A failure outside a run, or when called again before CleanupRootDomain.
Status CreateRootDomain(int argc, const char* const* argv);
// The scripting level's shutdown: the root domain may be created again (a second start of
// the player in the same process). Class records and internal calls stay registered.
void CleanupRootDomain();
// The arguments CreateRootDomain was given.
std::vector<std::string> GetRootDomainArguments();
zrt::Image* GetCorlibImage();

// ---- Objects ------------------------------------------------------------------------
inline zrt::Object* ObjectNew(ScriptingClassPtr klass)
{
    return klass->New();
}
[[nodiscard]] inline bool ObjectInitWithException(zrt::Object* object, zrt::Object** exception)
{
    return zrt::ObjectInit(object, exception);
}
// A thrown exception is logged with LogScriptingException; null objects are skipped.
void ObjectInitLogException(zrt::Object* object);
// A new box of the value type `klass` holding a copy of the value at `data`; the value inside a
// box (ClassGetInstanceSize - 16 bytes).
inline zrt::Object* ValueBox(ScriptingClassPtr klass, const void* data)
{
    return klass->Box(data);
}
inline void* BoxedValue(zrt::Object* box)
{
    return static_cast<zrt::Boxed*>(box)->Value();
}
inline ScriptingClassPtr ObjectGetClass(zrt::Object* object)
{
    return object->GetClass();
}
inline ScriptingMethodPtr ObjectGetVirtualMethod(zrt::Object* object, ScriptingMethodPtr method)
{
    return zrt::ObjectGetVirtualMethod(object, method);
}
// Walks up from the class ID until the scripting manager knows a class for it; null when
// no ancestor has one (or there is no scripting manager).
zrt::Object* InstantiateForClassID(int32_t classId);

// ---- Classes ------------------------------------------------------------------------
inline ScriptingClassPtr ClassFromName(zrt::Image* image, const char* nameSpace, const char* name)
{
    return zrt::ClassFromName(image, nameSpace, name);
}
inline const char* ClassGetName(ScriptingClassPtr klass)
{
    return klass->GetName();
}
inline const char* ClassGetNamespace(ScriptingClassPtr klass)
{
    return klass->GetNamespace();
}
inline ScriptingClassPtr ClassGetParent(ScriptingClassPtr klass)
{
    return klass->GetParent();
}
inline zrt::Image* ClassGetImage(ScriptingClassPtr klass)
{
    return klass->GetImage();
}
inline ScriptingTypePtr ClassGetType(ScriptingClassPtr klass)
{
    return klass->GetType();
}
inline zrt::Object* ClassGetTypeObject(ScriptingClassPtr klass)
{
    return klass ? klass->GetTypeObject() : nullptr;
}
inline ScriptingClassPtr ClassFromType(ScriptingTypePtr type)
{
    return type->GetClass();
}
inline ScriptingClassPtr ClassFromSystemType(zrt::Object* systemType)
{
    return systemType ? zrt::Class::FromTypeObject(systemType) : nullptr;
}
[[nodiscard]] inline bool ClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass->IsSubclassOf(base);
}
[[nodiscard]] inline bool ClassIsEnum(ScriptingClassPtr klass)
{
    return klass->IsEnum();
}
[[nodiscard]] inline bool ClassIsValueType(ScriptingClassPtr klass)
{
    return klass->IsValueType();
}
[[nodiscard]] inline bool ClassIsAbstract(ScriptingClassPtr klass)
{
    return klass->IsAbstract();
}
[[nodiscard]] inline bool ClassIsInterface(ScriptingClassPtr klass)
{
    return klass->IsInterface();
}
[[nodiscard]] inline bool ClassIsGenericInstance(ScriptingClassPtr klass)
{
    return klass->IsGenericInstance();
}
inline int32_t ClassGetFlags(ScriptingClassPtr klass)
{
    return int32_t(klass->GetFlags());
}
inline int32_t ClassGetInstanceSize(ScriptingClassPtr klass)
{
    return klass->GetInstanceSize();
}
inline int32_t ClassGetArrayElementSize(ScriptingClassPtr klass)
{
    return klass->GetArrayElementSize();
}
inline ScriptingTypePtr ClassEnumBaseType(ScriptingClassPtr klass)
{
    return klass->GetEnumBaseType();
}
[[nodiscard]] inline bool ClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return klass->HasAttribute(attribute);
}
inline ScriptingFieldPtr ClassGetFieldFromName(ScriptingClassPtr klass, const char* name)
{
    return klass->GetFieldFromName(name);
}
// Appends every field of this class only (instance and static, declaration order).
void ClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out);
// Appends (method, 0) for every method of this class only, declaration order.
void ClassGetMethods(ScriptingClassPtr klass, std::vector<std::pair<ScriptingMethodPtr, int32_t>>& out);
// paramCount -1: any; flags: zrt::MethodSearchFlags (1 instance only, 2 static only,
// 4 no parameters, 8 no parents).
inline ScriptingMethodPtr ClassGetMethodFromName(ScriptingClassPtr klass, const char* name,
                                                 int32_t paramCount, int32_t flags = 0)
{
    return klass->GetMethodFromName(name, paramCount, flags);
}
inline ScriptingMethodPtr ClassGetMethodFromNameAndParamCount(ScriptingClassPtr klass, const char* name,
                                                              int32_t paramCount)
{
    return klass->GetMethodFromName(name, paramCount, 0);
}
// The first method of that name (any parameter count) in the class, then, unless flag 8 is
// set, in each parent; null for a null class.
ScriptingMethodPtr ClassFindMethod(ScriptingClassPtr klass, const char* name, int32_t flags);
// The class by name (scripting manager), then the first method of that name with any
// parameter count; none when the class is missing.
ScriptingMethodPtr GetMethodByNames(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName);
ScriptingMethodPtr FindMethodByName(const char* assembly, const char* nameSpace, const char* className,
                                    const char* methodName, int32_t flags);

// ---- Methods and invocation ---------------------------------------------------------------
inline const char* MethodGetName(ScriptingMethodPtr method)
{
    return method->GetName();
}
inline ScriptingClassPtr MethodGetClass(ScriptingMethodPtr method)
{
    return method->GetClass();
}
inline ScriptingTypePtr MethodGetReturnType(ScriptingMethodPtr method)
{
    return method->GetReturnType();
}
inline int32_t MethodGetParamCount(ScriptingMethodPtr method)
{
    return method->GetParamCount();
}
inline ScriptingTypePtr MethodGetParamType(ScriptingMethodPtr method, int32_t index)
{
    return method->GetParamType(index);
}
[[nodiscard]] inline bool MethodIsInstance(ScriptingMethodPtr method)
{
    return method->IsInstance();
}
[[nodiscard]] inline bool MethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return method->HasAttribute(attribute);
}
inline zrt::Object* InvokeMethod(ScriptingMethodPtr method, zrt::Object* object, void** arguments,
                                 zrt::Object** exception)
{
    return zrt::Invoke(method, object, arguments, exception);
}
// InvokeMethod expanded at the call (zrt::InvokeInline): the per-frame calls of behaviours.
inline zrt::Object* InvokeMethodInline(ScriptingMethodPtr method, zrt::Object* object, void** arguments,
                                       zrt::Object** exception)
{
    return zrt::InvokeInline(method, object, arguments, exception);
}
// The method's result read as a bool, unboxed where the method answers bool (zrt::InvokeBool).
[[nodiscard]] inline bool InvokeMethodBool(ScriptingMethodPtr method, zrt::Object* object, void** arguments,
                                           zrt::Object** exception)
{
    return zrt::InvokeBool(method, object, arguments, exception);
}
inline zrt::Object* InvokeMethodConvertArgs(ScriptingMethodPtr method, zrt::Object* object,
                                            zrt::Object** arguments, int32_t count, zrt::Object** exception,
                                            bool convert)
{
    return zrt::InvokeConvertArgs(method, object, arguments, count, exception, convert);
}

// ---- Fields and types ---------------------------------------------------------------------
inline const char* FieldGetName(ScriptingFieldPtr field)
{
    return field->GetName();
}
inline ScriptingTypePtr FieldGetType(ScriptingFieldPtr field)
{
    return field->GetType();
}
inline ScriptingClassPtr FieldGetParent(ScriptingFieldPtr field)
{
    return field->GetParent();
}
inline int32_t FieldGetOffset(ScriptingFieldPtr field)
{
    return field->GetOffset();
}
inline uint16_t FieldGetFlags(ScriptingFieldPtr field)
{
    return field->GetFlags();
}
[[nodiscard]] inline bool FieldIsPublic(uint16_t flags)
{
    return zrt::Field::IsPublic(flags);
}
[[nodiscard]] inline bool FieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attribute)
{
    return field->HasAttribute(attribute);
}
inline int32_t TypeGetType(ScriptingTypePtr type)
{
    return int32_t(type->GetCode());
}
inline ScriptingClassPtr TypeGetElementClass(ScriptingTypePtr type)
{
    return type->GetElementClass();
}
// The printable type name (a copy the caller owns).
inline std::string TypeGetName(ScriptingTypePtr type)
{
    return type->GetName();
}
// A class named "List`1" of the core library.
[[nodiscard]] bool IsGenericList(ScriptingClassPtr klass);
// The second field (the `_items` array) of a generic list class; null otherwise.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass);
// "Unsupported enum type '%s' used for field '%s' in class '%s'".
std::string FormatUnsupportedEnumError(ScriptingFieldPtr field);

// ---- Strings ------------------------------------------------------------------------------
inline ScriptingStringPtr StringNew(const char* utf8)
{
    return zrt::String::New(utf8);
}
inline ScriptingStringPtr StringNewLen(const char* utf8, int32_t byteCount)
{
    return zrt::String::NewLen(utf8, byteCount);
}
// A null string gives the empty text.
std::string StringToUTF8(const zrt::String* string);

// ---- Arrays -------------------------------------------------------------------------------
inline ScriptingClassPtr ArrayClassGet(ScriptingClassPtr elementClass, int32_t rank)
{
    return elementClass->GetArrayClass(rank);
}
// The element size is not used: the runtime knows it from the element class.
inline ScriptingArrayPtr ArrayNew(ScriptingClassPtr elementClass, int32_t /*elementSize*/, int32_t length)
{
    return zrt::ArrayBase::New(elementClass, length);
}
// 0 for a null array; the low 32 bits of the stored length, signed.
inline int32_t ArrayLength(const zrt::ArrayBase* array)
{
    return array ? int32_t(array->Length()) : 0;
}
inline int32_t ArrayClassElementSize(ScriptingClassPtr arrayClass)
{
    return arrayClass->GetElementClass()->GetArrayElementSize();
}
// No bounds or null check: callers check the index against ArrayLength first.
inline void* ArrayElementAddress(zrt::ArrayBase* array, int32_t index, int32_t elementSize)
{
    return reinterpret_cast<char*>(array) + zrt::ArrayBase::kDataOffset + ptrdiff_t(index) * elementSize;
}
inline void* ArrayGetElementAddress8(zrt::ArrayBase* array, int32_t index)
{
    return ArrayElementAddress(array, index, 8);
}
inline zrt::Object* ArrayGetObject(zrt::ArrayBase* array, int32_t index)
{
    return *static_cast<zrt::Object**>(ArrayGetElementAddress8(array, index));
}
// No write barrier: the collector never moves objects.
inline void ArraySetObject(zrt::ArrayBase* array, int32_t index, zrt::Object* value)
{
    *static_cast<zrt::Object**>(ArrayGetElementAddress8(array, index)) = value;
}
inline void ArraySetString(zrt::ArrayBase* array, int32_t index, zrt::String* value)
{
    ArraySetObject(array, index, value);
}
// A new string[] holding a new string for each text, in order.
ScriptingArrayPtr StringArrayNew(const std::vector<std::string>& texts);
// A new array of `count` value records of the element class, copied from `records`.
ScriptingArrayPtr ValueArrayNew(ScriptingClassPtr elementClass, const void* records, int32_t count);
// Fills a generic list of value records (its `_items`, `_size` and `_version`) with copies
// of `count` records: the backing array is kept when it holds `count` elements, else a new
// one of exactly `count` replaces it; the count becomes `count`, the change counter grows by
// one. A null list (or an object without the list's fields) raises ArgumentException "The
// results list cannot be null".
void FillValueList(zrt::Object* list, ScriptingClassPtr elementClass, const void* records, int32_t count);

// ---- GC handles and collection -------------------------------------------------------------
// Every handle is pinned: the collector never moves objects. Prefer zrt::Handle<T>.
inline zrt::GCHandle GCHandleNew(zrt::Object* object)
{
    return zrt::GCHandleNew(object);
}
inline zrt::Object* GCHandleGetTarget(zrt::GCHandle handle)
{
    return zrt::GCHandleGetTarget(handle);
}
inline void GCHandleFree(zrt::GCHandle handle)
{
    zrt::GCHandleFree(handle);
}
inline void GCCollect()
{
    zrt::Collect();
}
// The finalizers of objects past collections found unreachable; the number run.
inline int32_t RunFinalizers()
{
    return zrt::RunFinalizers();
}
using zrt::LivenessBegin;
using zrt::LivenessEnd;
using zrt::LivenessFromRoot;
using zrt::LivenessFromStatics;

// ---- Threads -------------------------------------------------------------------------------
inline ScriptingThreadPtr ThreadAttach()
{
    return zrt::ThreadAttach();
}
inline void ThreadDetach(ScriptingThreadPtr thread)
{
    zrt::ThreadDetach(thread);
}

// ---- Exceptions -----------------------------------------------------------------------------
[[noreturn]] inline void RaiseIfNullThrow()
{
    zrt::RaiseNullReferenceException("(null)");
}
// NullReferenceException "(null)" when the reference is null.
inline void RaiseIfNull(const void* reference)
{
    if (!reference)
        RaiseIfNullThrow();
}
} // namespace Scripting

// ---- Wrappers of engine objects ------------------------------------------------------------
// The wrapper's {instanceID, cachedPtr} at bytes 16 and 24 (zrt::EngineWrapper).
int32_t GetInstanceIDFromScriptingWrapper(zrt::Object* wrapper); // 0 for null
void SetInstanceIDOfScriptingWrapper(zrt::Object* wrapper, int32_t instanceId);
// Null for null. Inline: every script call of the update passes asks it.
inline void* GetCachedPtrFromScriptingWrapper(zrt::Object* wrapper)
{
    return zrt::EngineWrapper::GetCachedPtr(static_cast<zrt::EngineWrapper*>(wrapper));
}
void SetCachedPtrOfScriptingWrapper(zrt::Object* wrapper, void* nativeObject);

ScriptingClassPtr GetScriptingClassByName(const char* assembly, const char* nameSpace, const char* name);
// Look-ups in the engine's script assembly; `optional` silences the error of a miss.
ScriptingClassPtr GetEngineScriptingClass(const char* name, bool optional = false);
ScriptingClassPtr GetEngineScriptingClassInNamespace(const char* nameSpace, const char* name,
                                                     bool optional = false);

// ---- Exceptions raised into script code ---------------------------------------------------------
// Messages are formatted into 5,120 bytes (longer text is cut to 5,119 bytes).
[[noreturn]] void RaiseZemraException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// NullReferenceException with an empty message (a dead or missing `this`).
[[noreturn]] void RaiseNullExceptionObject(zrt::Object* wrapper);

// ---- Stack traces for the log -----------------------------------------------------------------
// The log preprocessor the scripting manager installs (SetLogMessageCallback).
void ScriptingStackTraceLogCallback(const std::string& message, std::string& strippedStackTrace,
                                    std::string& fullStackTrace, int errorCode, std::string& file, int& line,
                                    int mode, int instanceId);
std::string PostprocessScriptingStackTrace(const std::string& trace);

struct ScriptingExceptionInfo
{
    std::string message;
    std::string strippedStackTrace;
    std::string stackTrace;
    int errorCode = 0;
    std::string file;
    int line = 0;
};
ScriptingExceptionInfo ExtractScriptingExceptionInfo(zrt::Object* exception);
// The text standing in the file field of an exception record.
constexpr const char* kScriptingExceptionFileText = "<file not available on this runtime>";
// The folder handed to StackTraceUtility.SetProjectFolder, once per root domain.
constexpr const char* kScriptingProjectFolderText = "";

// ---- Thread attachment ----------------------------------------------------------------------------
// At most 4 threads at a time besides nesting: the slot's thread identity, or null when all 4
// slots hold other threads (the thread is then not attached).
const void* AttachCurrentThreadToScripting();
// True when the calling thread had a slot; the runtime thread is detached at the last detach.
[[nodiscard]] bool DetachCurrentThreadFromScripting();
constexpr int kScriptingAttachSlots = 4;

// ---- Array-or-list fields ---------------------------------------------------------------------------
// A script field holding a one-dimensional array or a List`1, read and written as an array.
class ScriptingArrayOrListField
{
public:
    // `isBoxed`: the owner is the address of a value type's data (field offsets, which count
    // the 16-byte header, are taken 16 bytes lower).
    // `storeList`: a list made for a null field is stored back into the field.
    ScriptingArrayOrListField(ScriptingFieldPtr field, zrt::Object* owner, bool isBoxed, bool storeList);

    [[nodiscard]] bool IsValid() const { return m_Field != nullptr; }
    ScriptingClassPtr GetElementClass() const { return m_ElementClass; }
    // The array and its length (the list's `_size` for a list); a null array gives -1.
    zrt::ArrayBase* Get(int32_t& length) const;
    // Stores the array; for a list also `_size` = count and the list into the owner's field.
    void Set(zrt::ArrayBase* array, int32_t count);

private:
    void* FieldAddress(ScriptingFieldPtr field, zrt::Object* owner, bool boxed) const;

    ScriptingFieldPtr m_Field = nullptr;
    zrt::Object* m_Owner = nullptr;
    bool m_IsBoxed = false;
    bool m_IsArray = false;
    ScriptingFieldPtr m_ItemsField = nullptr;
    zrt::Object* m_List = nullptr;
    ScriptingClassPtr m_ElementClass = nullptr;
};
