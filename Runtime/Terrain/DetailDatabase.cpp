// Detail prototypes prepared for drawing: each prototype's mesh data (a prefab's mesh or the
// standard quad) and the atlas that packs the prototypes' textures.

#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainObjects.h"

namespace Zemra
{
namespace
{
// The atlas never grows beyond this edge, and its textures touch (no padding).
constexpr int kDetailAtlasMaxSize = 2048;
constexpr uint32_t kDetailAtlasHideFlags = 13;

Texture2D* AsTexture2D(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Texture2D))
               ? static_cast<Texture2D*>(object)
               : nullptr;
}

void ClearPrototypeMesh(DetailPrototype& prototype)
{
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The prefab's mesh with one material; false (the prototype left to be cleared) when the
// renderer, its single material, the mesh filter, the mesh, a vertex, the texture coordinates or
// a triangle is missing.
bool BuildFromPrefab(DetailPrototype& prototype, GameObject& prefab, Texture2D*& texture)
{
    auto* renderer = static_cast<Renderer*>(prefab.QueryComponentDerivedFrom(ClassID(Renderer)));
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Object* materialObject = PPtrToObject(renderer->GetMaterial(0).GetInstanceID());
    if (materialObject == nullptr || !materialObject->IsDerivedFromClassID(ClassID(Material)))
        return false;
    auto* filter = static_cast<MeshFilter*>(prefab.QueryComponentDerivedFrom(ClassID(MeshFilter)));
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMeshPPtr()) : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 ||
        !mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0))
        return false;
    const uint32_t count = mesh->GetVertexCount();
    const VertexData& data = mesh->GetVertexData();
    mesh->ExtractVertices(prototype.vertices);
    prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (data.HasChannel(kShaderChannelColor))
        for (uint32_t v = 0; v < count; ++v)
            prototype.colors[v] = mesh->GetColor(v);
    prototype.normals.assign(count, Vector3f(0, 1, 0));
    if (data.HasChannel(kShaderChannelNormal))
    {
        auto normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        for (uint32_t v = 0; v < count; ++v)
            prototype.normals[v] = normal[v];
    }
    mesh->ExtractUV(0, prototype.uvs);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    prototype.triangles.assign(triangles.begin(), triangles.end());
    const int mainTex = FastPropertyName::Init("_MainTex");
    texture = AsTexture2D(PPtrToObject(static_cast<Material*>(materialObject)->GetTexture(mainTex)));
    return true;
}

void BuildStandardQuad(DetailPrototype& prototype)
{
    prototype.vertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0),
                          Vector3f(0.5f, 0, 0)};
    // The bottom edge darker and transparent.
    prototype.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
    prototype.uvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
}

// The stored colour space an atlas of these textures takes: 1 when any has one.
int32_t AtlasColorSpaceOf(const std::vector<Texture2D*>& textures)
{
    for (const Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            return 1;
    return 0;
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    DeleteObject(m_AtlasTexture);
    m_AtlasTexture = nullptr;
}

void DetailDatabase::SetupPrototypeMeshes(std::vector<Texture2D*>& textures)
{
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        GameObject* prefab = prototype.prototype;
        Texture2D* quadTexture =
            prototype.usePrototypeMesh == 0 ? static_cast<Texture2D*>(prototype.prototypeTexture) : nullptr;
        bool built = false;
        if (prototype.usePrototypeMesh != 0 && prefab != nullptr)
        {
            built = BuildFromPrefab(prototype, *prefab, textures[i]);
        }
        else if (quadTexture != nullptr)
        {
            BuildStandardQuad(prototype);
            textures[i] = quadTexture;
            built = true;
        }
        // A prototype that cannot be built produces no objects; its normals stay as they were.
        if (!built)
        {
            ClearPrototypeMesh(prototype);
            textures[i] = nullptr;
        }
    }
}

void DetailDatabase::SetAtlasColorSpace(const std::vector<Texture2D*>& textures)
{
    m_AtlasTexture->SetStoredColorSpaceNoApply(AtlasColorSpaceOf(textures));
}

void DetailDatabase::RemapPrototypeUVs(const std::vector<Rectf>& rects)
{
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        // A prototype without a rectangle gets the empty one: its uvs collapse to (0, 0).
        const Rectf rect = i < rects.size() ? rects[i] : Rectf{};
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + rect.width * uv.x, rect.y + rect.height * uv.y);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    SetupPrototypeMeshes(textures);
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture = CreateTerrainObject<Texture2D>();
        if (m_AtlasTexture == nullptr)
        {
            // Without textures the prototypes keep their own uvs and draw nothing anyway.
            m_PrototypesDirty = false;
            return;
        }
        m_AtlasTexture->SetHideFlags(kDetailAtlasHideFlags);
        if (!m_AtlasTexture->SucceededOrLogged(
                m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, kTextureInitMipMaps, 1)))
            ErrorString("The terrain's detail atlas could not be made");
        m_AtlasTexture->SetWrapMode(1);
    }
    else if (m_AtlasTexture->GetInstanceID() == 0)
    {
        // Packed while loading: registered now and adopted with the rectangles found then. A list
        // stored for another number of prototypes is packed again from the prototypes instead.
        AssignInstanceId(m_AtlasTexture);
        m_AtlasTexture->SetHideFlags(kDetailAtlasHideFlags);
        m_AtlasTexture->SetWrapMode(1);
        if (m_AtlasRects.size() == m_DetailPrototypes.size())
        {
            RemapPrototypeUVs(m_AtlasRects);
            m_AtlasTexture->AwakeAfterLoad(0);
            m_PrototypesDirty = false;
            return;
        }
    }
    SetAtlasColorSpace(textures);
    // A failed packing leaves every rectangle empty.
    std::vector<Rectf> rects;
    (void)m_AtlasTexture->PackTextures(kDetailAtlasMaxSize, textures, rects, 0, true);
    RemapPrototypeUVs(rects);
    m_PrototypesDirty = false;
}

void DetailDatabase::SetupPreloadTextureAtlas()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    std::vector<Texture2D*> textures;
    textures.reserve(m_PreloadTextureAtlasData.size());
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = AsTexture2D(FindOrLoadObjectThreadSafe(reference.GetInstanceID()));
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Not registered and not uploaded here: the main thread's refresh completes it. A refresh that
    // ran before (a second awake) leaves its atlas to be packed again in place.
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture = CreateUnregisteredTexture2D();
        if (m_AtlasTexture == nullptr)
            return;
    }
    if (m_AtlasTexture->GetInstanceID() != 0)
        return;
    m_AtlasRects.assign(textures.size(), Rectf{});
    m_AtlasTexture->SetStoredColorSpaceNoApply(AtlasColorSpaceOf(textures));
    (void)m_AtlasTexture->PackTextures(kDetailAtlasMaxSize, textures, m_AtlasRects, 0, false);
}
} // namespace Zemra
