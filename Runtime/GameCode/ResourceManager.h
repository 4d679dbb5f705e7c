#pragma once
// Finding assets by name. The ResourceManager (a global manager read from "mainData") maps
// lower-cased resource paths to objects and lists what each resource needs loaded with it;
// the built-in table maps the names of the engine's own assets (shaders, the default font,
// primitive meshes, the GUI skin) to objects of the built-in resource file. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zemra
{
// A copy with 'A'..'Z' lowered; every other byte (UTF-8 sequences too) unchanged.
std::string ToLower(const std::string& text);

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(ResourceManager, ResourceManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // Keys compare byte-wise; equal keys keep the order they were added in.
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);

    // Being listed here keeps no asset alive.
    [[nodiscard]] bool IsIgnoredByAssetCollector() const { return true; }

    // Every entry whose key is exactly the lower-cased path (no other normalisation).
    Range FindResources(const std::string& path) const;
    // Loads what the resource depends on, depth first, each object once (with a stack of its
    // own: a chain of dependencies in the index may be longer than a thread's stack allows).
    void PreloadDependencies(int32_t instanceId);

    void AddResource(const std::string& lowerCasePath, Object* object);
    // Replaces the dependency list of the object (kept sorted by instance ID).
    void SetDependencies(Object* object, const std::vector<PPtr<Object>>& dependencies);

    const Container& GetContainer() const { return m_Container; }
    const std::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    void SortDependencies();
    // The index entry of the object, or null.
    const ResourceManager_Dependency* FindDependencies(int32_t instanceId) const;

    Container m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

// The manager in slot 12, or null.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();
void RegisterClassCallbacks_ResourceManager();

// The engine's built-in assets by name and class.
class BuiltinResourceManager
{
public:
    // Makes an object a built-in entry cannot be read for (the default font is made from
    // the device's font file rather than stored). Called once; the object is kept.
    using Creator = Object* (*)();

    struct Entry
    {
        std::string name;
        int32_t classId = 0;
        int32_t localFileId = 0;
        int32_t instanceId = 0;
        Creator creator = nullptr;
    };

    // Fills the table once (later calls do nothing) and sorts it by name, then class ID.
    void InitBuiltinResources();
    [[nodiscard]] bool IsInitialized() const { return m_Initialized; }
    // Exactly this name and class (a base class finds nothing); null without a message when
    // no entry exists, null with an error when its object cannot be had or is of another class.
    Object* GetResource(int32_t classId, const std::string& name);
    // Installs the maker of one entry's object (before or after filling).
    void SetCreator(int32_t classId, const std::string& name, Creator creator);
    // Makes the object of any entry of one class that has no maker of its own, by the entry's
    // name (the shader system makes its built-in shaders from their files); null clears.
    using ClassCreator = Object* (*)(const std::string& name);
    void SetClassCreator(int32_t classId, ClassCreator creator);

    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // Empties the table (shutdown, tests).
    void Clear();

private:
    Entry* Find(int32_t classId, const std::string& name);

    std::string m_ResourcePath;
    std::vector<Entry> m_Entries;
    std::vector<std::pair<std::pair<int32_t, std::string>, Creator>> m_PendingCreators;
    std::vector<std::pair<int32_t, ClassCreator>> m_ClassCreators;
    bool m_Initialized = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
} // namespace Zemra
