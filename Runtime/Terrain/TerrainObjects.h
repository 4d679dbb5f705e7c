#pragma once
// The run-time objects the terrain makes for itself (base map, detail atlas, alphamaps, patch
// and billboard meshes, imposter textures): made only when the area implementing their class has
// started, so that a terrain without graphics or meshes simply makes none.

#include "Runtime/BaseClasses/ObjectRegistration.h"

#include <cstdint>

class Texture2D;

namespace Zemra
{
// False for a class no started area implements (its objects would be placeholders).
[[nodiscard]] bool IsClassImplemented(int32_t classId);

// A new registered object, or null when its class is not implemented.
template <class T> T* CreateTerrainObject()
{
    return IsClassImplemented(T::kClassID) ? CreateObjectFromCode<T>(kMemTerrain) : nullptr;
}

// A new texture without an instance ID (for the loading thread), reset to defaults; null when
// textures are not implemented.
Texture2D* CreateUnregisteredTexture2D();
} // namespace Zemra
