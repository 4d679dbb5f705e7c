#include "Runtime/GfxDevice/GfxDeviceState.h"

#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "base/Utilities/AreaState.h"

namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
GfxDeviceState* gGfxDeviceState = nullptr;
using GfxDeviceStateSteps = AreaStateSteps<GfxDeviceState, gGfxDeviceState>;
constexpr const char* kGfxDeviceStateStep = "graphics device state";
} // namespace

GfxDeviceState::GfxDeviceState()
{
    textureMap.set_empty_key(static_cast<uint64_t>(-1));
    textureMap.set_deleted_key(static_cast<uint64_t>(-2));
    AddBuiltinShaderKeywords(shaderKeywords);
}

GfxDeviceState::~GfxDeviceState()
{
    // A shader system that was not stopped leaves its globals to the run's end (the pointer to
    // this state is cleared only after it is deleted, so the release finds them).
    ShaderLab::ReleaseShaderLabGlobals();
}

namespace Zemra
{
GfxDeviceState* GetGfxDeviceState()
{
    return gGfxDeviceState;
}

void RegisterGfxDeviceStateStartup()
{
    GfxDeviceStateSteps::Register(StartupLevel::Core, kGfxDeviceStateStep);
}

GfxDeviceState* EnsureGfxDeviceState()
{
    // Outside a run nothing is registered: the next run starts only what its caller chose.
    if (gGfxDeviceState == nullptr && StartupDriver::GetReachedLevel() < 0)
        return nullptr;
    return GfxDeviceStateSteps::Ensure(StartupLevel::Core, kGfxDeviceStateStep);
}
} // namespace Zemra
