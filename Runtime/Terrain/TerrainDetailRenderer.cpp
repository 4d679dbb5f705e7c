#include "Runtime/Terrain/TerrainDetailRenderer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMeshRenderer.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
const char* const kDetailShaderNames[TerrainDetailRenderer::kRenderModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Vectors shorter than 0.00001 become zero.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < 0.00001f ? Vector3f(0, 0, 0) : v / length;
}
} // namespace

TerrainDetailRenderer::TerrainDetailRenderer(PPtr<TerrainData> terrainData, int32_t lightmapIndex,
                                             const Vector3f& position)
    : m_TerrainData(terrainData), m_LightmapIndex(uint8_t(lightmapIndex)), m_Position(position)
{
    bool missing = false;
    const int cutoff = FastPropertyName::Init("_Cutoff");
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            missing = true;
            shader = FindDetailShader("Diffuse");
        }
        if (shader == nullptr)
            continue;
        m_Materials[mode] = Material::CreateMaterial(*shader, 13);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(cutoff, 0.375f);
    }
    if (missing)
        ErrorString(
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
            "shader in Graphics settings.");
}

TerrainDetailRenderer::~TerrainDetailRenderer()
{
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroyObjectHighLevel(material, true);
        material = nullptr;
    }
    ReloadAllDetails();
}

void TerrainDetailRenderer::DeleteMesh(DetailPatchRecord& record)
{
    if (record.mesh != nullptr)
        DestroyObjectHighLevel(record.mesh, true);
    record.mesh = nullptr;
}

size_t TerrainDetailRenderer::GetRecordCount() const
{
    return m_Patches[0].size() + m_Patches[1].size() + m_Patches[2].size();
}

void TerrainDetailRenderer::ReloadAllDetails()
{
    for (auto& patches : m_Patches)
    {
        for (auto& entry : patches)
            DeleteMesh(entry.second);
        patches.clear();
    }
}

void TerrainDetailRenderer::RemoveDirtyDetails()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (auto& patches : m_Patches)
    {
        for (auto it = patches.begin(); it != patches.end();)
        {
            if (details.IsPatchDirty(it->second.x, it->second.y))
            {
                DeleteMesh(it->second);
                it = patches.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}

DetailPatchRecord& TerrainDetailRenderer::FetchRecord(int32_t x, int32_t y, int mode, float density)
{
    TerrainData& data = *static_cast<TerrainData*>(m_TerrainData);
    DetailDatabase& details = data.GetDetailDatabase();
    DetailPatchRecord& record = m_Patches[mode][x + y * details.m_PatchCount];
    if (!record.initialised)
    {
        record.mesh = details.BuildMesh(x, y, mode, m_TerrainSize, density);
        record.empty = record.mesh == nullptr;
        record.x = x;
        record.y = y;
        record.initialised = true;
    }
    record.lastUsedDraw = m_DrawCount;
    return record;
}

void TerrainDetailRenderer::Render(Camera& camera, int32_t layer, float detailDistance, float density,
                                   bool collectDetailPatches)
{
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Grass billboards need their own shader: a device without it draws the other modes only.
    const Material* billboards = m_Materials[kDetailBillboard];
    const bool billboardsUsable =
        billboards != nullptr && billboards->GetShader() != nullptr && billboards->GetShader()->IsSupported();
    const bool drawn = UpdatePatches(camera.GetPosition(), planes, detailDistance, density,
                                     collectDetailPatches, billboardsUsable);
    // Collected first: a patch this draw did not fetch would be queued with a mesh deleted right
    // after, which draws nothing.
    if (collectDetailPatches)
        CollectUnusedPatches();
    if (drawn)
        QueuePatches(camera, layer, detailDistance);
}

void TerrainDetailRenderer::UpdateRecords(const Vector3f& cameraPosition, float detailDistance, float density,
                                          bool collectDetailPatches)
{
    (void)UpdatePatches(cameraPosition, nullptr, detailDistance, density, collectDetailPatches, true);
    if (collectDetailPatches)
        CollectUnusedPatches();
}

bool TerrainDetailRenderer::UpdatePatches(const Vector3f& cameraPosition, const Plane* planes,
                                          float detailDistance, float density, bool collectDetailPatches,
                                          bool billboardsUsable)
{
    density = std::clamp(density, 0.0f, 1.0f);
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return false;
    DetailDatabase& details = data->GetDetailDatabase();
    if (IsWorldPlaying())
        if (TimeManager* time = GetTimeManagerPtr())
            m_WaveTime += time->GetDeltaTime() * details.m_WavingGrassStrength * 0.05f;
    ++m_DrawCount;
    m_TerrainSize = data->GetHeightmap().GetTerrainSize();
    const int32_t count = details.m_PatchCount;
    if (count <= 0 || m_TerrainSize.x <= 0.0f || m_TerrainSize.z <= 0.0f)
        return false;
    details.UpdateDetailPrototypesIfDirty();
    const int mainTex = FastPropertyName::Init("_MainTex");
    Texture2D* atlas = details.GetAtlasTexture();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(mainTex))
            material->SetTexture(mainTex, atlas, atlas != nullptr ? atlas->GetInstanceID() : 0);

    const Vector3f r = cameraPosition - m_Position;
    const double n = double(count);
    // Far cameras, huge distances and tiny terrains give windows beyond any patch: the bounds are
    // clamped into the grid before they become indices.
    auto patchBound = [count](double value)
    {
        if (!(value > 0.0))
            return 0;
        return value >= double(count - 1) ? count - 1 : int32_t(value);
    };
    const double cx = std::floor(n * r.x / m_TerrainSize.x + 0.5);
    const double cz = std::floor(n * r.z / m_TerrainSize.z + 0.5);
    const double rx = std::ceil(n * detailDistance / m_TerrainSize.x) + 1.0;
    const double rz = std::ceil(n * detailDistance / m_TerrainSize.z) + 1.0;
    const int32_t x0 = patchBound(cx - rx);
    const int32_t x1 = patchBound(cx + rx);
    const int32_t z0 = patchBound(cz - rz);
    const int32_t z1 = patchBound(cz + rz);
    const int32_t fromX = collectDetailPatches ? x0 : 0;
    const int32_t toX = collectDetailPatches ? x1 : count - 1;
    const int32_t fromZ = collectDetailPatches ? z0 : 0;
    const int32_t toZ = collectDetailPatches ? z1 : count - 1;
    const float sqrDistance = detailDistance * detailDistance;
    // Only stored patches can hold details: a grid larger than the stored list is not walked.
    const int64_t stored = int64_t(details.m_Patches.size());
    for (int32_t z = fromZ; z <= toZ && int64_t(z) * count < stored; ++z)
    {
        for (int32_t x = fromX; x <= toX && x + int64_t(z) * count < stored; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = 0; mode < kRenderModeCount; ++mode)
            {
                if (mode == kDetailBillboard && !billboardsUsable)
                    continue;
                DetailPatchRecord& record = FetchRecord(x, z, mode, density);
                if (record.mesh == nullptr)
                    continue;
                // Without collection every patch is kept; only those inside the window are seen.
                record.visible = x <= x1 && z <= z1;
                AABB bounds = record.mesh->GetBounds();
                if (record.visible && SqrDistancePointAABB(r, bounds) <= sqrDistance)
                {
                    bounds.m_Center += m_Position;
                    record.visible = planes == nullptr || IntersectAABBFrustum(bounds, planes);
                }
                else
                {
                    record.visible = false;
                }
            }
        }
    }
    return true;
}

void TerrainDetailRenderer::QueuePatches(Camera& camera, int32_t layer, float detailDistance)
{
    TerrainData& data = *static_cast<TerrainData*>(m_TerrainData);
    const DetailDatabase& details = data.GetDetailDatabase();
    const int maxDistanceSqrId = FastPropertyName::Init("_maxDistanceSqr");
    const int cameraPositionId = FastPropertyName::Init("_CameraPosition");
    const int waveAndDistanceId = FastPropertyName::Init("_WaveAndDistance");
    const int wavingTintId = FastPropertyName::Init("_WavingTint");
    const int cameraRightId = FastPropertyName::Init("_CameraRight");
    const int cameraUpId = FastPropertyName::Init("_CameraUp");

    const Vector3f r = camera.GetPosition() - m_Position;
    const float sqrDistance = detailDistance * detailDistance;
    // Billboards face the camera but stay upright: up is world up seen from the camera with its
    // depth part removed; right is across the view.
    Vector3f up(0, 0, 0);
    Vector3f right(0, 0, 0);
    if (Transform* transform = camera.GetGameObject().QueryTransform())
    {
        Vector3f local = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        local.z = 0.0f;
        up = NormalizeOrZero(transform->TransformDirection(local));
        right = NormalizeOrZero(Cross(transform->TransformDirection(Vector3f(0, 0, -1)), up));
    }
    const float cameraPosition[4] = {r.x, r.y, r.z, 1.0f / sqrDistance};
    const float wavingTint[4] = {details.m_WavingGrassTint.r, details.m_WavingGrassTint.g,
                                 details.m_WavingGrassTint.b, details.m_WavingGrassTint.a};
    const float cameraRight[4] = {right.x, right.y, right.z, 0.0f};
    const float cameraUp[4] = {up.x, up.y, up.z, 0.0f};
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        const float waveAndDistance[4] = {
            m_WaveTime, details.m_WavingGrassSpeed * 0.4f,
            mode == kDetailVertexLit ? 0.0f : details.m_WavingGrassAmount * 6.0f, sqrDistance};
        const MaterialPPtr material(m_Materials[mode] != nullptr ? m_Materials[mode]->GetInstanceID() : 0);
        for (auto& entry : m_Patches[mode])
        {
            const DetailPatchRecord& record = entry.second;
            if (!record.visible || record.mesh == nullptr)
                continue;
            TerrainMeshRenderer& queued =
                QueueTerrainMesh(matrix, record.mesh, material, layer, false, true, 0, &camera);
            RendererPropertyBlock& block = queued.GetOrCreateCustomProperties();
            block.AddFloat(maxDistanceSqrId, sqrDistance);
            block.AddVector(cameraPositionId, cameraPosition);
            block.AddVector(waveAndDistanceId, waveAndDistance);
            block.AddVector(wavingTintId, wavingTint);
            block.AddVector(cameraRightId, cameraRight);
            block.AddVector(cameraUpId, cameraUp);
            queued.ComputeCustomPropertiesHash();
            queued.SetLightmapIndex(m_LightmapIndex);
        }
    }
}

void TerrainDetailRenderer::CollectUnusedPatches()
{
    for (auto& patches : m_Patches)
    {
        for (auto it = patches.begin(); it != patches.end();)
        {
            if (it->second.lastUsedDraw < m_DrawCount)
            {
                DeleteMesh(it->second);
                it = patches.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}
} // namespace Zemra
