#include "Runtime/GameCode/ResourceManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/GameCodeState.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstdlib>

namespace Zemra
{
std::string ToLower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c | 0x20);
    return lower;
}

ResourceManager::ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

ResourceManager::Range ResourceManager::FindResources(const std::string& path) const
{
    return m_Container.equal_range(ToLower(path));
}

void ResourceManager::AddResource(const std::string& lowerCasePath, Object* object)
{
    m_Container.emplace(lowerCasePath, PPtr<Object>(object));
}

void ResourceManager::SetDependencies(Object* object, const std::vector<PPtr<Object>>& dependencies)
{
    const int32_t id = object != nullptr ? object->GetInstanceID() : 0;
    auto it =
        std::find_if(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [id](const ResourceManager_Dependency& d) { return d.m_Object.GetInstanceID() == id; });
    if (it == m_DependentAssets.end())
        it = m_DependentAssets.insert(m_DependentAssets.end(),
                                      ResourceManager_Dependency{PPtr<Object>(id), {}});
    it->m_Dependencies = dependencies;
    SortDependencies();
}

void ResourceManager::SortDependencies()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
                     { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(int32_t instanceId) const
{
    auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceId,
                               [](const ResourceManager_Dependency& d, int32_t id)
                               { return d.m_Object.GetInstanceID() < id; });
    return it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != instanceId ? nullptr : &*it;
}

void ResourceManager::PreloadDependencies(int32_t instanceId)
{
    std::vector<int32_t> visited;
    // The objects still to visit, the next one last; each is read when it is taken, before what
    // it depends on.
    std::vector<PPtr<Object>> pending;
    const auto visit = [&](int32_t id)
    {
        if (std::find(visited.begin(), visited.end(), id) != visited.end())
            return;
        const ResourceManager_Dependency* entry = FindDependencies(id);
        if (entry == nullptr)
            return;
        visited.push_back(id);
        // Copied: loading a dependency may run code that touches the index.
        pending.insert(pending.end(), entry->m_Dependencies.rbegin(), entry->m_Dependencies.rend());
    };
    visit(instanceId);
    while (!pending.empty())
    {
        const PPtr<Object> dependency = pending.back();
        pending.pop_back();
        // Reads the object when it is not loaded; one that cannot be read is skipped, but
        // what the index lists for it is still visited.
        (void)static_cast<Object*>(dependency);
        visit(dependency.GetInstanceID());
    }
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if constexpr (TransferFunction::IsReading())
        SortDependencies();
}

ResourceManager* GetResourceManagerPtr()
{
    return dynamic_cast<ResourceManager*>(GetGameManager(ManagerContext_ResourceManager));
}

ResourceManager& GetResourceManager()
{
    return *GetResourceManagerPtr();
}

void RegisterClassCallbacks_ResourceManager()
{
    ProvideClassImplementation(ClassID(ResourceManager), &ResourceManager::RegisterClass);
}

ZEMRA_IMPLEMENT_SERIALIZE(ResourceManager)

// ---- Built-in resources ------------------------------------------------------------------

namespace
{
struct BuiltinDefinition
{
    int32_t localFileId;
    const char* name;
    const char* className;
};

// In the order they are added; the table is sorted afterwards.
constexpr BuiltinDefinition kBuiltinDefinitions[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};

bool EntryLess(const BuiltinResourceManager::Entry& entry, const std::pair<const std::string*, int32_t>& key)
{
    const int compared = entry.name.compare(*key.first);
    return compared < 0 || (compared == 0 && entry.classId < key.second);
}
} // namespace

void BuiltinResourceManager::InitBuiltinResources()
{
    if (m_Initialized)
        return;
    m_Initialized = true;
    m_ResourcePath = "Library/zemra default resources";
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (const BuiltinDefinition& definition : kBuiltinDefinitions)
    {
        Entry entry;
        entry.name = definition.name;
        entry.classId = StringToClassId(definition.className);
        entry.localFileId = definition.localFileId;
        if (persistent != nullptr)
            entry.instanceId =
                persistent->GetInstanceIDForPathAndLocalID(m_ResourcePath, definition.localFileId);
        m_Entries.push_back(std::move(entry));
    }
    std::sort(m_Entries.begin(), m_Entries.end(),
              [](const Entry& a, const Entry& b)
              {
                  const int compared = a.name.compare(b.name);
                  return compared < 0 || (compared == 0 && a.classId < b.classId);
              });
    for (const auto& pending : m_PendingCreators)
        if (Entry* entry = Find(pending.first.first, pending.first.second))
            entry->creator = pending.second;
}

BuiltinResourceManager::Entry* BuiltinResourceManager::Find(int32_t classId, const std::string& name)
{
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), std::make_pair(&name, classId), EntryLess);
    if (it == m_Entries.end() || it->name != name || it->classId != classId)
        return nullptr;
    return &*it;
}

void BuiltinResourceManager::SetCreator(int32_t classId, const std::string& name, Creator creator)
{
    if (Entry* entry = Find(classId, name))
        entry->creator = creator;
    else
        m_PendingCreators.push_back({{classId, name}, creator});
}

void BuiltinResourceManager::SetClassCreator(int32_t classId, ClassCreator creator)
{
    for (auto& [id, existing] : m_ClassCreators)
        if (id == classId)
        {
            existing = creator;
            return;
        }
    m_ClassCreators.push_back({classId, creator});
}

Object* BuiltinResourceManager::GetResource(int32_t classId, const std::string& name)
{
    Entry* entry = Find(classId, name);
    if (entry == nullptr)
        return nullptr;
    Object* object = entry->instanceId != 0 ? PPtrToObject(entry->instanceId) : nullptr;
    if (object == nullptr && entry->creator != nullptr)
    {
        object = entry->creator();
        entry->creator = nullptr;
    }
    else if (object == nullptr)
    {
        for (const auto& [id, creator] : m_ClassCreators)
            if (id == entry->classId && creator != nullptr)
                object = creator(entry->name);
    }
    // Kept under the entry from now on, as a read object would be.
    if (object != nullptr)
        entry->instanceId = object->GetInstanceID();
    if (object != nullptr && object->IsDerivedFromClassID(classId))
        return object;
    ErrorString(("The resource " + name + " could not be loaded from the resource file!").c_str());
    return nullptr;
}

void BuiltinResourceManager::Clear()
{
    m_Entries.clear();
    m_PendingCreators.clear();
    m_ClassCreators.clear();
    m_ResourcePath.clear();
    m_Initialized = false;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Areas whose start-ups use the table register the game code's state step with theirs.
    GameCodeState* state = GetGameCodeState();
    if (state == nullptr)
    {
        ErrorString("The built-in resources were used outside the game code's state step "
                    "(Zemra::RegisterGameCodeStateStartup)");
        std::abort();
    }
    return *state->builtinResources;
}
} // namespace Zemra
