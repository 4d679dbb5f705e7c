#pragma once
// The details (grass and small meshes) of one terrain for one camera: per render mode a map from
// detail patch to the record of its built mesh. Records are fetched around the camera each draw,
// the visible ones queued with the waving-grass shader parameters; with collection on, the ones
// a draw did not fetch are dropped with their meshes.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <map>

class Material;
class Mesh;

namespace Zemra
{
class Camera;
class TerrainData;

struct DetailPatchRecord
{
    Mesh* mesh = nullptr;
    bool visible = false;
    bool empty = false;
    bool initialised = false;
    int32_t lastUsedDraw = 0;
    int32_t x = 0;
    int32_t y = 0;
};

class TerrainDetailRenderer
{
public:
    static constexpr int kRenderModeCount = 3;

    TerrainDetailRenderer(PPtr<TerrainData> terrainData, int32_t lightmapIndex, const Vector3f& position);
    ~TerrainDetailRenderer();
    TerrainDetailRenderer(const TerrainDetailRenderer&) = delete;
    TerrainDetailRenderer& operator=(const TerrainDetailRenderer&) = delete;

    // Counts the draw, advances the wave time, keeps the records near the camera, queues the
    // patch meshes the camera sees within the distance, then (collecting) drops the others.
    void Render(Camera& camera, int32_t layer, float detailDistance, float density,
                bool collectDetailPatches);
    // The record keeping of a draw with the camera reduced to its position: every fetched
    // patch within the distance counts as seen, nothing is queued.
    void UpdateRecords(const Vector3f& cameraPosition, float detailDistance, float density,
                       bool collectDetailPatches);
    void ReloadAllDetails();
    void RemoveDirtyDetails();
    void SetLightmapIndex(int32_t index) { m_LightmapIndex = uint8_t(index); }
    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }

    const std::map<int32_t, DetailPatchRecord>& GetPatches(int mode) const { return m_Patches[mode]; }
    size_t GetRecordCount() const;
    int32_t GetDrawCount() const { return m_DrawCount; }
    float GetWaveTime() const { return m_WaveTime; }
    Material* GetMaterial(int mode) const { return m_Materials[mode]; }

private:
    // Render's steps; planes null: no view to test against. Answers false when nothing is drawn.
    [[nodiscard]] bool UpdatePatches(const Vector3f& cameraPosition, const Plane* planes,
                                     float detailDistance, float density, bool collectDetailPatches,
                                     bool billboardsUsable);
    void QueuePatches(Camera& camera, int32_t layer, float detailDistance);
    void CollectUnusedPatches();
    DetailPatchRecord& FetchRecord(int32_t x, int32_t y, int mode, float density);
    static void DeleteMesh(DetailPatchRecord& record);

    Material* m_Materials[kRenderModeCount] = {nullptr, nullptr, nullptr};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize{0, 0, 0};
    uint8_t m_LightmapIndex = 255;
    std::map<int32_t, DetailPatchRecord> m_Patches[kRenderModeCount];
    Vector3f m_Position;
    int32_t m_DrawCount = 0;
    float m_WaveTime = 0.0f;
};
} // namespace Zemra
