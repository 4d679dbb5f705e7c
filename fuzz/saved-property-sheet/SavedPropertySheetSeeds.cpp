// Property sheets written by the write transfer: empty, and one of each kind of value.

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/SavedPropertySheet.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "testing/shader-fuzz/ShaderFuzz.h"

namespace
{
std::vector<uint8_t> Write(ZemraPropertySheet& sheet)
{
    return WriteFuzzTransfer([&](WriteTransfer& transfer) { sheet.Transfer(transfer); });
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    StartPropertyNamesOnce();
    ZemraPropertySheet sheet;
    seeds.Add("empty", Write(sheet));
    sheet.m_Floats[FastPropertyName::Init("_Shininess")] = 0.9f;
    sheet.m_Floats[FastPropertyName::Init("_Cutoff")] = 0.5f;
    sheet.m_Colors[FastPropertyName::Init("_Color")] = {1.0f, 0.5f, 0.25f, 1.0f};
    ZemraTexEnv tex;
    tex.m_Texture = 42;
    tex.m_Scale[0] = 2.0f;
    tex.m_Offset[1] = 0.5f;
    sheet.m_TexEnvs[FastPropertyName::Init("_MainTex")] = tex;
    sheet.m_TexEnvs[FastPropertyName::Init("_BumpMap")] = ZemraTexEnv();
    seeds.Add("full", Write(sheet));
}
