// Tree prototypes prepared for drawing: mesh, drawn size and the material copies.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Zemra
{
namespace
{
constexpr uint32_t kTreeCopyHideFlags = 13;

void DeleteTreeMaterial(Material*& material)
{
    if (material != nullptr)
        DestroyObjectHighLevel(material, true);
    material = nullptr;
}
} // namespace

TreeDatabase::Prototype::Prototype(Prototype&& other) noexcept
    : prefab(other.prefab), mesh(other.mesh), halfOverCutoff(std::move(other.halfOverCutoff)),
      materials(std::move(other.materials)), materialColors(std::move(other.materialColors)),
      imposterMaterials(std::move(other.imposterMaterials)), treeHeight(other.treeHeight),
      treeVisibleHeight(other.treeVisibleHeight), treeWidth(other.treeWidth),
      treeAspectRatio(other.treeAspectRatio), bounds(other.bounds), bendFactor(other.bendFactor)
{
    other.materials.clear();
    other.imposterMaterials.clear();
}

TreeDatabase::Prototype::~Prototype()
{
    for (Material*& material : imposterMaterials)
        DeleteTreeMaterial(material);
    for (Material*& material : materials)
        DeleteTreeMaterial(material);
}

void TreeDatabase::Prototype::Set(const TreePrototype& source, TerrainData& owner, float bend)
{
    prefab = source.prefab;
    GameObject* go = prefab;
    if (go == nullptr)
    {
        ErrorStringObject(
            FormatString("A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                         "instance of the %s asset in a scene and make it reference only tree "
                         "prefabs that exist.",
                         owner.GetName()),
            owner.GetInstanceID());
        return;
    }
    const std::string name = go->GetName();
    auto* filter = static_cast<MeshFilter*>(go->QueryComponentDerivedFrom(ClassID(MeshFilter)));
    auto* renderer = static_cast<Renderer*>(go->QueryComponentDerivedFrom(ClassID(Renderer)));
    Mesh* prefabMesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMeshPPtr()) : nullptr;
    if (prefabMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject("The tree " + name +
                                " couldn't be instanced because the prefab contains no valid mesh "
                                "renderer",
                            go->GetInstanceID());
        return;
    }
    mesh = filter->GetSharedMeshPPtr();
    const int count = renderer->GetMaterialCount();
    for (int i = 0; i < count; ++i)
    {
        if (static_cast<Material*>(PPtr<Material>(renderer->GetMaterial(i).GetInstanceID())) == nullptr)
        {
            WarningStringObject("The tree " + name +
                                    " couldn't be instanced because one of the materials is missing",
                                go->GetInstanceID());
            return;
        }
    }
    for (Material*& material : imposterMaterials)
        DeleteTreeMaterial(material);
    for (Material*& material : materials)
        DeleteTreeMaterial(material);
    materials.assign(size_t(count), nullptr);
    imposterMaterials.assign(size_t(count), nullptr);
    halfOverCutoff.assign(size_t(count), 0.0f);
    materialColors.assign(size_t(count), ColorRGBAf(1, 1, 1, 1));
    for (int i = 0; i < count; ++i)
    {
        Material& material =
            *static_cast<Material*>(PPtr<Material>(renderer->GetMaterial(i).GetInstanceID()));
        if (!SetMaterial(i, material))
            WarningStringObject(
                "The tree " + name +
                    " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                    "will not work correctly.",
                go->GetInstanceID());
    }
    bounds = prefabMesh->GetBounds();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    treeHeight = 2.0f * e.y;
    treeVisibleHeight = c.y + e.y;
    treeWidth = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z),
                                 std::fabs(c.z + e.z)});
    treeAspectRatio = treeWidth / treeHeight;
    bendFactor = bend;
}

bool TreeDatabase::Prototype::SetMaterial(int32_t slot, Material& source)
{
    if (slot < 0 || size_t(slot) >= materials.size())
        return true;
    const size_t i = size_t(slot);
    const int colorId = FastPropertyName::Init("_Color");
    const int cutoffId = FastPropertyName::Init("_Cutoff");
    const int halfOverCutoffId = FastPropertyName::Init("_HalfOverCutoff");
    materialColors[i] = ColorRGBAf(1, 1, 1, 1);
    if (source.HasProperty(colorId))
        source.GetColor(colorId, &materialColors[i].r);
    halfOverCutoff[i] = 1.0f;
    if (source.HasProperty(cutoffId))
        halfOverCutoff[i] = 0.5f / source.GetFloat(cutoffId);
    DeleteTreeMaterial(materials[i]);
    materials[i] = Material::CreateMaterialCopy(source, kTreeCopyHideFlags);
    DeleteTreeMaterial(imposterMaterials[i]);
    imposterMaterials[i] = Material::CreateMaterialCopy(source, kTreeCopyHideFlags);
    Material* imposter = imposterMaterials[i];
    Shader* shader = imposter != nullptr ? imposter->GetShader() : nullptr;
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    imposter->SetColor(colorId, &materialColors[i].r);
    imposter->SetFloat(halfOverCutoffId, halfOverCutoff[i]);
    return true;
}

void TreeDatabase::RefreshPrototypes()
{
    m_Prototypes.clear();
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_Prototypes[i].Set(m_TreePrototypes[i], *m_Owner, m_TreePrototypes[i].bendFactor);
    m_Owner->SendTerrainChanged(kTerrainChangedFlushEverythingImmediately);
}
} // namespace Zemra
