#include "scripting-api/UI/ScriptingUIStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/UI/CanvasUpdateRegistry.h"
#include "scripting-api/UI/ControlSettings.h"
#include "scripting-api/UI/CoroutineTween.h"
#include "scripting-api/UI/EventData.h"
#include "scripting-api/UI/EventSystem.h"
#include "scripting-api/UI/EventTrigger.h"
#include "scripting-api/UI/ExecuteEvents.h"
#include "scripting-api/UI/ObjectPool.h"
#include "scripting-api/UI/PointerInputModule.h"
#include "scripting-api/UI/StandaloneInputModule.h"
#include "scripting-api/UI/TouchInputModule.h"
#include "scripting-api/ZemraEngine/Canvas.h"

namespace
{
void StartScriptingUI()
{
    ZemraEngine::EventSystems::RegisterEventDataClasses();
    ZemraEngine::EventSystems::RegisterEventSystemClasses();
    ZemraEngine::EventSystems::RegisterExecuteEventsClasses();
    ZemraEngine::UI::RegisterCanvasUpdateClasses();
    ZemraEngine::UI::RegisterControlSettingsClasses();
    ZemraEngine::UI::CoroutineTween::RegisterCoroutineTweenClasses();
    ZemraEngine::EventSystems::RegisterPointerInputModuleClasses();
    ZemraEngine::EventSystems::RegisterStandaloneInputModuleClasses();
    ZemraEngine::EventSystems::RegisterTouchInputModuleClasses();
    ZemraEngine::EventSystems::RegisterEventTriggerClasses();
}

void StopScriptingUI()
{
    ZemraEngine::EventSystems::EventSystem::ResetClassState();
    ZemraEngine::EventSystems::RaycasterManager::ResetClassState();
    ZemraEngine::EventSystems::ExecuteEvents::ResetClassState();
    ZemraEngine::UI::ComponentListPool::ResetClassState();
    ZemraEngine::UI::CanvasUpdateRegistry::ResetClassState();
    // The registry was the canvas event's only subscriber.
    ZemraEngine::Canvas::ResetClassState();
}
} // namespace

void RegisterScriptingUIStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "scripted UI classes", &StartScriptingUI,
                            &StopScriptingUI);
}
