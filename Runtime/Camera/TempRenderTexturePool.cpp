#include "Runtime/Camera/TempRenderTexturePool.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <string>

namespace
{

RenderTexture* ResolveTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? PPtrToObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(RenderTexture))
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

void DestroyTexture(int32_t instanceID)
{
    if (RenderTexture* texture = ResolveTexture(instanceID))
        DeleteObject(texture);
}

bool IsValidAntiAliasing(int samples)
{
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}
} // namespace

TempRenderTexturePool::TempRenderTexturePool()
{
    if (Zemra::RenderingState* area = Zemra::GetRenderingState())
        area->tempRenderTextures = this;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    if (area != nullptr && area->tempRenderTextures == this)
        area->tempRenderTextures = nullptr;
}

TempRenderTexturePool* TempRenderTexturePool::Instance()
{
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    return area != nullptr ? area->tempRenderTextures : nullptr;
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return TempRenderTexturePool::Instance();
}

void CleanupTempRenderTexturePool()
{
    delete GetTempRenderTexturePool();
}

RenderTexture* TempRenderTexturePool::Get(int width, int height, int depthFormat, int colorFormat, int flags,
                                          int readWrite, int antiAliasing)
{
    ASSERT_MAIN_THREAD("TempRenderTexturePool::Get");
    const bool device = IsGfxDevicePresent();
    const int hdrFormat = device ? GetGfxDevice().GetDefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    if (colorFormat == kRTFormatDefault)
        colorFormat = device ? GetGfxDevice().GetDefaultRenderTextureFormat() : kRTFormatARGB32;
    else if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = hdrFormat;
    // Matched against what the texture's setter stores: sRGB exists only in linear colour
    // space, so an sRGB request in gamma space reuses the plain texture it was given before.
    const bool sRGB = (readWrite == kReadWriteSRGB || readWrite == kReadWriteDefault) &&
                      GetActiveColorSpace() == 1 && colorFormat != hdrFormat;
    const bool cubemap = (flags & kFlagCubemap) != 0;
    const int dimension = cubemap ? kTexDimCUBE : kTexDim2D;

    if (width < 1 || height < 1)
    {
        if (cubemap || !Zemra::RenderManagerExists())
            return nullptr;
        Zemra::Camera* camera = Zemra::GetRenderManager().GetCurrentCamera();
        if (camera == nullptr)
            return nullptr;
        const RectInt rect = RectfToRectInt(camera->GetRenderRectangle(true));
        width = width < 0 ? rect.width / -width : rect.width;
        height = height < 0 ? rect.height / -height : rect.height;
    }
    if (cubemap && (width != height || (width & (width - 1)) != 0))
        return nullptr;
    if (!IsValidAntiAliasing(antiAliasing))
        return nullptr;

    const bool depthSurfaceFlag = (flags & kFlagDepthSurface) != 0;
    for (auto it = m_FreeList.begin(); it != m_FreeList.end(); ++it)
    {
        RenderTexture* texture = ResolveTexture(it->texture);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->GetDimension() != dimension ||
            texture->GetSRGBReadWrite() != sRGB || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetDepthSurfaceFlag() != depthSurfaceFlag || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        m_Taken.insert(it->texture);
        m_FreeList.erase(it);
        texture->GetSettings().Reset();
        texture->GetSettings().m_WrapMode = 1;
        texture->GetSettings().m_Aniso = 0;
        texture->ApplySettings();
        texture->SetDiscardHint((flags & kFlagDiscard) != 0);
        if (texture->GetDiscardHint())
            texture->DiscardAllContents();
        return texture;
    }

    m_CreatedCount += 1;
    auto* texture = static_cast<RenderTexture*>(
        CreateObjectByClassId(ClassID(RenderTexture), 0, kMemTexture, CreateDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(4);
    texture->SetName(("TempBuffer " + std::to_string(m_CreatedCount)).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceFlag(depthSurfaceFlag);
    texture->AwakeAfterLoad(4);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::Release(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    if (m_Taken.erase(id) == 0)
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", id);
        return;
    }
    m_FreeList.push_back(FreeEntry{m_FrameCounter, id});
}

void TempRenderTexturePool::GarbageCollect(int maxUnusedFrames)
{
    m_FrameCounter += 1;
    for (auto it = m_FreeList.begin(); it != m_FreeList.end();)
    {
        const int age = m_FrameCounter - it->lastUsedFrame;
        if (age > maxUnusedFrames || age < 0)
        {
            DestroyTexture(it->texture);
            it = m_FreeList.erase(it);
        }
        else
            ++it;
    }
}

void TempRenderTexturePool::ReleaseAll()
{
    const std::set<int32_t> taken = std::move(m_Taken);
    m_Taken.clear();
    for (int32_t id : taken)
        DestroyTexture(id);
    const std::list<FreeEntry> free = std::move(m_FreeList);
    m_FreeList.clear();
    for (const FreeEntry& entry : free)
        DestroyTexture(entry.texture);
}
