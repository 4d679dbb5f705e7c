#pragma once
// Meshes and what draws them, as game and toolkit code hold them: the Mesh asset, the filter
// that hands a mesh to its renderer, renderers, shaders found by name and materials. Every
// member reaches the engine through its internal call; a null or destroyed `this` or required
// argument raises NullReferenceException in script code.
//
// Arrays go to the engine as they are: a setter of a Mesh takes the array's length as the
// vertex count (null counts as empty). Material properties are named by text or by the ID
// Shader.PropertyToID gives that text (the same ID for the same text during the run).

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class Texture;

class Shader : public Object
{
    ZRT_CLASS(Shader, Object)
public:
    // The shader of that name among the shaders the data lists, or null.
    static Shader* Find(const std::string& name);
    // -1 for the empty name.
    static int32_t PropertyToID(const std::string& name);
};

class Material : public Object
{
    ZRT_CLASS(Material, Object)
public:
    // A material of the shader with its default properties; a null shader raises.
    static Material* New(Shader* shader);
    // A copy of the source's shader, properties and keywords; a null source raises.
    static Material* New(Material* source);

    // The default shader when none is set; null sets none.
    Shader* shader();
    void set_shader(Shader* value);
    // "_Color" and "_MainTex" with its placement.
    Color color();
    void set_color(const Color& value);
    Texture* mainTexture();
    void set_mainTexture(Texture* value);
    void set_mainTextureOffset(const Vector2& offset);
    void set_mainTextureScale(const Vector2& scale);
    // Lower queues draw first; the shader's queue until one is set.
    int32_t renderQueue();
    void set_renderQueue(int32_t value);

    void SetColor(int32_t nameID, const Color& value);
    void SetColor(const std::string& name, const Color& value)
    {
        SetColor(Shader::PropertyToID(name), value);
    }
    // Zero when the material has no such property.
    Color GetColor(int32_t nameID);
    Color GetColor(const std::string& name) { return GetColor(Shader::PropertyToID(name)); }
    // Vectors are stored as colours.
    void SetVector(int32_t nameID, const Vector4& value)
    {
        SetColor(nameID, Color(value.x, value.y, value.z, value.w));
    }
    void SetVector(const std::string& name, const Vector4& value)
    {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetFloat(int32_t nameID, float value);
    void SetFloat(const std::string& name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    // Stored as a float.
    void SetInt(const std::string& name, int32_t value) { SetFloat(name, float(value)); }
    void SetTexture(int32_t nameID, Texture* value);
    void SetTexture(const std::string& name, Texture* value)
    {
        SetTexture(Shader::PropertyToID(name), value);
    }
    Texture* GetTexture(int32_t nameID);
    Texture* GetTexture(const std::string& name) { return GetTexture(Shader::PropertyToID(name)); }
    void SetTextureOffset(const std::string& name, const Vector2& offset);
    void SetTextureScale(const std::string& name, const Vector2& scale);
    [[nodiscard]] bool HasProperty(int32_t nameID);
    [[nodiscard]] bool HasProperty(const std::string& name)
    {
        return HasProperty(Shader::PropertyToID(name));
    }

    // A null source logs "Trying to copy properties from null material." and changes nothing.
    void CopyPropertiesFromMaterial(Material* source);
    // A new array with the keywords in the order they were enabled.
    zrt::Array<zrt::String*>* shaderKeywords();
    void EnableKeyword(const std::string& keyword);
};

// Vertices with optional normals, tangents, texture coordinates and colours, and one list of
// triangles. At most 65535 vertices; a channel array of another length than the vertices
// is refused with the mesh's message.
class Mesh : public Object
{
    ZRT_CLASS(Mesh, Object)
public:
    // An empty mesh.
    static Mesh* New();

    // Drops vertices and triangles; keepVertexLayout keeps the channels for the next arrays.
    void Clear(bool keepVertexLayout = true);
    void set_vertices(zrt::Array<Vector3>* value);
    void set_normals(zrt::Array<Vector3>* value);
    void set_tangents(zrt::Array<Vector4>* value);
    void set_uv(zrt::Array<Vector2>* value);
    void set_colors32(zrt::Array<Color32>* value);
    // Three indices per triangle; the mesh keeps one submesh.
    void set_triangles(zrt::Array<int32_t>* value);
    int32_t vertexCount();
    void RecalculateBounds();
    // Keeps the mesh in buffers made for frequent updates.
    void MarkDynamic();
};

class MeshFilter : public Component
{
    ZRT_CLASS(MeshFilter, Component)
public:
    // The filter's own mesh: a copy of the shared one made on first use (an empty mesh when
    // it has none).
    Mesh* mesh();
    void set_mesh(Mesh* value);
};

class Renderer : public Component
{
    ZRT_CLASS(Renderer, Component)
public:
    [[nodiscard]] bool enabled();
    void set_enabled(bool value);
    // The renderer's own copy of its first material, made on first use.
    Material* material();
    // The first material as the renderer shares it; null without one.
    Material* sharedMaterial();
    void set_sharedMaterial(Material* value);
    // One slot per element; an empty array removes every material, a destroyed one leaves its
    // slot empty.
    void set_sharedMaterials(zrt::Array<Material*>* value);
    int32_t sortingLayerID();
    // Kept in 16 bits: 40000 reads back as -25536.
    int32_t sortingOrder();
    void set_sortingOrder(int32_t value);
};

class MeshRenderer : public Renderer
{
    ZRT_CLASS(MeshRenderer, Renderer)
};

void RegisterRenderingClasses();
} // namespace ZemraEngine
