#pragma once

// Path searches of the crowd, sliced over updates: up to eight requests share one query and a budget
// of search iterations per update. A finished search may leave a trace of its search tree.

#include "Runtime/NavMesh/NavMeshQuery.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

// The search tree of one finished search, for inspection: node positions and, per node, the index
// of its parent node (-1 for none).
struct SearchTrace
{
    int32_t memberIndex;
    dtPolyHandle startPoly;
    dtPolyHandle endPoly;
    float startPosition[3];
    float endPosition[3];
    int32_t* parents;
    float* positions; // 3 floats a node
    int32_t nodeCount;
};

// Traces are held through a pointer that is null while there is none.
// Replaces the holder's trace with the query's current search tree, keeping its member index.
void CaptureTrace(SearchTrace*& holder, dtPolyHandle startPoly, dtPolyHandle endPoly,
                  const float* startPosition, const float* endPosition, const dtNavMeshQuery& query);
// Replaces `destination`'s trace with a deep copy of `source`'s (none when source holds none).
void CopyTrace(SearchTrace*& destination, const SearchTrace* source);
void ClearTrace(SearchTrace*& holder);
void SetTraceMember(SearchTrace*& holder, int32_t memberIndex);

class PathSearchQueue
{
public:
    static constexpr int kSlots = 8;

    PathSearchQueue() = default;
    ~PathSearchQueue() { ReleaseQueue(); }
    PathSearchQueue(const PathSearchQueue&) = delete;
    PathSearchQueue& operator=(const PathSearchQueue&) = delete;

    // Drops every request; fails (saying which) when the query or a path buffer cannot be made.
    Status InitQueue(int maxPath, int maxSearchNodes, const dtNavMesh* mesh);
    // Handle of the new request; 0 when every slot is busy.
    uint32_t RequestPath(dtPolyHandle startPoly, dtPolyHandle endPoly, const float* startPosition,
                         const float* endPosition, const dtQueryFilter& filter, bool capture);
    // Spends at most `iterations` search iterations. An unclaimed result is dropped on the third
    // update after its search finished.
    void UpdateQueue(int iterations);
    // kNavFailure for a handle no slot holds; 0 while the search has not started.
    dtResult GetRequestStatus(uint32_t handle) const;
    // Copies the path (at most maxPath polygons) and the mesh revision the search started at, moves
    // the trace into *outTrace when given, and frees the slot.
    dtResult GetPathResult(uint32_t handle, dtPolyHandle* outPath, int* outCount, uint32_t* outRevision,
                           SearchTrace** outTrace, int maxPath);
    // The request's result will read as stale.
    void MarkResultStale(uint32_t handle);

    // Frees the query and the path buffers; InitQueue makes them again.
    void ReleaseQueue();
    void SetHeightProvider(const dtHeightQuery* provider);
    const dtNavMeshQuery* Query() const { return m_Query; }

private:
    struct Slot
    {
        uint32_t handle = 0;
        float startPosition[3] = {0, 0, 0};
        float endPosition[3] = {0, 0, 0};
        dtPolyHandle startPoly = 0;
        dtPolyHandle endPoly = 0;
        dtPolyHandle* path = nullptr;
        int32_t pathCount = 0;
        dtResult status = 0;
        int32_t keepAlive = 0;
        uint32_t revision = 0;
        dtQueryFilter filter;
        uint8_t capture = 0;
        SearchTrace* trace = nullptr;
    };

    Slot* Find(uint32_t handle);
    void Free(Slot& slot);

    Slot m_Slots[kSlots];
    uint32_t m_NextHandle = 1;
    int32_t m_MaxPath = 0;
    int32_t m_Head = 0;
    dtNavMeshQuery* m_Query = nullptr;
};
