#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMeshRenderer.h"
#include "Runtime/Terrain/TerrainObjects.h"
#include "base/Math/ColorSpace.h"
#include "base/Math/PerlinNoise.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace Zemra
{
namespace
{
constexpr float kTreePi = 3.14159265358979f;
// The linear allocator's least block: about 40 mesh-tree draws.
constexpr size_t kTreeRendererBlockSize = 8192;
// A leaf's billboard mesh and the single-billboard mesh: never saved.
constexpr uint32_t kBillboardMeshHideFlags = 4;

AABB UnionOfBoxes(const AABB& a, const AABB& b)
{
    const Vector3f low(std::min(a.GetMin().x, b.GetMin().x), std::min(a.GetMin().y, b.GetMin().y),
                       std::min(a.GetMin().z, b.GetMin().z));
    const Vector3f high(std::max(a.GetMax().x, b.GetMax().x), std::max(a.GetMax().y, b.GetMax().y),
                        std::max(a.GetMax().z, b.GetMax().z));
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

float Smoothstep01(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}

float SRGBToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

bool HasMaterials(const TreeDatabase* database)
{
    if (database == nullptr)
        return false;
    for (const TreeDatabase::Prototype& prototype : database->GetPrototypes())
        if (!prototype.materials.empty())
            return true;
    return false;
}

Shader* FindTreeShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

// The back-to-front direction of the nine regions around a leaf (column + 3 x row).
const Vector3f kSortDirections[9] = {Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
                                     Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
                                     Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

struct TreePropertyIds
{
    int bendTree = FastPropertyName::Init("_TerrainEngineBendTree");
    int color = FastPropertyName::Init("_Color");
    int cutoff = FastPropertyName::Init("_Cutoff");
    int scale = FastPropertyName::Init("_Scale");
    int squashPlaneNormal = FastPropertyName::Init("_SquashPlaneNormal");
    int squashAmount = FastPropertyName::Init("_SquashAmount");
    int wind = FastPropertyName::Init("_Wind");
    int cameraRight = FastPropertyName::Init("_TreeBillboardCameraRight");
    int cameraUp = FastPropertyName::Init("_TreeBillboardCameraUp");
    int cameraFront = FastPropertyName::Init("_TreeBillboardCameraFront");
    int cameraPos = FastPropertyName::Init("_TreeBillboardCameraPos");
    int distances = FastPropertyName::Init("_TreeBillboardDistances");
    int lightDirections[4] = {FastPropertyName::Init("_TerrainTreeLightDirections0"),
                              FastPropertyName::Init("_TerrainTreeLightDirections1"),
                              FastPropertyName::Init("_TerrainTreeLightDirections2"),
                              FastPropertyName::Init("_TerrainTreeLightDirections3")};
    int lightColors[4] = {FastPropertyName::Init("_TerrainTreeLightColors0"),
                          FastPropertyName::Init("_TerrainTreeLightColors1"),
                          FastPropertyName::Init("_TerrainTreeLightColors2"),
                          FastPropertyName::Init("_TerrainTreeLightColors3")};
};

// Looked up at each use: the name table starts afresh with every start of the shader system.
TreePropertyIds TreeIds()
{
    return TreePropertyIds();
}
} // namespace

void TreeSpatialNode::ReleaseBillboardMesh()
{
    if (billboardMesh != nullptr)
        DestroyObjectHighLevel(billboardMesh, true);
    billboardMesh = nullptr;
    billboardState = kBillboardNone;
}

TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase* database, const Vector3f& position,
                                         int32_t lightmapIndex)
    : m_Position(position), m_LightmapIndex(lightmapIndex),
      m_RendererStorage(kTreeRendererBlockSize, kMemTerrain)
{
    m_ColorSpace = GetActiveColorSpace();
    if (!HasMaterials(database))
        return;
    m_Database = database;
    if (m_Database->GetOwner() != nullptr)
        m_TerrainSize = m_Database->GetOwner()->GetHeightmap().GetTerrainSize();
    m_Imposters = std::make_unique<TreeImposterTexture>(m_Database);
    Shader* shader = FindTreeShader("Hidden/TerrainEngine/BillboardTree");
    if (shader == nullptr)
    {
        ErrorString(
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
            "shader in Graphics settings.");
        shader = FindTreeShader("Diffuse");
    }
    if (shader != nullptr)
        m_BillboardMaterial = Material::CreateMaterial(*shader, 13);
    BindImposterTexture();
    if (!m_Database->GetInstances().empty() && !m_Database->GetTreePrototypes().empty())
    {
        BuildPartition();
        for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
            BuildInstanceRenderers(i);
    }
}

TerrainTreeRenderer::~TerrainTreeRenderer()
{
    ReleaseBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroyObjectHighLevel(m_BillboardMaterial, true);
    DestroyInstanceRenderers();
    m_Imposters.reset();
    m_Partition.reset();
}

void TerrainTreeRenderer::BindImposterTexture()
{
    const int mainTex = FastPropertyName::Init("_MainTex");
    if (m_BillboardMaterial == nullptr || !m_BillboardMaterial->HasProperty(mainTex))
        return;
    RenderTexture* texture = m_Imposters ? m_Imposters->GetCurrentTexture() : nullptr;
    m_BillboardMaterial->SetTexture(mainTex, texture, texture != nullptr ? texture->GetInstanceID() : 0);
}

void TerrainTreeRenderer::ReleaseBillboardMeshes()
{
    for (TreeSpatialNode* leaf : m_VisibleLeaves)
        leaf->ReleaseBillboardMesh();
    if (m_SingleBillboardMesh != nullptr)
        DestroyObjectHighLevel(m_SingleBillboardMesh, true);
    m_SingleBillboardMesh = nullptr;
}

const TreeDatabase::Prototype* TerrainTreeRenderer::PrototypeOf(const TreeInstance& tree) const
{
    const auto& prototypes = m_Database->GetPrototypes();
    return tree.index >= 0 && size_t(tree.index) < prototypes.size() ? &prototypes[size_t(tree.index)]
                                                                     : nullptr;
}

Vector3f TerrainTreeRenderer::GetTreeWorldPosition(size_t instance) const
{
    const Vector3f& position = m_Database->GetInstances()[instance].position;
    return Vector3f(position.x * m_TerrainSize.x + m_Position.x, position.y * m_TerrainSize.y + m_Position.y,
                    position.z * m_TerrainSize.z + m_Position.z);
}

AABB TerrainTreeRenderer::TreeBounds(size_t instance) const
{
    const TreeInstance& tree = m_Database->GetInstances()[instance];
    const Vector3f at = GetTreeWorldPosition(instance);
    const TreeDatabase::Prototype* prototype = PrototypeOf(tree);
    if (prototype == nullptr)
        return AABB(at, Vector3f(0, 0, 0));
    const AABB& local = prototype->bounds;
    const Vector3f scale(tree.widthScale, tree.heightScale, tree.widthScale);
    const Vector3f low = at + Scale(scale, local.GetMin());
    const Vector3f high = at + Scale(scale, local.GetMax());
    const Vector3f lo(std::min(low.x, high.x), std::min(low.y, high.y), std::min(low.z, high.z));
    const Vector3f hi(std::max(low.x, high.x), std::max(low.y, high.y), std::max(low.z, high.z));
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void TerrainTreeRenderer::RefreshLeaf(TreeSpatialNode& node) const
{
    std::set<int32_t> prototypes;
    for (size_t i = 0; i < node.trees.size(); ++i)
    {
        const size_t instance = size_t(node.trees[i]);
        node.bounds = i == 0 ? TreeBounds(instance) : UnionOfBoxes(node.bounds, TreeBounds(instance));
        prototypes.insert(m_Database->GetInstances()[instance].index);
    }
    node.prototypes.assign(prototypes.begin(), prototypes.end());
}

void TerrainTreeRenderer::BuildNode(TreeSpatialNode& node)
{
    RefreshLeaf(node);
    if (node.trees.size() <= kTreesPerLeaf)
        return;
    MinMaxAABB positions;
    for (int32_t tree : node.trees)
        positions.Encapsulate(GetTreeWorldPosition(size_t(tree)));
    const Vector3f centre = (positions.m_Min + positions.m_Max) * 0.5f;
    const Vector3f extent = (positions.m_Max - positions.m_Min) * 0.5f;
    // Trees that all stand on one spot cannot be told apart.
    if (extent.x < 0.000001f && extent.z < 0.000001f)
        return;
    node.splitNormal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    node.splitDistance = -Dot(node.splitNormal, centre);
    std::vector<int32_t> positive;
    std::vector<int32_t> negative;
    for (int32_t tree : node.trees)
        (Dot(node.splitNormal, GetTreeWorldPosition(size_t(tree))) + node.splitDistance > 0.0f ? positive
                                                                                               : negative)
            .push_back(tree);
    if (positive.empty() || negative.empty())
        return;
    node.trees.clear();
    node.left = std::make_unique<TreeSpatialNode>();
    node.left->trees = std::move(positive);
    node.right = std::make_unique<TreeSpatialNode>();
    node.right->trees = std::move(negative);
    BuildNode(*node.left);
    BuildNode(*node.right);
}

void TerrainTreeRenderer::BuildPartition()
{
    m_Partition.reset();
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    m_Partition = std::make_unique<TreeSpatialNode>();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        m_Partition->trees.push_back(int32_t(i));
    BuildNode(*m_Partition);
}

bool TerrainTreeRenderer::InsertTree(int32_t instance)
{
    const AABB box = TreeBounds(size_t(instance));
    const Vector3f at = GetTreeWorldPosition(size_t(instance));
    TreeSpatialNode* node = m_Partition.get();
    while (!node->IsLeaf())
    {
        node->bounds = UnionOfBoxes(node->bounds, box);
        node = Dot(node->splitNormal, at) + node->splitDistance > 0.0f ? node->left.get() : node->right.get();
    }
    node->sortedRegion = -1;
    node->ReleaseBillboardMesh();
    // The leaf may be listed as seen: it stays listed, without a mesh, until the next frame.
    if (node->trees.size() >= 2 * kTreesPerLeaf)
        return false;
    node->trees.push_back(instance);
    RefreshLeaf(*node);
    return true;
}

void TerrainTreeRenderer::BuildInstanceRenderers(size_t instance)
{
    if (m_InstanceRanges.size() <= instance)
        m_InstanceRanges.resize(instance + 1);
    TreeInstanceRange& range = m_InstanceRanges[instance];
    range = TreeInstanceRange();
    const TreeInstance& tree = m_Database->GetInstances()[instance];
    const TreeDatabase::Prototype* found = PrototypeOf(tree);
    if (found == nullptr)
        return;
    const TreeDatabase::Prototype& prototype = *found;
    Mesh* mesh = prototype.mesh;
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(GetTreeWorldPosition(instance));
    AABB bounds = mesh->GetBounds();
    const float extentY = bounds.m_Extent.y;
    bounds.m_Extent.x *= tree.widthScale;
    bounds.m_Extent.z *= tree.widthScale;
    bounds.m_Extent.y *= tree.heightScale;
    bounds.m_Center.y += bounds.m_Extent.y - extentY;
    const int32_t count = int32_t(std::min<size_t>(prototype.materials.size(), mesh->GetSubMeshCount()));
    range.first = int32_t(m_SceneNodes.size());
    range.count = count;
    for (int32_t k = 0; k < count; ++k)
    {
        void* memory = m_RendererStorage.Allocate(sizeof(TerrainMeshRenderer), alignof(TerrainMeshRenderer));
        if (memory == nullptr)
        {
            range.count = k;
            return;
        }
        auto* renderer = new (memory) TerrainMeshRenderer();
        const Material* material = prototype.materials[size_t(k)];
        renderer->Initialize(matrix, mesh, bounds,
                             MaterialPPtr(material != nullptr ? material->GetInstanceID() : 0), 0, false,
                             false, k);
        m_Renderers.push_back(renderer);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        m_SceneNodes.push_back(node);
        m_SceneBounds.push_back(renderer->GetWorldAABB());
    }
}

void TerrainTreeRenderer::DestroyInstanceRenderers()
{
    for (TerrainMeshRenderer* renderer : m_Renderers)
        renderer->~TerrainMeshRenderer();
    m_Renderers.clear();
    m_RendererStorage.Purge();
    m_SceneNodes.clear();
    m_SceneBounds.clear();
    m_InstanceRanges.clear();
    m_MeshTrees.clear();
}

void TerrainTreeRenderer::ReloadTrees()
{
    if (m_Database == nullptr)
        return;
    // The leaves go with the old partition; the single-billboard mesh is refilled when next used.
    m_VisibleLeaves.clear();
    BuildPartition();
    DestroyInstanceRenderers();
    for (size_t i = 0; i < m_Database->GetInstances().size(); ++i)
        BuildInstanceRenderers(i);
}

void TerrainTreeRenderer::InjectTree()
{
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    const int32_t last = int32_t(m_Database->GetInstances().size() - 1);
    if (!m_Partition || !InsertTree(last))
    {
        m_VisibleLeaves.clear();
        BuildPartition();
    }
    BuildInstanceRenderers(size_t(last));
}

void TerrainTreeRenderer::CollectTreeMeshesForCulling(std::vector<SceneNode>& nodes,
                                                      std::vector<AABB>& bounds) const
{
    for (int32_t instance : m_MeshTrees)
    {
        if (instance < 0 || size_t(instance) >= m_InstanceRanges.size())
            continue;
        const TreeInstanceRange& range = m_InstanceRanges[size_t(instance)];
        if (!range.IsDrawable())
            continue;
        for (int32_t i = range.first; i < range.first + range.count; ++i)
        {
            nodes.push_back(m_SceneNodes[size_t(i)]);
            bounds.push_back(m_SceneBounds[size_t(i)]);
        }
    }
}

void TerrainTreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, int32_t layer,
                                 float billboardDistance, float treeDistance, float crossFadeLength)
{
    if (!m_Partition || m_Database == nullptr)
        return;
    const bool available = RenderTexture::IsEnabled();
    if (!m_Imposters || m_Imposters->IsAvailable() != available)
    {
        m_Imposters = std::make_unique<TreeImposterTexture>(m_Database);
        BindImposterTexture();
    }
    float b = treeDistance;
    float f = 0.0f;
    if (available)
    {
        b = std::min(billboardDistance, treeDistance);
        f = std::clamp(crossFadeLength, 0.0f, std::max(treeDistance - b, 0.0f));
    }
    m_BillboardDistance = b;
    m_CrossFadeLength = f;
    m_SqrTreeDistance = treeDistance * treeDistance;
    m_SqrMeshRange = (b + f) * (b + f);

    const Vector3f cameraPosition = camera.GetPosition();
    Transform* cameraTransform = camera.GetGameObject().QueryTransform();
    const Vector3f forward = cameraTransform != nullptr
                                 ? cameraTransform->TransformDirection(Vector3f(0, 0, 1))
                                 : Vector3f(0, 0, 1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    // Billboard colours depend on the colour space.
    const int32_t colorSpace = GetActiveColorSpace();
    if (colorSpace != m_ColorSpace)
    {
        m_ColorSpace = colorSpace;
        ReleaseBillboardMeshes();
    }
    for (TreeSpatialNode* leaf : m_VisibleLeaves)
        if (leaf->billboardState == kBillboardSeen)
            leaf->billboardState = kBillboardUnseen;
    std::vector<TreeSpatialNode*> previous;
    previous.swap(m_VisibleLeaves);
    m_MeshTrees.clear();
    m_SingleBillboards.clear();
    Visit(*m_Partition, cameraPosition, planes);
    for (TreeSpatialNode* leaf : previous)
        if (leaf->billboardState == kBillboardUnseen)
            leaf->ReleaseBillboardMesh();
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    std::stable_sort(
        m_SingleBillboards.begin(), m_SingleBillboards.end(),
        [&instances](int32_t a, int32_t c)
        { return instances[size_t(a)].temporaryDistance > instances[size_t(c)].temporaryDistance; });

    SetLightGlobals(lights);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    if (available)
    {
        float pitchFactor = 0.0f;
        float upFactor = 1.0f;
        if (m_Imposters->UpdateImposters(camera))
            BindImposterTexture();
        const TreePropertyIds ids = TreeIds();
        const Matrix4x4f& axes = m_Imposters->GetCameraToWorld();
        m_Imposters->GetBillboardFactors(pitchFactor, upFactor);
        m_BillboardProperties.clear();
        m_BillboardProperties.emplace_back(ids.cameraRight, Vector4f(axes[0], axes[1], axes[2], 0.0f));
        m_BillboardProperties.emplace_back(ids.cameraUp, Vector4f(axes[4], axes[5], axes[6], upFactor));
        m_BillboardProperties.emplace_back(ids.cameraFront, Vector4f(axes[8], axes[9], axes[10], 0.0f));
        m_BillboardProperties.emplace_back(
            ids.cameraPos, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, pitchFactor));
        m_BillboardProperties.emplace_back(ids.distances, Vector4f(m_SqrTreeDistance, 0.0f, 0.0f, 0.0f));
    }
    for (TreeSpatialNode* leaf : m_VisibleLeaves)
        if (leaf->billboardMesh != nullptr)
            QueueBillboard(*leaf->billboardMesh, camera, layer);
    if (available && !m_SingleBillboards.empty())
    {
        if (m_SingleBillboardMesh == nullptr)
            if ((m_SingleBillboardMesh = CreateTerrainObject<Mesh>()) != nullptr)
            {
                m_SingleBillboardMesh->SetHideFlags(kBillboardMeshHideFlags);
                m_SingleBillboardMesh->MarkDynamic();
            }
        if (m_SingleBillboardMesh != nullptr)
        {
            FillBillboardMesh(*m_SingleBillboardMesh, m_SingleBillboards, true);
            QueueBillboard(*m_SingleBillboardMesh, camera, layer);
        }
    }
    PrepareMeshTrees(forward, layer);
}

void TerrainTreeRenderer::Visit(TreeSpatialNode& node, const Vector3f& camera, const Plane* planes)
{
    const float sqrDistance = SqrDistancePointAABB(camera, node.bounds);
    if (sqrDistance > m_SqrTreeDistance)
        return;
    if (!node.IsLeaf())
    {
        // Back to front: the side away from the camera first.
        const bool cameraPositive = Dot(node.splitNormal, camera) + node.splitDistance > 0.0f;
        TreeSpatialNode* far = cameraPositive ? node.right.get() : node.left.get();
        TreeSpatialNode* near = cameraPositive ? node.left.get() : node.right.get();
        if (far != nullptr)
            Visit(*far, camera, planes);
        if (near != nullptr)
            Visit(*near, camera, planes);
        return;
    }
    if (sqrDistance <= m_SqrMeshRange)
    {
        std::vector<TreeInstance>& instances = m_Database->GetInstances();
        for (int32_t tree : node.trees)
        {
            const Vector3f at = GetTreeWorldPosition(size_t(tree));
            const float dx = at.x - camera.x;
            const float dz = at.z - camera.z;
            TreeInstance& instance = instances[size_t(tree)];
            instance.temporaryDistance = dx * dx + dz * dz;
            if (instance.temporaryDistance >= m_SqrTreeDistance)
                continue;
            if (instance.temporaryDistance >= m_SqrMeshRange &&
                IntersectAABBFrustum(TreeBounds(size_t(tree)), planes))
                m_SingleBillboards.push_back(tree);
            else
                m_MeshTrees.push_back(tree);
        }
        return;
    }
    if (IntersectAABBFrustum(node.bounds, planes))
        VisitBillboardLeaf(node, camera);
}

void TerrainTreeRenderer::VisitBillboardLeaf(TreeSpatialNode& node, const Vector3f& camera)
{
    const Vector3f low = node.bounds.GetMin();
    const Vector3f high = node.bounds.GetMax();
    const int32_t column = camera.x <= low.x ? 0 : (camera.x > high.x ? 2 : 1);
    const int32_t row = camera.z > high.z ? 0 : (camera.z <= low.z ? 2 : 1);
    node.currentRegion = column + 3 * row;
    if (node.billboardMesh == nullptr)
    {
        node.billboardMesh = CreateTerrainObject<Mesh>();
        if (node.billboardMesh == nullptr)
            return;
        node.billboardMesh->SetHideFlags(kBillboardMeshHideFlags);
        node.billboardMesh->SetName("tree billboard");
        FillBillboardMesh(*node.billboardMesh, node.trees, false);
        node.sortedRegion = -1;
    }
    node.billboardState = kBillboardSeen;
    m_VisibleLeaves.push_back(&node);
    if (node.currentRegion == node.sortedRegion)
        return;
    node.sortedRegion = node.currentRegion;
    std::vector<int32_t> order(node.trees.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    // Region 4 (the camera above the leaf) keeps the stored order.
    const Vector3f direction = kSortDirections[node.currentRegion];
    if (node.currentRegion != 4)
    {
        std::vector<float> keys(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            keys[i] = Dot(direction, GetTreeWorldPosition(size_t(node.trees[i])));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int32_t a, int32_t c) { return keys[size_t(a)] < keys[size_t(c)]; });
    }
    SetBillboardIndices(*node.billboardMesh, order);
}

void TerrainTreeRenderer::FillBillboardMesh(Mesh& mesh, const std::vector<int32_t>& trees,
                                            bool withIndices) const
{
    static const std::vector<ImposterStrip> kNoStrips;
    const std::vector<ImposterStrip>& strips = m_Imposters ? m_Imposters->GetLayout().strips : kNoStrips;
    const size_t count = std::min(trees.size(), size_t(kMaxMeshVertexCount / 4));
    std::vector<Vector3f> positions(count * 4);
    std::vector<ColorRGBA32> colors(count * 4);
    std::vector<Vector2f> uv0(count * 4);
    std::vector<Vector2f> uv1(count * 4);
    const bool linear = m_ColorSpace == 1;
    MinMaxAABB box;
    for (size_t t = 0; t < count; ++t)
    {
        const size_t instance = size_t(trees[t]);
        const TreeInstance& tree = m_Database->GetInstances()[instance];
        const Vector3f at = GetTreeWorldPosition(instance);
        const TreeDatabase::Prototype* prototype = PrototypeOf(tree);
        const float height = prototype != nullptr ? prototype->treeHeight : 1.0f;
        const float visibleHeight = prototype != nullptr ? prototype->treeVisibleHeight : 1.0f;
        const float width = prototype != nullptr ? prototype->treeWidth : 1.0f;
        const ImposterStrip strip = tree.index >= 0 && size_t(tree.index) < strips.size()
                                        ? strips[size_t(tree.index)]
                                        : ImposterStrip();
        float channels[4];
        const uint8_t own[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
        const uint8_t lit[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b,
                                tree.lightmapColor.a};
        for (int c = 0; c < 4; ++c)
        {
            channels[c] = (own[c] / 255.0f) * (lit[c] / 255.0f);
            if (linear && c < 3)
                channels[c] = SRGBToLinear(channels[c]);
        }
        const ColorRGBA32 color =
            ConvertColorToColor32(ColorRGBAf(channels[0], channels[1], channels[2], channels[3]));
        const float larger = std::max(height, width);
        const float halfV = 0.5f * tree.widthScale * larger;
        const float halfX = 0.5f * width * tree.widthScale;
        const float p = (larger - height) / 2.0f;
        const float bottom = -tree.heightScale * (height - visibleHeight + p);
        const float top = tree.heightScale * (visibleHeight + p);
        for (size_t v = 0; v < 4; ++v)
        {
            const size_t at4 = t * 4 + v;
            positions[at4] = at;
            colors[at4] = color;
            const bool rightSide = v == 1 || v == 3;
            const bool upper = v >= 2;
            uv0[at4] = Vector2f(rightSide ? strip.x + strip.width : strip.x, upper ? halfV : -halfV);
            uv1[at4] = Vector2f(rightSide ? halfX : -halfX, upper ? top : bottom);
        }
        const Vector3f centre(at.x, at.y + tree.heightScale * (visibleHeight - height / 2.0f), at.z);
        const Vector3f half(width * tree.widthScale / 2.0f, height * tree.heightScale / 2.0f,
                            width * tree.widthScale / 2.0f);
        box.Encapsulate(centre - half);
        box.Encapsulate(centre + half);
    }
    mesh.Clear(true);
    const uint32_t vertices = uint32_t(count * 4);
    mesh.SetVertices(positions.data(), vertices);
    mesh.SetColors(colors.data(), vertices);
    mesh.SetUv(0, uv0.data(), vertices);
    mesh.SetUv(1, uv1.data(), vertices);
    mesh.SetSubMeshCount(1, false);
    if (withIndices)
    {
        std::vector<int32_t> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = int32_t(i);
        SetBillboardIndices(mesh, order);
    }
    mesh.SetBounds(box.IsValid() ? AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f)
                                 : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

void TerrainTreeRenderer::SetBillboardIndices(Mesh& mesh, const std::vector<int32_t>& order) const
{
    std::vector<uint16_t> indices;
    indices.reserve(order.size() * 6);
    const uint32_t vertices = mesh.GetVertexCount();
    for (int32_t block : order)
    {
        const uint32_t base = uint32_t(block) * 4;
        if (base + 3 >= vertices)
            continue;
        for (uint32_t offset : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(uint16_t(base + offset));
    }
    (void)mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kIndices16Bit);
}

void TerrainTreeRenderer::QueueBillboard(Mesh& mesh, Camera& camera, int32_t layer) const
{
    const Matrix4x4f identity;
    const MaterialPPtr material(m_BillboardMaterial != nullptr ? m_BillboardMaterial->GetInstanceID() : 0);
    TerrainMeshRenderer& queued = QueueTerrainMesh(identity, &mesh, material, layer, true, true, 0, &camera);
    RendererPropertyBlock& block = queued.GetOrCreateCustomProperties();
    for (const auto& property : m_BillboardProperties)
        block.AddVector(property.first, &property.second.x);
    queued.ComputeCustomPropertiesHash();
}

void TerrainTreeRenderer::SetLightGlobals(const std::vector<Light*>& lights) const
{
    ShaderLab::PropertySheet* globals = ShaderLab::GetGlobalShaderProperties();
    if (globals == nullptr)
        return;
    const TreePropertyIds ids = TreeIds();
    const size_t used = std::min<size_t>(4, lights.size());
    for (size_t j = 0; j < used; ++j)
    {
        Transform* transform = lights[j]->GetGameObject().QueryTransform();
        const Vector3f direction =
            transform != nullptr ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        globals->SetVector4(ids.lightDirections[j], -direction.x, -direction.y, -direction.z, 0.0f);
        globals->SetVector(ids.lightColors[j], lights[j]->GetFinalColor());
    }
    for (size_t j = used; j < 4; ++j)
        globals->SetVector4(ids.lightColors[j], 0.0f, 0.0f, 0.0f, 0.0f);
}

void TerrainTreeRenderer::PrepareMeshTrees(const Vector3f& cameraForward, int32_t layer)
{
    const float upFactor = [this]
    {
        float pitch = 0.0f;
        float up = 1.0f;
        if (m_Imposters && m_Imposters->IsAvailable())
            m_Imposters->GetBillboardFactors(pitch, up);
        return up;
    }();
    std::vector<TreeInstance>& instances = m_Database->GetInstances();
    m_MeshTrees.erase(std::remove_if(m_MeshTrees.begin(), m_MeshTrees.end(),
                                     [this, &instances](int32_t tree) {
                                         return !(instances[size_t(tree)].temporaryDistance < m_SqrMeshRange);
                                     }),
                      m_MeshTrees.end());
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    const float b = m_BillboardDistance;
    const float f = m_CrossFadeLength;
    const TreePropertyIds ids = TreeIds();
    for (int32_t tree : m_MeshTrees)
    {
        if (size_t(tree) >= m_InstanceRanges.size() || !m_InstanceRanges[size_t(tree)].IsDrawable())
            continue;
        const TreeInstance& instance = instances[size_t(tree)];
        const TreeDatabase::Prototype* found = PrototypeOf(instance);
        Mesh* mesh = found != nullptr ? static_cast<Mesh*>(found->mesh) : nullptr;
        if (mesh == nullptr)
            continue;
        const TreeDatabase::Prototype& prototype = *found;
        const TreeInstanceRange& range = m_InstanceRanges[size_t(tree)];
        float a = 1.0f;
        if (f >= 0.000001f)
            a = Smoothstep01(std::clamp((b + f - std::sqrt(instance.temporaryDistance)) / f, 0.0f, 1.0f));
        const Vector3f at = GetTreeWorldPosition(size_t(tree));
        const AABB windBox(at, Vector3f(instance.widthScale * prototype.bounds.m_Extent.x,
                                        instance.heightScale * prototype.bounds.m_Extent.y,
                                        instance.widthScale * prototype.bounds.m_Extent.z));
        // The wind zones pulse with the clock; without one there is no wind.
        const Vector4f wind =
            time != nullptr ? GetWindManager().ComputeWindForce(windBox) : Vector4f(0, 0, 0, 0);

        // Bent away from the wind, swayed by noise that moves with time.
        const float g = std::sqrt(wind.x * wind.x + wind.z * wind.z);
        Quaternionf bend;
        if (g > 0.00001f)
            bend = AxisAngle(Vector3f(wind.z / g, 0.0f, -wind.x / g),
                             a * prototype.bendFactor * 7.0f * (kTreePi / 180.0f) * g);
        const float s1 = PerlinNoise2D(at.x * 0.22f - t * 4.7f, at.x * 9.005f);
        const float s2 = PerlinNoise2D(at.z * 0.22f - t * 4.3f, at.z * 9.005f);
        const float k = a * prototype.bendFactor * (kTreePi / 180.0f) * wind.w;
        const Quaternionf sway = EulerToQuaternion(
            Vector3f(k * (s1 + 0.69f) / 1.483f * 0.7f, 0.0f, k * (s2 + 0.69f) / 1.483f * 0.5f));
        Matrix4x4f bendMatrix;
        QuaternionToMatrix4x4(bend * sway, bendMatrix);

        const uint8_t own[4] = {instance.color.r, instance.color.g, instance.color.b, instance.color.a};
        const uint8_t lit[4] = {instance.lightmapColor.r, instance.lightmapColor.g, instance.lightmapColor.b,
                                instance.lightmapColor.a};
        float tint[4];
        for (int c = 0; c < 4; ++c)
            tint[c] = float((uint32_t(own[c]) * (uint32_t(lit[c]) + 1u)) >> 8) / 255.0f;

        const int32_t count = std::min<int32_t>(
            {range.count, int32_t(prototype.materials.size()), int32_t(mesh->GetSubMeshCount())});
        const bool solid = a >= 1.0f;
        for (int32_t r = 0; r < count; ++r)
        {
            SceneNode& node = m_SceneNodes[size_t(range.first + r)];
            auto* renderer = static_cast<TerrainMeshRenderer*>(node.renderer);
            RendererPropertyBlock& block = renderer->GetOrCreateCustomProperties();
            block.Clear();
            block.AddMatrix(ids.bendTree, bendMatrix.GetPtr());
            const ColorRGBAf& materialColor = prototype.materialColors[size_t(r)];
            const float color[4] = {tint[0] * materialColor.r, tint[1] * materialColor.g,
                                    tint[2] * materialColor.b, tint[3] * materialColor.a};
            block.AddVector(ids.color, color);
            block.AddFloat(ids.cutoff, 0.5f / prototype.halfOverCutoff[size_t(r)]);
            const float scale[4] = {instance.widthScale, instance.heightScale, instance.widthScale, 1.0f};
            block.AddVector(ids.scale, scale);
            const float squashPlane[4] = {cameraForward.x, cameraForward.y, cameraForward.z,
                                          prototype.treeWidth * instance.widthScale * 0.5f * upFactor};
            block.AddVector(ids.squashPlaneNormal, squashPlane);
            block.AddFloat(ids.squashAmount, a + (1.0f - a) * 0.04f);
            block.AddVector(ids.wind, &wind.x);
            renderer->ComputeCustomPropertiesHash();
            renderer->SetLayerAndShadows(layer, solid, solid);
            renderer->SetLightmapIndex(m_LightmapIndex == -1 ? -1 : 254);
            node.layer = layer;
        }
    }
}
} // namespace Zemra
