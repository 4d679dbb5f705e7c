#include "scripting-api/UI/ScriptingUIState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Support/GenericClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"

#include <cstdlib>

namespace ZemraEngine::UI
{
namespace
{
// The one pointer to the running area's state: set by the start-up step, cleared by its clean-up.
ScriptingUIState* gScriptingUIState = nullptr;
using ScriptingUIStateSteps = AreaStateSteps<ScriptingUIState, gScriptingUIState>;
} // namespace

ScriptingUIState::~ScriptingUIState()
{
    if (inputFieldKeyboard != nullptr)
        inputFieldKeyboard->Destroy();
    // The update registry was the canvas event's only subscriber.
    if (canvasUpdateSubscribed)
        Canvas::remove_willRenderCanvases(&CanvasUpdateRegistry::PerformUpdateOfInstance);
}

ScriptingUIState& GetScriptingUIState()
{
    if (gScriptingUIState == nullptr)
    {
        ErrorString("The scripted UI was used outside its start-up (RegisterScriptingUIStartup)");
        std::abort();
    }
    return *gScriptingUIState;
}

GenericClassTable* ScriptingUIGenericClasses()
{
    return gScriptingUIState != nullptr ? &gScriptingUIState->genericClasses : nullptr;
}

ScriptingUIState* FindScriptingUIState()
{
    return gScriptingUIState;
}

void CreateScriptingUIState()
{
    ScriptingUIStateSteps::Create();
}

void DestroyScriptingUIState()
{
    ScriptingUIStateSteps::Destroy();
}
} // namespace ZemraEngine::UI
