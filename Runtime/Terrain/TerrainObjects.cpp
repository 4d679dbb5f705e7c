#include "Runtime/Terrain/TerrainObjects.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Texture2D.h"

namespace Zemra
{
bool IsClassImplemented(int32_t classId)
{
    const ClassRecord* record = FindClassRecord(classId);
    return record != nullptr && record->factory != nullptr && !record->isPlaceholder && !record->isAbstract;
}

Texture2D* CreateUnregisteredTexture2D()
{
    if (!IsClassImplemented(ClassID(Texture2D)))
        return nullptr;
    auto* texture =
        static_cast<Texture2D*>(FindClassRecord(ClassID(Texture2D))->factory(kMemTerrain, CreateDefault));
    if (texture != nullptr)
        texture->Reset();
    return texture;
}
} // namespace Zemra
