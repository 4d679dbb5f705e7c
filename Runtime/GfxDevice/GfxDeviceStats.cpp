#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "base/Utilities/PlatformClock.h"

#include <algorithm>

void GfxDeviceStats::SetScreenParams(int width, int height, int backColorBytes, int frontColorBytes,
                                     int depthBytes, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backColorBytes >= 0)
        m_BackColorBytes = backColorBytes;
    if (frontColorBytes >= 0)
        m_FrontColorBytes = frontColorBytes;
    if (depthBytes >= 0)
        m_DepthBytes = depthBytes;
    if (samples >= 0)
        m_AASamples = samples;
    m_ScreenBytes =
        width * height * (m_FrontColorBytes + std::max(m_AASamples, 1) * (m_BackColorBytes + m_DepthBytes));
}

void GfxDeviceStats::ResetFrame()
{
    m_Frame = FrameCounters();
    m_Memory = MemoryCounters();
}

void GfxDeviceStats::ResetClientCounters()
{
    m_Memory = MemoryCounters();
    m_FrameTime = 0.0f;
}

void GfxDeviceStats::BeginTiming()
{
    m_TimingActive = true;
    m_TimingStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndTiming()
{
    m_TimingActive = false;
    m_FrameTime += static_cast<float>(GetTimeSinceStartup() - m_TimingStart);
}

void GfxDeviceStats::EndClientTiming()
{
    m_TimingActive = false;
    m_ClientTime += static_cast<float>(GetTimeSinceStartup() - m_TimingStart);
}

void GfxDeviceStats::AddDrawCall(int triangles, int vertices, int primitives)
{
    m_Frame.drawCalls += 1;
    m_Frame.triangles += triangles;
    m_Frame.primitives += primitives;
    m_Frame.vertices += vertices;
}

void GfxDeviceStats::AddBatch(int drawCalls, int triangles, int vertices, int64_t ticks)
{
    m_Frame.batches += 1;
    m_Frame.batchedDrawCalls += drawCalls;
    m_Frame.batchedTriangles += triangles;
    m_Frame.batchedVertices += vertices;
    m_Frame.batchingTime += ticks;
}

void GfxDeviceStats::CopyFrameCounters(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_Frame = source.m_Frame;
    destination.m_ClientTime = source.m_ClientTime;
}

void GfxDeviceStats::CopyMemoryCounters(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_Memory = source.m_Memory;
    destination.m_FrameTime = source.m_FrameTime;
}
