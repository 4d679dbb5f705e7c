#include "Runtime/Camera/Shadows/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"

namespace Zemra
{
namespace
{
// Looked up each time: the name table starts again with the shader system.
int ShadowMapTextureName()
{
    return FastPropertyName::Init("_ShadowMapTexture");
}
} // namespace

void GrowReceiverBounds(MinMaxAABB& bounds, float amount)
{
    if (IsEmpty(bounds))
        return;
    const Vector3f grow(amount, amount, amount);
    bounds.m_Min = bounds.m_Min - grow;
    bounds.m_Max = bounds.m_Max + grow;
}

void RenderShadowedLight(const Matrix4x4f& worldToCamera, ShadowedLightRecord& record,
                         const ShadowCullData& shadowCullData, bool softShadows)
{
    if (!record.light || !record.light->light)
        return;
    Light& light = *record.light->light;
    SetShadowKeywords(light.GetType(), light.GetShadowType(), false, softShadows);
    if (IsGfxDevicePresent())
        GetGfxDevice().SetViewMatrix(worldToCamera.GetPtr());
    ShadowCullData data = shadowCullData;
    ShadowMapLight input;
    input.light = &light;
    input.projectedExtents[0] = record.light->screenRect.width;
    input.projectedExtents[1] = record.light->screenRect.height;
    Matrix4x4f matrices[kMaxShadowCascades];
    record.shadowMap = IsEmpty(record.receiverBounds)
                           ? nullptr
                           : RenderShadowMap(data, input, record.receiverBounds, matrices);
    if (record.shadowMap)
        record.worldToShadow = matrices[0];
    SetNoShadowKeywords();
}

void SetupShadowReceiver(Camera& camera, const Light& light, RenderTexture* shadowMap,
                         const Matrix4x4f& worldToShadow)
{
    SetBuiltinMatrixByName("_World2Shadow", worldToShadow);
    if (ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties())
        global->SetTexture(ShadowMapTextureName(), shadowMap);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVectorByName("_LightPositionRange", p.x, p.y, p.z, 1.0f / light.GetRange());
    }
    float fade[4], center[4];
    ComputeCameraShadowFadeParams(camera, light.GetShadows().m_Strength, fade, center);
    SetBuiltinVectorByName("zemra_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    SetBuiltinVectorByName("_LightShadowData", fade[0], fade[1], fade[2], fade[3]);
    SetBuiltinVectorByName("zemra_ShadowFadeCenterAndType", center[0], center[1], center[2], center[3]);
    if (shadowMap && shadowMap->GetWidth() > 0 && shadowMap->GetHeight() > 0)
    {
        const float dx = 0.5f / static_cast<float>(shadowMap->GetWidth());
        const float dy = 0.5f / static_cast<float>(shadowMap->GetHeight());
        SetBuiltinVectorByName("_ShadowOffsets0", -dx, -dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets1", dx, -dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets2", -dx, dy, 0, 0);
        SetBuiltinVectorByName("_ShadowOffsets3", dx, dy, 0, 0);
    }
}
} // namespace Zemra
