#include "Runtime/Filters/MeshInternalCalls.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "base/Utilities/Log.h"

#include <iterator>
#include <string>

namespace
{
using Zemra::MeshFilter;
using Zemra::Renderer;

// The elements of a script array of value types and their count; a null array is empty.
template <class T> const T* ArrayData(zrt::ArrayBase* array, uint32_t& count)
{
    const int32_t length = array ? Scripting::ArrayLength(array) : 0;
    count = length > 0 ? static_cast<uint32_t>(length) : 0;
    return count != 0 ? static_cast<const T*>(Scripting::ArrayElementAddress(array, 0, sizeof(T))) : nullptr;
}

// The readable check of the setters, then the setter with the array's elements.
template <class T, class Setter>
void SetFromScriptArray(zrt::Object* self, zrt::ArrayBase* value, const char* what, Setter set)
{
    Mesh& mesh = *ScriptingWrapperToNativeOrThrow<Mesh>(self);
    if (!mesh.GetIsReadable())
    {
        ErrorString(std::string("Not allowed to access ") + what + " on mesh '" + mesh.GetName() + "'");
        return;
    }
    uint32_t count = 0;
    const T* data = ArrayData<T>(value, count);
    set(mesh, data, count);
}

// ---- MeshFilter --------------------------------------------------------------------------------

zrt::Object* MeshFilter_get_mesh(zrt::Object* self)
{
    return ScriptingObjectFromNative(
        ScriptingWrapperToNativeOrThrow<MeshFilter>(self)->GetInstantiatedMesh());
}

void MeshFilter_set_mesh(zrt::Object* self, zrt::Object* value)
{
    ScriptingWrapperToNativeOrThrow<MeshFilter>(self)->SetMeshFromScript(
        ScriptingWrapperToNative<Mesh>(value));
}

// ---- Mesh --------------------------------------------------------------------------------------

void Mesh_Internal_Create(zrt::Object* mono)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>(kMemBaseObject);
    mesh->Reset();
    if (mono)
        ConnectScriptingWrapper(mono, mesh);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Mesh_Clear(zrt::Object* self, int32_t keepVertexLayout)
{
    ScriptingWrapperToNativeOrThrow<Mesh>(self)->Clear(keepVertexLayout != 0);
}

void Mesh_set_vertices(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<Vector3f>(self, value, "vertices",
                                 [](Mesh& mesh, const Vector3f* data, uint32_t count)
                                 { mesh.SetVertices(data, count); });
}

void Mesh_set_normals(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<Vector3f>(self, value, "normals",
                                 [](Mesh& mesh, const Vector3f* data, uint32_t count)
                                 { mesh.SetNormals(data, count); });
}

void Mesh_set_tangents(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<Vector4f>(self, value, "tangents",
                                 [](Mesh& mesh, const Vector4f* data, uint32_t count)
                                 { mesh.SetTangents(data, count); });
}

void Mesh_set_uv(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<Vector2f>(self, value, "uv",
                                 [](Mesh& mesh, const Vector2f* data, uint32_t count)
                                 { mesh.SetUv(0, data, count); });
}

void Mesh_set_colors32(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<ColorRGBA32>(self, value, "colors",
                                    [](Mesh& mesh, const ColorRGBA32* data, uint32_t count)
                                    { mesh.SetColors(data, count); });
}

void Mesh_RecalculateBounds(zrt::Object* self)
{
    Mesh& mesh = *ScriptingWrapperToNativeOrThrow<Mesh>(self);
    if (!mesh.GetIsReadable())
    {
        ErrorString(std::string("Not allowed to call RecalculateBounds() on mesh '") + mesh.GetName() + "'");
        return;
    }
    mesh.RecalculateBounds();
}

void Mesh_set_triangles(zrt::Object* self, zrt::ArrayBase* value)
{
    SetFromScriptArray<int32_t>(self, value, "triangles",
                                [](Mesh& mesh, const int32_t* data, uint32_t count)
                                {
                                    mesh.SetSubMeshCount(1, true);
                                    (void)mesh.SetTriangles(data, count, 0, kPrimitiveTriangles);
                                });
}

int32_t Mesh_get_vertexCount(zrt::Object* self)
{
    return static_cast<int32_t>(ScriptingWrapperToNativeOrThrow<Mesh>(self)->GetVertexCount());
}

void Mesh_MarkDynamic(zrt::Object* self)
{
    Mesh& mesh = *ScriptingWrapperToNativeOrThrow<Mesh>(self);
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}

// ---- Renderer ----------------------------------------------------------------------------------

int32_t Renderer_get_enabled(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<Renderer>(self)->GetEnabled() ? 1 : 0;
}

void Renderer_set_enabled(zrt::Object* self, int32_t value)
{
    ScriptingWrapperToNativeOrThrow<Renderer>(self)->SetEnabled(value != 0);
}

// The renderer's own copy of its first material (of the default material when it has
// none), made on first use and put into slot 0.
zrt::Object* Renderer_get_material(zrt::Object* self)
{
    Renderer& renderer = *ScriptingWrapperToNativeOrThrow<Renderer>(self);
    Material* shared = nullptr;
    if (renderer.GetMaterialCount() > 0)
    {
        Object* object = PPtrToObject(renderer.GetMaterial(0).GetInstanceID());
        if (object != nullptr && object->IsDerivedFromClassID(ClassID(Material)))
            shared = static_cast<Material*>(object);
    }
    Material* instance = Material::GetInstantiatedMaterial(shared, renderer.GetInstanceID(), 0);
    if (instance == nullptr)
        return nullptr;
    if (instance != shared)
    {
        if (renderer.GetMaterialCount() == 0)
            renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, MaterialPPtr(instance->GetInstanceID()));
    }
    return ScriptingObjectFromNative(instance);
}

zrt::Object* Renderer_get_sharedMaterial(zrt::Object* self)
{
    Renderer& renderer = *ScriptingWrapperToNativeOrThrow<Renderer>(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    Object* material = PPtrToObject(renderer.GetMaterial(0).GetInstanceID());
    return material != nullptr && material->IsDerivedFromClassID(ClassID(Material))
               ? ScriptingObjectFromNative(material)
               : nullptr;
}

void Renderer_set_sharedMaterials(zrt::Object* self, zrt::ArrayBase* value)
{
    Renderer& renderer = *ScriptingWrapperToNativeOrThrow<Renderer>(self);
    const int32_t length = value ? Scripting::ArrayLength(value) : 0;
    renderer.SetMaterialCount(length);
    for (int32_t i = 0; i < length; ++i)
    {
        // A destroyed or foreign object in the array leaves its slot empty.
        Object* material =
            PPtrToObject(GetInstanceIDFromScriptingWrapper(Scripting::ArrayGetObject(value, i)));
        const bool live = material != nullptr && material->IsDerivedFromClassID(ClassID(Material));
        renderer.SetMaterial(i, MaterialPPtr(live ? material->GetInstanceID() : 0));
    }
}

int32_t Renderer_get_sortingLayerID(zrt::Object* self)
{
    return static_cast<int32_t>(ScriptingWrapperToNativeOrThrow<Renderer>(self)->GetSortingLayerID());
}

int32_t Renderer_get_sortingOrder(zrt::Object* self)
{
    return ScriptingWrapperToNativeOrThrow<Renderer>(self)->GetSortingOrder();
}

void Renderer_set_sortingOrder(zrt::Object* self, int32_t value)
{
    // Stored in 16 bits: 40000 becomes -25536.
    ScriptingWrapperToNativeOrThrow<Renderer>(self)->SetSortingOrder(static_cast<int16_t>(value));
}

const EngineInternalCall kMeshCalls[] = {
    ZEMRA_ENGINE_CALL(MeshFilter, get_mesh),
    ZEMRA_ENGINE_CALL(MeshFilter, set_mesh),
    ZEMRA_ENGINE_CALL(Mesh, Internal_Create),
    ZEMRA_ENGINE_CALL(Mesh, Clear),
    ZEMRA_ENGINE_CALL(Mesh, set_vertices),
    ZEMRA_ENGINE_CALL(Mesh, set_normals),
    ZEMRA_ENGINE_CALL(Mesh, set_tangents),
    ZEMRA_ENGINE_CALL(Mesh, set_uv),
    ZEMRA_ENGINE_CALL(Mesh, set_colors32),
    ZEMRA_ENGINE_CALL(Mesh, RecalculateBounds),
    ZEMRA_ENGINE_CALL(Mesh, set_triangles),
    ZEMRA_ENGINE_CALL(Mesh, get_vertexCount),
    ZEMRA_ENGINE_CALL(Mesh, MarkDynamic),
    ZEMRA_ENGINE_CALL(Renderer, get_enabled),
    ZEMRA_ENGINE_CALL(Renderer, set_enabled),
    ZEMRA_ENGINE_CALL(Renderer, get_material),
    ZEMRA_ENGINE_CALL(Renderer, get_sharedMaterial),
    ZEMRA_ENGINE_CALL(Renderer, set_sharedMaterials),
    ZEMRA_ENGINE_CALL(Renderer, get_sortingLayerID),
    ZEMRA_ENGINE_CALL(Renderer, get_sortingOrder),
    ZEMRA_ENGINE_CALL(Renderer, set_sortingOrder),
};
} // namespace

namespace Zemra
{
const EngineInternalCall* GetMeshInternalCalls(size_t& count)
{
    count = std::size(kMeshCalls);
    return kMeshCalls;
}

void AddMeshInternalCalls()
{
    AddEngineInternalCallList(kMeshCalls, std::size(kMeshCalls));
}
} // namespace Zemra
