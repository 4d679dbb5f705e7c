#include "scripting-api/ZemraEngine/Rendering.h"

#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Textures.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(Shader, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Material, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Mesh, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(MeshFilter, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Renderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(MeshRenderer, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

void RegisterRenderingClasses()
{
    zrt::RegisterClasses<Shader, Material, Mesh, MeshFilter, Renderer, MeshRenderer>();
}

// ---- Shader ----

Shader* Shader::Find(const std::string& name)
{
    return static_cast<Shader*>(EngineCall<"Shader::Find", Object*(zrt::String*)>(zrt::String::New(name)));
}

int32_t Shader::PropertyToID(const std::string& name)
{
    return EngineCall<"Shader::PropertyToID", int32_t(zrt::String*)>(zrt::String::New(name));
}

// ---- Material ----

Material* Material::New(Shader* shader)
{
    Material* created = zrt::New<Material>();
    EngineCall<"Material::Internal_CreateWithShader", void(Material*, Shader*)>(created, shader);
    return created;
}

Material* Material::New(Material* source)
{
    Material* created = zrt::New<Material>();
    EngineCall<"Material::Internal_CreateWithMaterial", void(Material*, Material*)>(created, source);
    return created;
}

Shader* Material::shader()
{
    return static_cast<Shader*>(EngineCall<"Material::get_shader", Object*(Material*)>(this));
}

void Material::set_shader(Shader* value)
{
    EngineCall<"Material::set_shader", void(Material*, Shader*)>(this, value);
}

Color Material::color()
{
    return GetColor("_Color");
}

void Material::set_color(const Color& value)
{
    SetColor("_Color", value);
}

Texture* Material::mainTexture()
{
    return GetTexture("_MainTex");
}

void Material::set_mainTexture(Texture* value)
{
    SetTexture("_MainTex", value);
}

void Material::set_mainTextureOffset(const Vector2& offset)
{
    SetTextureOffset("_MainTex", offset);
}

void Material::set_mainTextureScale(const Vector2& scale)
{
    SetTextureScale("_MainTex", scale);
}

int32_t Material::renderQueue()
{
    return EngineCall<"Material::get_renderQueue", int32_t(Material*)>(this);
}

void Material::set_renderQueue(int32_t value)
{
    EngineCall<"Material::set_renderQueue", void(Material*, int32_t)>(this, value);
}

void Material::SetColor(int32_t nameID, const Color& value)
{
    EngineCall<"Material::INTERNAL_CALL_SetColor", void(Material*, int32_t, const Color*)>(this, nameID,
                                                                                           &value);
}

Color Material::GetColor(int32_t nameID)
{
    return EngineCall<"Material::GetColor", Color(Material*, int32_t)>(this, nameID);
}

void Material::SetFloat(int32_t nameID, float value)
{
    EngineCall<"Material::SetFloat", void(Material*, int32_t, float)>(this, nameID, value);
}

void Material::SetTexture(int32_t nameID, Texture* value)
{
    EngineCall<"Material::SetTexture", void(Material*, int32_t, Texture*)>(this, nameID, value);
}

Texture* Material::GetTexture(int32_t nameID)
{
    return static_cast<Texture*>(
        EngineCall<"Material::GetTexture", Object*(Material*, int32_t)>(this, nameID));
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset)
{
    EngineCall<"Material::INTERNAL_CALL_SetTextureOffset", void(Material*, zrt::String*, const Vector2*)>(
        this, zrt::String::New(name), &offset);
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale)
{
    EngineCall<"Material::INTERNAL_CALL_SetTextureScale", void(Material*, zrt::String*, const Vector2*)>(
        this, zrt::String::New(name), &scale);
}

bool Material::HasProperty(int32_t nameID)
{
    return EngineCall<"Material::HasProperty", int32_t(Material*, int32_t)>(this, nameID) != 0;
}

void Material::CopyPropertiesFromMaterial(Material* source)
{
    EngineCall<"Material::CopyPropertiesFromMaterial", void(Material*, Material*)>(this, source);
}

zrt::Array<zrt::String*>* Material::shaderKeywords()
{
    return static_cast<zrt::Array<zrt::String*>*>(
        EngineCall<"Material::get_shaderKeywords", zrt::ArrayBase*(Material*)>(this));
}

void Material::EnableKeyword(const std::string& keyword)
{
    EngineCall<"Material::EnableKeyword", void(Material*, zrt::String*)>(this, zrt::String::New(keyword));
}

// ---- Mesh ----

Mesh* Mesh::New()
{
    Mesh* created = zrt::New<Mesh>();
    EngineCall<"Mesh::Internal_Create", void(Mesh*)>(created);
    return created;
}

void Mesh::Clear(bool keepVertexLayout)
{
    EngineCall<"Mesh::Clear", void(Mesh*, int32_t)>(this, keepVertexLayout ? 1 : 0);
}

void Mesh::set_vertices(zrt::Array<Vector3>* value)
{
    EngineCall<"Mesh::set_vertices", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

void Mesh::set_normals(zrt::Array<Vector3>* value)
{
    EngineCall<"Mesh::set_normals", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

void Mesh::set_tangents(zrt::Array<Vector4>* value)
{
    EngineCall<"Mesh::set_tangents", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

void Mesh::set_uv(zrt::Array<Vector2>* value)
{
    EngineCall<"Mesh::set_uv", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

void Mesh::set_colors32(zrt::Array<Color32>* value)
{
    EngineCall<"Mesh::set_colors32", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

void Mesh::set_triangles(zrt::Array<int32_t>* value)
{
    EngineCall<"Mesh::set_triangles", void(Mesh*, zrt::ArrayBase*)>(this, value);
}

int32_t Mesh::vertexCount()
{
    return EngineCall<"Mesh::get_vertexCount", int32_t(Mesh*)>(this);
}

void Mesh::RecalculateBounds()
{
    EngineCall<"Mesh::RecalculateBounds", void(Mesh*)>(this);
}

void Mesh::MarkDynamic()
{
    EngineCall<"Mesh::MarkDynamic", void(Mesh*)>(this);
}

// ---- MeshFilter and renderers ----

Mesh* MeshFilter::mesh()
{
    return static_cast<Mesh*>(EngineCall<"MeshFilter::get_mesh", Object*(MeshFilter*)>(this));
}

void MeshFilter::set_mesh(Mesh* value)
{
    EngineCall<"MeshFilter::set_mesh", void(MeshFilter*, Mesh*)>(this, value);
}

bool Renderer::enabled()
{
    return EngineCall<"Renderer::get_enabled", int32_t(Renderer*)>(this) != 0;
}

void Renderer::set_enabled(bool value)
{
    EngineCall<"Renderer::set_enabled", void(Renderer*, int32_t)>(this, value ? 1 : 0);
}

Material* Renderer::material()
{
    return static_cast<Material*>(EngineCall<"Renderer::get_material", Object*(Renderer*)>(this));
}

Material* Renderer::sharedMaterial()
{
    return static_cast<Material*>(EngineCall<"Renderer::get_sharedMaterial", Object*(Renderer*)>(this));
}

void Renderer::set_sharedMaterial(Material* value)
{
    zrt::Array<Material*>* materials = zrt::Array<Material*>::New(1);
    materials->begin()[0] = value;
    set_sharedMaterials(materials);
}

void Renderer::set_sharedMaterials(zrt::Array<Material*>* value)
{
    EngineCall<"Renderer::set_sharedMaterials", void(Renderer*, zrt::ArrayBase*)>(this, value);
}

int32_t Renderer::sortingLayerID()
{
    return EngineCall<"Renderer::get_sortingLayerID", int32_t(Renderer*)>(this);
}

int32_t Renderer::sortingOrder()
{
    return EngineCall<"Renderer::get_sortingOrder", int32_t(Renderer*)>(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    EngineCall<"Renderer::set_sortingOrder", void(Renderer*, int32_t)>(this, value);
}

// ---- Component and GameObject shortcuts ----

Renderer* Component::renderer()
{
    return GetComponent<Renderer>();
}

Renderer* GameObject::renderer()
{
    return GetComponent<Renderer>();
}
} // namespace ZemraEngine
