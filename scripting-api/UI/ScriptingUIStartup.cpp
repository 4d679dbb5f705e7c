#include "scripting-api/UI/ScriptingUIStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/UI/Button.h"
#include "scripting-api/UI/CanvasScaler.h"
#include "scripting-api/UI/CanvasUpdateRegistry.h"
#include "scripting-api/UI/ControlSettings.h"
#include "scripting-api/UI/CoroutineTween.h"
#include "scripting-api/UI/EventData.h"
#include "scripting-api/UI/EventSystem.h"
#include "scripting-api/UI/EventTrigger.h"
#include "scripting-api/UI/ExecuteEvents.h"
#include "scripting-api/UI/FontData.h"
#include "scripting-api/UI/Graphic.h"
#include "scripting-api/UI/GraphicRaycaster.h"
#include "scripting-api/UI/GraphicRegistry.h"
#include "scripting-api/UI/GridLayoutGroup.h"
#include "scripting-api/UI/Image.h"
#include "scripting-api/UI/InputField.h"
#include "scripting-api/UI/LayoutElement.h"
#include "scripting-api/UI/LayoutGroup.h"
#include "scripting-api/UI/LayoutRebuilder.h"
#include "scripting-api/UI/Mask.h"
#include "scripting-api/UI/MaskableGraphic.h"
#include "scripting-api/UI/ObjectPool.h"
#include "scripting-api/UI/PhysicsRaycaster.h"
#include "scripting-api/UI/PointerInputModule.h"
#include "scripting-api/UI/RawImage.h"
#include "scripting-api/UI/ScrollRect.h"
#include "scripting-api/UI/Scrollbar.h"
#include "scripting-api/UI/Selectable.h"
#include "scripting-api/UI/SizeFitters.h"
#include "scripting-api/UI/Slider.h"
#include "scripting-api/UI/StandaloneInputModule.h"
#include "scripting-api/UI/StencilMaterial.h"
#include "scripting-api/UI/Text.h"
#include "scripting-api/UI/Toggle.h"
#include "scripting-api/UI/TouchInputModule.h"
#include "scripting-api/UI/VertexEffects.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/RectTransform.h"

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

void StopScriptingUI()
{
    ZemraEngine::EventSystems::EventSystem::ResetClassState();
    ZemraEngine::EventSystems::RaycasterManager::ResetClassState();
    ZemraEngine::EventSystems::ExecuteEvents::ResetClassState();
    ZemraEngine::UI::ComponentListPool::ResetClassState();
    ZemraEngine::UI::CanvasListPool::ResetClassState();
    ZemraEngine::UI::CanvasUpdateRegistry::ResetClassState();
    ZemraEngine::UI::Graphic::ResetClassState();
    ZemraEngine::UI::GraphicRegistry::ResetClassState();
    ZemraEngine::UI::GraphicRaycaster::ResetClassState();
    ZemraEngine::UI::StencilMaterial::ResetClassState();
    ZemraEngine::RectTransform::remove_reapplyDrivenProperties(
        &ZemraEngine::UI::LayoutRebuilder::ReapplyDrivenProperties);
    // The registry was the canvas event's only subscriber.
    ZemraEngine::Canvas::ResetClassState();
    ZemraEngine::UI::FontUpdateTracker::ResetClassState();
    ZemraEngine::UI::Text::ResetClassState();
    ZemraEngine::UI::Selectable::ResetClassState();
    ZemraEngine::UI::InputField::ResetClassState();
}
} // namespace

void RegisterScriptingUIStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "scripted UI classes", &StartScriptingUI,
                            &StopScriptingUI);
}
