#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"

#include <algorithm>

namespace GraphicsHelper
{
void SetShaders(GfxDevice& device, ShaderLab::SubProgram* programs[kShaderTypeCount],
                const ShaderLab::PropertySheet* props)
{
    GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (!threadable)
    {
        device.SetShadersMainThread(programs, props);
        return;
    }
    const int renderer = device.GetRenderer();
    const bool glFog = renderer == 0 || renderer == kGfxRendererOpenGLES20 ||
                       renderer == kGfxRendererOpenGLES20Alt || renderer == kGfxRendererOpenGLES30;
    const int fog = glFog ? device.GetFogParams().mode : 0;
    const int index = std::max(fog, 0);

    GpuProgram* gpuPrograms[kShaderTypeCount] = {};
    const GpuProgramParameters* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    uint8_t* owned[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        ShaderLab::SubProgram* subProgram = programs[stage];
        if (!subProgram)
            continue;
        GpuProgramParameters& table = subProgram->GetParams(index);
        if (table.m_FogPreparedState != 2)
            threadable->PrepareProgramForFog(subProgram, fog);
        gpuPrograms[stage] = subProgram->GetGpuProgram();
        params[stage] = &table;
        const int size = table.GetValuesSize();
        if (size > 0)
        {
            owned[stage] = static_cast<uint8_t*>(ZEMRA_MALLOC_ALIGNED(kMemGfxDevice, size, 16));
            table.PrepareValues(props, owned[stage], owned[stage], nullptr, nullptr);
            buffers[stage] = owned[stage];
        }
    }
    threadable->SetShadersThreadable(nullptr, gpuPrograms, params, buffers);
    for (uint8_t* buffer : owned)
    {
        if (buffer)
            MemoryFreeAligned(buffer, kMemGfxDevice);
    }
}
} // namespace GraphicsHelper
