#pragma once
// Counters of what a frame drew. Every device keeps two: the running frame and a saved copy.

#include <cstdint>

class GfxDeviceStats
{
public:
    // The frame counters, copied as one group with the client time.
    struct FrameCounters
    {
        int32_t renderTargetChanges = 0;
        int32_t vertexUploads = 0;
        int32_t vertexUploadBytes = 0;
        int32_t indexUploads = 0;
        int32_t indexUploadBytes = 0;
        // Every draw of the devices adds these four as one group.
        int32_t drawCalls = 0;
        int32_t triangles = 0;
        int32_t primitives = 0;
        int32_t vertices = 0;
        // The batching operations add these four as one group.
        int32_t batches = 0;
        int32_t batchedDrawCalls = 0;
        int32_t batchedTriangles = 0;
        int32_t batchedVertices = 0;
        // Meshes skinned on the GPU, and their vertices.
        int32_t skinnedMeshes = 0;
        int32_t skinnedVertices = 0;
        int64_t drawTime = 0;     // monotonic ticks
        int64_t batchingTime = 0; // monotonic ticks
        int64_t frameCounter = 0;
    };
    // The memory counters, copied as one group with the frame time.
    struct MemoryCounters
    {
        int32_t renderLoopCounter = 0;
        int64_t presentCounter = 0;
        int64_t clearTime = 0; // monotonic ticks
    };

    FrameCounters m_Frame;
    MemoryCounters m_Memory;
    int m_ScreenWidth = 64;
    int m_ScreenHeight = 64;
    int m_FrontColorBytes = 4;
    int m_BackColorBytes = 4;
    int m_DepthBytes = 4;
    int m_AASamples = 0;
    int m_ScreenBytes = 49152;
    int64_t m_RenderTextureBytes = 0;
    double m_TimingStart = 0.0; // seconds
    float m_FrameTime = 0.0f;   // seconds
    float m_ClientTime = 0.0f;  // seconds
    // Also the threaded client's content-tracking flag.
    bool m_TimingActive = false;

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Stores width and height; each of the other four only when it is 0 or more.
    virtual void SetScreenParams(int width, int height, int backColorBytes, int frontColorBytes,
                                 int depthBytes, int samples);
    virtual void BeforeSynchronize() {}

    // Zeroes every counter from the render-target changes through the clear time.
    void ResetFrame();
    // Zeroes the memory counters and the frame time; the client time is kept.
    void ResetClientCounters();
    void BeginTiming();
    void EndTiming();
    void EndClientTiming();

    void AddDrawCall(int triangles, int vertices, int primitives);
    // One batch of drawCalls draws.
    void AddBatch(int drawCalls, int triangles, int vertices, int64_t ticks);

    static void CopyFrameCounters(GfxDeviceStats& destination, const GfxDeviceStats& source);
    static void CopyMemoryCounters(GfxDeviceStats& destination, const GfxDeviceStats& source);
};
