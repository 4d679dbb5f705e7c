#pragma once
// Tags, layers and sorting layers. The tag and layer names live in process-wide tables
// rebuilt from scratch whenever a TagManager is read (normally once, with the global
// managers); the sorting layers live in the TagManager in game-manager slot 2.
//
// Tags: built-ins 0-7 ("Untagged" is 0; 4 has no name), user tags from 20000 in the
// order of the stored list. Layers: 0-31, 0-7 built in. Main thread only; no lock.

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zemra
{
struct SortingLayerEntry
{
    std::string name;
    // 0 marks the Default layer; what GetSortingLayerIdFromIndex answers.
    uint32_t userID = 0;
    // What stored sorting-layer references (renderers, canvases) hold.
    uint32_t uniqueID = 0;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class TagManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(TagManager, TagManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TagManager(MemoryLabel label, ObjectCreationMode mode);

    [[nodiscard]] bool SkipInAssetCollector() const override { return true; }

    // -1 when the name is not registered.
    static int32_t StringToTag(const std::string& name);
    // The empty string when the number is not registered.
    static const std::string& TagToString(uint32_t tag);
    static int32_t StringToLayer(const std::string& name);
    // Outside 0-31 logs "Layer index out of bounds" and answers the empty string.
    static const std::string& LayerToString(uint32_t layer);

    // The first registration of a name or number wins; a duplicate is logged.
    static void RegisterTag(uint32_t tag, const std::string& name);
    static void RegisterLayer(uint32_t layer, const std::string& name);
    // Empties the tables (and the installed manager's sorting layers), then registers the
    // built-in tags and layers.
    static void RegisterDefaultTagsAndLayers();

    // Sorting-layer indexes are relative to the Default layer (index 0). Both answer 0
    // (the Default layer) when nothing matches or no TagManager is installed.
    static int32_t GetSortingLayerIdFromIndex(int32_t index);
    static int32_t GetSortingLayerIndexFromId(uint32_t id);

    // The process-wide tables exist between these two.
    static void StaticInitialize();
    static void StaticCleanup();

    const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

private:
    void EnsureDefaultSortingLayer();

    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// The TagManager in slot 2, or null.
TagManager* GetTagManagerPtr();
// Class registration entry; call before RegisterAllClasses.
void RegisterClassCallbacks_TagManager();
// Start-up level: the static start-up pairs (the tag and layer tables).
void RegisterTagManagerStartup();
} // namespace Zemra
