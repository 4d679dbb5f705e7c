#include "Runtime/GfxDevice/GfxDeviceState.h"

#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

GfxDeviceState& RunningGfxDeviceState(const char* asker)
{
    if (gGfxDeviceState == nullptr)
    {
        const std::string message = std::string(asker) + ": the graphics device area is not started";
        ErrorString(message);
        // The process stops here: the text also goes to the error stream, whatever the log does.
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    }
    return *gGfxDeviceState;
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
