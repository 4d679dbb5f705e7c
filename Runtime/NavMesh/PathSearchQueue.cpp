#include "Runtime/NavMesh/PathSearchQueue.h"

#include "Runtime/NavMesh/NavMeshGeometry.h"
#include "Runtime/NavMesh/NavMeshMemory.h"

#include <algorithm>
#include <cstring>

using NavGeometry::Copy;

namespace
{
// A finished result is kept for this many more visits of its slot.
constexpr int32_t kQueueKeepAlive = 2;

// A zeroed trace with room for `nodeCount` nodes; null when memory runs out.
SearchTrace* NewTrace(int32_t nodeCount)
{
    SearchTrace* trace = static_cast<SearchTrace*>(NavAllocate(sizeof(SearchTrace)));
    if (trace == nullptr)
        return nullptr;
    std::memset(trace, 0, sizeof(SearchTrace));
    if (nodeCount <= 0)
        return trace;
    trace->parents = static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * static_cast<size_t>(nodeCount)));
    trace->positions = static_cast<float*>(NavAllocate(sizeof(float) * 3 * static_cast<size_t>(nodeCount)));
    if (trace->parents == nullptr || trace->positions == nullptr)
    {
        SearchTrace* failed = trace;
        ClearTrace(failed);
        return nullptr;
    }
    trace->nodeCount = nodeCount;
    return trace;
}
} // namespace

void ClearTrace(SearchTrace*& holder)
{
    if (holder == nullptr)
        return;
    NavFree(holder->parents);
    NavFree(holder->positions);
    NavFree(holder);
    holder = nullptr;
}

void SetTraceMember(SearchTrace*& holder, int32_t memberIndex)
{
    if (holder != nullptr)
        holder->memberIndex = memberIndex;
}

void CopyTrace(SearchTrace*& destination, const SearchTrace* source)
{
    if (destination == source)
        return;
    ClearTrace(destination);
    if (source == nullptr)
        return;
    destination = NewTrace(source->nodeCount);
    if (destination == nullptr)
        return;
    int32_t* parents = destination->parents;
    float* positions = destination->positions;
    *destination = *source;
    destination->parents = parents;
    destination->positions = positions;
    if (source->nodeCount > 0)
    {
        std::memcpy(parents, source->parents, sizeof(int32_t) * static_cast<size_t>(source->nodeCount));
        std::memcpy(positions, source->positions, sizeof(float) * 3 * static_cast<size_t>(source->nodeCount));
    }
}

void CaptureTrace(SearchTrace*& holder, dtPolyHandle startPoly, dtPolyHandle endPoly,
                  const float* startPosition, const float* endPosition, const dtNavMeshQuery& query)
{
    const int32_t member = holder != nullptr ? holder->memberIndex : 0;
    ClearTrace(holder);
    // The pool's nodes in pool order; parents name the pool index plus one.
    const dtNodePool& pool = query.mainPool();
    holder = NewTrace(pool.count());
    if (holder == nullptr)
        return;
    holder->memberIndex = member;
    holder->startPoly = startPoly;
    holder->endPoly = endPoly;
    Copy(holder->startPosition, startPosition);
    Copy(holder->endPosition, endPosition);
    const dtNode* nodes = pool.nodes();
    for (int32_t i = 0; i < holder->nodeCount; ++i)
    {
        Copy(&holder->positions[i * 3], nodes[i].pos);
        holder->parents[i] = static_cast<int32_t>(nodes[i].parent()) - 1;
    }
}

void PathSearchQueue::SetHeightProvider(const dtHeightQuery* provider)
{
    if (m_Query != nullptr)
        m_Query->setHeightProvider(provider);
}

void PathSearchQueue::ReleaseQueue()
{
    for (Slot& slot : m_Slots)
    {
        NavFree(slot.path);
        slot.path = nullptr;
        Free(slot);
    }
    dtNavMeshQuery::Destroy(m_Query);
    m_Query = nullptr;
    m_MaxPath = 0;
}

void PathSearchQueue::Free(Slot& slot)
{
    slot.handle = 0;
    slot.status = 0;
    ClearTrace(slot.trace);
}

Status PathSearchQueue::InitQueue(int maxPath, int maxSearchNodes, const dtNavMesh* mesh)
{
    ReleaseQueue();
    m_Head = 0;
    if (maxPath <= 0)
        return Failure("a path of " + std::to_string(maxPath) + " polygons holds nothing");
    m_Query = dtNavMeshQuery::Create(mesh, maxSearchNodes);
    if (m_Query == nullptr)
        return Failure("no search query of " + std::to_string(maxSearchNodes) + " nodes could be made");
    for (Slot& slot : m_Slots)
    {
        slot.path =
            static_cast<dtPolyHandle*>(NavAllocate(sizeof(dtPolyHandle) * static_cast<size_t>(maxPath)));
        if (slot.path == nullptr)
        {
            ReleaseQueue();
            return Failure("no memory for a path of " + std::to_string(maxPath) + " polygons");
        }
    }
    m_MaxPath = maxPath;
    return Done{};
}

uint32_t PathSearchQueue::RequestPath(dtPolyHandle startPoly, dtPolyHandle endPoly,
                                      const float* startPosition, const float* endPosition,
                                      const dtQueryFilter& filter, bool capture)
{
    Slot* slot = Find(0);
    if (slot == nullptr)
        return 0;
    slot->handle = m_NextHandle;
    m_NextHandle = m_NextHandle == 0xFFFFFFFFu ? 1u : m_NextHandle + 1u;
    Copy(slot->startPosition, startPosition);
    Copy(slot->endPosition, endPosition);
    slot->startPoly = startPoly;
    slot->endPoly = endPoly;
    slot->filter = filter;
    slot->capture = capture ? 1 : 0;
    slot->status = 0;
    slot->pathCount = 0;
    slot->keepAlive = 0;
    ClearTrace(slot->trace);
    return slot->handle;
}

void PathSearchQueue::UpdateQueue(int iterations)
{
    if (m_Query == nullptr)
        return;
    int budget = iterations;
    for (int visit = 0; visit < kSlots; ++visit)
    {
        Slot& slot = m_Slots[m_Head % kSlots];
        const bool finished = (slot.status & (kNavSuccess | kNavFailure)) != 0;
        if (slot.handle != 0 && finished)
        {
            if (slot.keepAlive++ >= kQueueKeepAlive)
                Free(slot);
        }
        else if (slot.handle != 0)
        {
            if (slot.status == 0)
            {
                slot.status = m_Query->beginPathSearch(slot.startPoly, slot.endPoly, slot.startPosition,
                                                       slot.endPosition, slot.filter);
                slot.revision = m_Query->mesh()->revision();
            }
            if (NavIsInProgress(slot.status))
            {
                int used = 0;
                slot.status = m_Query->stepPathSearch(budget, &used);
                budget -= used;
            }
            if (NavSucceeded(slot.status))
            {
                slot.status = m_Query->endPathSearch(slot.path, &slot.pathCount, m_MaxPath);
                if (slot.capture != 0)
                    CaptureTrace(slot.trace, slot.startPoly, slot.endPoly, slot.startPosition,
                                 slot.endPosition, *m_Query);
            }
        }
        if (budget <= 0)
            return;
        m_Head = (m_Head + 1) % kSlots;
    }
}

PathSearchQueue::Slot* PathSearchQueue::Find(uint32_t handle)
{
    for (Slot& slot : m_Slots)
        if (slot.handle == handle)
            return &slot;
    return nullptr;
}

dtResult PathSearchQueue::GetRequestStatus(uint32_t handle) const
{
    for (const Slot& slot : m_Slots)
        if (handle != 0 && slot.handle == handle)
            return slot.status;
    return kNavFailure;
}

dtResult PathSearchQueue::GetPathResult(uint32_t handle, dtPolyHandle* outPath, int* outCount,
                                        uint32_t* outRevision, SearchTrace** outTrace, int maxPath)
{
    Slot* slot = handle != 0 ? Find(handle) : nullptr;
    if (slot == nullptr)
        return kNavFailure;
    const int count = std::max(0, std::min<int>(slot->pathCount, maxPath));
    if (count > 0)
        std::memcpy(outPath, slot->path, sizeof(dtPolyHandle) * static_cast<size_t>(count));
    *outCount = count;
    *outRevision = slot->revision;
    if (outTrace != nullptr)
        CopyTrace(*outTrace, slot->trace);
    Free(*slot);
    return kNavSuccess;
}

void PathSearchQueue::MarkResultStale(uint32_t handle)
{
    for (Slot& slot : m_Slots)
        if (handle != 0 && slot.handle == handle && NavIsInProgress(slot.status))
            slot.revision = 0;
}
