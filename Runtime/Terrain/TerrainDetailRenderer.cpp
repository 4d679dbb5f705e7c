#include "Runtime/Terrain/TerrainDetailRenderer.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"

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

DetailPatchRecord& TerrainDetailRenderer::FetchRecord(int32_t x, int32_t y, int mode, float)
{
    TerrainData& data = *static_cast<TerrainData*>(m_TerrainData);
    DetailPatchRecord& record = m_Patches[mode][x + y * data.GetDetailDatabase().m_PatchCount];
    if (!record.initialised)
    {
        // Building the patch meshes themselves is not part of this renderer yet: a record
        // without a mesh is an empty patch and draws nothing.
        record.mesh = nullptr;
        record.empty = true;
        record.x = x;
        record.y = y;
        record.initialised = true;
    }
    record.lastUsedDraw = m_DrawCount;
    return record;
}

void TerrainDetailRenderer::Render(Camera& camera, int32_t, float detailDistance, float density,
                                   bool collectDetailPatches)
{
    UpdateRecords(camera.GetPosition(), detailDistance, density, collectDetailPatches);
}

void TerrainDetailRenderer::UpdateRecords(const Vector3f& cameraPosition, float detailDistance, float density,
                                          bool collectDetailPatches)
{
    density = std::clamp(density, 0.0f, 1.0f);
    TerrainData* data = m_TerrainData;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    if (IsWorldPlaying())
        if (TimeManager* time = GetTimeManagerPtr())
            m_WaveTime += time->GetDeltaTime() * details.m_WavingGrassStrength * 0.05f;
    ++m_DrawCount;
    m_TerrainSize = data->GetHeightmap().GetTerrainSize();
    const int32_t count = details.m_PatchCount;
    if (count <= 0 || m_TerrainSize.x <= 0.0f || m_TerrainSize.z <= 0.0f)
        return;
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
                DetailPatchRecord& record = FetchRecord(x, z, mode, density);
                record.visible = record.mesh != nullptr && x <= x1 && z <= z1;
            }
        }
    }
    if (!collectDetailPatches)
        return;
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
