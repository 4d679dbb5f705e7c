#include "Runtime/Mono/ScriptTransferCommands.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldOperations.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cstring>
#include <new>

namespace
{
// Element-type codes that are never serialized as single fields or plain arrays: Char, I2,
// U2, U4, I8 and U8 (bit n stands for code n).
constexpr uint32_t kUnserializedPrimitiveMask = 0xEC8;

bool IsUnserializedPrimitive(int32_t code)
{
    return code >= 0 && code < 32 && ((kUnserializedPrimitiveMask >> code) & 1u) != 0;
}

int32_t TransferTypeCodeOfClass(ScriptingClassPtr klass)
{
    return Scripting::TypeGetType(Scripting::ClassGetType(klass));
}

void ReportDepthLimit(ScriptTransferCommandList& list, ScriptingClassPtr walkedClass)
{
    if (list.depthMessageReported)
        return;
    list.depthMessageReported = true;
    const char* nameSpace = Scripting::ClassGetNamespace(walkedClass);
    const std::string name = nameSpace[0] != '\0'
                                 ? FormatString("%s::%s", nameSpace, Scripting::ClassGetName(walkedClass))
                                 : std::string(Scripting::ClassGetName(walkedClass));
    int32_t context = 0;
    if (CurrentThread::IsMainThread())
    {
        if (MonoManager* manager = GetMonoManagerPtr())
        {
            if (MonoScript* script = manager->FindScriptByClass(walkedClass))
                context = script->GetInstanceID();
        }
    }
    ErrorStringObject(FormatString("Serialization depth limit exceeded at '%s'. There may be an object "
                                   "composition cycle in one or more of your serialized classes.",
                                   name.c_str()),
                      context);
}

void Append(ScriptTransferCommandList& list, const ScriptTransferCommand& command)
{
    list.commands.push_back(command);
}

// The description every command of a field starts from.
ScriptTransferCommand FillScriptFieldCommandData(const ScriptFieldInfo& info)
{
    ScriptTransferCommand command;
    command.field = info.field;
    command.name = info.name;
    command.klass = info.klass;
    command.typeName = info.klass ? Scripting::ClassGetName(info.klass) : "";
    command.typeCode = info.typeCode;
    command.offset = info.field ? Scripting::FieldGetOffset(info.field) : 0;
    command.metaFlags = info.metaFlags;
    return command;
}

// The nested list of a class (its bases, fields and callbacks) at the given depth.
void BuildNestedList(const ScriptFieldInfo& info, ScriptingClassPtr klass, int32_t depth,
                     ScriptTransferCommandList& nested)
{
    ScriptCommandBuildContext context;
    context.klass = klass;
    context.scriptClass = klass;
    context.core = info.core;
    context.depth = depth;
    context.kind = info.kind;
    BuildScriptTransferCommands(context, nested, false);
}

void AppendInline(ScriptTransferCommandList& list, ScriptTransferCommand& command,
                  const ScriptTransferCommandList& nested)
{
    command.nestedCount = int32_t(nested.commands.size());
    Append(list, command);
    for (const ScriptTransferCommand& inner : nested.commands)
        Append(list, inner);
}

void AddNestedScriptClassCommand(const ScriptFieldInfo& info, ScriptTransferCommandList& list)
{
    if (!IsSerializableScriptClass(info.klass))
        return;
    ScriptTransferCommandList nested;
    nested.depthMessageReported = list.depthMessageReported;
    BuildNestedList(info, info.klass, info.depth + 1, nested);
    list.depthMessageReported = list.depthMessageReported || nested.depthMessageReported;
    if ((info.kind & kScriptTransferReferencesOnly) != 0 && nested.commands.size() == 0)
        return;
    ScriptTransferCommand command = FillScriptFieldCommandData(info);
    command.operation = GetNestedScriptClassOperation(info.kind);
    AppendInline(list, command, nested);
}

// The element class of an array class, or of a list class's items array.
ScriptingClassPtr ArrayOrListElementClass(ScriptingClassPtr klass)
{
    if (klass->IsArray())
        return klass->GetElementClass();
    ScriptingFieldPtr items = Scripting::GetListItemsField(klass);
    return items ? Scripting::TypeGetElementClass(Scripting::FieldGetType(items)) : nullptr;
}

void AddScriptArrayFieldCommand(const ScriptFieldInfo& info, ScriptTransferCommandList& list)
{
    ScriptingClassPtr elementClass = ArrayOrListElementClass(info.klass);
    if (elementClass == nullptr)
        return;
    ScriptFieldInfo element = info;
    element.klass = elementClass;
    element.type = Scripting::ClassGetType(element.klass);
    element.typeCode = TransferTypeCodeOfClass(element.klass);
    element.depth = info.depth + 1;

    ScriptTransferCommand command = FillScriptFieldCommandData(info);
    command.elementClass = element.klass;
    command.elementTypeCode = element.typeCode;
    command.operation = GetScriptArrayFieldOperation(info.kind);
    bool holdsReferences = false;
    if (ScriptArrayElementOperation operation =
            SelectScriptArrayElementOperation(info.kind, element, command, holdsReferences))
    {
        if ((info.kind & kScriptTransferReferencesOnly) != 0 && !holdsReferences)
            return;
        command.elementOperation = operation;
        Append(list, command);
        return;
    }
    if (element.typeCode != zrt::kTypeValueType && element.typeCode != zrt::kTypeClass)
        return;
    if (!IsSerializableScriptClass(element.klass))
        return;
    // The element class's list reports its own depth overrun: an overrun below an array is
    // reported by every list that reaches it.
    ScriptTransferCommandList nested;
    BuildNestedList(element, element.klass, element.depth, nested);
    if ((info.kind & kScriptTransferReferencesOnly) != 0 && nested.commands.size() == 0)
        return;
    command.elementOperation = GetNestedScriptClassArrayOperation(info.kind);
    command.typeName = Scripting::ClassGetName(element.klass);
    AppendInline(list, command, nested);
}

void AddScriptFieldCommand(const ScriptFieldInfo& info, ScriptTransferCommandList& list)
{
    if (info.klass && IsScriptArrayOrList(info.klass))
    {
        AddScriptArrayFieldCommand(info, list);
        return;
    }
    ScriptTransferCommand command = FillScriptFieldCommandData(info);
    bool holdsReferences = false;
    if (ScriptTransferOperation operation =
            SelectScriptFieldOperation(info.kind, info, command, holdsReferences))
    {
        if ((info.kind & kScriptTransferReferencesOnly) != 0 && !holdsReferences)
            return;
        command.operation = operation;
        Append(list, command);
        return;
    }
    if (info.typeCode == zrt::kTypeValueType || info.typeCode == zrt::kTypeClass)
        AddNestedScriptClassCommand(info, list);
}

void AddCallbackCommand(const ScriptCommandBuildContext& context, ScriptTransferCommandList& list,
                        const char* methodName, bool before)
{
    ScriptingClassPtr receiver = context.core->iSerializationCallbackReceiver;
    if (!receiver || !Scripting::ClassIsSubclassOf(context.klass, receiver))
        return;
    ScriptingMethodPtr method =
        Scripting::ClassGetMethodFromName(context.klass, methodName, 0, zrt::kSearchInstanceOnly);
    if (!method || method->IsAbstract())
        return;
    ScriptTransferCommand command;
    command.operation = GetScriptCallbackOperation(context.kind);
    command.callback = method;
    command.beforeFields = before;
    command.afterFields = !before;
    command.name = methodName;
    command.typeName = "";
    Append(list, command);
}

// Parents whose fields are never walked.
bool StopsBaseWalk(ScriptingClassPtr parent, const CoreScriptingClasses& core)
{
    return parent == nullptr || parent == core.monoBehaviour || parent == core.scriptableObject ||
           parent == core.systemObject || parent == zrt::GetCoreClasses().object ||
           parent == zrt::GetCoreClasses().valueType || parent == zrt::GetCoreClasses().enumClass;
}
} // namespace

// ---- The field rule ----------------------------------------------------------------------------

bool IsScriptArrayOrList(ScriptingClassPtr klass)
{
    return klass != nullptr && (klass->IsArray() || Scripting::IsGenericList(klass));
}

bool IsSerializableScriptClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const int32_t flags = Scripting::ClassGetFlags(klass);
    if ((flags & zrt::kTypeSerializable) == 0 || (flags & zrt::kTypeAbstract) != 0 ||
        Scripting::ClassIsInterface(klass))
        return false;
    zrt::Image* image = Scripting::ClassGetImage(klass);
    if (image == nullptr || image == zrt::GetCorlibImage())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndex(image) != -1;
}

bool WalkSerializableFields(ScriptTransferCommandList& list, ScriptingClassPtr walkedClass, int32_t depth,
                            ScriptFieldInfo& info, const CoreScriptingClasses& core)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.fieldFlags & (zrt::kFieldStatic | zrt::kFieldInitOnly | zrt::kFieldNotSerialized)) != 0)
        return false;
    if (IsUnserializedPrimitive(info.typeCode))
        return false;
    if (info.typeCode == zrt::kTypeSZArray && info.klass && info.klass->GetElementClass() &&
        IsUnserializedPrimitive(TransferTypeCodeOfClass(info.klass->GetElementClass())))
        return false;
    if (info.typeCode == zrt::kTypeClass && info.klass)
    {
        if (core.multicastDelegate && Scripting::ClassIsSubclassOf(info.klass, core.multicastDelegate))
            return false;
        // A field of its own plain class would nest without end; an engine-object one is a reference.
        if (info.klass == Scripting::FieldGetParent(info.field) &&
            !(core.engineObject && Scripting::ClassIsSubclassOf(info.klass, core.engineObject)))
            return false;
    }
    if (depth >= kScriptSerializationDepthLimit &&
        (info.typeCode == zrt::kTypeClass || IsScriptArrayOrList(info.klass)))
    {
        ReportDepthLimit(list, walkedClass);
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if (Scripting::FieldIsPublic(info.fieldFlags))
        return true;
    return (core.serializePrivateVariables &&
            Scripting::ClassHasAttribute(walkedClass, core.serializePrivateVariables)) ||
           (core.serializeField && Scripting::FieldHasAttribute(info.field, core.serializeField));
}

// ---- Building ----------------------------------------------------------------------------------

void BuildScriptTransferCommands(const ScriptCommandBuildContext& context, ScriptTransferCommandList& list,
                                 bool isBaseClass)
{
    const CoreScriptingClasses& core = *context.core;
    if (!isBaseClass)
        AddCallbackCommand(context, list, "OnBeforeSerialize", true);
    ScriptingClassPtr parent = Scripting::ClassGetParent(context.klass);
    if (!StopsBaseWalk(parent, core))
    {
        ScriptCommandBuildContext base = context;
        base.klass = parent;
        BuildScriptTransferCommands(base, list, true);
    }
    std::vector<ScriptingFieldPtr> fields;
    Scripting::ClassGetFields(context.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldInfo info;
        info.field = field;
        info.type = Scripting::FieldGetType(field);
        info.klass = Scripting::ClassFromType(info.type);
        info.typeCode = Scripting::TypeGetType(info.type);
        info.fieldFlags = Scripting::FieldGetFlags(field);
        info.name = Scripting::FieldGetName(field);
        info.kind = context.kind;
        info.depth = context.depth;
        info.core = context.core;
        if (WalkSerializableFields(list, context.klass, context.depth, info, core))
            AddScriptFieldCommand(info, list);
    }
    if (!isBaseClass)
        AddCallbackCommand(context, list, "OnAfterDeserialize", false);
}

void BuildScriptTransferCommandsRead(const ScriptCommandBuildContext& context,
                                     ScriptTransferCommandList& list, bool isBaseClass)
{
    BuildScriptTransferCommands(context, list, isBaseClass);
}
void BuildScriptTransferCommandsWrite(const ScriptCommandBuildContext& context,
                                      ScriptTransferCommandList& list, bool isBaseClass)
{
    BuildScriptTransferCommands(context, list, isBaseClass);
}
void BuildScriptTransferCommandsRemap(const ScriptCommandBuildContext& context,
                                      ScriptTransferCommandList& list, bool isBaseClass)
{
    BuildScriptTransferCommands(context, list, isBaseClass);
}
void BuildScriptTransferCommandsTypeTree(const ScriptCommandBuildContext& context,
                                         ScriptTransferCommandList& list, bool isBaseClass)
{
    BuildScriptTransferCommands(context, list, isBaseClass);
}

// ---- The cache ---------------------------------------------------------------------------------

struct ScriptTransferCommandCache
{
    static constexpr int32_t kCapacity = 7;
    struct Entry
    {
        uint16_t kind = 0;
        ScriptTransferCommandList list;
    };
    int32_t count = 0;
    Entry entries[kCapacity];
};

namespace
{
constexpr uint16_t kCachedKinds[] = {kScriptTransferRead, kScriptTransferWrite, kScriptTransferTypeTree,
                                     kScriptTransferRemap};

ScriptTransferCommandCache* BuildCommandCache(ScriptingClassPtr klass, bool& depthMessageReported)
{
    void* memory = MemoryAllocate(sizeof(ScriptTransferCommandCache), 16, kMemMono, 0, __FILE__, __LINE__);
    auto* cache = new (memory) ScriptTransferCommandCache;
    for (uint16_t kind : kCachedKinds)
    {
        ScriptTransferCommandCache::Entry& entry = cache->entries[cache->count++];
        entry.kind = kind;
        entry.list.depthMessageReported = depthMessageReported;
        ScriptCommandBuildContext context;
        context.klass = klass;
        context.scriptClass = klass;
        context.core = &GetCoreScriptingClasses();
        context.kind = kind;
        BuildScriptTransferCommands(context, entry.list, false);
        depthMessageReported = entry.list.depthMessageReported;
    }
    return cache;
}
} // namespace

void DestroyScriptTransferCommandCache(ScriptTransferCommandCache* cache)
{
    if (cache == nullptr)
        return;
    cache->~ScriptTransferCommandCache();
    MemoryFree(cache, kMemMono);
}

const ScriptTransferCommandList* GetCachedScriptTransferCommands(MonoScriptCache* cache, uint16_t kind,
                                                                 bool& depthMessageReported)
{
    if (cache == nullptr || cache->GetClass() == nullptr)
        return nullptr;
    ScriptTransferCommandCache* commands = cache->GetTransferCommandCache();
    if (commands == nullptr)
    {
        ScriptTransferCommandCache* built = BuildCommandCache(cache->GetClass(), depthMessageReported);
        commands = cache->PublishTransferCommandCache(built);
        if (commands != built)
            DestroyScriptTransferCommandCache(built);
    }
    for (int32_t i = 0; i < commands->count; ++i)
    {
        if (commands->entries[i].kind == kind)
            return &commands->entries[i].list;
    }
    return nullptr;
}

// ---- Running -----------------------------------------------------------------------------------

void RunScriptTransferCommands(const ScriptTransferCommand* begin, const ScriptTransferCommand* end,
                               ScriptTransferContext& context)
{
    const ScriptTransferCommand* savedCursor = context.cursor;
    const ScriptTransferCommand* savedEnd = context.end;
    context.cursor = begin;
    context.end = end;
    while (context.cursor < context.end)
    {
        const ScriptTransferCommand& command = *context.cursor++;
        command.operation(command, context);
    }
    context.cursor = savedCursor;
    context.end = savedEnd;
}

namespace
{
void TransferScriptFields(TransferBase& transfer, uint16_t kind, zrt::Object* instance,
                          ScriptingClassPtr klass, MonoScriptCache* cache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    bool reported = false;
    ScriptTransferCommandList local;
    const ScriptTransferCommandList* list = GetCachedScriptTransferCommands(cache, kind, reported);
    if (cache == nullptr)
    {
        ScriptCommandBuildContext context;
        context.klass = klass;
        context.scriptClass = klass;
        context.core = &GetCoreScriptingClasses();
        context.kind = kind;
        BuildScriptTransferCommands(context, local, false);
        list = &local;
    }
    if (list == nullptr)
        return;
    ScriptTransferContext context;
    context.isObject = true;
    context.instance = instance;
    context.klass = klass;
    context.transfer = &transfer;
    RunScriptTransferCommands(list->commands.begin(), list->commands.end(), context);
}
} // namespace

void TransferScriptFieldsWrite(WriteTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                               MonoScriptCache* cache)
{
    TransferScriptFields(transfer, kScriptTransferWrite, instance, klass, cache);
}
void TransferScriptFieldsRead(ReadTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                              MonoScriptCache* cache)
{
    TransferScriptFields(transfer, kScriptTransferRead, instance, klass, cache);
}
void TransferScriptFieldsRemap(RemapTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                               MonoScriptCache* cache)
{
    TransferScriptFields(transfer, kScriptTransferRemap, instance, klass, cache);
}
void TransferScriptFieldsTypeTree(TypeTreeTransfer& transfer, zrt::Object* instance, ScriptingClassPtr klass,
                                  MonoScriptCache* cache)
{
    TransferScriptFields(transfer, kScriptTransferTypeTree, instance, klass, cache);
}
