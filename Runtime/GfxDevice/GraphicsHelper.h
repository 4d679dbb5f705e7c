#pragma once
// Binding a pass's programs and their gathered values on a real device.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

namespace GraphicsHelper
{
// Prepares the fog variant of each program when needed, gathers each stage's values from
// the sheet, the global sheet and the built-in values, and hands programs, tables and
// value buffers to the device in one call. Stages without a sub-program pass nulls.
void SetShaders(GfxDevice& device, ShaderLab::SubProgram* programs[kShaderTypeCount],
                const ShaderLab::PropertySheet* props);
} // namespace GraphicsHelper
