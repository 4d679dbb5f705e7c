#pragma once
// The list of assets a level's shared-assets file asks to be loaded before the level (its
// object with local file ID 1). Listing an asset keeps nothing alive: the asset collector
// marks a PreloadData but never follows what it lists.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

namespace Zemra
{
class PreloadData : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(PreloadData, PreloadData, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode);

    bool IsIgnoredByAssetCollector() const { return true; }

    std::vector<PPtr<Object>> m_Assets;
};

void RegisterClassCallbacks_PreloadData();
} // namespace Zemra
