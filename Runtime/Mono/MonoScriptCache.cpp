#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Mono/ScriptingState.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Hash.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <atomic>
#include <cstring>

namespace
{
constexpr uint32_t kScriptClassKeySeed = 0xd00dd00d;
constexpr const char* kCacheLogFile = "Runtime/Mono/MonoScriptCache";
constexpr int kScriptCheckErrorMode = LogModeScriptCheck | LogModeLog;

const char* const kFixedSlotNames[kFixedMessageSlotCount] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
    "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

void LogCacheError(const std::string& text, int line, Object* context)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    LogMessage(text.c_str(), 0, kCacheLogFile, line, kScriptCheckErrorMode,
               context ? context->GetInstanceID() : 0, manager ? manager->GetInstanceID() : 0);
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    ScriptingTypePtr type = Scripting::MethodGetParamType(method, index);
    return type ? Scripting::ClassFromType(type) : nullptr;
}

bool IsEnumeratorResult(ScriptingMethodPtr method)
{
    ScriptingTypePtr result = Scripting::MethodGetReturnType(method);
    ScriptingClassPtr enumerator = GetCoreScriptingClasses().iEnumerator;
    return result && enumerator && Scripting::ClassFromType(result) == enumerator;
}

// Slots 12, 16, 17 and 19: the parameter classes the message is sent with.
bool CheckFixedSignature(int32_t slot, ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    switch (slot)
    {
    case kOnRenderImageSlot:
    {
        const ScriptingClassPtr expected[] = {core.renderTexture, core.renderTexture};
        return CheckMessageSignature(method, klass, expected, 2, context);
    }
    case kOnSerializeNetworkViewSlot:
    {
        const ScriptingClassPtr expected[] = {core.bitStream, core.networkMessageInfo};
        return CheckMessageSignature(method, klass, expected,
                                     Scripting::MethodGetParamCount(method) == 1 ? 1 : 2, context);
    }
    case kOnNetworkInstantiateSlot:
    {
        const ScriptingClassPtr expected[] = {core.networkMessageInfo};
        return CheckMessageSignature(method, klass, expected, 1, context);
    }
    default:
    {
        const ScriptingClassPtr expected[] = {core.floatSingleArray, core.int_32};
        return CheckMessageSignature(method, klass, expected, 2, context);
    }
    }
}

void FillFixedSlot(MonoScriptCache& cache, std::vector<ScriptingMethodPtr>& methods, int32_t slot,
                   ScriptingMethodPtr method, Object* context)
{
    ScriptingClassPtr klass = cache.GetClass();
    const char* name = kFixedSlotNames[slot];
    if (slot == kOnRenderImageSlot || slot == kOnSerializeNetworkViewSlot ||
        slot == kOnNetworkInstantiateSlot || slot == kOnAudioFilterReadSlot)
    {
        if (CheckFixedSignature(slot, method, klass, context))
            methods[size_t(slot)] = method;
        return;
    }
    if (Scripting::MethodGetParamCount(method) != 0)
    {
        LogCacheError(std::string("Script error (") + klass->GetName() + "): " + name +
                          "() can not take parameters.",
                      391, context);
        return;
    }
    if (!IsEnumeratorResult(method) || slot == kCoroutineStartSlot || slot == kCoroutineMainSlot)
    {
        methods[size_t(slot)] = method;
        return;
    }
    if (slot == kStartSlot || slot == kMainSlot)
        return;
    LogCacheError(std::string("Script error (") + klass->GetName() + "): " + name +
                      "() can not be a coroutine.",
                  401, context);
}

// The type a message parameter must have, for the refusal text.
std::string MessageParameterTypeName(const MessageIdentifier& message)
{
    if (message.parameterClassId == kMessageParameterCollision2D)
        return "Collision2D";
    if (message.parameterClassId == kMessageParameterCollision)
        return "Collision";
    if (FindClassRecord(message.parameterClassId) != nullptr)
        return ClassIdToString(message.parameterClassId);
    return message.scriptParameterTypeName ? message.scriptParameterTypeName : "";
}

bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const int32_t id = message.parameterClassId;
    if (message.scriptParameterTypeName && core.engineObject)
    {
        ScriptingClassPtr named = Scripting::ClassFromName(Scripting::ClassGetImage(core.engineObject),
                                                           "ZemraEngine", message.scriptParameterTypeName);
        if (named && named == parameter)
            return true;
    }
    if (parameter && parameter == core.systemObject)
        return true;
    if (id == kMessageParameterCollision2D && parameter && parameter == core.collision2D)
        return true;
    if (id == kMessageParameterCollision && parameter && parameter == core.collision)
        return true;
    if (id >= 0 && FindClassRecord(id) != nullptr && parameter)
    {
        const int32_t parameterId = GetNativeClassIDFromScriptingClass(parameter);
        if (parameterId >= 0 && FindClassRecord(parameterId) != nullptr && IsDerivedFrom(id, parameterId))
            return true;
    }
    if (id == kMessageParameterScriptingObject)
        return true;
    if (id == kMessageParameterBool && parameter && parameter == core.boolean)
        return true;
    if (id == kMessageParameterInt && parameter && parameter == core.int_32)
        return true;
    return id == kMessageParameterFloat && parameter && parameter == core.floatSingle;
}

void FillMessageSlot(MonoScriptCache& cache, std::vector<ScriptingMethodPtr>& methods, int32_t messageId,
                     Object* context)
{
    const MessageIdentifier message = GetMessageRecord(messageId);
    if ((message.options & kSendToScripts) == 0 || message.name == nullptr)
        return;
    ScriptingMethodPtr method = cache.FindMethod(message.name);
    if (!method)
        return;
    const std::string prefix = std::string("Script error: ") + message.name + "\n";
    const std::string suffix = "The message will be ignored.";
    const int32_t parameters = Scripting::MethodGetParamCount(method);
    if (parameters >= 2)
    {
        LogCacheError(prefix + "The message must have 0 or 1 parameters.\n" + suffix, 202, context);
        return;
    }
    if (parameters == 1)
    {
        if (message.parameterClassId == 0)
        {
            LogCacheError(prefix + "The message may not have any parameters.\n" + suffix, 215, context);
            return;
        }
        if (!AcceptsMessageParameter(message, ParameterClass(method, 0)))
        {
            LogCacheError(prefix + "This message parameter has to be of type: " +
                              MessageParameterTypeName(message) + "\n" + suffix,
                          284, context);
            return;
        }
    }
    methods[size_t(kFixedMessageSlotCount + messageId)] = method;
}
} // namespace

void SetRPCMethodCallback(RPCMethodCallback callback)
{
    if (ScriptingState* state = EnsureScriptingState())
        state->rpcMethodCallback.store(callback);
}

RPCMethodCallback GetRPCMethodCallback()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->rpcMethodCallback.load() : nullptr;
}

const char* GetFixedMessageSlotName(int32_t slot)
{
    return slot >= 0 && slot < kFixedMessageSlotCount ? kFixedSlotNames[slot] : "";
}

std::string ValidateScriptClass(int32_t scriptType, const std::string& className)
{
    const char* name = className.empty() ? "Unknown" : className.c_str();
    switch (scriptType)
    {
    case kScriptTypeNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    case kScriptTypeNotDerived:
        return FormatString("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!",
                            name);
    case kScriptTypeClassNotFound:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptTypeClassIsAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeClassIsInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptTypeClassIsGeneric:
        return FormatString("The class named '%s' is generic. Generic MonoBehaviours are not supported!",
                            name);
    case kScriptTypeScriptMissing:
        return "The referenced script on this Behaviour is missing!";
    default:
        return std::string();
    }
}

bool IsValidScriptType(int32_t scriptType)
{
    return scriptType == kScriptTypeMonoBehaviour || scriptType == kScriptTypeScriptableObject ||
           scriptType == kScriptTypeEditorScript;
}

MonoScriptCache::MonoScriptCache(ScriptingClassPtr klass, std::string key, uint32_t keyHash)
    : m_Class(klass), m_Key(std::move(key)), m_KeyHash(keyHash)
{
}

MonoScriptCache::~MonoScriptCache()
{
    DestroyScriptTransferCommandCache(m_TransferCommands.load());
}

ScriptingMethodPtr MonoScriptCache::FindMethod(const std::string& name) const
{
    auto found = m_MethodsByName.find(name);
    return found == m_MethodsByName.end() ? kScriptingMethodNone : found->second;
}

void MonoScriptCache::Retain(MonoScriptCache* cache)
{
    cache->m_RefCount.fetch_add(1);
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->RegisterScriptCache(cache);
}

void MonoScriptCache::Release(MonoScriptCache* cache)
{
    if (!cache)
        return;
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!manager)
    {
        if (cache->m_RefCount.fetch_sub(1) == 1)
            delete cache;
        return;
    }
    // Under the registry's lock, so that no ObtainMonoScriptCache finds the cache in between.
    Mutex::AutoLock lock(manager->GetScriptCacheLock());
    if (cache->m_RefCount.fetch_sub(1) == 1)
    {
        manager->ForgetScriptCache(cache);
        delete cache;
        return;
    }
    manager->ReleaseScriptCache(cache);
}

std::string GetScriptClassKey(ScriptingClassPtr klass)
{
    if (!klass)
        return "ClassNotFound";
    zrt::Image* image = Scripting::ClassGetImage(klass);
    return FormatString("%s:%s:%s", image ? image->GetName() : "", Scripting::ClassGetNamespace(klass),
                        Scripting::ClassGetName(klass));
}

uint32_t GetScriptClassKeyHash(const std::string& key)
{
    return MurmurHash2(key.data(), int32_t(key.size()), kScriptClassKeySeed);
}

void CollectScriptMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int32_t flags)
{
    for (; klass; klass = Scripting::ClassGetParent(klass))
    {
        for (ScriptingMethodPtr method : klass->GetMethods())
        {
            const bool isStatic = !Scripting::MethodIsInstance(method);
            if (((flags & zrt::kSearchInstanceOnly) && isStatic) ||
                ((flags & zrt::kSearchStaticOnly) && !isStatic) ||
                ((flags & zrt::kSearchNoParameters) && Scripting::MethodGetParamCount(method) != 0))
                continue;
            out.push_back(method);
        }
        if (flags & zrt::kSearchNoParents)
            break;
    }
}

MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, bool, Object* context)
{
    std::string key = GetScriptClassKey(klass);
    const uint32_t hash = GetScriptClassKeyHash(key);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager)
    {
        if (MonoScriptCache* registered = manager->FindScriptCache(hash, key))
            return registered;
    }
    MonoScriptCache* cache = new MonoScriptCache(klass, std::move(key), hash);
    if (!klass)
    {
        cache->m_ScriptType = kScriptTypeScriptMissing;
        return cache;
    }
    if (Scripting::ClassIsAbstract(klass))
    {
        cache->m_ScriptType = kScriptTypeClassIsAbstract;
        return cache;
    }
    if (Scripting::ClassIsGenericInstance(klass))
    {
        cache->m_ScriptType = kScriptTypeClassIsGeneric;
        return cache;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.monoBehaviour && Scripting::ClassIsSubclassOf(klass, core.monoBehaviour))
        cache->m_ScriptType = kScriptTypeMonoBehaviour;
    else if (core.scriptableObject && Scripting::ClassIsSubclassOf(klass, core.scriptableObject))
        cache->m_ScriptType = kScriptTypeScriptableObject;
    else
    {
        cache->m_ScriptType = kScriptTypeNotDerived;
        return cache;
    }

    std::vector<ScriptingMethodPtr> instanceMethods;
    CollectScriptMethods(klass, instanceMethods, zrt::kSearchInstanceOnly);
    for (ScriptingMethodPtr method : instanceMethods)
        cache->m_MethodsByName.emplace(Scripting::MethodGetName(method), method);

    const MessageHandler* table = GetMessageHandlerTable();
    const int32_t messageCount = table ? table->GetMessageCount() : 0;
    cache->m_Methods.assign(size_t(kFixedMessageSlotCount + messageCount), kScriptingMethodNone);
    for (int32_t slot = 0; slot < kFixedMessageSlotCount; ++slot)
    {
        if (ScriptingMethodPtr method = cache->FindMethod(kFixedSlotNames[slot]))
            FillFixedSlot(*cache, cache->m_Methods, slot, method, context);
    }
    for (int32_t messageId = 0; messageId < messageCount; ++messageId)
        FillMessageSlot(*cache, cache->m_Methods, messageId, context);
    const RPCMethodCallback rpcHook = GetRPCMethodCallback();
    if (rpcHook != nullptr && core.rpc != nullptr)
        for (const auto& [name, method] : cache->m_MethodsByName)
            if (Scripting::MethodHasAttribute(method, core.rpc))
                rpcHook(name.c_str());
    return cache;
}

MonoScriptCache* ObtainMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Without a manager no registry takes a new cache's first reference: it is the caller's,
    // so the caller's release frees the cache.
    if (manager == nullptr)
        return BuildMonoScriptCache(klass, isEditorScript, context);
    Mutex::AutoLock lock(manager->GetScriptCacheLock());
    MonoScriptCache* cache = BuildMonoScriptCache(klass, isEditorScript, context);
    MonoScriptCache::Retain(cache);
    return cache;
}

bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                           const ScriptingClassPtr* expected, int32_t count, Object* context)
{
    if (Scripting::MethodGetParamCount(method) != count)
    {
        const std::string header = FormatString("Script error (%s): %s.\n", Scripting::ClassGetName(klass),
                                                Scripting::MethodGetName(method));
        LogCacheError(FormatString("%sThe function must have exactly %i parameters.\n%s", header.c_str(),
                                   count, "The function will be ignored."),
                      133, context);
        return false;
    }
    const ScriptingClassPtr systemObject = GetCoreScriptingClasses().systemObject;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        if (parameter && (parameter == systemObject ||
                          (expected[i] && Scripting::ClassIsSubclassOf(expected[i], parameter))))
            continue;
        std::string list;
        for (int32_t j = 0; j < count; ++j)
        {
            list += expected[j] ? Scripting::ClassGetName(expected[j]) : "";
            list += j + 1 < count ? " and " : ".";
        }
        LogCacheError(FormatString("Script error(%s): %s.\n", Scripting::ClassGetName(klass),
                                   Scripting::MethodGetName(method)) +
                          "The function parameters have to be of type: " + list + "\n" +
                          "The function will be ignored.",
                      161, context);
        return false;
    }
    return true;
}
