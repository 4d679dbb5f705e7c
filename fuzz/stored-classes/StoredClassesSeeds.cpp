// Seeds: every stored class as its own write transfer stores a new object of it, and the
// textures with pixels (a 2D texture with mips, a cube map, a volume) and an animated
// procedural material.

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/stored-classes/StoredClassesEngine.h"

#include <cstring>

namespace
{
void AddObject(FuzzSeeds& seeds, const std::string& name, Object& object)
{
    const int32_t classId = object.GetClassID();
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &classId, 4);
    std::vector<uint8_t> stored;
    WriteObjectToVector(object, stored, 0);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
    seeds.Add(name, std::move(bytes));
}

template <class T> T* Create()
{
    T* object = static_cast<T*>(CreateObjectByClassId(T::kClassID, 0, kMemBaseObject, CreateDefault));
    object->Reset();
    return object;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (int32_t classId : StartStoredClassesEngine())
    {
        Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
        object->Reset();
        AddObject(seeds, ClassIdToString(classId), *object);
        DeleteObject(object);
    }
    Texture2D* texture = Create<Texture2D>();
    if (texture->InitTexture(8, 4, kTexFormatRGBA32, kTextureInitMipMaps))
        AddObject(seeds, "Texture2D-pixels", *texture);
    if (texture->InitTexture(8, 8, kTexFormatDXT1, 0))
        AddObject(seeds, "Texture2D-blocks", *texture);
    DeleteObject(texture);
    Cubemap* cube = Create<Cubemap>();
    if (cube->InitTexture(4, 4, kTexFormatAlpha8, kTextureInitMipMaps))
        AddObject(seeds, "Cubemap-pixels", *cube);
    DeleteObject(cube);
    ProceduralMaterial* animated = Create<ProceduralMaterial>();
    animated->SetFlags(ProceduralMaterial::kAnimated);
    AddObject(seeds, "ProceduralMaterial-animated", *animated);
    DeleteObject(animated);
    Texture3D* volume = Create<Texture3D>();
    if (volume->InitTexture3D(4, 2, 2, kTexFormatRGBA32, true))
        AddObject(seeds, "Texture3D-pixels", *volume);
    DeleteObject(volume);
}
