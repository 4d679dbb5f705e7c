#include "Runtime/Shaders/ShadersState.h"

#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/ParserState.h"
#include "base/Utilities/AreaState.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
ShadersState* gShadersState = nullptr;
using ShadersStateSteps = AreaStateSteps<ShadersState, gShadersState>;
constexpr const char* kShadersStateStep = "shaders state";
} // namespace

ShadersState::ShadersState() = default;
ShadersState::~ShadersState() = default;

ShadersState* GetShadersState()
{
    return gShadersState;
}

void RegisterShadersStateStartup()
{
    ShadersStateSteps::Register(StartupLevel::Core, kShadersStateStep);
}

ShadersState* EnsureShadersState()
{
    return ShadersStateSteps::Ensure(StartupLevel::Core, kShadersStateStep);
}
} // namespace Zemra
