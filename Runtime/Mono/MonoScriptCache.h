#pragma once
// The message cache of one script class: for each message slot the script method that
// answers it, found once by name and checked once for its signature. Every script and
// behaviour of one class shares one cache, counted by references and kept in the scripting
// manager's registry under the class's key.
//
// Slots 0 to 20 are the fixed messages below; slot 21 + k is engine message k of the
// message table.

#include "Runtime/Mono/ScriptingBackend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;
struct ScriptTransferCommandCache;

enum ScriptMessageSlot : int32_t
{
    kUpdateSlot = 0,
    kLateUpdateSlot = 1,
    kFixedUpdateSlot = 2,
    kAwakeSlot = 3,
    kStartSlot = 4,
    kMainSlot = 5,
    kOnRenderObjectSlot = 6,
    kOnEnableSlot = 7,
    kOnDisableSlot = 8,
    kOnDisableInternalSlot = 9,
    kCoroutineStartSlot = 10,
    kCoroutineMainSlot = 11,
    kOnRenderImageSlot = 12,
    kOnDrawGizmosSlot = 13,
    kOnGUISlot = 14,
    kOnValidateSlot = 15,
    kOnSerializeNetworkViewSlot = 16,
    kOnNetworkInstantiateSlot = 17,
    kOnDestroySlot = 18,
    kOnAudioFilterReadSlot = 19,
    kOnDidApplyAnimationPropertiesSlot = 20,
    kFixedMessageSlotCount = 21,
};
const char* GetFixedMessageSlotName(int32_t slot);

// Script type codes.
enum ScriptType : int32_t
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeEditorScript = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNotDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};
// The text a behaviour logs for a code (empty for valid codes); an empty name is "Unknown".
std::string ValidateScriptClass(int32_t scriptType, const std::string& className);
[[nodiscard]] bool IsValidScriptType(int32_t scriptType);

class MonoScriptCache
{
public:
    MonoScriptCache(ScriptingClassPtr klass, std::string key, uint32_t keyHash);
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // Holders count themselves in; the first holder hands the initial reference to the registry.
    static void Retain(MonoScriptCache* cache);
    // The last reference destroys the cache; when only the registry's is left, the registry lets go.
    static void Release(MonoScriptCache* cache);
    int32_t GetRefCount() const { return m_RefCount.load(); }

    ScriptingClassPtr GetClass() const { return m_Class; }
    int32_t GetScriptType() const { return m_ScriptType; }
    const std::string& GetKey() const { return m_Key; }
    uint32_t GetKeyHash() const { return m_KeyHash; }
    // The method of a slot, or none (also for slots past the table).
    ScriptingMethodPtr GetMethod(int32_t slot) const
    {
        return slot >= 0 && size_t(slot) < m_Methods.size() ? m_Methods[size_t(slot)] : kScriptingMethodNone;
    }
    size_t GetSlotCount() const { return m_Methods.size(); }
    // Instance methods of the class and its bases by name, the first found winning.
    ScriptingMethodPtr FindMethod(const std::string& name) const;

    // The script-field command lists of the class (ScriptTransferCommands.h), null until the
    // first transfer. Publishing keeps the first block published and answers it; the caller
    // frees a block that lost. Released with the cache.
    ScriptTransferCommandCache* GetTransferCommandCache() const
    {
        return m_TransferCommands.load(std::memory_order_acquire);
    }
    ScriptTransferCommandCache* PublishTransferCommandCache(ScriptTransferCommandCache* built)
    {
        ScriptTransferCommandCache* expected = nullptr;
        if (m_TransferCommands.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            return built;
        return expected;
    }

private:
    friend MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr, bool, Object*);
    friend class ScriptingManager;
    ~MonoScriptCache();

    std::atomic<int32_t> m_RefCount{1};
    ScriptingClassPtr m_Class;
    std::vector<ScriptingMethodPtr> m_Methods;
    std::map<std::string, ScriptingMethodPtr> m_MethodsByName;
    int32_t m_ScriptType = kScriptTypeNotInitialized;
    std::string m_Key;
    uint32_t m_KeyHash;
    std::atomic<ScriptTransferCommandCache*> m_TransferCommands{nullptr};
};

// "image:namespace:class"; "ClassNotFound" for a null class.
std::string GetScriptClassKey(ScriptingClassPtr klass);
uint32_t GetScriptClassKeyHash(const std::string& key);

// The registered cache of the class's key (no reference added), or a new one with one reference.
MonoScriptCache* BuildMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context);
// BuildMonoScriptCache and Retain as one step under the registry's lock, so no release in
// between can destroy the cache found: what holders use. Without a manager the new cache's
// one reference is the caller's (its release frees the cache).
MonoScriptCache* ObtainMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context);

// The one process-wide hook that hears, whenever a script class's cache is built (once per class
// key while its cache lives), the name of each of its methods that carries the core "RPC"
// attribute: the methods a peer may call remotely. Installing replaces the hook before; null
// removes it. It may run on the loading thread (a script rebuilt while a level is read).
using RPCMethodCallback = void (*)(const char* methodName);
void SetRPCMethodCallback(RPCMethodCallback callback);
RPCMethodCallback GetRPCMethodCallback();

// Exactly `count` parameters, each System.Object or a base of the expected class; logs otherwise.
[[nodiscard]] bool CheckMessageSignature(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                         const ScriptingClassPtr* expected, int32_t count, Object* context);
// The class's methods passing the flags (1 instance only, 2 static only, 4 no parameters,
// 8 this class only), then those of each parent.
void CollectScriptMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int32_t flags);
