#include "Runtime/Particles/ParticlesState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"

#include <cstdlib>

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
ParticlesState* gParticlesState = nullptr;
using ParticlesStateSteps = AreaStateSteps<ParticlesState, gParticlesState>;
constexpr const char* kParticlesStateStep = "particles state";
} // namespace

ParticlesState& GetParticlesState()
{
    ParticlesState* state = ParticlesStateSteps::Ensure(StartupLevel::Core, kParticlesStateStep);
    if (state == nullptr)
    {
        ErrorString("The particles area was used while it is not started");
        std::abort();
    }
    return *state;
}

ParticlesState* FindParticlesState()
{
    return gParticlesState;
}

void RegisterParticlesStateStartup()
{
    ParticlesStateSteps::Register(StartupLevel::Core, kParticlesStateStep);
}
} // namespace Zemra
