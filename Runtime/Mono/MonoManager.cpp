#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

// ---- ScriptingManager -------------------------------------------------------------------

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetGameManager(ManagerContext_MonoManager, this);
}

ScriptingManager::~ScriptingManager()
{
    // The registry lets go of its references; caches still held live on with their holders.
    std::multimap<uint32_t, MonoScriptCache*> caches;
    {
        Mutex::AutoLock lock(m_ScriptCacheLock);
        caches.swap(m_ScriptCaches);
    }
    for (auto& entry : caches)
    {
        if (entry.second->m_RefCount.fetch_sub(1) == 1)
            delete entry.second;
    }
}

std::vector<int32_t> ScriptingManager::GetScriptInstanceIDs() const
{
    std::vector<int32_t> ids;
    for (const MonoScriptReference& script : m_Scripts)
        ids.push_back(script.instanceId);
    return ids;
}

template <class TransferFunction> void ScriptingManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.Transfer(m_Scripts, "m_Scripts");
}

int32_t ScriptingManager::ClassIDForScriptingClass(ScriptingClassPtr klass) const
{
    auto found =
        std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                         [](const std::pair<ScriptingClassPtr, int32_t>& entry, ScriptingClassPtr wanted)
                         { return std::less<ScriptingClassPtr>()(entry.first, wanted); });
    return found != m_ScriptingClassToClassID.end() && found->first == klass ? found->second : -1;
}

namespace
{
ScriptingClassPtr FindEngineScriptingClassForClassID(ScriptingManager& manager, int32_t classId,
                                                     ScriptingClassPtr engineObject)
{
    const char* name = ClassIdToString(classId).c_str();
    for (const char* nameSpace : {"ZemraEngine", "ZemraEngine.Audio"})
    {
        ScriptingClassPtr klass = manager.FindClass("ZemraEngine.dll", nameSpace, name);
        if (klass && klass->IsSubclassOf(engineObject))
            return klass;
    }
    return nullptr;
}
} // namespace

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int32_t> ids;
    FindAllDerivedClasses(ClassID(Object), &ids, false);
    std::sort(ids.begin(), ids.end());
    m_ClassIDToScriptingClass.assign(ids.empty() ? 1 : size_t(ids.back()) + 1, nullptr);
    m_ScriptingClassToClassID.clear();
    ScriptingClassPtr engineObject = FindClass("ZemraEngine.dll", "ZemraEngine", "Object");
    if (!engineObject)
        return;
    for (int32_t id : ids)
    {
        ScriptingClassPtr own = FindEngineScriptingClassForClassID(*this, id, engineObject);
        ScriptingClassPtr found = own;
        for (int32_t ancestor = GetSuperClassId(id); !found && ancestor > 0;
             ancestor = GetSuperClassId(ancestor))
            found = FindEngineScriptingClassForClassID(*this, ancestor, engineObject);
        m_ClassIDToScriptingClass[size_t(id)] = found;
        if (own)
            m_ScriptingClassToClassID.emplace_back(own, id);
    }
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const auto& a, const auto& b)
                     { return std::less<ScriptingClassPtr>()(a.first, b.first); });
    m_ScriptingClassToClassID.erase(
        std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_ScriptingClassToClassID.end());
}

// ---- Cache registry ------------------------------------------------------------------------

MonoScriptCache* ScriptingManager::FindScriptCache(uint32_t hash, const std::string& key)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    auto [begin, end] = m_ScriptCaches.equal_range(hash);
    for (auto it = begin; it != end; ++it)
        if (it->second->GetKey() == key)
            return it->second;
    return nullptr;
}

void ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    if (!FindScriptCache(cache->GetKeyHash(), cache->GetKey()))
        m_ScriptCaches.emplace(cache->GetKeyHash(), cache);
}

void ScriptingManager::ForgetScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    auto [begin, end] = m_ScriptCaches.equal_range(cache->GetKeyHash());
    for (auto it = begin; it != end; ++it)
    {
        if (it->second == cache)
        {
            m_ScriptCaches.erase(it);
            return;
        }
    }
}

void ScriptingManager::ReleaseScriptCache(MonoScriptCache* cache)
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    if (FindScriptCache(cache->GetKeyHash(), cache->GetKey()) != cache || cache->GetRefCount() >= 2)
        return;
    ForgetScriptCache(cache);
    MonoScriptCache::Release(cache);
}

size_t ScriptingManager::GetScriptCacheCount()
{
    Mutex::AutoLock lock(m_ScriptCacheLock);
    return m_ScriptCaches.size();
}

template <class Match> MonoScript* ScriptingManager::FindScript(Match match)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        Object* object = PPtrToObject(it->instanceId);
        if (object == nullptr)
        {
            it = m_Scripts.erase(it);
            continue;
        }
        MonoScript* script =
            object->IsDerivedFromClassID(ClassID(MonoScript)) ? static_cast<MonoScript*>(object) : nullptr;
        if (script && match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* ScriptingManager::FindScriptByClassName(const std::string& className)
{
    return FindScript([&](MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* ScriptingManager::FindScriptByClass(ScriptingClassPtr klass)
{
    if (!klass)
        return nullptr;
    return FindScript([&](MonoScript& script) { return script.GetClass() == klass; });
}

// ---- MonoManager ------------------------------------------------------------------------------

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}

MonoManager::~MonoManager()
{
    SetLogMessageCallback(nullptr);
}

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    ScriptingManager::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

ZEMRA_IMPLEMENT_SERIALIZE(MonoManager)

void MonoManager::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    LoadAssemblies();
    // Data that lists no assemblies has no script layer (a player without scripts, or a manager
    // made from code): there are no engine classes to look up, and the table stays empty.
    if (!m_AssemblyNames.empty())
        InitEngineCommonScriptingClasses(m_CoreClasses);
    RebuildClassIDToScriptingClass();
    SetLogMessageCallback(&ScriptingStackTraceLogCallback);
}

void MonoManager::LoadAssemblies()
{
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = zrt::OpenImage(m_AssemblyNames[i].c_str());
    }
}

ScriptingClassPtr MonoManager::FindClass(const char*, const char* nameSpace, const char* name)
{
    if (ScriptingClassPtr klass = zrt::ClassFromName(zrt::GetCorlibImage(), nameSpace, name))
        return klass;
    for (zrt::Image* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = image->ClassFromName(nameSpace, name))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr MonoManager::GetEngineClassInNamespace(const char* name, const char* nameSpace,
                                                         int32_t flags)
{
    ScriptingClassPtr klass = zrt::ClassFromName(GetAssemblyImage(0), nameSpace, name);
    if (!klass && (flags & 1) == 0)
        LogMessage(
            FormatString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name)
                .c_str(),
            0, "", 119, LogModeError, 0, 0);
    return klass;
}

int32_t MonoManager::GetAssemblyIndex(zrt::Image* image) const
{
    auto found = std::find(m_AssemblyImages.begin(), m_AssemblyImages.end(), image);
    return found == m_AssemblyImages.end() || image == nullptr ? -1
                                                               : int32_t(found - m_AssemblyImages.begin());
}

MonoManager* GetMonoManagerPtr()
{
    return static_cast<MonoManager*>(GetGameManager(ManagerContext_MonoManager));
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

int32_t GetNativeClassIDFromScriptingClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (!klass || !core.engineObject || !klass->IsSubclassOf(core.engineObject))
        return -1;
    int32_t id = -1;
    while (klass && klass->IsSubclassOf(core.engineObject))
    {
        const bool scriptableObject = std::strcmp(klass->GetName(), "ScriptableObject") == 0 &&
                                      std::strcmp(klass->GetNamespace(), "ZemraEngine") == 0;
        id = StringToClassId(scriptableObject ? "MonoBehaviour" : klass->GetName());
        const bool managedBehaviour = (core.monoBehaviour && klass->IsSubclassOf(core.monoBehaviour)) ||
                                      (core.scriptableObject && klass->IsSubclassOf(core.scriptableObject));
        if (id >= 0 && FindClassRecord(id) != nullptr)
        {
            if (IsDerivedFrom(id, ClassID(MonoBehaviour)) == managedBehaviour)
                return id;
            id = -1;
        }
        klass = klass->GetParent();
    }
    return id;
}

namespace Scripting
{
zrt::Object* ObjectNewOrNull(ScriptingClassPtr klass)
{
    return klass ? ObjectNew(klass) : nullptr;
}

} // namespace Scripting
