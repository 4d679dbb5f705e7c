#include "Runtime/NavMesh/NavMeshCarving.h"

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshCarve.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// Boxes as (min, max); they overlap only when on every axis the centres are closer than the sum of
// the half sizes (boxes that touch do not).
bool BoxesOverlapStrictly(const float* a, const float* b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float centreA = (a[axis] + a[axis + 3]) * 0.5f;
        const float centreB = (b[axis] + b[axis + 3]) * 0.5f;
        const float extentA = (a[axis + 3] - a[axis]) * 0.5f;
        const float extentB = (b[axis + 3] - b[axis]) * 0.5f;
        if (!(std::fabs(centreA - centreB) < extentA + extentB))
            return false;
    }
    return true;
}
} // namespace

int32_t NavMeshCarving::AddCarveObstacle(NavMeshObstacle& obstacle)
{
    Record record;
    std::fill(record.transform.m_Data, record.transform.m_Data + 16, 0.0f);
    record.obstacle = &obstacle;
    m_Records.push_back(record);
    return int32_t(m_Records.size() - 1);
}

void NavMeshCarving::RemoveCarveObstacle(int32_t& index)
{
    if (index < 0 || size_t(index) >= m_Records.size())
    {
        index = -1;
        return;
    }
    const Record& removed = m_Records[size_t(index)];
    if (removed.hasBounds)
        m_DirtyBounds.insert(m_DirtyBounds.end(), removed.bounds, removed.bounds + 6);
    m_Records[size_t(index)] = m_Records.back();
    m_Records.pop_back();
    if (size_t(index) < m_Records.size())
        m_Records[size_t(index)].obstacle->CarveIndex() = index;
    index = -1;
}

void NavMeshCarving::Recompute(Record& record)
{
    NavMeshObstacle& obstacle = *record.obstacle;
    GameObject* gameObject = obstacle.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    record.transform = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    Vector3f center, extent;
    if (gameObject != nullptr && NavMeshLocalBounds(*gameObject, center, extent))
        record.extents = extent;
    else
        record.extents = Vector3f(obstacle.m_Radius, obstacle.m_Height, obstacle.m_Radius);
    if (transform != nullptr)
        obstacle.SetCarvePose(transform->GetPosition(), transform->GetRotation(),
                              transform->GetWorldRotationAndScale(), SqrMagnitude(record.extents));
    else
        obstacle.SetCarvePose(Vector3f(0, 0, 0), Quaternionf(), Vector3f(1, 1, 1),
                              SqrMagnitude(record.extents));

    // The box around the shape's eight corners: the translation, grown by the absolute axes.
    const float* m = record.transform.m_Data;
    const float e[3] = {record.extents.x, record.extents.y, record.extents.z};
    for (int row = 0; row < 3; ++row)
    {
        const float half =
            std::fabs(m[row]) * e[0] + std::fabs(m[row + 4]) * e[1] + std::fabs(m[row + 8]) * e[2];
        record.bounds[row] = m[row + 12] - half;
        record.bounds[row + 3] = m[row + 12] + half;
    }
    record.hasBounds = true;
}

bool NavMeshCarving::UpdateCarving()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* asset = settings != nullptr ? settings->GetNavMeshAsset() : nullptr;
    if (asset == nullptr)
        return false;

    std::vector<int32_t> changed;
    changed.reserve(m_Records.size());
    for (size_t j = 0; j < m_Records.size(); ++j)
    {
        Record& record = m_Records[j];
        if (!record.obstacle->NeedsCarveUpdate())
            continue;
        if (record.hasBounds)
            m_DirtyBounds.insert(m_DirtyBounds.end(), record.bounds, record.bounds + 6);
        Recompute(record);
        changed.push_back(int32_t(j));
    }
    if (changed.empty() && m_DirtyBounds.empty())
        return false;

    dtNavMesh* mesh = asset->GetRuntimeMesh();
    const std::vector<uint8_t>& tileSet = asset->GetMeshData();
    int restored = 0;
    std::vector<const Record*> gathered;
    gathered.reserve(m_Records.size());
    std::vector<float> transforms, extents, bounds;
    const int slots = mesh != nullptr ? mesh->tileCapacity() : 0;
    for (int i = 0; i < slots; ++i)
    {
        const dtMeshTile* tile = mesh->tileAt(i);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const dtTileHeader& header = *tile->header;
        const float r = header.walkableRadius;
        const float box[6] = {header.bmin[0] - r, header.bmin[1],     header.bmin[2] - r,
                              header.bmax[0] + r, header.bmax[1] + r, header.bmax[2] + r};
        bool touched = false;
        for (int32_t j : changed)
            if (BoxesOverlapStrictly(m_Records[size_t(j)].bounds, box))
                touched = true;
        for (size_t k = 0; !touched && k < m_DirtyBounds.size(); k += 6)
            if (BoxesOverlapStrictly(&m_DirtyBounds[k], box))
                touched = true;
        if (!touched)
            continue;

        gathered.clear();
        for (const Record& record : m_Records)
            if (record.hasBounds && BoxesOverlapStrictly(record.bounds, box))
                gathered.push_back(&record);
        std::sort(gathered.begin(), gathered.end(),
                  [](const Record* a, const Record* b)
                  {
                      const float* ta = a->transform.m_Data + 12;
                      const float* tb = b->transform.m_Data + 12;
                      if (ta[0] != tb[0])
                          return ta[0] < tb[0];
                      if (ta[2] != tb[2])
                          return ta[2] < tb[2];
                      if (ta[1] != tb[1])
                          return ta[1] < tb[1];
                      return SqrMagnitude(a->extents) > SqrMagnitude(b->extents);
                  });

        const bool reloaded = NavSucceeded(mesh->reloadTileFromSet(tileSet.data(), tileSet.size(), i));
        ++restored;
        if (!reloaded || gathered.empty())
            continue;
        transforms.clear();
        extents.clear();
        bounds.clear();
        for (const Record* record : gathered)
        {
            transforms.insert(transforms.end(), record->transform.m_Data, record->transform.m_Data + 16);
            extents.insert(extents.end(), {record->extents.x, record->extents.y, record->extents.z});
            bounds.insert(bounds.end(), record->bounds, record->bounds + 6);
        }
        carveTile(mesh->tileAt(i), mesh, int(gathered.size()), transforms.data(), extents.data(),
                  bounds.data());
    }
    m_DirtyBounds.clear();
    return restored > 0;
}
} // namespace Zemra
