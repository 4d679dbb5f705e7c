#include "Runtime/Camera/RenderLoops/ImageFilters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/ColorSpace.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
using FilterStage = Zemra::RenderingState::FilterStage;

// Filters run only while the area runs.
FilterStage& CurrentFilterStage()
{
    return Zemra::GetRenderingState()->filterStage;
}

// Logs the reason once per run.
bool CanUseImageFilters()
{
    if (IsGfxDevicePresent() && GetGraphicsCaps().hasNPOTRenderTexture && RenderTexture::IsEnabled())
        return true;
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    if (area != nullptr && !area->imageFiltersUnavailableLogged)
    {
        area->imageFiltersUnavailableLogged = true;
        ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
    }
    return false;
}

// A temporary texture of the camera's size for the chain, oriented as a rendered image.
RenderTexture* GetFilterTexture(bool depth, bool hdr, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const int format =
        hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    const bool linear = GetActiveColorSpace() == 1;
    const int readWrite = linear && !hdr ? 2 : 1;
    RenderTexture* texture = pool->Get(-1, -1, depth ? 2 : 0, format, 0, readWrite, antiAliasing);
    if (texture != nullptr)
        texture->FixVerticalTexelSizeSign(true);
    return texture;
}

int ComponentIndexOf(Object* object)
{
    auto* component = dynamic_cast<Zemra::Component*>(object);
    Zemra::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetComponentIndex(component) : -1;
}

// A filter overwrites its whole output: its surfaces' old contents are discarded, except the
// screen's and the depth the stage's source shares.
void DiscardFilterOutput(RenderTexture* output, RenderTexture* source)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    ImageFilters::GetSurfacesForTarget(output, color, depth);
    GfxDevice& device = GetGfxDevice();
    if (color != nullptr && color != device.GetBackBufferColorSurface())
        device.DiscardContents(color);
    if (depth != nullptr && depth != source->GetDepthSurface() && depth != device.GetBackBufferDepthSurface())
        device.DiscardContents(depth);
}
} // namespace

ImageFilters::~ImageFilters()
{
    ReleaseTexture(m_FirstTexture);
    ReleaseTexture(m_SecondTexture);
}

void ImageFilters::ReleaseTextures()
{
    ReleaseTexture(m_FirstTexture);
    ReleaseTexture(m_SecondTexture);
}

void ImageFilters::ReleaseTexture(RenderTexture*& texture)
{
    if (texture != nullptr)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(texture);
    texture = nullptr;
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_OpaqueFilters : m_FinalFilters;
    const int index = ComponentIndexOf(filter.object);
    size_t position = 0;
    for (size_t i = list.size(); i > 0; --i)
        if (ComponentIndexOf(list[i - 1].object) <= index)
        {
            position = i;
            break;
        }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    const auto same = [&filter](const ImageFilter& entry)
    { return entry.object == filter.object && entry.renderFunc == filter.renderFunc; };
    std::erase_if(m_OpaqueFilters, same);
    std::erase_if(m_FinalFilters, same);
}

RenderTexture* ImageFilters::GetTextureAfterOpaqueFilters(bool usesOpaqueTexture, bool grabbed) const
{
    if (m_OpaqueFilters.empty() || (!usesOpaqueTexture && (m_FinalFilters.empty() || grabbed)))
        return m_FirstTexture;
    return m_SecondTexture;
}

void ImageFilters::Prepare(bool usesOpaqueTexture, bool hdr, int antiAliasing)
{
    if (!HasFilters() && !usesOpaqueTexture)
        return;
    if (!CanUseImageFilters())
        return;
    // Without filters the image would only be copied out again; without the copy shader
    // that copy cannot happen, so the camera keeps drawing to its target.
    if (!HasFilters() && GetBlitCopyMaterial() == nullptr)
        return;
    ReleaseTexture(m_FirstTexture);
    ReleaseTexture(m_SecondTexture);
    m_FirstTexture = GetFilterTexture(true, hdr, antiAliasing);
    const bool opaqueToLDR = std::any_of(m_OpaqueFilters.begin(), m_OpaqueFilters.end(),
                                         [](const ImageFilter& filter) { return filter.transformsToLDR; });
    m_SecondTexture = GetFilterTexture(false, hdr && !opaqueToLDR, antiAliasing);
}

void ImageFilters::DoRender(RenderTexture* destination, bool usesOpaqueTexture, bool opaqueStage,
                            bool grabbed, bool hdr)
{
    if (!IsGfxDevicePresent() || !GetGraphicsCaps().hasNPOTRenderTexture || !RenderTexture::IsEnabled())
        return;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* source;
    RenderTexture* stageDestination;
    if (opaqueStage)
    {
        source = m_FirstTexture;
        stageDestination =
            usesOpaqueTexture || (!m_FinalFilters.empty() && !grabbed) ? m_SecondTexture : destination;
    }
    else
    {
        source = GetTextureAfterOpaqueFilters(usesOpaqueTexture, grabbed);
        stageDestination = destination;
    }
    const FilterStage saved = CurrentFilterStage();
    CurrentFilterStage() = FilterStage{false, source, stageDestination};

    // A copy: a filter may add or remove filters of this camera.
    const std::vector<ImageFilter> list = opaqueStage ? m_OpaqueFilters : m_FinalFilters;
    RenderTexture* input = source;
    RenderTexture* spare = nullptr;
    bool chainHDR = hdr;
    // Without its source (the pool refused it) the stage calls no filter and copies nothing.
    if (source != nullptr)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            const ImageFilter& filter = list[i];
            RenderTexture* output;
            if (i + 1 == list.size())
            {
                output = stageDestination;
            }
            else
            {
                if (filter.transformsToLDR && chainHDR)
                {
                    if (spare != nullptr)
                    {
                        RenderTexture* ldr = GetFilterTexture(false, false, 1);
                        RenderTexture* old = spare;
                        if (pool != nullptr)
                            pool->Release(old);
                        if (old == m_FirstTexture)
                            m_FirstTexture = ldr;
                        else if (old == m_SecondTexture)
                            m_SecondTexture = ldr;
                        spare = ldr;
                    }
                    chainHDR = false;
                }
                if (spare == nullptr)
                    spare = GetFilterTexture(false, chainHDR, 1);
                output = spare;
            }
            CurrentFilterStage().inFilter = true;
            DiscardFilterOutput(output, source);
            // A filter runs in the middle of its camera's drawing: it may not destroy objects at
            // once (its camera, another filter).
            {
                const Zemra::RefuseImmediateDestroy refuse;
                filter.renderFunc(filter.object, input, output);
            }
            CurrentFilterStage().inFilter = false;

            RenderTexture* nextSpare = input;
            if (filter.transformsToLDR && hdr && input != nullptr && !chainHDR)
            {
                if (pool != nullptr)
                    pool->Release(input);
                if (input == m_FirstTexture)
                    m_FirstTexture = nullptr;
                else if (input == m_SecondTexture)
                    m_SecondTexture = nullptr;
                nextSpare = nullptr;
            }
            if (nextSpare != nullptr)
                nextSpare->FixVerticalTexelSizeSign(true);
            spare = nextSpare;
            input = output;
        }
        if (!opaqueStage && usesOpaqueTexture && list.empty())
            Blit(source, destination);
    }
    for (RenderTexture* leftover : {input, spare})
        if (leftover != nullptr && leftover != m_FirstTexture && leftover != m_SecondTexture &&
            leftover != stageDestination && leftover != destination && pool != nullptr)
            pool->Release(leftover);
    if (!opaqueStage)
        ReleaseTextures();
    GetGfxDevice().SetSRGBWrite(false);
    CurrentFilterStage() = saved;
}

void ImageFilters::GetSurfacesForTarget(RenderTexture* target, RenderSurfaceBase*& outColor,
                                        RenderSurfaceBase*& outDepth)
{
    if (target != nullptr)
        target->CreateIfNeeded();
    const FilterStage& stage = CurrentFilterStage();
    if (stage.inFilter && target != nullptr && target == stage.destination && stage.source != nullptr &&
        target->GetWidth() == stage.source->GetWidth() && target->GetHeight() == stage.source->GetHeight())
    {
        stage.source->CreateIfNeeded();
        outColor = target->GetColorSurface();
        outDepth = stage.source->GetDepthSurface();
        return;
    }
    if (target != nullptr)
    {
        outColor = target->GetColorSurface();
        outDepth = target->GetDepthSurface();
        return;
    }
    GfxDevice& device = GetGfxDevice();
    outColor = device.GetBackBufferColorSurface();
    outDepth = device.GetBackBufferDepthSurface();
}

void SetRenderTargetForBlit(RenderTexture* target, int surfaceFlags)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    ImageFilters::GetSurfacesForTarget(target, color, depth);
    RenderTexture* textures[1] = {target};
    (void)RenderTexture::SetActiveSurfaces(1, &color, depth, textures, 0, -1, surfaceFlags);
    RenderTexture::SetSRGBWriteForTarget(target);
}

Material* ImageFilters::GetBlitCopyMaterial()
{
    return Zemra::EnsureRenderingMaterial(&Zemra::RenderingState::blitCopyMaterial, "Hidden/BlitCopy");
}

void ImageFilters::StaticCleanup()
{
    Zemra::DeleteRenderingMaterial(&Zemra::RenderingState::blitCopyMaterial);
    if (Zemra::RenderingState* area = Zemra::GetRenderingState())
    {
        area->imageFiltersUnavailableLogged = false;
        area->filterStage = FilterStage();
    }
}

void ImageFilters::Blit(RenderTexture* source, RenderTexture* destination)
{
    BlitWithMaterial(source, destination, GetBlitCopyMaterial(), -1, true);
}

void ImageFilters::BlitWithMaterial(RenderTexture* source, RenderTexture* destination, Material* material,
                                    int pass, bool bindDestination)
{
    if (material == nullptr || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    // Engine code does not throw, so ending the frame on the way out covers every exit.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeMultisampled || bindDestination)
        SetRenderTargetForBlit(destination, activeMultisampled ? 2 : 0);

    float u = 1.0f, v = 1.0f;
    bool flip = false;
    if (source != nullptr)
    {
        const int mainTex = FastPropertyName::Init("_MainTex");
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source, source->GetInstanceID());
        flip = source->GetTexelSizeY() < 0.0f;
        if (source->GetLightmapFormat() == 6 && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            u = float(source->GetDataWidth()) / float(source->GetGLWidth());
            v = float(source->GetDataHeight()) / float(source->GetGLHeight());
        }
    }
    {
        const Zemra::DeviceMatricesState savedMatrices;
        Zemra::LoadFullScreenOrthoMatrix();

        const float vBottom = flip ? v : 0.0f;
        const float vTop = flip ? 0.0f : v;
        const auto drawQuad = [&]
        {
            device.ImmediateBegin(kPrimitiveQuads);
            device.ImmediateColor(1, 1, 1, 1);
            device.ImmediateTexCoordAll(0, vBottom, 0);
            device.ImmediateVertex(0, 0, 0.1f);
            device.ImmediateTexCoordAll(0, vTop, 0);
            device.ImmediateVertex(0, 1, 0.1f);
            device.ImmediateTexCoordAll(u, vTop, 0);
            device.ImmediateVertex(1, 1, 0.1f);
            device.ImmediateTexCoordAll(u, vBottom, 0);
            device.ImmediateVertex(1, 0, 0.1f);
            device.ImmediateEnd();
        };
        const int passCount = material->GetPassCount();
        if (pass == -1)
        {
            for (int i = 0; i < passCount; ++i)
                if (material->SetPass(i))
                    drawQuad();
        }
        else if (pass >= 0 && pass < passCount)
        {
            if (material->SetPass(pass))
                drawQuad();
        }
        else
        {
            ErrorString("Invalid pass number for Graphics.Blit");
        }
    }
    if (beganFrame)
        device.EndFrame();
}

namespace
{
void RenderScriptImageFilter(Object* object, RenderTexture* source, RenderTexture* destination)
{
    static_cast<MonoBehaviour*>(object)->CallOnRenderImage(source, destination);
}
} // namespace

void JoinScriptImageFilter(MonoBehaviour& behaviour, bool join)
{
    Zemra::GameObject* gameObject = behaviour.GetGameObjectPtr();
    auto* camera =
        gameObject ? static_cast<Zemra::Camera*>(gameObject->QueryComponentByExactClassId(ClassID(Camera)))
                   : nullptr;
    if (camera == nullptr)
        return;
    const ImageFilter filter{&behaviour, &RenderScriptImageFilter, behaviour.IsImageFilterTransformingToLDR(),
                             behaviour.IsImageFilterOpaque()};
    if (join)
        camera->AddImageFilter(filter);
    else
        camera->RemoveImageFilter(filter);
}
