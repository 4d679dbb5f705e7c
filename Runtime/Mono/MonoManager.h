#pragma once
// The registry of script code: a global game manager (class 116, slot 5) read from
// "mainData". It holds the script assets (m_Scripts), the script assemblies and their
// images, the core scripting classes and methods, and the tables that map native class
// IDs to script classes and back.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "base/Threads/Mutex.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A reference to a MonoScript in m_Scripts, serialized as "PPtr<MonoScript>".
struct MonoScriptReference
{
    int32_t instanceId = 0;

    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(instanceId, GetTypeString());
    }
    friend bool operator<(const MonoScriptReference& a, const MonoScriptReference& b)
    {
        return a.instanceId < b.instanceId;
    }
};

class MonoScript;
class MonoScriptCache;

// Everything of the registry except the assemblies.
class ScriptingManager : public GlobalGameManager
{
public:
    // Stores itself in game-manager slot 5.
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    // Drops the registry's reference of every registered cache.
    ~ScriptingManager() override;

    // Inserts the script's instance ID (nothing when present).
    void RegisterScript(int32_t scriptInstanceId) { m_Scripts.insert(MonoScriptReference{scriptInstanceId}); }
    std::vector<int32_t> GetScriptInstanceIDs() const;

    CoreScriptingClasses& GetCoreClasses() { return m_CoreClasses; }
    const CoreScriptingClasses& GetCoreClasses() const { return m_CoreClasses; }

    // No bounds check: callers pass registered class IDs.
    ScriptingClassPtr GetScriptingClassForClassID(int32_t classId) const
    {
        return m_ClassIDToScriptingClass[size_t(classId)];
    }
    size_t GetClassIDTableSize() const { return m_ClassIDToScriptingClass.size(); }
    // The native class ID of a class named exactly like a native class, else -1.
    int32_t ClassIDForScriptingClass(ScriptingClassPtr klass) const;
    virtual void RebuildClassIDToScriptingClass();

    virtual ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) = 0;

    // The registry of shared message caches, found by key hash and confirmed by the key text
    // (two keys of one hash never share a cache). Guarded by its own lock: scripts are
    // rebuilt on the loading thread as well.
    MonoScriptCache* FindScriptCache(uint32_t hash, const std::string& key);
    // Keeps the cache unless one of its key is registered already.
    void RegisterScriptCache(MonoScriptCache* cache);
    // When only the registry's reference is left: forgets the cache and destroys it.
    void ReleaseScriptCache(MonoScriptCache* cache);
    // Forgets the cache if registered (it is being destroyed).
    void ForgetScriptCache(MonoScriptCache* cache);
    Mutex& GetScriptCacheLock() { return m_ScriptCacheLock; }
    size_t GetScriptCacheCount();

    // Scans m_Scripts in ascending instance-ID order (loading scripts as needed); IDs whose
    // object is gone are dropped. Null when none matches.
    MonoScript* FindScriptByClassName(const std::string& className);
    MonoScript* FindScriptByClass(ScriptingClassPtr klass);

protected:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::set<MonoScriptReference> m_Scripts;
    CoreScriptingClasses m_CoreClasses;
    std::vector<ScriptingClassPtr> m_ClassIDToScriptingClass;
    std::vector<std::pair<ScriptingClassPtr, int32_t>> m_ScriptingClassToClassID;
    std::multimap<uint32_t, MonoScriptCache*> m_ScriptCaches GUARDED_BY(m_ScriptCacheLock);
    Mutex m_ScriptCacheLock;

private:
    template <class Match> MonoScript* FindScript(Match match);
};

class MonoManager : public ScriptingManager
{
    ZEMRA_DECLARE_OBJECT(MonoManager, MonoManager, ScriptingManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    // Installs no log callback any more.
    ~MonoManager() override;

    // Opens the assemblies, fills the core table, rebuilds the class-ID tables and installs
    // the log's stack-trace callback.
    void AwakeAfterLoad(int32_t mode) override;

    void LoadAssemblies();
    // The assembly argument is not used: the core library first, then each image in order.
    ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name) override;
    // Image 0 only; a miss without bit 0 of `flags` logs an error.
    ScriptingClassPtr GetEngineClassInNamespace(const char* name, const char* nameSpace, int32_t flags);
    ScriptingClassPtr GetEngineClass(const char* name, int32_t flags)
    {
        return GetEngineClassInNamespace(name, "ZemraEngine", flags);
    }
    zrt::Image* GetAssemblyImage(int32_t index) const
    {
        return index >= 0 && size_t(index) < m_AssemblyImages.size() ? m_AssemblyImages[size_t(index)]
                                                                     : nullptr;
    }
    int32_t GetAssemblyIndex(zrt::Image* image) const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }

private:
    std::vector<std::string> m_AssemblyNames;
    std::vector<zrt::Image*> m_AssemblyImages;
};

// Slot 5, or null.
MonoManager* GetMonoManagerPtr();
MonoManager& GetMonoManager();
inline ScriptingManager* GetScriptingManagerPtr()
{
    return GetMonoManagerPtr();
}

// The native class ID a script class stands for: the nearest class (itself or a parent)
// named like a native class whose behaviour-ness matches; -1 outside ZemraEngine.Object.
int32_t GetNativeClassIDFromScriptingClass(ScriptingClassPtr klass);

namespace Scripting
{
// ObjectNew of the class, null for a null class.
zrt::Object* ObjectNewOrNull(ScriptingClassPtr klass);
} // namespace Scripting
