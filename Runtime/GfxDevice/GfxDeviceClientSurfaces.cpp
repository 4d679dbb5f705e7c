// The render surfaces of the threaded device front end: surface proxies made on this thread
// and filled in by the worker, the active targets the client tracks, resolves, discards and
// grabs.

#include "Runtime/GfxDevice/GfxDeviceClient.h"

#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
ClientRenderSurface* AsClientSurface(RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}
} // namespace

RenderSurfaceBase* GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                             int samples, int depth, int dimension,
                                                             int format, int createFlags)
{
    auto* surface = new ClientRenderSurface;
    surface->width = width;
    surface->height = height;
    surface->samples = 1;
    surface->colorSurface = 1;
    surface->colorFormat = format;
    if (!m_Serialize)
    {
        surface->realSurface = m_RealDevice->CreateRenderColorSurface(texture, width, height, samples, depth,
                                                                      dimension, format, createFlags);
        return surface;
    }
    WriteCommand(kGfxCmd_CreateRenderColorSurface);
    WritePointer(surface);
    Write(GfxCmdColorSurface{static_cast<uint64_t>(texture), width, height, samples, depth, dimension, format,
                             createFlags, 0},
          8);
    Submit();
    return surface;
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                             int samples, int dimension, int depthFormat,
                                                             int createFlags)
{
    auto* surface = new ClientRenderSurface;
    surface->width = width;
    surface->height = height;
    surface->samples = 1;
    surface->depthFormat = depthFormat;
    if (!m_Serialize)
    {
        surface->realSurface = m_RealDevice->CreateRenderDepthSurface(texture, width, height, samples,
                                                                      dimension, depthFormat, createFlags);
        return surface;
    }
    WriteCommand(kGfxCmd_CreateRenderDepthSurface);
    WritePointer(surface);
    Write(GfxCmdDepthSurface{static_cast<uint64_t>(texture), width, height, samples, dimension, depthFormat,
                             createFlags},
          8);
    Submit();
    return surface;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    ClientRenderSurface* proxy = AsClientSurface(surface);
    if (proxy == nullptr)
        return;
    surface = nullptr;
    for (ClientRenderSurface*& active : m_ActiveColorSurfaces)
        if (active == proxy)
            active = nullptr;
    if (m_ActiveDepthSurface == proxy)
        m_ActiveDepthSurface = nullptr;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DestroyRenderSurface);
        WritePointer(proxy);
        Submit();
        return;
    }
    if (proxy->realSurface != nullptr)
        m_RealDevice->DestroyRenderSurface(proxy->realSurface);
    delete proxy;
}

RenderSurfaceBase* GfxDeviceClient::RealColor(RenderSurfaceBase* surface)
{
    ClientRenderSurface* proxy = AsClientSurface(surface);
    return proxy != nullptr && proxy->realSurface != nullptr ? proxy->realSurface
                                                             : m_RealDevice->GetBackBufferColorSurface();
}

RenderSurfaceBase* GfxDeviceClient::RealDepth(RenderSurfaceBase* surface)
{
    ClientRenderSurface* proxy = AsClientSurface(surface);
    return proxy != nullptr && proxy->realSurface != nullptr ? proxy->realSurface
                                                             : m_RealDevice->GetBackBufferDepthSurface();
}

void GfxDeviceClient::TrackRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth)
{
    for (int slot = 0; slot < 4; ++slot)
    {
        ClientRenderSurface* active = m_ActiveColorSurfaces[slot];
        RenderSurfaceBase* next = slot < count ? colors[slot] : nullptr;
        if (active != nullptr && active != next && active->contentState != 0)
            active->contentState = 3;
    }
    if (m_ActiveDepthSurface != nullptr && m_ActiveDepthSurface != depth &&
        m_ActiveDepthSurface->contentState != 0)
        m_ActiveDepthSurface->contentState = 3;
}

void GfxDeviceClient::StoreRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth)
{
    for (int slot = 0; slot < 4; ++slot)
        m_ActiveColorSurfaces[slot] = slot < count ? AsClientSurface(colors[slot]) : nullptr;
    m_ActiveDepthSurface = AsClientSurface(depth);
    ClientRenderSurface* first = m_ActiveColorSurfaces[0];
    if (first != nullptr && first->backBuffer == 0 && depth != nullptr &&
        (first->width != depth->width || first->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                       int mipLevel, int face)
{
    SetTargets(count, colors, depth, mipLevel, face, false, 0);
}

void GfxDeviceClient::SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colors,
                                                RenderSurfaceBase* depth, int mipLevel, int face, int flags)
{
    SetTargets(count, colors, depth, mipLevel, face, true, flags);
}

void GfxDeviceClient::SetTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                 int mipLevel, int face, bool withFlags, int flags)
{
    count = std::clamp(count, 0, 4);
    TrackRenderTargets(count, colors, depth);
    StoreRenderTargets(count, colors, depth);
    if (!m_Serialize)
    {
        RenderSurfaceBase* realColors[4] = {};
        for (int slot = 0; slot < count; ++slot)
            realColors[slot] = RealColor(colors[slot]);
        if (withFlags)
            return m_RealDevice->SetRenderTargetsWithFlags(count, realColors, RealDepth(depth), mipLevel,
                                                           face, flags);
        return m_RealDevice->SetRenderTargets(count, realColors, RealDepth(depth), mipLevel, face);
    }
    GfxCmdRenderTargets record{};
    for (int slot = 0; slot < count; ++slot)
        record.color[slot] = AsClientSurface(colors[slot]);
    record.depth = AsClientSurface(depth);
    record.count = count;
    record.mip = mipLevel;
    record.face = face;
    WriteCommand(withFlags ? kGfxCmd_SetRenderTargetsWithFlags : kGfxCmd_SetRenderTargets);
    Write(record, 8);
    if (withFlags)
        Write(static_cast<int32_t>(flags), 4);
    Submit();
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveColorSurface(
            source != nullptr ? AsClientSurface(source)->realSurface : nullptr,
            destination != nullptr ? AsClientSurface(destination)->realSurface : nullptr);
    WriteCommand(kGfxCmd_ResolveColorSurface);
    WritePointer(source);
    WritePointer(destination);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveDepthIntoTexture(
            color != nullptr ? AsClientSurface(color)->realSurface : nullptr,
            depth != nullptr ? AsClientSurface(depth)->realSurface : nullptr);
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    Write(GfxCmdSurfacePair{AsClientSurface(color), AsClientSurface(depth)}, 8);
}

void GfxDeviceClient::SetSurfaceFlags(RenderSurfaceBase* surface, int flags, int mask)
{
    if (!m_Serialize)
        return m_RealDevice->SetSurfaceFlags(
            surface != nullptr ? AsClientSurface(surface)->realSurface : nullptr, flags, mask);
    WriteCommand(kGfxCmd_SetSurfaceFlags);
    Write(GfxCmdSurfaceFlags{AsClientSurface(surface), flags, mask}, 8);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase*& surface)
{
    ClientRenderSurface* proxy = AsClientSurface(surface);
    if (proxy == nullptr)
        return;
    proxy->contentState = 0;
    if (!m_Serialize)
        return m_RealDevice->DiscardContents(proxy->realSurface);
    WriteCommand(kGfxCmd_DiscardContents);
    WritePointer(proxy);
}

void GfxDeviceClient::ResetActiveSurfacesContentState()
{
    for (ClientRenderSurface* surface : m_ActiveColorSurfaces)
        if (surface != nullptr)
            surface->contentState = 0;
    if (m_ActiveDepthSurface != nullptr)
        m_ActiveDepthSurface->contentState = 0;
}

void GfxDeviceClient::ResetSurfaceContentState(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        AsClientSurface(surface)->contentState = 0;
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? m_ActiveColorSurfaces[index] : nullptr;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                            int width, int height)
{
    if (!m_Serialize)
        return m_RealDevice->GrabIntoRenderTexture(
            color != nullptr ? AsClientSurface(color)->realSurface : nullptr,
            depth != nullptr ? AsClientSurface(depth)->realSurface : nullptr, x, y, width, height);
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(GfxCmdGrab{AsClientSurface(color), AsClientSurface(depth), x, y, width, height}, 8);
    Submit();
}
