#include "Runtime/GameCode/TagManager.h"

#include "Runtime/GameCode/GameCodeState.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"

#include <map>

namespace Zemra
{
namespace
{
constexpr int kLayerCount = 32;
constexpr uint32_t kFirstUserTag = 20000;
// Tags above this exist after reading but are not written back.
constexpr uint32_t kLastWrittenUserTag = 30000;

const std::string& EmptyString()
{
    static const std::string empty;
    return empty;
}

// The running area's tables, made on first use; null while the area is not started.
TagTables* TagTablesOfArea()
{
    TagManager::StaticInitialize();
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->tags.get() : nullptr;
}

// The tables when they exist, for the readers.
const TagTables* ExistingTagTables()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->tags.get() : nullptr;
}

void LogRegistration(const std::string& message)
{
    TagManager* manager = GetTagManagerPtr();
    DebugStringToFile(message, __LINE__, LogModeLog, manager != nullptr ? manager->GetInstanceID() : 0);
}
} // namespace

template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(userID, "userID");
    transfer.Transfer(uniqueID, "uniqueID");
    transfer.Align();
}

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
}

TagManager* GetTagManagerPtr()
{
    return dynamic_cast<TagManager*>(GetGameManager(ManagerContext_TagManager));
}

void TagManager::StaticInitialize()
{
    GameCodeState* state = EnsureGameCodeState();
    if (state != nullptr && state->tags == nullptr)
        state->tags = std::make_unique<TagTables>();
}

void TagManager::StaticCleanup()
{
    if (GameCodeState* state = GetGameCodeState())
        state->tags.reset();
}

void RegisterTagManagerStartup()
{
    StartupDriver::Register(StartupLevel::GameCode, "tag and layer tables", &TagManager::StaticInitialize,
                            &TagManager::StaticCleanup);
}

void RegisterClassCallbacks_TagManager()
{
    ProvideClassImplementation(ClassID(TagManager), &TagManager::RegisterClass);
}

int32_t TagManager::StringToTag(const std::string& name)
{
    const TagTables* tables = ExistingTagTables();
    if (tables == nullptr)
        return -1;
    auto it = tables->tagNumbers.find(name);
    return it != tables->tagNumbers.end() ? it->second : -1;
}

const std::string& TagManager::TagToString(uint32_t tag)
{
    const TagTables* tables = ExistingTagTables();
    if (tables == nullptr)
        return EmptyString();
    auto it = tables->tagNames.find(tag);
    return it != tables->tagNames.end() ? it->second : EmptyString();
}

int32_t TagManager::StringToLayer(const std::string& name)
{
    const TagTables* tables = ExistingTagTables();
    if (tables == nullptr)
        return -1;
    auto it = tables->layerNumbers.find(name);
    return it != tables->layerNumbers.end() ? it->second : -1;
}

const std::string& TagManager::LayerToString(uint32_t layer)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return EmptyString();
    }
    const TagTables* tables = ExistingTagTables();
    return tables != nullptr ? tables->layerNames[layer] : EmptyString();
}

void TagManager::RegisterTag(uint32_t tag, const std::string& name)
{
    TagTables* area = TagTablesOfArea();
    if (area == nullptr)
        return;
    TagTables& tables = *area;
    if (!tables.tagNumbers.emplace(name, static_cast<int32_t>(tag)).second && !name.empty())
        LogRegistration("Default GameObject Tag: " + name + " already registered");
    if (!tables.tagNames.emplace(tag, name).second)
        LogRegistration("Default GameObject Tag for name: " + name + " already registered");
}

void TagManager::RegisterLayer(uint32_t layer, const std::string& name)
{
    if (layer >= kLayerCount)
        return;
    TagTables* area = TagTablesOfArea();
    if (area == nullptr)
        return;
    TagTables& tables = *area;
    if (!tables.layerNumbers.emplace(name, static_cast<int32_t>(layer)).second && !name.empty())
        LogRegistration("Default GameObject BitMask: " + name + " already registered");
    if (!tables.layerNames[layer].empty())
        LogRegistration("Default GameObject BitMask for name: " + name + " already registered");
    else
        tables.layerNames[layer] = name;
}

void TagManager::RegisterDefaultTagsAndLayers()
{
    TagTables* area = TagTablesOfArea();
    if (area == nullptr)
        return;
    TagTables& tables = *area;
    tables.tagNames.clear();
    tables.tagNumbers.clear();
    tables.layerNumbers.clear();
    for (std::string& name : tables.layerNames)
        name.clear();
    if (TagManager* manager = GetTagManagerPtr())
    {
        manager->m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0});
        manager->m_DefaultSortingLayerIndex = 0;
    }
    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");
    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

int32_t TagManager::GetSortingLayerIdFromIndex(int32_t index)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
        return 0;
    const int64_t position = static_cast<int64_t>(index) + manager->m_DefaultSortingLayerIndex;
    if (position < 0 || position >= static_cast<int64_t>(manager->m_SortingLayers.size()))
        return 0;
    return static_cast<int32_t>(manager->m_SortingLayers[static_cast<size_t>(position)].userID);
}

int32_t TagManager::GetSortingLayerIndexFromId(uint32_t id)
{
    TagManager* manager = GetTagManagerPtr();
    if (id == 0 || manager == nullptr)
        return 0;
    for (size_t i = 0; i < manager->m_SortingLayers.size(); ++i)
        if (manager->m_SortingLayers[i].uniqueID == id)
            return static_cast<int32_t>(i) - manager->m_DefaultSortingLayerIndex;
    return 0;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.userID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        RegisterDefaultTagsAndLayers();

    std::vector<std::string> tags;
    if constexpr (TransferFunction::IsWriting())
    {
        if (const TagTables* tables = ExistingTagTables())
            for (auto it = tables->tagNames.lower_bound(kFirstUserTag);
                 it != tables->tagNames.end() && it->first <= kLastWrittenUserTag; ++it)
                tags.push_back(it->second);
        // The list always ends with an empty name; reading it back makes it a user tag.
        if (tags.empty() || !tags.back().empty())
            tags.emplace_back();
    }
    transfer.Transfer(tags, "tags", 2048);
    if constexpr (TransferFunction::IsReading())
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterTag(kFirstUserTag + static_cast<uint32_t>(i), tags[i]);

    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        const bool builtin = layer < 8;
        std::string name;
        if constexpr (TransferFunction::IsWriting())
            name = LayerToString(static_cast<uint32_t>(layer));
        const std::string fieldName = FormatString(builtin ? "Builtin Layer %d" : "User Layer %d", layer);
        transfer.Transfer(name, fieldName.c_str(), builtin ? 16 : 0);
        // Names stored for the built-in layers are ignored.
        if constexpr (TransferFunction::IsReading())
            if (!builtin)
                RegisterLayer(static_cast<uint32_t>(layer), name);
    }

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if constexpr (TransferFunction::IsReading())
    {
        EnsureDefaultSortingLayer();
        for (size_t i = 0; i < m_SortingLayers.size(); ++i)
            if (m_SortingLayers[i].userID == 0)
            {
                m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
                break;
            }
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(TagManager)
} // namespace Zemra
