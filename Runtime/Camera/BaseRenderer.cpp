#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/RenderingState.h"

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"

namespace Zemra
{
namespace
{
// Exactly this fade leaves the keyword off; every other one (0, the fade of a renderer in no
// fading group, among them) turns it on.
constexpr float kKeywordOffLODFade = 0.999f;
} // namespace

void InitializeLODFadeKeyword()
{
    if (RenderingState* area = GetRenderingState())
        area->lodFadeKeyword = ShaderKeyword::Create("ENABLE_LOD_FADE");
}

void SetInverseScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    device.SetInverseScale(inverseScale);
    device.GetBuiltinParamValues().scale[2] = lodFade;
    RenderingState* area = GetRenderingState();
    if (area == nullptr)
        return;
    if (area->lodFadeKeyword < 0)
        InitializeLODFadeKeyword();
    SetGlobalKeywordBit(area->lodFadeKeyword, lodFade != kKeywordOffLODFade);
}
} // namespace Zemra
