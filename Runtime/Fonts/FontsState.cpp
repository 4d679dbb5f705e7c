#include "Runtime/Fonts/FontsState.h"

#include "Runtime/Fonts/TextMeshGenerator.h"
#include "base/Utilities/AreaState.h"

namespace Zemra
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
FontsState* gFontsState = nullptr;
using FontsStateSteps = AreaStateSteps<FontsState, gFontsState>;
constexpr const char* kFontsStateStep = "fonts state";
} // namespace

FontsState::FontsState() : engine(CreateFontEngineState()) {}

FontsState::~FontsState()
{
    DestroyFontEngineState(engine);
}

FontsState* GetFontsState()
{
    return gFontsState;
}

FontsState* EnsureFontsState()
{
    return FontsStateSteps::Ensure(StartupLevel::Core, kFontsStateStep);
}

void RegisterFontsStateStartup()
{
    FontsStateSteps::Register(StartupLevel::Core, kFontsStateStep);
}
} // namespace Zemra
