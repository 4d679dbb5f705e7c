#pragma once
// The assets a level's shared-assets file asks to be read before the level (the object with
// local file ID 1 of that file). Listing an asset keeps nothing alive: the asset collector
// ignores this object's references.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

class PreloadData : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(PreloadData, PreloadData, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    [[nodiscard]] bool IsIgnoredByAssetCollector() const { return true; }

    std::vector<PPtr<Object>> m_Assets;
};

// Hands the class to the registry; before RegisterAllClasses.
void RegisterPreloadDataClass();
