#include "Runtime/GfxDevice/GfxDeviceState.h"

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
}

GfxDeviceState::~GfxDeviceState() = default;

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
    return GfxDeviceStateSteps::Ensure(StartupLevel::Core, kGfxDeviceStateStep);
}
} // namespace Zemra
