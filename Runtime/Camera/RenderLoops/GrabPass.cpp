#include "Runtime/Camera/RenderLoops/GrabPass.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "base/Math/FloatToInt.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Zemra
{
namespace
{
void ReturnToPool(RenderTexture* texture)
{
    if (texture != nullptr && GetTempRenderTexturePool() != nullptr)
        GetTempRenderTexturePool()->Release(texture);
}
} // namespace

void ApplyGrabPass(int grabTextureName)
{
    Camera* camera = RenderManagerExists() ? GetRenderManager().GetCurrentCamera() : nullptr;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (camera == nullptr || pool == nullptr)
        return;
    int width, height;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf rect = camera->GetRenderRectangle(true);
        // A viewport of NaN (from a stored or scripted rectangle) gives 0: nothing to grab.
        width = TruncateFloatToInt(rect.width + 0.5f);
        height = TruncateFloatToInt(rect.height + 0.5f);
    }

    // A camera rendering in high dynamic range grabs into its HDR format.
    const int format = camera->GetUsingHDR() ? kRTFormatDefaultHDR : kRTFormatDefault;
    RenderTexture* texture = nullptr;
    bool grab = true;
    RenderingState* area = GetRenderingState();
    if (area == nullptr)
        return;
    if (grabTextureName == -1)
    {
        ReturnToPool(area->defaultGrab);
        area->defaultGrab = texture = pool->Get(width, height, 2, format, 0, 1, 1);
    }
    else
    {
        for (const auto& [name, named] : area->namedGrabs)
        {
            if (name == grabTextureName)
            {
                texture = named;
                grab = false;
                break;
            }
        }
        if (texture == nullptr)
        {
            texture = pool->Get(width, height, 2, format, 0, 1, 1);
            grab = true;
            if (texture != nullptr)
                area->namedGrabs.emplace_back(grabTextureName, texture);
        }
    }
    // The pool may have none (a size of 0 or a bad request): nothing to grab into.
    if (texture == nullptr)
        return;
    if (grab)
    {
        const RectInt rect = RectfToRectInt(camera->GetRenderTargetRect());
        texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        texture->FixVerticalTexelSizeSign(false);
    }

    texture->SetFilterMode(1);
    const int property = grabTextureName != -1 ? grabTextureName : FastPropertyName::Init("_GrabTexture");
    ShaderLab::TexEnv* slot = SetGlobalShaderTexture(texture, property);
    if (slot == nullptr)
        return;
    // Clip space to texture space: x and z halved and moved by 0.5; y flipped where needed.
    const GfxDevice& device = GetGfxDevice();
    const float s = device.GetFlipProjection() || device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
    Matrix4x4f toTexture;
    toTexture.Get(0, 0) = 0.5f;
    toTexture.Get(1, 1) = s;
    toTexture.Get(2, 2) = 0.5f;
    toTexture.Get(0, 3) = toTexture.Get(1, 3) = toTexture.Get(2, 3) = 0.5f;
    const Matrix4x4f& projection = camera->GetProjectionMatrix();
    float product[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += toTexture.Get(row, k) * projection.Get(k, column);
            product[row + column * 4] = sum;
        }
    slot->SetMatrix(product);
    slot->SetTexGenMode(3);
}

void ReleaseGrabPassTextures()
{
    RenderingState* area = GetRenderingState();
    if (area == nullptr)
        return;
    ReturnToPool(area->defaultGrab);
    area->defaultGrab = nullptr;
    for (const auto& entry : area->namedGrabs)
        ReturnToPool(entry.second);
    area->namedGrabs.clear();
}

void ClearGrabPassTextureList()
{
    if (RenderingState* area = GetRenderingState())
    {
        area->defaultGrab = nullptr;
        area->namedGrabs.clear();
    }
}
} // namespace Zemra
