#include "scripting-api/UI/ScriptingUIStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "scripting-api/UI/Controls/Button.h"
#include "scripting-api/UI/Controls/ControlSettings.h"
#include "scripting-api/UI/Controls/InputField.h"
#include "scripting-api/UI/Controls/ScrollRect.h"
#include "scripting-api/UI/Controls/Scrollbar.h"
#include "scripting-api/UI/Controls/Selectable.h"
#include "scripting-api/UI/Controls/Slider.h"
#include "scripting-api/UI/Controls/Toggle.h"
#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Events/EventTrigger.h"
#include "scripting-api/UI/Events/ExecuteEvents.h"
#include "scripting-api/UI/Events/GraphicRaycaster.h"
#include "scripting-api/UI/Events/PhysicsRaycaster.h"
#include "scripting-api/UI/Events/PointerInputModule.h"
#include "scripting-api/UI/Events/StandaloneInputModule.h"
#include "scripting-api/UI/Events/TouchInputModule.h"
#include "scripting-api/UI/Graphics/CanvasUpdateRegistry.h"
#include "scripting-api/UI/Graphics/FontData.h"
#include "scripting-api/UI/Graphics/Graphic.h"
#include "scripting-api/UI/Graphics/GraphicRegistry.h"
#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Graphics/Mask.h"
#include "scripting-api/UI/Graphics/MaskableGraphic.h"
#include "scripting-api/UI/Graphics/RawImage.h"
#include "scripting-api/UI/Graphics/StencilMaterial.h"
#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/Graphics/VertexEffects.h"
#include "scripting-api/UI/Layout/CanvasScaler.h"
#include "scripting-api/UI/Layout/GridLayoutGroup.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Layout/LayoutGroup.h"
#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Layout/SizeFitters.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/Support/CoroutineTween.h"
#include "scripting-api/UI/Support/ObjectPool.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

namespace
{
void StartScriptingUI()
{
    // Before the classes: the layout rebuilder's value equality is kept there.
    ZemraEngine::UI::CreateScriptingUIState();
    ZemraEngine::EventSystems::RegisterEventDataClasses();
    ZemraEngine::EventSystems::RegisterEventSystemClasses();
    ZemraEngine::EventSystems::RegisterExecuteEventsClasses();
    ZemraEngine::UI::RegisterCanvasUpdateClasses();
    ZemraEngine::UI::RegisterControlSettingsClasses();
    ZemraEngine::UI::CoroutineTween::RegisterCoroutineTweenClasses();
    ZemraEngine::UI::RegisterLayoutRebuilderClasses();
    ZemraEngine::UI::RegisterLayoutElementClasses();
    ZemraEngine::UI::RegisterGraphicClasses();
    ZemraEngine::UI::RegisterGraphicRegistryClasses();
    ZemraEngine::UI::RegisterMaskableGraphicClasses();
    ZemraEngine::UI::RegisterMaskClasses();
    ZemraEngine::UI::RegisterStencilMaterialClasses();
    ZemraEngine::UI::RegisterVertexEffectClasses();
    ZemraEngine::UI::RegisterGraphicRaycasterClasses();
    ZemraEngine::EventSystems::RegisterPhysicsRaycasterClasses();
    ZemraEngine::RectTransform::add_reapplyDrivenProperties(
        &ZemraEngine::UI::LayoutRebuilder::ReapplyDrivenProperties);
    ZemraEngine::EventSystems::RegisterPointerInputModuleClasses();
    ZemraEngine::EventSystems::RegisterStandaloneInputModuleClasses();
    ZemraEngine::EventSystems::RegisterTouchInputModuleClasses();
    ZemraEngine::EventSystems::RegisterEventTriggerClasses();
    ZemraEngine::UI::RegisterLayoutGroupClasses();
    ZemraEngine::UI::RegisterGridLayoutGroupClasses();
    ZemraEngine::UI::RegisterSizeFitterClasses();
    ZemraEngine::UI::RegisterCanvasScalerClasses();
    ZemraEngine::UI::RegisterImageClasses();
    ZemraEngine::UI::RegisterRawImageClasses();
    ZemraEngine::UI::RegisterFontDataClasses();
    ZemraEngine::UI::RegisterUITextClasses();
    ZemraEngine::UI::RegisterSelectableClasses();
    ZemraEngine::UI::RegisterButtonClasses();
    ZemraEngine::UI::RegisterToggleClasses();
    ZemraEngine::UI::RegisterSliderClasses();
    ZemraEngine::UI::RegisterScrollbarClasses();
    ZemraEngine::UI::RegisterScrollRectClasses();
    ZemraEngine::UI::RegisterInputFieldClasses();
}

// The class-wide state (current event system, raycaster list, pools, registries and the
// registry's canvas subscription) ends with the area's state object.
void StopScriptingUI()
{
    ZemraEngine::RectTransform::remove_reapplyDrivenProperties(
        &ZemraEngine::UI::LayoutRebuilder::ReapplyDrivenProperties);
    ZemraEngine::UI::DestroyScriptingUIState();
}
} // namespace

void RegisterScriptingUIStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "scripted UI classes", &StartScriptingUI,
                            &StopScriptingUI);
}
