#pragma once
// Script-field serialization: the persistent state of a script class is its serialized
// fields, moved between a managed instance and the four transfer passes (binary write,
// binary read, reference remapping, type trees).
//
// Per class and pass a command list is built once: the field rule keeps or drops each field,
// and every kept field contributes fixed-size commands (the operation of its kind and the
// field's description). Nested serializable classes and arrays of them are flattened into
// the same list: a nested command is followed inline by the commands of its class. The lists
// are cached with the class's MonoScriptCache, so transferring an instance is a flat loop of
// indirect calls.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>

class MonoScriptCache;
class TransferBase;
class WriteTransfer;
class ReadTransfer;
class RemapTransfer;
class TypeTreeTransfer;
struct CoreScriptingClasses;

// Transfer kind codes. The low byte is the pass; the high byte of the remap code is the
// references-only bit: remap lists hold only fields that can hold object references (and the
// serialization callbacks).
enum ScriptTransferKind : uint16_t
{
    kScriptTransferRead = 1,
    kScriptTransferWrite = 3,
    kScriptTransferTypeTree = 6,
    kScriptTransferRemap = 263,
};
constexpr uint16_t kScriptTransferReferencesOnly = 0x100;

// Meta flags every script field starts with, and the one a Boolean field adds.
constexpr int32_t kScriptFieldMetaFlags = 0x800;
constexpr int32_t kScriptBooleanMetaFlag = 0x100;
// Nesting depth at which class-type, array and list fields are no longer serialized.
constexpr int32_t kScriptSerializationDepthLimit = 8;

// One candidate field while a list is built.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr klass = nullptr; // the field type's class (for arrays the array class)
    ScriptingTypePtr type = nullptr;
    int32_t typeCode = 0;
    uint16_t fieldFlags = 0;
    const char* name = nullptr;
    uint16_t kind = 0;
    int32_t metaFlags = 0;
    int32_t depth = 0;
    const CoreScriptingClasses* core = nullptr;
};

struct ScriptTransferCommand;
struct ScriptTransferContext;
// {managed array, count}: count -1 means no array (a null field, or no instance).
struct ScriptArrayPair
{
    zrt::ArrayBase* array = nullptr;
    int32_t count = -1;
};
using ScriptTransferOperation = void (*)(const ScriptTransferCommand& command,
                                         ScriptTransferContext& context);
using ScriptArrayElementOperation = void (*)(const ScriptTransferCommand& command,
                                             ScriptTransferContext& context, ScriptArrayPair& pair);

// One command: a fixed-size record, so that a list is one contiguous array.
struct ScriptTransferCommand
{
    ScriptTransferOperation operation = nullptr;
    ScriptingFieldPtr field = nullptr;
    const char* name = nullptr;
    const char* typeName = nullptr; // the name of the field type's class
    ScriptingClassPtr klass = nullptr;
    int32_t typeCode = 0;
    int32_t offset = 0; // counts the 16-byte object header
    int32_t metaFlags = 0;
    // The value kind of the field or element (ScriptFieldOperations.cpp), for the operations
    // shared by several kinds.
    int32_t valueKind = 0;
    // Array fields.
    ScriptingClassPtr elementClass = nullptr;
    int32_t elementTypeCode = 0;
    ScriptArrayElementOperation elementOperation = nullptr;
    // Nested commands: how many commands follow inline for the nested class.
    int32_t nestedCount = 0;
    // Callback commands.
    ScriptingMethodPtr callback = nullptr;
    bool beforeFields = false;
    bool afterFields = false;
};

struct ScriptTransferCommandList
{
    DynamicArray<ScriptTransferCommand> commands{kMemDynamicArray};
    // Set once the depth message was logged while this list and its nested lists were built.
    bool depthMessageReported = false;
};

// What an operation receives while a list runs.
struct ScriptTransferContext
{
    // True when `instance` is a managed object, false for raw value-type data.
    bool isObject = true;
    void* instance = nullptr;
    ScriptingClassPtr klass = nullptr;
    // The shared cursor of the list being run: a nested command advances it past its
    // inline commands.
    const ScriptTransferCommand* cursor = nullptr;
    const ScriptTransferCommand* end = nullptr;
    TransferBase* transfer = nullptr;
};

// What a builder walks.
struct ScriptCommandBuildContext
{
    ScriptingClassPtr klass = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    const CoreScriptingClasses* core = nullptr;
    int32_t depth = 0;
    uint16_t kind = 0;
};

// The entry points of MonoBehaviour's transfer routines (a null cache builds a list for the
// one transfer).
void TransferScriptFieldsWrite(WriteTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                               MonoScriptCache* cache);
void TransferScriptFieldsRead(ReadTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                              MonoScriptCache* cache);
void TransferScriptFieldsRemap(RemapTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                               MonoScriptCache* cache);
void TransferScriptFieldsTypeTree(TypeTreeTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                                  MonoScriptCache* cache);

// The cached list of a kind, building the class's cache first when needed (all four kinds,
// the depth message at most once); null without a cache or for an unknown kind.
const ScriptTransferCommandList* GetCachedScriptTransferCommands(MonoScriptCache* cache, uint16_t kind,
                                                                 bool& depthMessageReported);

// Appends the commands of one class (its bases first; callbacks only when not a base).
void BuildScriptTransferCommands(const ScriptCommandBuildContext& context, ScriptTransferCommandList& list,
                                 bool isBaseClass);
void BuildScriptTransferCommandsRead(const ScriptCommandBuildContext& context,
                                     ScriptTransferCommandList& list, bool isBaseClass);
void BuildScriptTransferCommandsWrite(const ScriptCommandBuildContext& context,
                                      ScriptTransferCommandList& list, bool isBaseClass);
void BuildScriptTransferCommandsRemap(const ScriptCommandBuildContext& context,
                                      ScriptTransferCommandList& list, bool isBaseClass);
void BuildScriptTransferCommandsTypeTree(const ScriptCommandBuildContext& context,
                                         ScriptTransferCommandList& list, bool isBaseClass);

// The field rule for one field of the walked class: true when it is serialized.
[[nodiscard]] bool WalkSerializableFields(ScriptTransferCommandList& list, ScriptingClassPtr walkedClass,
                                          int32_t depth, ScriptFieldInfo& info,
                                          const CoreScriptingClasses& core);
// A class or struct that may be nested inline.
[[nodiscard]] bool IsSerializableScriptClass(ScriptingClassPtr klass);
// A one-dimensional array class, or the core library's List`1.
[[nodiscard]] bool IsScriptArrayOrList(ScriptingClassPtr klass);

// Runs [begin, end) against the context's instance.
void RunScriptTransferCommands(const ScriptTransferCommand* begin, const ScriptTransferCommand* end,
                               ScriptTransferContext& context);

// The cache block a MonoScriptCache owns once built; released with the MonoScriptCache.
struct ScriptTransferCommandCache;
void DestroyScriptTransferCommandCache(ScriptTransferCommandCache* cache);
