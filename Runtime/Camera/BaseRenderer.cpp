#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"

namespace Zemra
{
namespace
{
int s_LODFadeKeyword = -1;

// Exactly this fade leaves the keyword off; every other one (0, the fade of a renderer in no
// fading group, among them) turns it on.
constexpr float kKeywordOffLODFade = 0.999f;
} // namespace

void InitializeLODFadeKeyword()
{
    s_LODFadeKeyword = ShaderKeyword::Create("ENABLE_LOD_FADE");
}

void SetInverseScaleAndLODFade(GfxDevice& device, float lodFade, float inverseScale)
{
    device.SetInverseScale(inverseScale);
    device.GetBuiltinParamValues().scale[2] = lodFade;
    if (s_LODFadeKeyword < 0)
        InitializeLODFadeKeyword();
    SetGlobalKeywordBit(s_LODFadeKeyword, lodFade != kKeywordOffLODFade);
}
} // namespace Zemra
